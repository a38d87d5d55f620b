/*
 * Lets the user give each dialogue group a tick, a level range and a named repeat scheme, and
 * stores these in the complex rule. The first show builds the widgets, and each show loads them
 * from the rule again. The groups pass their inner widgets' signals up to the popup, which notes a
 * change and announces it once, at the hide, after writing the groups back. Scheme and range
 * changes reach the items earlier, as they are made.
 */
#include "playback/WDilgRuleCmplx.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppCwSettingIntf.h"
#include "playback/IPlayCtrlV2.h"
#include "playback/TRuleLabels.h"
#include "playback/VPlayRepeatRuleEditor.h"
#include "playback/WDilgRuleMedium.h"  // RuleLevelCount
#include "shell/AppSetting.h"

namespace NmPlayRule {
namespace NsDilg {

using NmLrnBase::NmRule::VCmprRange;

namespace {

// Indexed by group number. The macro only marks the texts; the group's constructor translates
// them.
const char* const kGroupTitles[3] = {
    QT_TRANSLATE_NOOP("UiPlay", "Important Dialogues"),
    QT_TRANSLATE_NOOP("UiPlay", "Difficult Dialogues"),
    QT_TRANSLATE_NOOP("UiPlay", "Other Dialogues"),
};

}  // namespace

// For type 2 the value is a percentage of the dialogue length: 150 gives 150 / 100.0, so
// "1.5Dilg", 200 gives "2.0Dilg", and exactly 100 drops the factor. For type 3 it is signed
// seconds: 2 gives "Dilg+2S", while -3 brings its own minus sign and 0 gives "Dilg0S".
QString PlanPauseShortText(const SPlayPause& p) {
  switch (p.type) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("%1S").arg(p.value);
    case 2:
      if (p.value == 100) return QStringLiteral("Dilg");
      return QStringLiteral("%1Dilg").arg(QString::number(p.value / 100.0, 'f', 1));
    case 3:
      if (p.value > 0) return QStringLiteral("Dilg+%1S").arg(p.value);
      return QStringLiteral("Dilg%1S").arg(p.value);
    default: return QString();
  }
}

// Has the same cases as the short text, so a new pause type needs a branch in both.
QString PlanPauseLongText(const SPlayPause& p) {
  switch (p.type) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("%1Seconds").arg(p.value);
    case 2:
      if (p.value == 100) return QStringLiteral("DilgLen");
      return QStringLiteral("%1*DilgLen").arg(QString::number(p.value / 100.0, 'f', 1));
    case 3:
      if (p.value > 0) return QStringLiteral("DilgLen+%1Sec").arg(p.value);
      return QStringLiteral("DilgLen%1Sec").arg(p.value);
    default: return QString();
  }
}

// ---- the scheme choice ----

VDilgRuleComplexItemRepeat::VDilgRuleComplexItemRepeat(QWidget* parent)
    : QWidget(parent), m_pIItem(nullptr), m_pISettingPlayRuleMgr(nullptr) {
  setMinimumWidth(150);
  setMinimumHeight(100);
  QLabel* scheme = new QLabel(QCoreApplication::translate("UiExport", "Scheme:"), this);
  mComboPlan = new QComboBox(this);
  mComboPlan->setFocusPolicy(Qt::NoFocus);
  mComboPlan->setMinimumWidth(50);
  mBttnEdit = new QToolButton(this);
  mBttnEdit->setFocusPolicy(Qt::NoFocus);
  mBttnEdit->setMinimumHeight(24);
  mBttnEdit->setText(QStringLiteral("Edit"));
  mBttnEdit->setToolTip(QCoreApplication::translate("UiExport", "Edit the rules"));
  QHBoxLayout* row1 = new QHBoxLayout;
  row1->setContentsMargins(0, 0, 0, 0);
  row1->setSpacing(0);
  row1->addSpacing(8);
  row1->addWidget(mComboPlan);
  row1->addStretch(2);
  row1->addWidget(mBttnEdit);
  row1->addStretch(1);
  mLabelSummary = new QLabel(this);
  mLabelSummary->setAlignment(Qt::AlignTop);
  QHBoxLayout* row2 = new QHBoxLayout;
  row2->setContentsMargins(0, 0, 0, 0);
  row2->setSpacing(0);
  row2->addSpacing(8);
  row2->addWidget(mLabelSummary);
  row2->addSpacing(6);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(scheme);
  layout->addLayout(row1);
  layout->addLayout(row2, 1);

  // Must be set before uFillPlans reads it. Without program settings it is null and the scheme
  // list stays empty.
  m_pISettingPlayRuleMgr = g_pSetting ? g_pSetting->GetPlayRuleMgr() : nullptr;
  uFillPlans();
  connect(mBttnEdit, &QToolButton::clicked, this, &VDilgRuleComplexItemRepeat::mBttnEdit_clicked);
}

