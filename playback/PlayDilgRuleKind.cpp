/*
 * Keeps the rule kinds in row order with their untranslated names, and translates a name when it
 * is asked for.
 */
#include "playback/PlayDilgRuleKind.h"

#include <QCoreApplication>

namespace NmPlayRule {
namespace NsDilg {

namespace {

// Indexed by row, not by rule type. The macro only marks the texts for the translation tools and
// leaves them unchanged.
const char* const kNames[kPlayDilgRuleKindCount] = {
    QT_TRANSLATE_NOOP("PlayMtrl", "Simple"),   QT_TRANSLATE_NOOP("PlayMtrl", "ImportantOnly"),
    QT_TRANSLATE_NOOP("PlayMtrl", "Important"), QT_TRANSLATE_NOOP("PlayMtrl", "Difficulty"),
    QT_TRANSLATE_NOOP("PlayMtrl", "DiffImpt"), QT_TRANSLATE_NOOP("PlayMtrl", "ImptDiff"),
    QT_TRANSLATE_NOOP("PlayMtrl", "Complex"),
};

}  // namespace

const SPlayDilgRuleKind* PlayDilgRuleKinds() {
  // Kinds 5 and 4 stand in that order in rows 4 and 5.
  static const SPlayDilgRuleKind kTable[kPlayDilgRuleKindCount] = {
      {true, 0, QString::fromLatin1(kNames[0])},  {false, 1, QString::fromLatin1(kNames[1])},
      {false, 2, QString::fromLatin1(kNames[2])}, {true, 3, QString::fromLatin1(kNames[3])},
      {false, 5, QString::fromLatin1(kNames[4])}, {false, 4, QString::fromLatin1(kNames[5])},
      {true, 6, QString::fromLatin1(kNames[6])},
  };
  // Do not index the table with a rule type: type 4 stands in row 5.
  return kTable;
}

QString TranslatedRuleKindName(int row) {
  if (row < 0 || row >= kPlayDilgRuleKindCount) return QString();
  // Looked up anew on each call, so the name follows the translator installed at that moment.
  return QCoreApplication::translate("PlayMtrl", kNames[row]);
}

}  // namespace NsDilg
}  // namespace NmPlayRule
