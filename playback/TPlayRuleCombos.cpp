/*
 * Wraps three combo boxes whose entries come from the choice lists, so callers deal in rule values
 * rather than indexes. A setter turns the value into an index and selects it with signals blocked;
 * a getter turns the current index back into a value. Because of that blocking, loading a rule
 * into the combos does not look like a choice by the learner.
 */
#include "playback/TPlayRuleCombos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "playback/PlayRuleChoices.h"

namespace NmLrnBase {
namespace NmRule {

namespace {

// The owner must not have a layout yet, as this installs one. The combo is the owner's child and
// is deleted with it.
QComboBox* MakeCombo(QWidget* owner, const char* context, const char* tip) {
  QHBoxLayout* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QComboBox* combo = new QComboBox(owner);
  combo->setFocusPolicy(Qt::NoFocus);
  combo->setToolTip(QCoreApplication::translate(context, tip));
  layout->addWidget(combo);
  return combo;
}

// Selects without reporting: every receiver of the combo stays connected but hears nothing.
void SelectSilently(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index);
}

}  // namespace

TPlayRepeatTimes::TPlayRepeatTimes(QWidget* parent) : QWidget(parent) {
  mCombo = MakeCombo(this, "UiBase", QT_TRANSLATE_NOOP("UiBase", "Set repeat times"));
  RepeatChoices::Fill(mCombo);
  // Selected before the connect, so the initial entry is not reported as a change.
  mCombo->setCurrentIndex(0);
  connect(mCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPlayRepeatTimes::sigChanged);
}

int TPlayRepeatTimes::SetRepeatTimes(int times) {
  SelectSilently(mCombo, RepeatChoices::IndexOf(times));
  return 0;
}

int TPlayRepeatTimes::GetRepeatTimes() const { return RepeatChoices::Times(mCombo->currentIndex()); }

TPlayPause::TPlayPause(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  mCombo = MakeCombo(this, "UiPlay", QT_TRANSLATE_NOOP("UiPlay", "Pause time after"));
  mCombo->setFrame(true);
  mCombo->setMinimumWidth(100);
  PauseChoices::Fill(mCombo);
  mCombo->setCurrentIndex(0);
  connect(mCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPlayPause::sigChanged);
}

int TPlayPause::SetPause(int type, int value) {
  const int index = PauseChoices::IndexOf(type, value);
  // A type outside the list keeps the earlier selection, and the call still returns 0.
  if (index >= 0) SelectSilently(mCombo, index);
  return 0;
}

SPlayPause* TPlayPause::GetPause(SPlayPause* out) const {
  PauseChoices::Pause(mCombo->currentIndex(), out);
  return out;
}

TPlayTempo::TPlayTempo(QWidget* parent) : QWidget(parent) {
  mCombo = MakeCombo(this, "UiBase", QT_TRANSLATE_NOOP("UiBase", "Set playing tempo"));
  mCombo->setFrame(true);
  TempoChoices::Fill(mCombo);
  mCombo->setCurrentIndex(0);
  connect(mCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPlayTempo::sigChanged);
}

// The combo can hold only list entries, so GetTempo may return another number than was set: 104
// selects the entry for 100.
int TPlayTempo::SetTempo(int percent) {
  SelectSilently(mCombo, TempoChoices::IndexOf(percent));
  return 0;
}

int TPlayTempo::GetTempo() const { return TempoChoices::Tempo(mCombo->currentIndex()); }

}  // namespace NmRule
}  // namespace NmLrnBase
