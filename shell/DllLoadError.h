// Load errors of the libraries the program loads by file name: their texts, the message box and
// the log line.
#pragma once

#include <QString>
#include <string>

namespace NiDll {

enum EnDllLoadErr {
  kDllLoadErr_Base = 0x10100000,
  kDllLoadErr_Load = 0x10100001,     // the file could not be loaded; name = path
  kDllLoadErr_Version = 0x10100002,  // another interface version; name = path
  kDllLoadErr_Export = 0x10100003,   // the entry export is missing; name = the export
};

// The system's account of a failed load: errno right after the call and dlerror()'s text.
struct SSysErr {
  unsigned number = 0;
  std::string text;
};

// The user text of a load error with %1 = name; empty for any other code.
QString GetDllLoadErrText(int code, const QString& name);
// "%X:" + text + "\n"; the text alone when the number is 0; empty when there is neither.
QString GetSysErrText(const SSysErr& err);
// The box of a load error (title "Error", one OK); asked on another thread, the GUI thread shows
// it later. 0.
int ReportDllLoadError(int code, const QString& name, const SSysErr& err);
int ReportDllLoadError(int code, const wchar_t* name, const SSysErr& err);
// out = the English log text of the code, then "%X: %s" of the error (the text alone when its
// number is 0, nothing when there is neither).
void FormatDllLoadErrLog(std::string& out, int code, const char* name, const SSysErr& err);

}  // namespace NiDll
