/*
 * Reads and writes options by key under their kind, and builds checked language settings on top
 * that can ask the learner through a dialog. Setters, getters and the save run through Guarded,
 * which holds the manager's mutex and turns exceptions into -1; getters go through GuardedGet too.
 * The language methods do not touch the manager: they read through g_pOption, so both globals must
 * be set before a language can be found.
 */
#include "options/COption.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QWidget>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "base/DbgGlobal.h"
#include "base/LangTable.h"
#include "base/PromptService.h"
#include "options/WConfigDialogSimple.h"
#include "options/json/JsonElements.h"
#include "options/mrv/OptionMgr.h"

// While this is null the language methods find no valid language and the proficiency reads as "".
NmOption::IOption* g_pOption = nullptr;

namespace NmOption {

namespace {

const char kTrgtLang[] = "Lang/Target Language";
const char kNatvLang[] = "Lang/Native Language";
const char kTrgtProfcy[] = "Lang/Target Language Proficiency";

// Why the native language is asked for: only the online translation asks while none is set.
QString NativeLangReason() {
  return QCoreApplication::translate(
      "Option",
      "Tellimor fills in the missing native-language texts of the open courseware online, with the "
      "translation service set in the options. For that it needs to know your native language.\n"
      "Choose it below and press OK; Cancel leaves the texts as they are.");
}

// A line of text above the dialog's pages that says why it is shown.
void AddReason(QDialog* dialog, const QString& text) {
  // Gives null when the dialog has no layout or one that is not a box layout; the dialog then
  // appears without the reason.
  auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
  if (!layout) return;
  auto* label = new QLabel(text, dialog);
  label->setObjectName("reason");
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  layout->insertWidget(0, label);
  // Goes in after the label, so index 1 lies between the label and the pages it pushed down.
  layout->insertSpacing(1, 8);
}

// Runs one operation on the option manager under its lock. Errors of the option library are
// logged under the operation's name and give -1; a value of another kind than the operation's
// (only setters reach it) is logged as a warning.
template <typename F>
int Guarded(const char* func, F operation) {
  if (!g_pOptionMgr) return -1;
  try {
    // Taken inside the try block, so unwinding releases the mutex before a handler logs. The mutex
    // is recursive: an operation may enter Guarded again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(g_pOptionMgr->Mutex());
    return operation(*g_pOptionMgr);
  } catch (const mrv::OptionValueErrorInvalidType& e) {
    // Handlers are tried from top to bottom. This one stands before the mrv::Exception handler,
    // which would otherwise take the error and log it at the higher level if the type derives from
    // it.
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Opt, 0, func, "%s\n", e.GetChainedMessage().c_str());
  } catch (const mrv::Exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, func, "%s\n", e.GetChainedMessage().c_str());
  } catch (const json::Exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, func, "json::Exception: %s\n", e.what());
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, func, "unexpected error!\n");
  }
  return -1;
}

// A getter's look-up under the lock: a key that was never set is absent, read as -1 without a
// fault (optional keys are not in the defaults); otherwise read(value) answers.
template <typename F>
int GuardedGet(const char* func, const char* key, F read) {
  // read runs while the lock is held, and v must not be kept after it returns. A null key counts
  // as not set and never reaches the manager.
  return Guarded(func, [&](mrv::COptionMgr& mgr) {
    mrv::COptionValue* v = key ? mgr.aFindOption(key) : nullptr;
    if (!v) {
      NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Opt, 0, func, "%s is not set\n", key ? key : "");
      return -1;
    }
    return read(mgr, v);
  });
}

// A dialog can be shown only on the GUI thread of a widget application.
QWidget* ActiveWindowOfThisThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // The thread is checked before any widget call, because widgets may be used only on the GUI
  // thread. The cast fails for an application without widgets.
  if (!app || !qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) return nullptr;
  QWidget* window = QApplication::activeWindow();
  if (!window || window->thread() != QThread::currentThread()) return nullptr;
  return window;
}

}  // namespace

CIOption::CIOption() : m_pIntf(new CIOptionIntf) {}

CIOption::~CIOption() {}

IOptionIntf* CIOption::GetOptionIntf() { return m_pIntf.get(); }

int CIOption::iSetInt(const char* key, int value) {
  return Guarded("NmOption::CIOption::iSetInt", [&](mrv::COptionMgr& mgr) {
    mrv::COptionValue* v = mgr.aGetOrNewOption(key, mrv::Int);
    if (!v) return -1;
    v->SetInt(static_cast<int64_t>(value));
    return 0;
  });
}

int CIOption::iSetFloat(const char* key, double value) {
  return Guarded("NmOption::CIOption::iSetFloat", [&](mrv::COptionMgr& mgr) {
    mrv::COptionValue* v = mgr.aGetOrNewOption(key, mrv::Double);
    if (!v) return -1;
    v->SetDouble(value);
    return 0;
  });
}

int CIOption::iSetBool(const char* key, bool value) {
  return Guarded("NmOption::CIOption::iSetBool", [&](mrv::COptionMgr& mgr) {
    mrv::COptionValue* v = mgr.aGetOrNewOption(key, mrv::Bool);
    if (!v) return -1;
    v->SetBool(value);
    return 0;
  });
}

int CIOption::iSetText(const char* key, const char* text) {
  return Guarded("NmOption::CIOption::iSetText", [&](mrv::COptionMgr& mgr) {
    mrv::COptionValue* v = mgr.aGetOrNewOption(key, mrv::String);
    if (!v) return -1;
    // Null is stored as an empty text, since a std::string cannot be built from a null pointer.
    v->SetString(text ? text : "");
    return 0;
  });
}

