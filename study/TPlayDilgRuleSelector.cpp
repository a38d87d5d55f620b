/*
 * Offers a fixed subset of the rule kinds in a combo box and reports the learner's choice by a
 * signal without arguments; a listener then asks jGetRuleType for the kind. The kind travels as
 * item data, and iSetRuleType sets it silently.
 */
#include "study/TPlayDilgRuleSelector.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "playback/PlayDilgRuleKind.h"

namespace NmLrnMode {

TPlayDilgRuleSelector::TPlayDilgRuleSelector(QWidget* parent) : QWidget(parent), mComboRule(new QComboBox(this)) {
  mComboRule->setFocusPolicy(Qt::NoFocus);
  mComboRule->setToolTip(QCoreApplication::translate("PlayMtrl", "Select Rule"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mComboRule);
  const NmPlayRule::NsDilg::SPlayDilgRuleKind* kinds = NmPlayRule::NsDilg::PlayDilgRuleKinds();
  for (int row = 0; row < NmPlayRule::NsDilg::kPlayDilgRuleKindCount; ++row) {
    const int kind = kinds[row].ruleType;
    // Skipped kinds make item indexes differ from table rows, so lookups go through the item data.
    if (kind == 0 || kind == 3 || kind == 6)
      mComboRule->addItem(NmPlayRule::NsDilg::TranslatedRuleKindName(row), kind);
  }
  // Connected after filling, because the first item added already changes the current index.
  connect(mComboRule, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TPlayDilgRuleSelector::mComboRule_currentIndexChanged);
}

int TPlayDilgRuleSelector::jGetRuleType() const {
  if (mComboRule->currentIndex() < 0) return 0;
  return mComboRule->currentData().toInt();
}

int TPlayDilgRuleSelector::iSetRuleType(int ruleType) {
  const int index = mComboRule->findData(ruleType);
  if (index < 0) return 0;
  // Blocks the combo's signals until return, so a selection made by code is not reported as the
  // learner's.
  const QSignalBlocker silent(mComboRule);
  mComboRule->setCurrentIndex(index);
  return 0;
}

void TPlayDilgRuleSelector::mComboRule_currentIndexChanged(int) { emit sigRuleTypeChanged(); }

}  // namespace NmLrnMode
