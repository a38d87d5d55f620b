// The program's side of the audio converter's reports. CFFmpegCallback queues every report for the
// GUI thread to pop; CFFmpegCallback_SysLogOnly only writes log lines. Both are called on the
// converter's thread.
#pragma once

#include <QMutex>
#include <list>

#include "outside/Vandrel.h"
#include "shell/SCallbackInfo.h"

namespace NiDll {
namespace NiFFmpeg {

class CFFmpegCallback : public IFFmpegCallback {
 public:
  CFFmpegCallback();
  // Records still queued are deleted with the callback.
  ~CFFmpegCallback() override;
  CFFmpegCallback(const CFFmpegCallback&) = delete;
  CFFmpegCallback& operator=(const CFFmpegCallback&) = delete;

  // Log lines below level are dropped. Set before the callback is handed to the converter. 0.
  int SetLogLevel(int level);

  int OnLog(int level, const char* text) override;
  int OnNotify(int what, int a, int b) override;
  int OnProgress(double fraction) override;
  int OnError(int code) override;

  // The oldest record, or null when none is queued; the caller deletes it.
  SCallbackInfo* PopInfo();

 private:
  void aPush(SCallbackInfo* info);  // under m_Mutex

  int m_nLogLevel = 1;
  std::list<SCallbackInfo*> m_Queue;
  QMutex m_Mutex;
};

class CFFmpegCallback_SysLogOnly : public IFFmpegCallback {
 public:
  int OnLog(int level, const char* text) override;
  int OnNotify(int what, int a, int b) override;
  int OnProgress(double fraction) override;
  int OnError(int code) override;

 private:
  int m_nLogLevel = 1;
};

}  // namespace NiFFmpeg
}  // namespace NiDll
