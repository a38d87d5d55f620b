/*
 * Shows the paragraph settings of a play rule and writes each change straight back to it. Form 0
 * puts the controls in a checkable group box, any other form in a plain row led by a check box.
 * SetRule attaches the rule and Refresh copies its values into the widgets; after that the slots
 * carry user changes the other way. Without a rule the slots store nothing, but the mode signal is
 * still sent.
 */
#include "playback/VRulePrgp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "AppCwSettingIntf.h"

namespace NmPlayRule {
namespace NmCommon {

VRulePrgp::VRulePrgp(int form, QWidget* parent)
    : QWidget(parent), m_pIRuleBase(nullptr), mnForm(form), mCheckPrgp(nullptr), mGroupPrgp(nullptr) {
  mComboPrgpEndedOper = new QComboBox;
  mComboPrgpEndedOper->setFocusPolicy(Qt::NoFocus);
  mComboPrgpEndedOper->setFrame(true);
  mComboPrgpEndedOper->setToolTip(QCoreApplication::translate("PlayMtrlBase", "When one paragraph is played"));
  // The entry's index is the value stored in the rule, so Replay is 0 and Dialog is 3; reordering
  // the list would change what stored rules mean.
  for (const char* text : {"Replay", "Next Prgp", "Stop", "Dialog"}) mComboPrgpEndedOper->addItem(text);
  QLabel* labelEnd = new QLabel(QCoreApplication::translate("PlayMtrlBase", "When Prgp End"));
  labelEnd->setBuddy(mComboPrgpEndedOper);

  mComboPrgpRepeatTime = new QComboBox;
  mComboPrgpRepeatTime->setFocusPolicy(Qt::NoFocus);
  mComboPrgpRepeatTime->setFrame(true);
  mComboPrgpRepeatTime->setMinimumWidth(60);
  mComboPrgpRepeatTime->setToolTip(QCoreApplication::translate("UiExport", "Set paragraph repeat times"));
  // Entry i stands for i + 2 repeats; Refresh and the change slot both rely on this offset.
  for (int i = 2; i <= 6; ++i) mComboPrgpRepeatTime->addItem(QString::number(i));
  QLabel* labelRepeat = new QLabel(QCoreApplication::translate("UiExport", "Repeat Times:"));
  labelRepeat->setBuddy(mComboPrgpRepeatTime);

  const QString modeText = QCoreApplication::translate("UiExport", "Paragraph Mode");
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (mnForm == 0) {
    mGroupPrgp = new QGroupBox(modeText, this);
    mGroupPrgp->setCheckable(true);
    mGroupPrgp->setFocusPolicy(Qt::NoFocus);
    mGroupPrgp->setToolTip(modeText);
    // Inside the group box the combos become its children, so unchecking the box disables them
    // together.
    QHBoxLayout* inner = new QHBoxLayout(mGroupPrgp);
    inner->setContentsMargins(30, 2, 10, 2);
    inner->addSpacing(10);
    inner->addWidget(labelRepeat);
    inner->addSpacing(8);
    inner->addWidget(mComboPrgpRepeatTime);
    inner->addSpacing(10);
    inner->addWidget(labelEnd);
    inner->addSpacing(8);
    inner->addWidget(mComboPrgpEndedOper);
    inner->addStretch(1);
    layout->addWidget(mGroupPrgp);
    // The clicked signal comes from the user and not from setChecked, so Refresh can set the box
    // without writing to the rule or sending the mode signal.
    connect(mGroupPrgp, &QGroupBox::clicked, this, &VRulePrgp::mGroupPrgp_clicked);
  } else {
    mCheckPrgp = new QCheckBox(modeText, this);
    mCheckPrgp->setToolTip(modeText);
    mCheckPrgp->setFocusPolicy(Qt::NoFocus);
    mCheckPrgp->setChecked(false);
    layout->addWidget(mCheckPrgp);
    layout->addSpacing(14);
    layout->addWidget(labelRepeat);
    layout->addSpacing(4);
    layout->addWidget(mComboPrgpRepeatTime);
    layout->addSpacing(14);
    layout->addWidget(labelEnd);
    layout->addSpacing(4);
    layout->addWidget(mComboPrgpEndedOper);
    layout->addStretch(1);
    connect(mCheckPrgp, &QCheckBox::stateChanged, this, &VRulePrgp::mCheckPrgp_stateChanged);
  }
  // Connected after the entries are added, so filling the combos does not reach the slots.
  connect(mComboPrgpEndedOper, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &VRulePrgp::mComboPrgpEndedOper_currentIndexChanged);
  connect(mComboPrgpRepeatTime, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &VRulePrgp::mComboPrgpRepeatTime_currentIndexChanged);
}

// The pointer is kept and used by every later change, so the rule must live until another one or
// null is set. Null gives -1 and leaves the widgets as they were.
int VRulePrgp::SetRule(NiCwIfo::NiCwSetting::IPlayRuleBase* rule) {
  m_pIRuleBase = rule;
  return Refresh();
}

int VRulePrgp::Refresh() {
  if (!m_pIRuleBase) return -1;
  const bool mode = m_pIRuleBase->iGetPrgpMode();
  if (mnForm == 0) {
    mGroupPrgp->setChecked(mode);
  } else {
    // Setting the same state sends no stateChanged; the reaction runs once in both cases.
    const QSignalBlocker blocker(mCheckPrgp);
    mCheckPrgp->setChecked(mode);
    mCheckPrgp_stateChanged(mCheckPrgp->checkState());
  }
  mComboPrgpEndedOper->setCurrentIndex(m_pIRuleBase->iGetPrgpEndOper());
  const int r = m_pIRuleBase->iGetPrgpRepeatTimes();
  // A count outside 2 to 6 has no entry and leaves the combo unchanged. Otherwise 4 selects index
  // 2, and if that moves the combo the slot writes 2 + 2 = 4 back, the same value.
  if (r >= 2 && r <= 6) mComboPrgpRepeatTime->setCurrentIndex(r - 2);
  return 0;
}

void VRulePrgp::mGroupPrgp_clicked(bool on) {
  if (m_pIRuleBase) m_pIRuleBase->iSetPrgpMode(on);
  emit sigPrgpModeChanged(on);
}

// Also called directly by Refresh, so it must work from the state passed in. In this form only the
// repeat combo follows the mode; the end action stays selectable.
void VRulePrgp::mCheckPrgp_stateChanged(int state) {
  const bool on = state == Qt::Checked;
  mComboPrgpRepeatTime->setEnabled(on);
  if (m_pIRuleBase) m_pIRuleBase->iSetPrgpMode(on);
  emit sigPrgpModeChanged(on);
}

void VRulePrgp::mComboPrgpEndedOper_currentIndexChanged(int) {
  if (m_pIRuleBase) m_pIRuleBase->iSetPrgpEndOper(mComboPrgpEndedOper->currentIndex());
}

void VRulePrgp::mComboPrgpRepeatTime_currentIndexChanged(int) {
  if (m_pIRuleBase) m_pIRuleBase->iSetPrgpRepeatTimes(mComboPrgpRepeatTime->currentIndex() + 2);
}

}  // namespace NmCommon
}  // namespace NmPlayRule
