// A debug log that keeps its lines in memory while it is the global log.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "base/DbgGlobal.h"

namespace CwTest {

class CCaptureLog : public NmDbg::IDbgLog {
 public:
  struct SLine {
    int level;
    int module;
    int indent;
    std::string func;
    std::string text;
  };

  // module < 0 keeps the lines of every module, otherwise only that module's lines.
  explicit CCaptureLog(int module = -1) : m_nModule(module) { NmDbg::g_pDbgLog = this; }
  ~CCaptureLog() override { NmDbg::g_pDbgLog = nullptr; }

  int AddRef() override { return 0; }
  int Release() override { return 0; }
  int Init(const char*, const char*) override { return 0; }
  int Open(const char*) override { return 0; }
  int Stop() override { return 0; }
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override {
    va_list args;
    va_start(args, fmt);
    LogV(level, module, indent, func, fmt, args);
    va_end(args);
    return 0;
  }
  int LogNoFunc(int level, int module, const char* fmt, ...) override {
    va_list args;
    va_start(args, fmt);
    LogV(level, module, 0, nullptr, fmt, args);
    va_end(args);
    return 0;
  }
  // Raw text, written without a level or a module.
  int LogText(const char*) override {
    ++m_nTexts;
    return 0;
  }
  bool IsEnabled(int, int) override { return true; }
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override {
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    if (m_nModule < 0 || module == m_nModule)
      m_lines.push_back({level, module, indent, func ? func : "", buf});
    return 0;
  }

  const std::vector<SLine>& Lines() const { return m_lines; }
  int RawTexts() const { return m_nTexts; }
  // Lines holding text, at minLevel or above.
  int Count(const std::string& text, int minLevel) const {
    int n = 0;
    for (const SLine& l : m_lines) n += l.level >= minLevel && l.text.find(text) != std::string::npos;
    return n;
  }
  // The line with exactly this text, or null.
  const SLine* Find(const std::string& text) const {
    for (const SLine& l : m_lines)
      if (l.text == text) return &l;
    return nullptr;
  }
  int CountAtLevel(int level) const {
    int n = 0;
    for (const SLine& l : m_lines) n += l.level == level;
    return n;
  }
  void Clear() { m_lines.clear(); }

 private:
  int m_nModule;
  int m_nTexts = 0;
  std::vector<SLine> m_lines;
};

}  // namespace CwTest
