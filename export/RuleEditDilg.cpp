/*
 * Edits the dialogue export rule, which comes in seven kinds; a kind's number picks its button,
 * its editor and its rule object. SetCw loads the study settings of a courseware, the buttons
 * switch m_nCurKind, and GetRule writes the current editor into the current rule. The mPrgp editor
 * is shared by all kinds, so its mode and count are stored in the old kind's rule before a switch
 * and loaded from the new one's after it.
 */
#include "export/RuleEditDilg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "export/ExptRulePrgp.h"
#include "export/RuleEditDilgKinds.h"

namespace NmExptMp3 {
namespace NsRuleEdit {

namespace {

struct SKindLook {
  const char* text;
  const char* tip;
  bool shown;
};

// Indexed by kind. A kind that is not shown still gets its button, editor and rule, so the arrays
// have no gaps; the shown kinds 0, 3 and 6 must match the test in SetCw.
const SKindLook kKinds[WRuleEditDilg::kKindCount] = {
    {"Simple", "Use the simple rule", true},
    {"ImptOnly", "Export important only rule", false},
    {"Important", "Export important rule", false},
    {"Difficulty", "Export difficulty & other rule", true},
    {"ImptDiff", "Export important & difficulty rule", false},
    {"DiffImpt", "Export difficulty & important rule", false},
    {"Complex", "Use the complex rule", true},
};

// The order in which the kind editors and rules are laid out.
const int kDeclOrder[WRuleEditDilg::kKindCount] = {0, 1, 2, 4, 3, 5, 6};

}  // namespace

WRuleEditDilg::WRuleEditDilg(QWidget* parent) : QGroupBox(parent) {
  setTitle(QCoreApplication::translate("UiExport", "Export Dialogue Rules"));
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

  QHBoxLayout* first = new QHBoxLayout;
  first->setSpacing(15);
  first->setContentsMargins(0, 0, 0, 0);
  for (int k = 0; k < kKindCount; ++k) {
    mBttns[k] = new QToolButton(this);
    mBttns[k]->setText(QCoreApplication::translate("UiExptMp3", kKinds[k].text));
    mBttns[k]->setToolTip(QCoreApplication::translate("UiExptMp3", kKinds[k].tip));
    mBttns[k]->setFocusPolicy(Qt::NoFocus);
    mBttns[k]->setMinimumHeight(28);
    first->addWidget(mBttns[k]);
  }
  first->addStretch();
  mPrgp = new VExptRulePrgp(0, this);
  first->addWidget(mPrgp);

  mSimple = new VRuleEditDilgSimple(this);
  for (int k = 1; k <= 5; ++k) mMedium[k - 1] = new VRuleEditDilgMedium(k, this);
  mComplex = new VRuleEditDilgComplex(this);
  QHBoxLayout* second = new QHBoxLayout;
  second->setSpacing(0);
  second->setContentsMargins(0, 0, 0, 0);
  for (int k : kDeclOrder) second->addWidget(Editor(k));

  QVBoxLayout* v = new QVBoxLayout(this);
  v->setSpacing(8);
  v->setContentsMargins(8, 4, 8, 4);
  v->addLayout(first);
  v->addLayout(second);

  for (int k = 0; k < kKindCount; ++k) {
    connect(mBttns[k], &QToolButton::clicked, this, &WRuleEditDilg::mBttnRule_clicked);
    m_pRules[k] = new NsRule::CIExptDilgRule;
    if (!kKinds[k].shown) mBttns[k]->hide();
  }
  // No editor is singled out yet: that is done by aShowCurKind, which first runs from SetCw or a
  // button click.
  m_nCurKind = 0;
}

WRuleEditDilg::~WRuleEditDilg() {
  for (NsRule::IExptDilgRules* r : m_pRules) delete r;
}

// The kind must be 0 to 6, as it is not checked here, whereas Medium answers null outside 1 to 5.
// Kinds 1 to 5 lie at mMedium[0] to mMedium[4].
QWidget* WRuleEditDilg::Editor(int kind) const {
  if (kind == 0) return mSimple;
  if (kind == 6) return mComplex;
  return mMedium[kind - 1];
}

VRuleEditDilgMedium* WRuleEditDilg::Medium(int kind) const {
  return kind >= 1 && kind <= 5 ? mMedium[kind - 1] : nullptr;
}

// Needs a courseware that is not null. The rules take only the mode and count here; the other
// settings go to the editors and reach a rule through GetRule. Whatever mPrgp showed before is
// replaced without being stored.
int WRuleEditDilg::SetCw(NiCwIfo::ICwIfo* cw) {
  NiCwIfo::NiCwSetting::IPlayLstnRulesMgr* mgr =
      cw->getIntfPriv()->getIntfSetting()->getIntfListen()->getIntfRulesMgr();
  NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* smpl = mgr->getIntfRuleSmpl();
  m_pRules[0]->iSetPrgpMode(smpl->iGetPrgpMode());
  m_pRules[0]->iSetPrgpRptTms(smpl->iGetPrgpRepeatTimes());
  for (int k : {1, 2, 4, 3, 5}) {
    NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* med = mgr->getIntfRuleMedium(k);
    m_pRules[k]->iSetPrgpMode(med->iGetPrgpMode());
    m_pRules[k]->iSetPrgpRptTms(med->iGetPrgpRepeatTimes());
    mMedium[k - 1]->SetStudyRule(med);
  }
  NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* cmplx = mgr->getIntfRuleCmplx();
  m_pRules[6]->iSetPrgpMode(cmplx->iGetPrgpMode());
  m_pRules[6]->iSetPrgpRptTms(cmplx->iGetPrgpRepeatTimes());
  mSimple->SetStudyRule(smpl);
  mComplex->SetStudyRule(cmplx);

  const int type = mgr->iGetRuleType();
  // A study type whose button is hidden falls back to the simple kind, so type 4 becomes 0;
  // otherwise an editor would show with no visible button pressed.
  m_nCurKind = (type == 0 || type == 3 || type == 6) ? type : 0;
  aShowCurKind();
  return 0;
}

void WRuleEditDilg::aShowCurKind() {
  for (int k = 0; k < kKindCount; ++k) {
    mBttns[k]->setDown(false);
    Editor(k)->hide();
  }
  mBttns[m_nCurKind]->setDown(true);
  Editor(m_nCurKind)->show();
  NsRule::IExptDilgRules* rule = m_pRules[m_nCurKind];
  mPrgp->SetPrgp(rule->iIsPrgpMode(), rule->iGetPrgpRptTms());
}

void WRuleEditDilg::aStorePrgp() {
  bool mode = false;
  int count = 1;
  mPrgp->GetPrgp(&mode, &count);
  m_pRules[m_nCurKind]->iSetPrgpMode(mode);
  m_pRules[m_nCurKind]->iSetPrgpRptTms(count);
}

void WRuleEditDilg::mBttnRule_clicked() {
  // Has to come before m_nCurKind changes, or the old kind's mode and count would land in the new
  // kind's rule.
  aStorePrgp();
  for (int k = 0; k < kKindCount; ++k)
    if (sender() == mBttns[k]) m_nCurKind = k;
  // Needed even when the current kind is clicked again, because Qt releases the button on a click
  // and the pressed look marks the current kind.
  aShowCurKind();
}

// Only the current kind's rule is brought up to date. It stays owned by this widget, whose
// destructor deletes it, and later edits or calls change the same object.
NsRule::IExptDilgRules* WRuleEditDilg::GetRule() {
  NsRule::IExptDilgRules* rule = m_pRules[m_nCurKind];
  if (m_nCurKind == 0)
    mSimple->WriteRule(rule);
  else if (m_nCurKind == 6)
    mComplex->WriteRule(rule);
  else
    mMedium[m_nCurKind - 1]->WriteRule(rule);
  // Runs after WriteRule, so the mode and count shown in mPrgp are the ones that stand.
  aStorePrgp();
  return rule;
}

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
