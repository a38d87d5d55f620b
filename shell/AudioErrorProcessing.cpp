/*
 * Turns integer result codes into translated messages and warning boxes. A code is first tried as
 * a base plus a system error number, then as an index into the player or decoder table. The show
 * methods test the code themselves before asking for its text, because an empty text alone does
 * not tell an unknown code from a known one without wording.
 */
#include "shell/AudioErrorProcessing.h"

#include <QCoreApplication>

#include "base/CFilesAside.h"
#include "base/PromptService.h"
#include "outside/Audio.h"

namespace NiDll {
namespace NiAudioDll {

namespace {

// Only marked for the translation files here; the lookup happens when a message is built, so it
// follows the translator installed then.
const char kUnknown[] = QT_TRANSLATE_NOOP("Audio", "Unknown error!");
const char kFileNotFound[] = QT_TRANSLATE_NOOP("Audio", "Cannot find the audio file:\n  \"%1\"!");
const char kAlloc[] = QT_TRANSLATE_NOOP("Audio", "Memory allocation error!");
const char kNotOpened[] = QT_TRANSLATE_NOOP("Audio", "The audio file is not open!");
const char kUnsupported[] = QT_TRANSLATE_NOOP("Audio", "Cannot support this type of audio file:\n  \"%1\"!");
const char kUnreadable[] = QT_TRANSLATE_NOOP("Audio", "Cannot read the audio file:\n  \"%1\"\n%2");

// Indexed by code - base; null where a code has no text.
const char* const kPlayerTexts[] = {
    kUnknown,
    kFileNotFound,
    kAlloc,
    kNotOpened,
    QT_TRANSLATE_NOOP("Audio", "Cannot play!"),
    kUnsupported,
    QT_TRANSLATE_NOOP("Audio", "No wave device exists, please install a sound card & its driver!"),
    QT_TRANSLATE_NOOP("Audio", "Cannot open the default wave out device!"),
};
// Checks the count only, not the order: a new text must stand at its code's distance from the
// base.
static_assert(sizeof(kPlayerTexts) / sizeof(kPlayerTexts[0]) ==
                  kAudioPlayerErr_DeviceOpen - kAudioPlayerErr_Unknown + 1,
              "one entry per player code");

// The null keeps the place of 0x20400003, so that 0x20400004 still finds kNotOpened at index 4.
const char* const kDecoderTexts[] = {
    kUnknown, kFileNotFound, kAlloc, nullptr, kNotOpened, kUnsupported,
};
static_assert(sizeof(kDecoderTexts) / sizeof(kDecoderTexts[0]) ==
                  kAudioDecoderErr_Unsupported - kAudioDecoderErr_Unknown + 1,
              "one entry per decoder code");

template <size_t N>
bool InTable(int code, int base, const char* const (&)[N]) {
  // Widened before subtracting, since a very negative code minus the base would overflow an int.
  const long long index = static_cast<long long>(code) - base;
  return index >= 0 && index < static_cast<long long>(N);
}

template <size_t N>
const char* Find(int code, int base, const char* const (&table)[N]) {
  // Null means either a code outside the table or an entry without text.
  return InTable(code, base, table) ? table[code - base] : nullptr;
}

QString Fill(const char* text, const QString& fileName) {
  // Passes a missing text on as an empty string, which ShowDecoderError tests for.
  if (!text) return QString();
  const QString message = QCoreApplication::translate("Audio", text);
  // Texts without a place for the file name skip arg, which would log a warning about the missing
  // marker.
  return message.contains(QLatin1String("%1")) ? message.arg(fileName) : message;
}

void ShowWarning(QWidget* parent, const QString& text) {
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), text,
                    QMessageBox::Ok, QMessageBox::Ok);
}

// The system's error number that a code of base carries; 0 for any other code.
int SystemErrorOf(int code, int base) {
  // Both ends are excluded: base + 2 gives 2, while base itself gives 0 and counts as no system
  // error.
  return code > base && code < base + 0x10000 ? code - base : 0;
}

// A file that could not be read: its name and the system's reason.
QString SystemText(int err, const QString& fileName) {
  // Both values go in by one arg call, so a "%2" within the file name is not replaced by the
  // reason.
  return QCoreApplication::translate("Audio", kUnreadable).arg(fileName, NmUtils::SystemReason(err));
}

}  // namespace

QString CErrorProcessing::GetPlayerErrText(int code, const QString& fileName) {
  if (const int err = SystemErrorOf(code, kAudioPlayerErr_System)) return SystemText(err, fileName);
  return Fill(Find(code, kAudioPlayerErr_Unknown, kPlayerTexts), fileName);
}

QString CErrorProcessing::GetDecoderErrText(int code, const QString& fileName) {
  if (const int err = SystemErrorOf(code, kAudioDecoderErr_System)) return SystemText(err, fileName);
  return Fill(Find(code, kAudioDecoderErr_Unknown, kDecoderTexts), fileName);
}

void CErrorProcessing::ShowPlayerError(int code, const QString& fileName, QWidget* parent) {
  if (!InTable(code, kAudioPlayerErr_Unknown, kPlayerTexts) && !SystemErrorOf(code, kAudioPlayerErr_System)) return;
  ShowWarning(parent, GetPlayerErrText(code, fileName));
}

void CErrorProcessing::ShowDecoderError(int code, const QString& fileName, QWidget* parent) {
  // 0x20400003 passes this test because its index 3 lies in the table, although the entry is null.
  if (!InTable(code, kAudioDecoderErr_Unknown, kDecoderTexts) && !SystemErrorOf(code, kAudioDecoderErr_System))
    return;
  QString text = GetDecoderErrText(code, fileName);
  // A code without a text of its own would give an empty box.
  if (text.isEmpty()) text = QCoreApplication::translate("Audio", kUnknown);
  ShowWarning(parent, text);
}

}  // namespace NiAudioDll
}  // namespace NiDll
