/*
 * Lets the user pick a named scheme from the settings and copies its rows into an export item on
 * request. The combo's index is also the scheme's index in the settings' manager, and reading the
 * current scheme depends on that. The name taken from the listening item is kept, so the selection
 * can be found again by name after the list is refilled. While the list or the selection is
 * changed from code, the combo's signal is disconnected and the rows are redrawn once at the end.
 */
#include "export/RuleSchemeChooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "base/PromptService.h"
#include "playback/VPlayRepeatRuleEditor.h"
#include "settings/ISetting.h"
#include "shell/AppSetting.h"

namespace NmExptMp3 {
namespace NsRuleEdit {

// The value's meaning follows the type, and a type not handled here gives an empty text.
QString SchemePauseText(int type, int value, bool longForm) {
  switch (type) {
    case kPause_None:
      return QStringLiteral("None");
    case kPause_Seconds:
      return QString(longForm ? "%1Seconds" : "%1S").arg(value);
    case kPause_DilgPercent:
      if (value == 100) return longForm ? QStringLiteral("DilgLen") : QStringLiteral("Dilg");
      // The percentage becomes a factor with two significant digits: 150 gives "1.5Dilg" in the
      // short form and "1.5*DilgLen" in the long one, and 133 gives 1.3.
      return QString(longForm ? "%1*DilgLen" : "%1Dilg").arg(QString::number(value / 100.0, 'g', 2));
    case kPause_DilgPlus:
      // The plus sign has to be written out, while a negative number brings its own minus: 3 gives
      // "Dilg+3S" and -2 gives "Dilg-2S".
      if (value >= 1) return QString(longForm ? "DilgLen+%1Sec" : "Dilg+%1S").arg(value);
      return QString(longForm ? "DilgLen%1Sec" : "Dilg%1S").arg(value);
    default:
      return QString();
  }
}

TRuleEditDilgComplexItemRepeat::TRuleEditDilgComplexItemRepeat(QWidget* parent) : QWidget(parent) {
  setMinimumWidth(150);
  setMinimumHeight(100);
  QLabel* caption = new QLabel(QCoreApplication::translate("UiExport", "Scheme:"), this);
  mComboPlan = new QComboBox(this);
  mComboPlan->setFocusPolicy(Qt::NoFocus);
  mComboPlan->setMinimumWidth(50);
  mBttnEdit = new QToolButton(this);
  mBttnEdit->setText("Edit");
  mBttnEdit->setFocusPolicy(Qt::NoFocus);
  mBttnEdit->setMinimumHeight(24);
  mBttnEdit->setToolTip(QCoreApplication::translate("UiExport", "Edit the rules"));
  mLabelRows = new QLabel(this);
  mLabelRows->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  QVBoxLayout* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(caption);
  QHBoxLayout* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addSpacing(8);
  row->addWidget(mComboPlan);
  row->addStretch(2);
  row->addWidget(mBttnEdit);
  row->addStretch(1);
  v->addLayout(row);
  QHBoxLayout* rows = new QHBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addSpacing(8);
  rows->addWidget(mLabelRows);
  rows->addSpacing(6);
  v->addLayout(rows, 1);

  // Must be set before ReloadSchemes, which reads it. Without settings it is null, and the combo
  // and the rows simply stay empty.
  m_pMgr = g_pSetting ? g_pSetting->GetPlayRuleMgr() : nullptr;
  ReloadSchemes();
  connect(mBttnEdit, &QToolButton::clicked, this, &TRuleEditDilgComplexItemRepeat::mBttnEdit_clicked);
}

// Clearing, filling and selecting would each fire currentIndexChanged and draw rows from a
// half-filled list, so callers switch the slot off around such work. The unique connection keeps a
// second call with true from making the slot run twice.
void TRuleEditDilgComplexItemRepeat::aConnectCombo(bool on) {
  if (on)
    connect(mComboPlan, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TRuleEditDilgComplexItemRepeat::mComboPlan_currentIndexChanged, Qt::UniqueConnection);
  else
    disconnect(mComboPlan, nullptr, this, nullptr);
}

void TRuleEditDilgComplexItemRepeat::ReloadSchemes() {
  aConnectCombo(false);
  mComboPlan->clear();
  const int n = m_pMgr ? m_pMgr->GetRuleCount() : 0;
  for (int i = 0; i < n; ++i) {
    NmSetting::ISettingPlayRule* rule = m_pMgr->GetRule(i);
    const char* name = rule ? rule->GetName() : "";
    // A missing rule still gets an entry, with an empty name; skipping it would shift all later
    // entries away from their manager index.
    mComboPlan->addItem(QCoreApplication::translate("UiPlayRule", name));
  }
  // Qt selects the first entry as soon as an empty combo is filled, so that scheme stays current
  // if the kept name is not found.
  aSelectKept();
  aShowRows();
  aConnectCombo(true);
}

// Compares with the untranslated names, not with the combo's texts. The first match wins, and
// without a match the selection is left as it is.
void TRuleEditDilgComplexItemRepeat::aSelectKept() {
  const int n = m_pMgr ? m_pMgr->GetRuleCount() : 0;
  for (int i = 0; i < n; ++i) {
    NmSetting::ISettingPlayRule* rule = m_pMgr->GetRule(i);
    if (rule && rule->GetName() && m_KeptName == rule->GetName()) {
      mComboPlan->setCurrentIndex(i);
      return;
    }
  }
}

void TRuleEditDilgComplexItemRepeat::SetSchemeName(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item) {
  const char* name = item->iGetItemName();
  // A std::string must not be assigned from a null pointer, so a missing name is kept as empty.
  m_KeptName = name ? name : "";
  aConnectCombo(false);
  aSelectKept();
  aShowRows();
  aConnectCombo(true);
}

NmSetting::ISettingPlayRule* TRuleEditDilgComplexItemRepeat::aCurScheme() const {
  const int i = mComboPlan->currentIndex();
  if (!m_pMgr || i < 0) return nullptr;
  return m_pMgr->GetRule(i);
}

// Without a current scheme both texts are empty, which clears the label and its tooltip. A row of
// 3 repeats, a pause of 5 seconds and tempo 100 shows as "#1: 3, 5S, 100%".
void TRuleEditDilgComplexItemRepeat::aShowRows() {
  QString shortText, longText;
  if (NmSetting::ISettingPlayRule* rule = aCurScheme()) {
    for (int i = 0; i < rule->GetItemCount(); ++i) {
      NmSetting::ISettingPlayRuleRepeatItem* row = rule->GetItem(i);
      if (!row) continue;
      const SPlayPause p = row->GetPause();
      shortText += QString("#%1: %2, %3, %4% \n")
                       .arg(i + 1)
                       .arg(row->GetRepeatTimes())
                       .arg(SchemePauseText(p.type, p.value, false))
                       .arg(row->GetTempo());
      longText += QString("#%1: repeat %2 times, pause %3, tempo %4% \n")
                      .arg(i + 1)
                      .arg(row->GetRepeatTimes())
                      .arg(SchemePauseText(p.type, p.value, true))
                      .arg(row->GetTempo());
    }
  }
  mLabelRows->setText(shortText);
  mLabelRows->setToolTip(longText);
}

void TRuleEditDilgComplexItemRepeat::mComboPlan_currentIndexChanged(int) { aShowRows(); }

void TRuleEditDilgComplexItemRepeat::mBttnEdit_clicked() {
  NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor* dlg = new NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor(
      this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  dlg->SetCurPlanIndx(mComboPlan->currentIndex());
  const int result = NmPrompt::ExecDialog(dlg);
  delete dlg;
  // The signal comes back from the complex editor as a call to ReloadSchemes, on this chooser too,
  // so the list is not refilled here.
  if (result == 2) emit sigRuleChanged();
}

int TRuleEditDilgComplexItemRepeat::WriteRepeats(NsRule::IExptDilgRuleItem* item) {
  const int had = item->iGetRepeatCount();
  // Deleting moves the later repeats down, so index 0 is the next one each time. The old repeats
  // go even when no scheme is selected.
  for (int i = 0; i < had; ++i) item->iDeleteRepeat(0);
  NmSetting::ISettingPlayRule* rule = aCurScheme();
  if (!rule) return 0;
  for (int i = 0; i < rule->GetItemCount(); ++i) {
    NmSetting::ISettingPlayRuleRepeatItem* row = rule->GetItem(i);
    // Values are copied row by row, so a later edit of the scheme does not change an item already
    // written. A null row still takes its place, as a repeat with its initial values, which keeps
    // the positions in step.
    NsRule::IExptDilgRuleItemRepeat* r = item->iInsertRepeat(i);
    if (!row || !r) continue;
    const SPlayPause p = row->GetPause();
    r->iSetRptTms(row->GetRepeatTimes());
    r->iSetPause(p.type, p.value);
    r->iSetTempo(row->GetTempo());
  }
  return 0;
}

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
