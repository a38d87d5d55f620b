// Error lines of the learning settings (level Err in the library's module) and the exception
// guards of their loads and saves.
#pragma once

#include "base/DbgGlobal.h"
#include "cwdata/setting/SettingErr.h"

namespace NmMtrlHistSetting {

constexpr int kLogIndentPart = 3;     // modes, parts, rules and items
constexpr int kLogIndentSetting = 2;  // the setting object's own load and save

inline void LogSettingError(int indent, const char* func, const char* text) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, indent, func, "%s", text ? text : "");
}

// Runs a value part's load or save: a text thrown inside is logged and the step counts as
// done (0); any other exception gives kErr_SettingLoad.
template <class F>
int RunPartStep(const char* func, F&& step) {
  try {
    return step();
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, func, text);
    return kErr_Success;
  } catch (...) {
    return kErr_SettingLoad;
  }
}

// Runs a load or save that keeps its result in code: a text thrown inside is logged and the
// step gives the code reached so far; any other exception gives kErr_SettingLoad.
template <class F>
int RunCodedStep(const char* func, F&& step) {
  int code = kErr_Success;
  try {
    step(code);
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, func, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  return code;
}

// The same for parts that report no failure of their own: every exception gives 0; other
// exceptions are logged only when asked.
template <class F>
int RunQuietStep(const char* func, bool logOther, F&& step) {
  try {
    return step();
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, func, text);
  } catch (...) {
    if (logOther) LogSettingError(kLogIndentPart, func, "unexpected error!\n");
  }
  return kErr_Success;
}

}  // namespace NmMtrlHistSetting
