/*
 * Looks up the message for a result code in a constant table, translates it and puts the
 * courseware name in. ShowError and GetErrorText share the lookup FindText, so they agree on which
 * codes have a message. The table holds untranslated text, and translation happens at each call.
 * Codes are expected to run without gaps from kCwErr_Unknown to kCwErr_CwReplaced, because the
 * position in the table is worked out from the code.
 */
#include "shell/CErrorProcessing.h"

#include <QCoreApplication>

#include "CwErr.h"
#include "base/PromptService.h"
#include "platform/NameBounds.h"

namespace NiCwIfo {
namespace CErrorProcessing {

namespace {

// The code is kept beside its text so that FindText can check that the entry it lands on is the
// right one.
struct SErrText {
  int code;
  const char* text;
};

// QT_TRANSLATE_NOOP only marks the text for Qt's translation tools and leaves it as it is. Texts
// used by more than one code are named here, so that those entries share one string and one
// translation.
const char kOpen[] = QT_TRANSLATE_NOOP("CErrorProcessing", "Unknown error when opening \"%1\"!");
const char kTrgtVersion[] = QT_TRANSLATE_NOOP("CErrorProcessing",
                                              "Cannot parse this version of .mt1 file.\nPlease update this software");
const char kNatvVersion[] = QT_TRANSLATE_NOOP(
    "CErrorProcessing", "Cannot parse this version of native language script file.\nPlease update this software");
const char kPrivVersion[] =
    QT_TRANSLATE_NOOP("CErrorProcessing", "This version cannot parse the history file. Please update this software");

// One entry per code, in code order from kCwErr_Unknown.
const SErrText kErrTexts[] = {
    {kCwErr_Unknown, QT_TRANSLATE_NOOP("CErrorProcessing", "Unknown error!")},
    {kCwErr_BadArg, QT_TRANSLATE_NOOP("CErrorProcessing", "Application bug, please contact us!")},
    {kCwErr_BadDirName, QT_TRANSLATE_NOOP("CErrorProcessing", "Incorrect directory \"%1\"!")},
    {kCwErr_TrgtDilgInvalid,
     QT_TRANSLATE_NOOP("CErrorProcessing", "Target language script file has invalid dialogue.")},
    {kCwErr_NatvDilgInvalid,
     QT_TRANSLATE_NOOP("CErrorProcessing", "Native language script file has invalid dialogue.")},
    {kCwErr_TrgtOpen, kOpen},
    {kCwErr_TrgtNotExist, QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mt1\" does not exist!")},
    {kCwErr_TrgtUnreadable,
     QT_TRANSLATE_NOOP("CErrorProcessing", "Cannot read the target language script file \"%1.mt1\"!")},
    {kCwErr_TrgtSave,
     QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mt1\" is unwritable, make sure the courseware exists!")},
    {kCwErr_TrgtVersion, kTrgtVersion},
    {kCwErr_TrgtFormat, kTrgtVersion},
    {kCwErr_TrgtNotLoaded,
     QT_TRANSLATE_NOOP("CErrorProcessing", "The target language script file %1 is not loaded!")},
    {kCwErr_NatvOpen, kOpen},
    {kCwErr_NatvUnreadable,
     QT_TRANSLATE_NOOP("CErrorProcessing", "Cannot read the native language script file \"%1.mn1\"!")},
    {kCwErr_NatvSave,
     QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mn1\" is unwritable, make sure the courseware exists!")},
    {kCwErr_NatvVersion, kNatvVersion},
    {kCwErr_NatvFormat, kNatvVersion},
    {kCwErr_SettingLoad, kOpen},
    {kCwErr_PrivUnreadable, QT_TRANSLATE_NOOP("CErrorProcessing", "hist file \"%1\" is unreadable!")},
    {kCwErr_PrivSave,
     QT_TRANSLATE_NOOP("CErrorProcessing", "hist file \"%1\" is unwritable, make sure the courseware exists!")},
    {kCwErr_PrivVersion, kPrivVersion},
    {kCwErr_PrivFormat, kPrivVersion},
    {kCwErr_NatvNotExist, QT_TRANSLATE_NOOP("CErrorProcessing", "Translation file of courseware \"%1\" does not exist!")},
    {kCwErr_PrivNotExist, QT_TRANSLATE_NOOP("CErrorProcessing", "History file of \"%1\" does not exist!")},
    {kCwErr_HashName, QT_TRANSLATE_NOOP("CErrorProcessing", "Hash name error.")},
    {kCwErr_AuthorLoad, kOpen},
    {kCwErr_AuthorFormat, QT_TRANSLATE_NOOP("CErrorProcessing", "Cannot parse the file.\nPlease update this software")},
    {kCwErr_AuthorSave,
     QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.*\" is unwritable, make sure the courseware exists!")},
    {kCwErr_NotLoaded,
     QT_TRANSLATE_NOOP("CErrorProcessing", "The courseware \"%1\" is not open, so it cannot be written to disk!")},
    {kCwErr_NameTooLong,
     QT_TRANSLATE_NOOP("CErrorProcessing",
                       "The name of the courseware \"%1\" is too long: a courseware name has at most %2 bytes.")},
    {kCwErr_PrivChanged,
     QT_TRANSLATE_NOOP("CErrorProcessing",
                       "Another Tellimor saved the learning of \"%1\" since this one opened it, so this "
                       "learning is not saved over it.\nPlease open the courseware again.")},
    {kCwErr_Busy, QT_TRANSLATE_NOOP("CErrorProcessing",
                                    "Another Tellimor is saving the courseware \"%1\"; try again in a moment.")},
    {kCwErr_CwReplaced,
     QT_TRANSLATE_NOOP("CErrorProcessing",
                       "The courseware \"%1\" was replaced since it was opened, so this learning is not "
                       "saved over it.\nPlease open the courseware again.")},
};

