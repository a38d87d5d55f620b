/*
 * Turns log calls into lines kept in memory, which tests then search. The variadic calls pass
 * their arguments on to LogV, which formats them; LogText stores its text as given. One mutex
 * guards the lines for writers and searches alike, so other threads may log while a test looks.
 */
#include "base/tests/RecordingLog.h"

#include <cstdarg>
#include <cstdio>

namespace NmTest {

int CRecordingLog::Log(int level, int module, int indent, const char* func, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int r = LogV(level, module, indent, func, fmt, args);
  va_end(args);
  return r;
}

int CRecordingLog::LogNoFunc(int level, int module, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int r = LogV(level, module, 0, nullptr, fmt, args);
  va_end(args);
  return r;
}

int CRecordingLog::LogText(const char* text) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Level and module -1 mark raw text, so a Count for a level from 0 up passes it over, while Has
  // still finds it.
  m_Lines.push_back({-1, -1, std::string(), text ? text : ""});
  return 0;
}

int CRecordingLog::LogV(int level, int module, int, const char* func, const char* fmt, va_list args) {
  char buf[4096];
  // Formatted before the lock is taken; text beyond 4095 characters is cut.
  vsnprintf(buf, sizeof buf, fmt, args);
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Lines.push_back({level, module, func ? func : "", buf});
  return 0;
}

std::vector<SLogLine> CRecordingLog::Lines() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The copy is made before the lock goes, so the caller can walk it while logging continues.
  return m_Lines;
}

void CRecordingLog::Clear() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Lines.clear();
}

int CRecordingLog::Count(int level, const std::string& fragment) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  int n = 0;
  for (const SLogLine& l : m_Lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool CRecordingLog::Has(const std::string& fragment) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const SLogLine& l : m_Lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool CRecordingLog::Has(const std::string& func, const std::string& fragment) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const SLogLine& l : m_Lines)
    if (l.func == func && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace NmTest
