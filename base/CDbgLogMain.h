// The process-wide debug log: module thresholds from the level file, lines formatted on the
// caller's thread into the writer's ring and written by the writer thread.
#pragma once

#include <cstdarg>
#include <memory>

#include "IDbgLog.h"
#include "base/CObject.h"
#include "base/DbgGlobal.h"

namespace NmDbg {

class CDbgInfo2File;

struct SDbgModuleState {
  int id;
  int level;
  int baseIndent;
  char code[8];
};

class CDbgLogMainInternal {
 public:
  CDbgLogMainInternal();
  CDbgLogMainInternal(const CDbgLogMainInternal&) = delete;
  CDbgLogMainInternal& operator=(const CDbgLogMainInternal&) = delete;
  virtual ~CDbgLogMainInternal();

  int Init(const char* logFile, const char* cfgFile);
  int Open(const char* logFile);
  int Stop();
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args);
  int LogText(const char* text);
  bool IsEnabled(int level, int module) const;

  // Reads the level file; missing or malformed lines leave the thresholds as they are.
  void ReadLevelFile(const char* cfgFile);
  const SDbgModuleState& Module(int id) const { return m_modules[id]; }
  CDbgInfo2File& Writer() { return *m_writer; }

 private:
  SDbgModuleState m_modules[kDbgModCount];
  std::unique_ptr<CDbgInfo2File> m_writer;
};

class CDbgLogMain : public IDbgLog, public NmUtils::NmObject::CObject {
 public:
  CDbgLogMain();
  ~CDbgLogMain() override;

  int Init(const char* logFile, const char* cfgFile) override;
  int Open(const char* logFile) override;
  int Stop() override;
  int Log(int level, int module, int indent, const char* func, const char* fmt, ...) override
      __attribute__((format(printf, 6, 7)));
  int LogNoFunc(int level, int module, const char* fmt, ...) override
      __attribute__((format(printf, 4, 5)));
  int LogText(const char* text) override;
  bool IsEnabled(int level, int module) override;
  int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override;

  CDbgLogMainInternal& Internal() { return *m_internal; }

 private:
  std::unique_ptr<CDbgLogMainInternal> m_internal;
};

// Creates the log and stores it in g_pDbgLog; null when it cannot be made. When a log exists
// already, that one is returned.
IDbgLog* CreateGlobalDbgLog();
// Clears g_pDbgLog, stops the writer and destroys the log; nothing when there is none. Call it
// only after every thread that logs has been stopped (the workers of the program, the libraries
// uninitialised and their sinks released): a statement that read the pointer before it was
// cleared may still be running on another thread otherwise.
void DeleteGlobalDbgLog();

// Three-letter codes of the tables.
const char* DbgModuleCode(int module);
const char* DbgLevelCode(int level);

}  // namespace NmDbg