void VDilgRuleComplexItemRepeat::uConnectCombo() {
  connect(mComboPlan, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &VDilgRuleComplexItemRepeat::mComboPlan_currentIndexChanged);
}

// Drops all connections from the combo to this object. One added elsewhere would be lost at the
// next fill, since uConnectCombo restores only the index handler.
void VDilgRuleComplexItemRepeat::uDisconnectCombo() { mComboPlan->disconnect(this); }

// Filling moves the combo's index, and a connected handler would store it: with "A" and "B" listed
// and "B" stored, adding "A" selects index 0 and would write "A" into the item. So the handler is
// reconnected only after the stored scheme is selected.
int VDilgRuleComplexItemRepeat::uFillPlans() {
  uDisconnectCombo();
  mComboPlan->clear();
  mPlanNames.clear();
  const int count = m_pISettingPlayRuleMgr ? m_pISettingPlayRuleMgr->GetRuleCount() : 0;
  for (int i = 0; i < count; ++i) {
    NmSetting::ISettingPlayRule* rule = m_pISettingPlayRuleMgr->GetRule(i);
    const char* name = rule ? rule->GetName() : nullptr;
    if (!name) name = "";
    // Items store the untranslated name, so it is kept beside the shown translation. Both lists
    // grow together, which lets a combo index serve for mPlanNames too.
    mPlanNames.append(QByteArray(name));
    mComboPlan->addItem(QCoreApplication::translate("UiPlayRule", name));
  }
  uSelectPlanOfItem();
  uShowPlanSummary();
  uConnectCombo();
  return 0;
}

int VDilgRuleComplexItemRepeat::SetItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item) {
  m_pIItem = item;
  // The list is read again: the schemes may have been edited elsewhere since the last show.
  return uFillPlans();
}

void VDilgRuleComplexItemRepeat::SetItemSource(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule, int dilgClass) {
  m_pISourceRule = rule;
  mnSourceClass = dilgClass;
}

// Once a source rule is set, it wins over the pointer from SetItem. The result can be null, so
// callers check it.
NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* VDilgRuleComplexItemRepeat::Item() const {
  return m_pISourceRule ? m_pISourceRule->getIntfItemByType(mnSourceClass) : m_pIItem;
}

int VDilgRuleComplexItemRepeat::uSelectPlanOfItem() {
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item = Item();
  if (!item) return -1;
  const char* stored = item->iGetItemName();
  const QByteArray want(stored ? stored : "");
  // Names are compared byte for byte, and the first of two equal ones is taken. Without a match
  // the combo keeps its index, which after a fill is the first scheme.
  const int at = mPlanNames.indexOf(want);
  if (at >= 0) mComboPlan->setCurrentIndex(at);
  return 0;
}

