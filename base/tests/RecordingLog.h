// A debug log that keeps every statement in memory, installed as the global log.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/DbgGlobal.h"

namespace NmTest {

struct SLogLine {
  int level;
  int module;
  std::string func;
  std::string text;
};

class CRecordingLog : public NmDbg::IDbgLog {
 public:
  // Holders are counted (starting at 1) but the log is never destroyed by a release.
  int AddRef() override {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Refs;
    return 0;
  }
  int Release() override {
    std::lock_guard<std::mutex> lock(m_Mutex);
    --m_Refs;
    return 0;
  }
  int Refs() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Refs;
  }
  int Init(const char*, const char*) override { return 0; }
  int Open(const char*) override { return 0; }
  int Stop() override { return 0; }
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override
      __attribute__((format(printf, 6, 7)));
  int LogNoFunc(int level, int module, const char* fmt, ...) override __attribute__((format(printf, 4, 5)));
  int LogText(const char* text) override;
  bool IsEnabled(int, int) override { return true; }
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override;

  std::vector<SLogLine> Lines();
  void Clear();
  // Lines of a level whose text holds the fragment.
  int Count(int level, const std::string& fragment);
  // Whether any line's text holds the fragment.
  bool Has(const std::string& fragment);
  // Whether a line of that method holds the fragment.
  bool Has(const std::string& func, const std::string& fragment);

 private:
  std::mutex m_Mutex;
  std::vector<SLogLine> m_Lines;
  int m_Refs = 1;
};

// Installs a recording log as the global log for the life of the object.
class CScopedRecordingLog {
 public:
  CScopedRecordingLog() : m_pPrevious(NmDbg::g_pDbgLog) { NmDbg::g_pDbgLog = &m_Log; }
  ~CScopedRecordingLog() { NmDbg::g_pDbgLog = m_pPrevious; }
  CRecordingLog* operator->() { return &m_Log; }
  CRecordingLog& Get() { return m_Log; }

 private:
  CRecordingLog m_Log;
  NmDbg::IDbgLog* m_pPrevious;
};

}  // namespace NmTest
