/*
 * These widgets keep no copy of their value: the current index of the combo is the state, and
 * setters and getters convert between it and the rule value. For repeat times, pause and tempo the
 * choice helpers do the conversion, while relation and level number use the index directly. A
 * choice in a combo passes through a private slot to the widget's own change signal, and the range
 * widget merges the signals of its two parts into one. Constructors fill a combo before connecting
 * it, so that the filling is not reported as a change.
 */
#include "playback/TRuleLabels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "playback/PlayRuleChoices.h"

namespace NmLrnBase {
namespace NmRule {

namespace {

// Caption and combo in a bare row; the caption is a child no field keeps.
QComboBox* MakeRow(QWidget* owner, const QString& caption, const QString& tip) {
  // Constructing the layout with the owner installs it there, so the owner must not have a layout
  // yet.
  QHBoxLayout* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QLabel* label = new QLabel(caption, owner);
  QComboBox* combo = new QComboBox(owner);
  combo->setFocusPolicy(Qt::NoFocus);
  combo->setToolTip(tip);
  layout->addWidget(label);
  layout->addWidget(combo);
  return combo;
}

// Mutes only the combo's own signals, and only until return; the displayed entry still changes. An
// index outside the list leaves the combo without a current entry.
void SelectSilently(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index);
}

// The position in this array is both the relation code and the combo index, so reordering it would
// change the meaning of stored relations. kRelationCount must match its length.
const char* const kRelations[] = {">=", ">", "=", "<=", "<"};
const int kRelationCount = 5;

// Maps anything outside 1 to 4 to 0, the ">=" relation: 3 stays 3, while 5 and the -1 of an empty
// selection both become 0.
int RelationIndex(int relation) { return relation >= 1 && relation < kRelationCount ? relation : 0; }

}  // namespace

// --- repeat times ---

TLabelRepeatTimes::TLabelRepeatTimes(QWidget* parent) : QWidget(parent) {
  mComboRepeatTimes = MakeRow(this, QCoreApplication::translate("UiBase", "RepeatTimes:"),
                              QCoreApplication::translate("UiBase", "Set repeat times"));
  RepeatChoices::Fill(mComboRepeatTimes);
  connect(mComboRepeatTimes, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TLabelRepeatTimes::mComboRepeatTimes_currentIndexChanged);
}

int TLabelRepeatTimes::SetRepeatTimes(int times) {
  SelectSilently(mComboRepeatTimes, RepeatChoices::IndexOf(times));
  return 0;
}

int TLabelRepeatTimes::GetRepeatTimes() const {
  return RepeatChoices::Times(mComboRepeatTimes->currentIndex());
}

void TLabelRepeatTimes::mComboRepeatTimes_currentIndexChanged(int) { emit sigChanged(); }

// --- pause ---

TLabelComboPause::TLabelComboPause(QWidget* parent) : QWidget(parent) {
  mComboPause = MakeRow(this, QCoreApplication::translate("UiPlay", "Pause:"),
                        QCoreApplication::translate("UiPlay", "Pause time after"));
  mComboPause->setFrame(true);
  mComboPause->setMinimumWidth(100);
  PauseChoices::Fill(mComboPause);
  connect(mComboPause, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TLabelComboPause::mComboPause_currentIndexChanged);
}

// A pause that has no entry gives a negative index and leaves the selection as it was. The result
// is 0 in both cases, so a caller that needs to know must read the pause back.
int TLabelComboPause::SetPause(int type, int value) {
  const int index = PauseChoices::IndexOf(type, value);
  if (index >= 0) SelectSilently(mComboPause, index);
  return 0;
}

int TLabelComboPause::GetPause(SPlayPause* out) const {
  PauseChoices::Pause(mComboPause->currentIndex(), out);
  return 0;
}

void TLabelComboPause::mComboPause_currentIndexChanged(int) { emit sigChanged(); }

// --- tempo ---

TLabelComboTempo::TLabelComboTempo(QWidget* parent) : QWidget(parent) {
  mComboTempo = MakeRow(this, QCoreApplication::translate("UiBase", "Tempo:"),
                        QCoreApplication::translate("UiBase", "Set playing tempo"));
  mComboTempo->setFrame(true);
  TempoChoices::Fill(mComboTempo);
  connect(mComboTempo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TLabelComboTempo::mComboTempo_currentIndexChanged);
}

int TLabelComboTempo::SetTempo(int percent) {
  SelectSilently(mComboTempo, TempoChoices::IndexOf(percent));
  return 0;
}

int TLabelComboTempo::GetTempo() const { return TempoChoices::Tempo(mComboTempo->currentIndex()); }

void TLabelComboTempo::mComboTempo_currentIndexChanged(int) { emit sigChanged(); }

// --- relation ---

TCmprNote::TCmprNote(QWidget* parent) : QWidget(parent) {
  // Without a layout the widget takes no size from its combo, so it needs a minimum width of its
  // own.
  setMinimumWidth(40);
  mComboCmprRltn = new QComboBox(this);
  mComboCmprRltn->setFocusPolicy(Qt::NoFocus);
  mComboCmprRltn->setFrame(true);
  mComboCmprRltn->setToolTip(tr("Select learning range"));
  for (int i = 0; i < kRelationCount; ++i) mComboCmprRltn->addItem(QString::fromLatin1(kRelations[i]));
  // Adding the first item to an empty combo moves its index from -1 to 0 and signals that;
  // connecting only now keeps it from being reported.
  connect(mComboCmprRltn, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TCmprNote::mComboCmprRltn_currentIndexChanged);
}

int TCmprNote::SetCmprRltn(int relation) {
  SelectSilently(mComboCmprRltn, RelationIndex(relation));
  return 0;
}

// Goes through RelationIndex again, so a combo without a current entry reads as 0 and not as -1.
int TCmprNote::GetCmprRltn() const { return RelationIndex(mComboCmprRltn->currentIndex()); }

void TCmprNote::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No layout: the combo simply fills the widget.
  mComboCmprRltn->setGeometry(rect());
}

