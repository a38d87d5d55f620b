// The debug-log interface: the global log and every library's log sink.
#pragma once

#include <cstdarg>

#include "IObject.h"

namespace NmDbg {

// Reference-counted log sink; IObject is a virtual base, so an implementation that joins several
// counted interfaces keeps one AddRef/Release pair.
class IDbgLog : public virtual NmUtils::NmObject::IObject {
 public:
  virtual int Init(const char* logFile, const char* cfgFile) = 0;
  virtual int Open(const char* logFile) = 0;
  virtual int Stop() = 0;
  // The implicit this counts as argument 1, so fmt is 6 and the variadic values start at 7; a
  // parameter added before fmt shifts both.
  virtual int Log(int level, int module, int indent, const char* func, const char* fmt, ...)
      __attribute__((format(printf, 6, 7))) = 0;
  virtual int LogNoFunc(int level, int module, const char* fmt, ...)
      __attribute__((format(printf, 4, 5))) = 0;
  virtual int LogText(const char* text) = 0;
  virtual bool IsEnabled(int level, int module) = 0;
  virtual int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) = 0;
  virtual ~IDbgLog() {}
};

}  // namespace NmDbg