int VDilgRuleComplexItemRepeat::uShowPlanSummary() {
  QString text;
  QString tip;
  const int idx = mComboPlan->currentIndex();
  NmSetting::ISettingPlayRule* rule =
      m_pISettingPlayRuleMgr && idx >= 0 && idx < m_pISettingPlayRuleMgr->GetRuleCount()
          ? m_pISettingPlayRuleMgr->GetRule(idx)
          : nullptr;
  const int n = rule ? rule->GetItemCount() : 0;
  for (int j = 0; j < n; ++j) {
    NmSetting::ISettingPlayRuleRepeatItem* item = rule->GetItem(j);
    if (!item) continue;
    const SPlayPause pause = item->GetPause();
    // A first step with 3 repeats, a type 2 pause of 150 and tempo 100 reads "#1: 3, 1.5Dilg,
    // 100%". The number is the step's position, so a null step leaves a gap.
    text += QStringLiteral("#%1: %2, %3, %4% \n")
                .arg(j + 1)
                .arg(item->GetRepeatTimes())
                .arg(PlanPauseShortText(pause))
                .arg(item->GetTempo());
    tip += QStringLiteral("#%1: repeatCount %2 times, pause %3, tempo %4% \n")
               .arg(j + 1)
               .arg(item->GetRepeatTimes())
               .arg(PlanPauseLongText(pause))
               .arg(item->GetTempo());
  }
  mLabelSummary->setText(text);
  mLabelSummary->setToolTip(tip);
  return 0;
}

bool VDilgRuleComplexItemRepeat::CurrentPlanName(QByteArray* name) const {
  const int idx = mComboPlan->currentIndex();
  if (idx < 0 || idx >= mPlanNames.size()) return false;
  if (name) *name = mPlanNames[idx];
  return true;
}

void VDilgRuleComplexItemRepeat::mComboPlan_currentIndexChanged(int) {
  QByteArray name;
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item = Item();
  // Stored before the signal goes out, so a listener that reads the item finds the new name.
  if (item && CurrentPlanName(&name)) item->iSetItemName(name.constData());
  emit sigRulePlayParamChanged();
  uShowPlanSummary();
}

void VDilgRuleComplexItemRepeat::mBttnEdit_clicked() {
  auto* editor = new NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor(m_pISettingPlayRuleMgr, this,
                                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  editor->SetCurPlanIndx(mComboPlan->currentIndex());
  const int result = editor->exec();
  delete editor;
  // Only result 2 announces changed schemes. The popup answers by refilling the lists of all
  // groups, so this one is not refilled here.
  if (result == 2) emit sigRulePlanChanged();
}

// ---- one group ----

VDilgRuleComplexItem::VDilgRuleComplexItem(int group, QWidget* parent)
    : QWidget(parent), m_pIItem(nullptr), mnGroup(group) {
  mGroup = new QGroupBox(QCoreApplication::translate("UiPlay", kGroupTitles[group >= 0 && group < 3 ? group : 2]),
                         this);
  mGroup->setCheckable(true);
  mGroup->setFocusPolicy(Qt::NoFocus);
  QLabel* range = new QLabel(QCoreApplication::translate("UiPlay", "Range:"), mGroup);
  mCmprRange = new VCmprRange(RuleLevelCount(), false, mGroup);
  QHBoxLayout* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(range);
  row->addSpacing(10);
  row->addWidget(mCmprRange);
  row->addStretch(1);
  mRepeat = new VDilgRuleComplexItemRepeat(mGroup);

  QVBoxLayout* inner = new QVBoxLayout(mGroup);
  inner->setSpacing(15);
  inner->addSpacing(10);
  // The last group offers no range, and the extra space makes up for the hidden row. Its range
  // widget is still loaded and written back like the others.
  if (mnGroup == 2) {
    range->hide();
    mCmprRange->hide();
    inner->addSpacing(34);
  }
  inner->addLayout(row);
  inner->addWidget(mRepeat);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mGroup);

  connect(mGroup, &QGroupBox::toggled, this, &VDilgRuleComplexItem::sigGroupToggled);
  connect(mCmprRange, &VCmprRange::sigCmprRangeChanged, this, &VDilgRuleComplexItem::sigCmprRangeChanged);
  connect(mRepeat, &VDilgRuleComplexItemRepeat::sigRulePlayParamChanged, this,
          &VDilgRuleComplexItem::sigRulePlayParamChanged);
  connect(mRepeat, &VDilgRuleComplexItemRepeat::sigRulePlanChanged, this, &VDilgRuleComplexItem::sigRulePlanChanged);
}

