// The seven listening-rule kinds, in the order the rule selector and the popups use them.
#pragma once

#include <QString>

namespace NmPlayRule {
namespace NsDilg {

struct SPlayDilgRuleKind {
  bool bShown;   // offered by the rule selector
  int ruleType;  // EnPlayRuleType
  QString name;  // untranslated; shown through TranslatedRuleKindName
};

const int kPlayDilgRuleKindCount = 7;

// The table, filled once; its names are the untranslated texts of context "PlayMtrl".
const SPlayDilgRuleKind* PlayDilgRuleKinds();
// A row's name translated in context "PlayMtrl"; empty for a row outside the table.
QString TranslatedRuleKindName(int row);

}  // namespace NsDilg
}  // namespace NmPlayRule