void TCmprNote::mComboCmprRltn_currentIndexChanged(int) { emit sigCmprNoteChanged(); }

// --- range ---

VCmprRange::VCmprRange(int levelCount, bool showCaption, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  mCaption = new QLabel(QCoreApplication::translate("UiPlay", "Range:"), this);
  mCaption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  mCmprNote = new TCmprNote(this);
  mCmprNote->setFocusPolicy(Qt::NoFocus);
  mCmprNote->setFixedWidth(54);
  mCmprNote->setToolTip(tr("Select learning range"));
  mCmprNumber = new QComboBox(this);
  mCmprNumber->setFocusPolicy(Qt::NoFocus);
  mCmprNumber->setFixedWidth(40);
  mCmprNumber->setToolTip(tr("Select learning range"));
  // Entries start at 0, so the index equals the level number: a levelCount of 5 gives 0 to 4. With
  // 0 the combo stays empty and its index is -1.
  for (int i = 0; i < levelCount; ++i) mCmprNumber->addItem(QString::asprintf("%d", i));

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mCaption);
  layout->addWidget(mCmprNote);
  layout->addWidget(mCmprNumber);
  // A hidden label takes no room in the layout, and Caption still returns it.
  if (!showCaption) mCaption->hide();

  connect(mCmprNumber, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &VCmprRange::mCmprNumber_currentIndexChanged);
  // Signal connected to signal: a new relation is passed on directly as a change of the range.
  connect(mCmprNote, &TCmprNote::sigCmprNoteChanged, this, &VCmprRange::sigCmprRangeChanged);
}

int VCmprRange::SetCmprRange(int relation, int number) {
  // Mutes the relation widget until return, so nothing reaches sigCmprRangeChanged through the
  // forwarding connection while both parts are being set.
  const QSignalBlocker relationBlocker(mCmprNote);
  mCmprNote->SetCmprRltn(relation);
  // The number serves as the index unchecked: 7 in a combo of five levels clears the selection,
  // and GetCmprRange then gives -1.
  SelectSilently(mCmprNumber, number);
  return 0;
}

int VCmprRange::GetCmprRange(int* relation, int* number) const {
  // Either pointer may be null when the caller wants only the other part.
  if (relation) *relation = mCmprNote->GetCmprRltn();
  if (number) *number = mCmprNumber->currentIndex();
  return 0;
}

void VCmprRange::mCmprNumber_currentIndexChanged(int) { emit sigCmprRangeChanged(); }

}  // namespace NmRule
}  // namespace NmLrnBase
