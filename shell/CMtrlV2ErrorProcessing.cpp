/*
 * Turns a numeric result code into a translated sentence about the file concerned. GetErrorTextV2
 * subtracts kFirstCode from the code, takes the text at that position in kTexts, translates it and
 * puts the name in. Position alone ties a text to its code, so an entry added or dropped in the
 * middle shifts the meaning of the codes after it.
 */
#include "shell/CMtrlV2ErrorProcessing.h"

#include <QCoreApplication>

namespace NiCwIfo {
namespace NmUpdate {
namespace CErrorProcessing {

namespace {

// The code of kTexts[0]; 0x10000004, for example, is entry 2, the text for an .mf2 file that does
// not exist.
const int kFirstCode = 0x10000002;

// One entry per code from kFirstCode on; null where the code has an empty message.
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("CErrorProcessing", "Incorrect directory \"%1\"!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Unknown error when opening \"%1\"!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mf2\" does not exist!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mf2\" is unreadable!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mf2\" is unwritable, make sure the courseware exists!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Cannot open \"%1.mf2\"!"),
    nullptr,  // 0x10000008
    QT_TRANSLATE_NOOP("CErrorProcessing", "Loading \"%1.mf2\" error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "\"%1.mf2\" format error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Cannot parse this version of .mtf file.\nPlease update this software"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Open \"%1.mf2\" for writing error!"),
    nullptr,  // 0x1000000D
    QT_TRANSLATE_NOOP("CErrorProcessing", "Writing \"%1.mf2\" error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Unknown error when opening \"%1\"!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "History file of \"%1\" does not exist!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "hist file \"%1\" is unreadable!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "hist file \"%1\" is unwritable, make sure the courseware exists!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Cannot open the history file of \"%1\"!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Loading the history file of \"%1\" error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Format of the history file \"%1\" error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing",
                      "This version cannot parse this version of the history file. Please update this software"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Open the history file of \"%1\" for writing error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Writing the history file of \"%1\" error!"),
};
// The codes run from 0x10000002 to 0x10000018, which makes 23 entries. Only the number is checked:
// two swapped entries still compile.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == 0x10000018 - kFirstCode + 1,
              "one entry per version-2 result code");

}  // namespace

QString GetErrorTextV2(int code, const QString& name) {
  // Widened before subtracting, because a large negative code minus kFirstCode would overflow int.
  const long long index = static_cast<long long>(code) - kFirstCode;
  const long long count = static_cast<long long>(sizeof(kTexts) / sizeof(kTexts[0]));
  if (index < 0 || index >= count || !kTexts[index]) return QString();
  // The context has to equal the one in the QT_TRANSLATE_NOOP entries, or the lookup finds nothing
  // and the English text comes back.
  const QString message = QCoreApplication::translate("CErrorProcessing", kTexts[index]);
  // The text of 0x10000016 has no place marker, and QString::arg prints a warning for such a text.
  return message.contains(QLatin1String("%1")) ? message.arg(name, 0, QLatin1Char(' ')) : message;
}

}  // namespace CErrorProcessing
}  // namespace NmUpdate
}  // namespace NiCwIfo
