// Log sink handed to a loaded library: forwards the library's statements into the global log.
#pragma once

#include <cstdarg>
#include <mutex>

#include "IDbgLog.h"
#include "base/CObject.h"

namespace NmDbg {

class CDllDbgLogCallback : public IDbgLog, public NmUtils::NmObject::CObject {
 public:
  explicit CDllDbgLogCallback(int module);
  ~CDllDbgLogCallback() override;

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

  int GetModule() const { return m_module; }

 private:
  std::mutex m_mutex;  // serialises the forwarding through this sink
  int m_module;        // the library's id; each statement carries its own
};

}  // namespace NmDbg