const int kErrTextCount = static_cast<int>(sizeof(kErrTexts) / sizeof(kErrTexts[0]));
// A code added at the end of the range without a text, or a text without a code, stops the build.
// Only the number of entries is checked here; their order is checked by FindText at run time.
static_assert(sizeof(kErrTexts) / sizeof(kErrTexts[0]) == kCwErr_CwReplaced - kCwErr_Unknown + 1,
              "one text per courseware result code");

const char* FindText(int code) {
  // The index is the distance from the first code: kCwErr_TrgtOpen, the sixth entry, has index 5.
  // The subtraction is done in long long because a code near the limits of int could overflow it.
  const long long index = static_cast<long long>(code) - kCwErr_Unknown;
  if (index < 0 || index >= kErrTextCount) return nullptr;
  // An entry out of order gives no message at all, not the message of another code.
  return kErrTexts[index].code == code ? kErrTexts[index].text : nullptr;
}

}  // namespace

QString GetErrorText(int code, const QString& name) {
  const char* text = FindText(code);
  if (!text) return QString();
  // The context and the source text together are the key of the translation, so the context must
  // be the one used in the QT_TRANSLATE_NOOP marks.
  const QString message = QCoreApplication::translate("CErrorProcessing", text);
  // Only the name bound's text has a second place: both are filled at once, whatever the name holds.
  if (code == kCwErr_NameTooLong) return message.arg(name, QString::number(NmPlatform::kMaxCwNameBytes));
  // Some texts, such as the version messages, have no place for a name, and QString::arg warns
  // when it finds none. The name is not searched again after it is put in: for "unit%1" the text
  // reads "unit%1.mt1" does not exist!
  return message.contains(QLatin1String("%1")) ? message.arg(name, 0, QLatin1Char(' ')) : message;
}

void ShowError(int code, const QString& name, QWidget* parent) {
  // Without this test a code that has no message would bring up an empty box.
  if (!FindText(code)) return;
  // The title is looked up in the QtAppBase context, the message in this file's own.
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                    GetErrorText(code, name), QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace CErrorProcessing
}  // namespace NiCwIfo
