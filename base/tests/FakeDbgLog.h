// A debug log that records its lines, installed as the global log for one test.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "base/DbgGlobal.h"

// Puts itself into the global pointer when built and sets the pointer to null when destroyed,
// without restoring an earlier log; so only one may live at a time. Log and LogNoFunc both end in
// LogV.
class CFakeDbgLog : public NmDbg::IDbgLog {
 public:
  struct SLine {
    int level;
    int module;
    std::string func;
    std::string text;
  };

  CFakeDbgLog() { NmDbg::g_pDbgLog = this; }
  ~CFakeDbgLog() override { NmDbg::g_pDbgLog = nullptr; }

  // Nothing is counted: the object lives as long as its owner keeps it, and Release does not
  // delete it.
  int AddRef() override { return 0; }
  int Release() override { return 0; }
  int Init(const char*, const char*) override { return 0; }
  int Open(const char*) override { return 0; }
  int Stop() override { return 0; }
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override {
    va_list args;
    va_start(args, fmt);
    const int r = LogV(level, module, indent, func, fmt, args);
    va_end(args);
    return r;
  }
  int LogNoFunc(int level, int module, const char* fmt, ...) override {
    va_list args;
    va_start(args, fmt);
    const int r = LogV(level, module, 0, nullptr, fmt, args);
    va_end(args);
    return r;
  }
  int LogText(const char* text) override {
    std::lock_guard<std::mutex> g(m_lock);
    // Plain text has no level or module, so both are recorded as 0.
    m_lines.push_back({0, 0, std::string(), text ? text : ""});
    return 0;
  }
  bool IsEnabled(int, int) override { return true; }
  int LogV(int level, int module, int, const char* func, const char* fmt, va_list args) override {
    // Longer lines are cut to 2047 characters.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    std::lock_guard<std::mutex> g(m_lock);
    m_lines.push_back({level, module, func ? func : "", buf});
    return 0;
  }

  // Returns a copy made under the lock, so a test can walk through it while other threads go on
  // logging.
  std::vector<SLine> Lines() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_lines;
  }

 private:
  std::mutex m_lock;
  std::vector<SLine> m_lines;
};
