/*
 * Receives the converter's reports in two ways. CFFmpegCallback copies them into heap records that
 * PopInfo hands out in order of arrival, with the mutex guarding the list between the two threads.
 * CFFmpegCallback_SysLogOnly keeps nothing and needs no lock. Both pass log text on to the debug
 * log through LogVerbatim.
 */
#include "shell/CFFmpegCallback.h"

#include <new>

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiFFmpeg {

namespace {

// The converter's text is the message itself, never a format.
void LogVerbatim(int level, const char* method, const char* text) {
  // The text goes in as the argument of "%s", so a percent sign in it, as in "50% done", is
  // printed as it stands.
  if (NmDbg::IDbgLog* log = NmDbg::CurrentDbgLog())
    log->Log(level, NmDbg::kDbgMod_Vnd, 1, method, "%s", text ? text : "");
}

}  // namespace

CFFmpegCallback::CFFmpegCallback() = default;

CFFmpegCallback::~CFFmpegCallback() {
  QMutexLocker lock(&m_Mutex);
  for (SCallbackInfo* info : m_Queue) delete info;
  m_Queue.clear();
}

int CFFmpegCallback::SetLogLevel(int level) {
  m_nLogLevel = level;
  return 0;
}

void CFFmpegCallback::aPush(SCallbackInfo* info) {
  if (info) m_Queue.push_back(info);
}

int CFFmpegCallback::OnLog(int level, const char* text) {
  QMutexLocker lock(&m_Mutex);
  // A line below the level is neither queued nor written to the debug log.
  if (level < m_nLogLevel) return 0;
  // If no record can be allocated the reader misses this line, but the debug log still gets it.
  if (auto* info = new (std::nothrow) SCallbackInfo) {
    info->kind = kCallbackInfo_Log;
    info->text = text ? text : "";
    aPush(info);
  }
  LogVerbatim(level, "NiDll::NiFFmpeg::CFFmpegCallback::OnLog", text);
  return 0;
}

int CFFmpegCallback::OnNotify(int, int, int) { return 0; }

int CFFmpegCallback::OnProgress(double fraction) {
  QMutexLocker lock(&m_Mutex);
  if (auto* info = new (std::nothrow) SCallbackInfo) {
    info->kind = kCallbackInfo_Progress;
    // 0.5 is queued as 50.
    info->value.percent = static_cast<float>(100.0 * fraction);
    aPush(info);
  }
  return 0;
}

int CFFmpegCallback::OnError(int code) {
  QMutexLocker lock(&m_Mutex);
  if (auto* info = new (std::nothrow) SCallbackInfo) {
    info->kind = kCallbackInfo_Result;
    info->value.code = code;
    aPush(info);
  }
  return 0;
}

SCallbackInfo* CFFmpegCallback::PopInfo() {
  QMutexLocker lock(&m_Mutex);
  if (m_Queue.empty()) return nullptr;
  SCallbackInfo* info = m_Queue.front();
  // From here on the list no longer owns the record, so the destructor will not delete it.
  m_Queue.pop_front();
  return info;
}

int CFFmpegCallback_SysLogOnly::OnLog(int level, const char* text) {
  // This class has no setter for the level, which stays at 1: level 0 is dropped, 1 and above are
  // written.
  if (level < m_nLogLevel) return 0;
  LogVerbatim(level, "NiDll::NiFFmpeg::CFFmpegCallback_SysLogOnly::OnLog", text);
  return 0;
}

int CFFmpegCallback_SysLogOnly::OnNotify(int, int, int) { return 0; }
int CFFmpegCallback_SysLogOnly::OnProgress(double) { return 0; }
int CFFmpegCallback_SysLogOnly::OnError(int) { return 0; }

}  // namespace NiFFmpeg
}  // namespace NiDll