int VDilgRuleComplexItem::SetItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item) {
  m_pIItem = item;
  if (item) {
    // Loading a tick must not look like a user's click, which would mark the popup as changed and
    // start its checks.
    const QSignalBlocker blocker(mGroup);
    mGroup->setChecked(item->iGetEn());
    mCmprRange->SetCmprRange(item->iGetCmpNt(), item->iGetCmpNum());
  }
  mRepeat->SetItem(item);
  return item ? 0 : -1;
}

void VDilgRuleComplexItem::SetItemSource(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule, int dilgClass) {
  m_pISourceRule = rule;
  mnSourceClass = dilgClass;
  mRepeat->SetItemSource(rule, dilgClass);
}

NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* VDilgRuleComplexItem::Item() const {
  return m_pISourceRule ? m_pISourceRule->getIntfItemByType(mnSourceClass) : m_pIItem;
}

int VDilgRuleComplexItem::WriteBack() {
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item = Item();
  if (!item) return -1;
  // isHidden is true for a group hidden by its own call, not because the popup around it closes.
  // So the write from the popup's hideEvent still stores the shown groups in full. A hidden
  // group's item is switched off, so it can't stay enabled unseen.
  if (isHidden()) {
    if (item->iGetEn()) item->iSetEn(false);
    return 0;
  }
  item->iSetEn(mGroup->isChecked());
  int relation = 0;
  int number = 0;
  mCmprRange->GetCmprRange(&relation, &number);
  item->iSetCmpNt(relation);
  item->iSetCmpNum(number);
  // With no scheme listed the stored name stays.
  QByteArray name;
  if (mRepeat->CurrentPlanName(&name)) item->iSetItemName(name.constData());
  return 0;
}

// A hidden group's box may still be checked, so it must not count as a choice.
bool VDilgRuleComplexItem::IsTicked() const { return !isHidden() && mGroup->isChecked(); }

// ---- the popup ----

WDilgRuleCmplx::WDilgRuleCmplx(QWidget* parent)
    : NmCommon::WRuleBase(parent),
      m_pIRule(nullptr),
      m_pIPlayCtrl(nullptr),
      mbChanged(false),
      mItem{nullptr, nullptr, nullptr} {
  SetToolMode(true);
}

// Leaves the groups as they are; uRefresh loads them from the rule at the next show.
int WDilgRuleCmplx::SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule, int prgpCount) {
  m_pIRule = rule;
  SetRuleBase(rule, prgpCount);
  return 0;
}

int WDilgRuleCmplx::SetPlayCtrl(NmPlayCtrlV2::IPlayCtrlDilgV2* ctrl) {
  m_pIPlayCtrl = ctrl;
  return 0;
}

