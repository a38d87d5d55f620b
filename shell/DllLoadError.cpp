/*
 * Turns a load error code, a name and the system's own account into text for two readers: a
 * translated message box and an English log line. The box text joins the code's sentence and the
 * system part, and either may be empty.
 */
#include "shell/DllLoadError.h"

#include <QCoreApplication>
#include <cstdio>

#include "base/PromptService.h"

namespace NiDll {

QString GetDllLoadErrText(int code, const QString& name) {
  const char* text = nullptr;
  switch (code) {
    // QT_TRANSLATE_NOOP only marks the literal for translation; the lookup happens after the
    // switch and must use the same "QtAppDll" context.
    case kDllLoadErr_Load: text = QT_TRANSLATE_NOOP("QtAppDll", "Cannot load dll \"%1\"!\n"); break;
    case kDllLoadErr_Version: text = QT_TRANSLATE_NOOP("QtAppDll", "Incorrect version of dll \"%1\"!\n"); break;
    case kDllLoadErr_Export: text = QT_TRANSLATE_NOOP("QtAppDll", "Cannot get interface \"%1\"!\n"); break;
    default: return QString();
  }
  return QCoreApplication::translate("QtAppDll", text).arg(name);
}

QString GetSysErrText(const SSysErr& err) {
  const QString text = QString::fromUtf8(err.text.c_str());
  if (err.number == 0) return text;
  // Upper-case hexadecimal: number 12 gives "C:" before the text.
  return QString::asprintf("%X:", err.number) + text + "\n";
}

int ReportDllLoadError(int code, const QString& name, const SSysErr& err) {
  // Off the GUI thread the prompt service keeps the box for it.
  const QString text = GetDllLoadErrText(code, name) + GetSysErrText(err);
  NmPrompt::ShowBox(nullptr, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), text,
                    QMessageBox::Ok, QMessageBox::Ok);
  return 0;
}

int ReportDllLoadError(int code, const wchar_t* name, const SSysErr& err) {
  return ReportDllLoadError(code, name ? QString::fromWCharArray(name) : QString(), err);
}

void FormatDllLoadErrLog(std::string& out, int code, const char* name, const SSysErr& err) {
  const std::string n = name ? name : "";
  switch (code) {
    case kDllLoadErr_Load: out = "Cannot load dll " + n + "!\n"; break;
    case kDllLoadErr_Version: out = "Incorrect version of dll " + n + "!\n"; break;
    case kDllLoadErr_Export: out = "Cannot get interface " + n + "!\n"; break;
    // An unknown code still empties out, so the system part below is not appended to old content.
    default: out.clear(); break;
  }
  if (err.number != 0) {
    // Room enough: eight hexadecimal digits, colon, space and terminator take 11 bytes.
    char number[16];
    std::snprintf(number, sizeof number, "%X: ", err.number);
    out += number;
  }
  out += err.text;
}

}  // namespace NiDll
