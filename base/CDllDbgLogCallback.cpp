/*
 * Passes a library's statements on to the global log. The sink asks for that log at each statement
 * instead of keeping a pointer, and gives -1 when there is none. Init, Open and Stop do nothing,
 * so a library cannot reopen or end the program's log through it.
 */
#include "base/CDllDbgLogCallback.h"

#include "base/DbgGlobal.h"

namespace NmDbg {

CDllDbgLogCallback::CDllDbgLogCallback(int module) : m_module(module) {}

CDllDbgLogCallback::~CDllDbgLogCallback() = default;

int CDllDbgLogCallback::Init(const char*, const char*) { return 0; }

int CDllDbgLogCallback::Open(const char*) { return 0; }

int CDllDbgLogCallback::Stop() { return 0; }

int CDllDbgLogCallback::LogV(int level, int module, int indent, const char* func, const char* fmt,
                             va_list args) {
  IDbgLog* log = CurrentDbgLog();
  // Were this sink itself the global log, forwarding would call itself without end.
  if (!log || log == this) return -1;
  // Tested before the lock, so filtered statements do not wait for the mutex.
  if (!log->IsEnabled(level, module)) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  log->LogV(level, module, indent, func, fmt, args);
  return 0;
}

int CDllDbgLogCallback::Log(int level, int module, int indent, const char* func, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int result = LogV(level, module, indent, func, fmt, args);
  va_end(args);
  return result;
}

int CDllDbgLogCallback::LogNoFunc(int level, int module, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int result = LogV(level, module, 0, nullptr, fmt, args);
  va_end(args);
  return result;
}

int CDllDbgLogCallback::LogText(const char* text) {
  IDbgLog* log = CurrentDbgLog();
  if (!log || log == this) return -1;
  log->LogText(text);
  return 0;
}

// LogV does not consult this answer; it goes by the global log's thresholds.
bool CDllDbgLogCallback::IsEnabled(int, int) { return false; }

}  // namespace NmDbg