void WDilgRuleCmplx::uCreateUi() {
  InitBaseUi();
  QLabel* select =
      new QLabel(QCoreApplication::translate("UiExport", "Select at least one of the following groups"), this);
  QHBoxLayout* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addSpacing(10);
  for (int g = 0; g < 3; ++g) {
    mItem[g] = new VDilgRuleComplexItem(g, this);
    row->addWidget(mItem[g]);
  }
  QLabel* tips = new QLabel(
      QCoreApplication::translate("UiExport",
                                  "Tips: The range here is chosen according to the difficult or important level!"),
      this);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addLayout(mLayoutHeader);
  layout->addSpacing(10);
  layout->addWidget(select);
  layout->addLayout(row);
  layout->addWidget(tips);
  layout->addWidget(mLabelMsg);
  mLabelMsg->show();
  mItem[0]->hide();

  for (int g = 0; g < 3; ++g) {
    connect(mItem[g], &VDilgRuleComplexItem::sigGroupToggled, this, &WDilgRuleCmplx::mItem_sigGroupToggled);
    connect(mItem[g], &VDilgRuleComplexItem::sigRulePlayParamChanged, this,
            &WDilgRuleCmplx::mItem_sigRulePlayParamChanged);
    connect(mItem[g], &VDilgRuleComplexItem::sigRulePlanChanged, this, &WDilgRuleCmplx::mItem_sigRulePlanChanged);
  }
  // The last group's range is hidden, so its range signal is not connected.
  for (int g = 0; g < 2; ++g)
    connect(mItem[g], &VDilgRuleComplexItem::sigCmprRangeChanged, this, &WDilgRuleCmplx::mItem_sigCmprRangeChanged);
}

// Classes 1 to 3 of the rule belong to groups 0 to 2, hence cls - 1.
void WDilgRuleCmplx::uRefresh() {
  RefreshPrgpPanel();
  for (int cls = 1; cls <= 3; ++cls) {
    NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item = m_pIRule ? m_pIRule->getIntfItemByType(cls) : nullptr;
    // The source goes first: SetItem fills the scheme list through Item(), which would otherwise
    // still ask the rule set before.
    mItem[cls - 1]->SetItemSource(m_pIRule, cls);
    mItem[cls - 1]->SetItem(item);
    // Group 0 is never shown; a group without an item is hidden and never written.
    mItem[cls - 1]->setHidden(cls == 1 || !item);
  }
}

// The groups are null until the first show, so an earlier call writes nothing.
void WDilgRuleCmplx::uWriteBackAll() {
  for (VDilgRuleComplexItem* group : mItem)
    if (group) group->WriteBack();
}

void WDilgRuleCmplx::showEvent(QShowEvent* event) {
  // A null first group means the widgets were never built. Later shows only reload them, as the
  // rule or its items may have been replaced in between.
  if (!mItem[0]) {
    uCreateUi();
    uRefresh();
    layout()->activate();
  } else {
    uRefresh();
  }
  NmCommon::WRuleBase::showEvent(event);
}

void WDilgRuleCmplx::hideEvent(QHideEvent* event) {
  // The write comes before the signal, so listeners read the finished rule. The flag is cleared
  // before the signal too, so a second hide during its handling doesn't announce the same change
  // again.
  uWriteBackAll();
  if (mbChanged) {
    mbChanged = false;
    emit sigRuleChanged();
  }
  NmCommon::WRuleBase::hideEvent(event);
}

void WDilgRuleCmplx::mItem_sigRulePlayParamChanged() { mbChanged = true; }

void WDilgRuleCmplx::mItem_sigCmprRangeChanged() {
  // The write comes first, so the rule holds the new range when the scope is asked for. Without a
  // play control the scope counts as filled.
  uWriteBackAll();
  mbChanged = true;
  uCheckScope(!m_pIPlayCtrl || m_pIPlayCtrl->jHasDilgInScope());
}

void WDilgRuleCmplx::mItem_sigGroupToggled(bool) {
  mbChanged = true;
  bool anyTicked = false;
  for (VDilgRuleComplexItem* group : mItem)
    if (group && group->IsTicked()) anyTicked = true;
  // When the tick check returns true, a toggle goes on like a range change, because a tick also
  // alters which dialogues are in scope.
  if (uCheckGroupTicked(anyTicked)) mItem_sigCmprRangeChanged();
}

// All groups list the same schemes, so an edit made from one must refill the others as well.
void WDilgRuleCmplx::mItem_sigRulePlanChanged() {
  for (VDilgRuleComplexItem* group : mItem)
    if (group) group->Repeat()->uFillPlans();
}

}  // namespace NsDilg
}  // namespace NmPlayRule
