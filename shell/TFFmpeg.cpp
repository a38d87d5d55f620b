/*
 * Translates the audio converter's result codes into messages. The codes form one unbroken run, so
 * GetErrorText subtracts the first code and uses the difference as an index into the table,
 * without a search.
 */
#include "shell/TFFmpeg.h"

#include <QCoreApplication>

#include "outside/Vandrel.h"

namespace NiDll {
namespace NiFFmpeg {

namespace {

// Indexed by code - kTranscodeErr_Internal.
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Internal error."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot open input file."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Unsupported file format."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Unknown codec."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Invalid codec type."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot find input stream."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot find input audio track."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot find decoder."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot open decoder."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Failed to decode audio."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot find output format."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot create audio file."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot init resample context."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot convert sample format."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Write file error."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Unsupported output codec."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Cannot open output codec."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: No input stream for one output stream."),
    QT_TRANSLATE_NOOP("TFFmpeg", "Vandrelert: Decoding error."),
};
const int kTextCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
// This ties the table's length to the run of codes, so a code added at the end without a text
// stops the build. It compares counts only: two texts in the wrong order would pass and give wrong
// messages, so the table must follow the order of the codes.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == kTranscodeErr_Decoding - kTranscodeErr_Internal + 1,
              "one text per converter code");

}  // namespace

QString TFFmpeg::GetErrorText(int code) {
  // The subtraction is done in long long because a large negative code minus the first code would
  // overflow an int. Code kTranscodeErr_Internal + 2 gives index 2, "Unsupported file format.";
  // code 0 gives a negative index and so an empty string.
  const long long index = static_cast<long long>(code) - kTranscodeErr_Internal;
  if (index < 0 || index >= kTextCount) return QString();
  return QCoreApplication::translate("TFFmpeg", kTexts[index]);
}

}  // namespace NiFFmpeg
}  // namespace NiDll
