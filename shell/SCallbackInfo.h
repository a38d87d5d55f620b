// One queued report of an outside library's worker thread, made by its callback object and
// deleted by whoever pops it.
#pragma once

#include <string>

namespace NiDll {

enum EnCallbackInfoKind {
  kCallbackInfo_Log = 0,       // text holds the line
  kCallbackInfo_Progress = 1,  // value.percent: 100 times the fraction
  kCallbackInfo_Result = 2,    // value.code: the work's result, 0 = done
};

struct SCallbackInfo {
  int kind = kCallbackInfo_Log;
  union {
    float percent;
    int code;
  } value = {0.0f};
  std::string text;
};

}  // namespace NiDll
