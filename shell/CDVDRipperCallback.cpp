/*
 * Turns the ripper's calls into heap records in a queue, which PopInfo empties in the order of
 * arrival. One mutex covers the queue and the level, so the ripper's thread and the reader can
 * work at the same time. A record belongs to the queue until it is popped, then to whoever popped
 * it.
 */
#include "shell/CDVDRipperCallback.h"

#include <QMutexLocker>
#include <new>

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiDVDRipper {

namespace {

// Levels other than 1, 2 and 3, such as 0 or 4, are logged as information.
int DbgLevel(int level) {
  switch (level) {
    case 1:
      return NmDbg::kDbgLvl_Wrn;
    case 2:
      return NmDbg::kDbgLvl_Err;
    case 3:
      return NmDbg::kDbgLvl_Ftl;
    default:
      return NmDbg::kDbgLvl_Ifo;
  }
}

}  // namespace

CDVDRipperCallback::~CDVDRipperCallback() {
  for (SCallbackInfo* info : m_Queue) delete info;
}

int CDVDRipperCallback::SetLogLevel(int level) {
  QMutexLocker lock(&m_Mutex);
  m_LogLevel = level;
  return 0;
}

// Takes ownership of info; the caller must hold m_Mutex.
void CDVDRipperCallback::aQueueLocked(SCallbackInfo* info) {
  if (!info) return;  // out of memory: the report is lost, the ripper goes on
  try {
    m_Queue.push_back(info);
  } catch (const std::bad_alloc&) {
    // A failed push leaves the record with no owner, and the exception must not run on into the
    // ripper.
    delete info;
  }
}

int CDVDRipperCallback::OnLog(int level, int value, const char* text) {
  QMutexLocker lock(&m_Mutex);
  if (level < m_LogLevel) return 0;
  auto* info = new (std::nothrow) SCallbackInfo;
  if (info) {
    info->kind = kCallbackInfo_Log;
    info->value.code = value;
    info->text = text ? text : "";
  }
  aQueueLocked(info);
  if (NmDbg::IDbgLog* log = NmDbg::CurrentDbgLog())
    log->Log(DbgLevel(level), NmDbg::kDbgMod_DvR, 0, "NiDll::NiDVDRipper::CDVDRipperCallback::OnLog", "%s",
             text ? text : "");
  return 0;
}

int CDVDRipperCallback::OnProgress(double fraction) {
  QMutexLocker lock(&m_Mutex);
  auto* info = new (std::nothrow) SCallbackInfo;
  if (info) {
    info->kind = kCallbackInfo_Progress;
    // The fraction becomes a percentage: 0.25 is queued as 25.
    info->value.percent = static_cast<float>(100.0 * fraction);
  }
  aQueueLocked(info);
  return 0;
}

int CDVDRipperCallback::OnError(int code) {
  QMutexLocker lock(&m_Mutex);
  auto* info = new (std::nothrow) SCallbackInfo;
  if (info) {
    // The code goes in behind earlier log and progress records, so the reader meets it after them.
    info->kind = kCallbackInfo_Result;
    info->value.code = code;
  }
  aQueueLocked(info);
  return 0;
}

SCallbackInfo* CDVDRipperCallback::PopInfo() {
  QMutexLocker lock(&m_Mutex);
  if (m_Queue.empty()) return nullptr;
  SCallbackInfo* info = m_Queue.front();
  m_Queue.pop_front();
  return info;
}

}  // namespace NiDVDRipper
}  // namespace NiDll