int CIOption::iGetInt(const char* key, int* out) {
  return GuardedGet("NmOption::CIOption::iGetInt", key, [&](mrv::COptionMgr&, mrv::COptionValue* v) {
    if (v->GetType() != mrv::Int) return -1;
    const int64_t value = v->GetInt();
    // The option holds 64 bits. With a 32-bit int, 2147483647 passes, while 3000000000 is logged
    // and gives -1 instead of being cut to a wrong number.
    if (value < INT_MIN || value > INT_MAX) {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Opt, 0, "NmOption::CIOption::iGetInt",
             "%s holds %lld, outside the int range\n", key, static_cast<long long>(value));
      return -1;
    }
    // With a null out the call only tests that the key exists, has this kind and fits.
    if (out) *out = static_cast<int>(value);
    return 0;
  });
}

int CIOption::iGetFloat(const char* key, double* out) {
  return GuardedGet("NmOption::CIOption::iGetFloat", key, [&](mrv::COptionMgr&, mrv::COptionValue* v) {
    // Kinds are not converted: a key written by iSetInt gives -1 here, even though its number
    // would fit a double.
    if (v->GetType() != mrv::Double) return -1;
    if (out) *out = v->GetDouble();
    return 0;
  });
}

int CIOption::iGetBool(const char* key, bool* out) {
  return GuardedGet("NmOption::CIOption::iGetBool", key, [&](mrv::COptionMgr&, mrv::COptionValue* v) {
    if (v->GetType() != mrv::Bool) return -1;
    if (out) *out = v->GetBool();
    return 0;
  });
}

int CIOption::iGetText(const char* key, const char** out) {
  return GuardedGet("NmOption::CIOption::iGetText", key, [&](mrv::COptionMgr& mgr, mrv::COptionValue* v) {
    if (v->GetType() != mrv::String) return -1;
    // The copy is made only when the caller wants the text. It has to outlive the lock, which ends
    // with this call.
    if (out) *out = mgr.aKeepText(v->GetString());
    return 0;
  });
}

int CIOption::iSaveToDisk() {
  return Guarded("NmOption::CIOption::iSaveToDisk", [&](mrv::COptionMgr& mgr) {
    // A failed write has to arrive as an exception, which Guarded turns into -1; a normal return
    // counts as saved.
    mgr.aFlush();
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------
bool CIOptionIntf::aCheckLang(const char* key, const char** out) {
  *out = "--";
  const char* text = nullptr;
  // *out keeps the "--" set above when nothing can be read. A stored text that the table rejects
  // is still handed out, but with false.
  if (!g_pOption || g_pOption->iGetText(key, &text) != 0) return false;
  *out = text;
  return NmAppBase::NmLang::CLangCodeTable::IsValid(text);
}

bool CIOptionIntf::aCheckTrgtLang(const char** out) { return aCheckLang(kTrgtLang, out); }
bool CIOptionIntf::aCheckNatvLang(const char** out) { return aCheckLang(kNatvLang, out); }

// Repeats check and dialog until the stored code is valid, the dialog returns 0 or no window is
// available. With nothing stored, choosing a valid language and pressing OK leads to a second
// check that succeeds, and 0 is returned. No option lock is held here while the dialog is open,
// because each check takes and releases it.
int CIOptionIntf::aGetLang(const char* key, const char* title, const char** out) {
  const char* dummy = nullptr;
  // aCheckLang writes through out without testing it, so a null from the caller is replaced.
  if (!out) out = &dummy;
  bool valid = false;
  for (;;) {
    valid = aCheckLang(key, out);
    if (valid) break;
    QWidget* window = ActiveWindowOfThisThread();
    // A worker thread, or a program with no active window, gets its answer at once without a
    // dialog.
    if (!window) break;
    WConfigDialogSimple dialog(window, Qt::Window);
    // The callers only mark the title for translation; the look-up happens here and needs the same
    // "Option" context.
    dialog.setWindowTitle(QCoreApplication::translate("Option", title));
    dialog.AddLangPage();
    if (std::strcmp(key, kNatvLang) == 0) AddReason(&dialog, NativeLangReason());
    // Any result other than 0 leads back to the check, so accepting the dialog without a valid
    // language opens a new one.
    if (NmPrompt::ExecDialog(&dialog) == 0) break;
  }
  // Looks once more after a cancelled dialog, because its Apply button may already have stored a
  // valid language.
  if (!valid) valid = aCheckLang(key, out);
  return valid ? 0 : -1;
}

int CIOptionIntf::iGetTrgtLang(const char** out) {
  return aGetLang(kTrgtLang, QT_TRANSLATE_NOOP("Option", "Please set the target language"), out);
}

int CIOptionIntf::iGetNatvLang(const char** out) {
  return aGetLang(kNatvLang, QT_TRANSLATE_NOOP("Option", "Please set the native language"), out);
}

int CIOptionIntf::iGetTrgtLangProfcy(const char** out) {
  // iGetText leaves this unchanged on failure, so it never becomes null that way. GetName is
  // called with no output, only to learn whether the code is known.
  const char* text = "";
  const bool known = g_pOption && g_pOption->iGetText(kTrgtProfcy, &text) == 0 &&
                     NmAppBase::NmLang::CLangProfcyTable::GetName(text, nullptr) == 0;
  if (out) *out = known ? text : "";
  return 0;
}

int CIOptionIntf::iAskLangSetting() {
  QWidget* window = ActiveWindowOfThisThread();
  if (window) {
    WConfigDialogSimple dialog(window, Qt::Window);
    dialog.setWindowTitle(QCoreApplication::translate("Option", "Please set the language"));
    dialog.AddLangPage();
    // The result is ignored; a caller that needs to know what was chosen reads the languages
    // afterwards.
    NmPrompt::ExecDialog(&dialog);
  }
  return 0;
}

}  // namespace NmOption
