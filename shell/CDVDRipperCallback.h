// What the DVD subtitle ripper reports from its thread, queued for the GUI thread: log lines
// (also written to the debug log), progress and the end of the rip.
#pragma once

#include <QMutex>
#include <deque>

#include "outside/VobSub.h"
#include "shell/SCallbackInfo.h"

namespace NiDll {
namespace NiDVDRipper {

class CDVDRipperCallback final : public IDVDSubRipper::IDVDSubRipperCallback {
 public:
  CDVDRipperCallback() = default;
  // Deletes the records nobody popped.
  ~CDVDRipperCallback() override;
  CDVDRipperCallback(const CDVDRipperCallback&) = delete;
  CDVDRipperCallback& operator=(const CDVDRipperCallback&) = delete;

  // Log lines of a lower level are dropped. 0.
  int SetLogLevel(int level);

  int OnLog(int level, int value, const char* text) override;
  int OnProgress(double fraction) override;
  int OnError(int code) override;

  // The oldest record, which the caller deletes; null when none is queued.
  SCallbackInfo* PopInfo();

 private:
  void aQueueLocked(SCallbackInfo* info);

  int m_LogLevel = 0;
  std::deque<SCallbackInfo*> m_Queue;
  QMutex m_Mutex;  // guards the queue and the level
};

}  // namespace NiDVDRipper
}  // namespace NiDll
