/*
 * Supplies the parts that rule popups share: the title row, the paragraph panel, a red message
 * label and two checks that report through that label. A derived class calls InitBaseUi once, puts
 * mLayoutHeader into its own layout, and calls RefreshPrgpPanel after SetRuleBase to bring the
 * panel up to date.
 */
#include "playback/WRuleBase.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "playback/VRulePrgp.h"

namespace NmPlayRule {
namespace NmCommon {

WRuleBase::WRuleBase(QWidget* parent)
    : UiBase::TAutoHideFrame(parent),
      m_pIRuleBase(nullptr),
      mLayoutHeader(nullptr),
      mLabelMsg(nullptr),
      mnPrgpCount(0),
      mLabelTitle(nullptr),
      mPrgpPanel(nullptr) {
  setFrameShape(QFrame::StyledPanel);
}

int WRuleBase::SetRuleBase(NiCwIfo::NiCwSetting::IPlayRuleBase* rule, int prgpCount) {
  m_pIRuleBase = rule;
  mnPrgpCount = prgpCount;
  return 0;
}

int WRuleBase::RefreshPrgpPanel() {
  // Before InitBaseUi there is no panel, and the caller gets -1.
  if (!mPrgpPanel) return -1;
  mPrgpPanel->SetRule(m_pIRuleBase);
  // The panel appears from two paragraphs on; with a count of 1 or 0 it gets the rule but stays
  // hidden.
  if (mnPrgpCount > 1) {
    mPrgpPanel->show();
    mPrgpPanel->Refresh();
  } else {
    mPrgpPanel->hide();
  }
  return 0;
}

int WRuleBase::InitBaseUi() {
  mLabelTitle = new QLabel(QCoreApplication::translate("PlayMtrl", "Setting Play Rules"), this);
  QFont font = mLabelTitle->font();
  // A font sized in pixels reports a point size of -1, so the unit in use has to be enlarged: 9 pt
  // becomes 10 pt, 12 px becomes 13 px.
  if (font.pointSize() > 0)
    font.setPointSize(font.pointSize() + 1);
  else
    font.setPixelSize(font.pixelSize() + 1);
  mLabelTitle->setFont(font);

  mPrgpPanel = new VRulePrgp(0, this);

  mLayoutHeader = new QHBoxLayout;
  mLayoutHeader->setContentsMargins(0, 0, 0, 0);
  mLayoutHeader->setSpacing(4);
  mLayoutHeader->addWidget(mLabelTitle);
  mLayoutHeader->addStretch(1);
  mLayoutHeader->addWidget(mPrgpPanel);

  mLabelMsg = new QLabel(QCoreApplication::translate("PlayMtrl", ""), this);
  QPalette pal = mLabelMsg->palette();
  pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red, Qt::SolidPattern));
  mLabelMsg->setPalette(pal);
  mLabelMsg->hide();

  // Relays the panel's signal, so that listeners can connect to the popup and need not know the
  // panel.
  connect(mPrgpPanel, &VRulePrgp::sigPrgpModeChanged, this, &WRuleBase::sigPrgpModeChanged);
  return 0;
}

// A pass returns at once and leaves message and window mode alone; of the two checks only
// uCheckScope resets them. Both need InitBaseUi to have run.
bool WRuleBase::uCheckGroupTicked(bool anyTicked) {
  if (anyTicked) return true;
  mLabelMsg->setText(QCoreApplication::translate("PlayMtrl", "You must select at least one group"));
  ShowPopup(false);
  return false;
}

bool WRuleBase::uCheckScope(bool hasDilg) {
  if (!hasDilg) {
    mLabelMsg->setText(QCoreApplication::translate(
        "PlayMtrl",
        "No dialogue exists for the chosen learning scope.\nPlease change the learning scope (compare note, compare "
        "number)"));
    ShowPopup(false);
    return false;
  }
  mLabelMsg->setText(QCoreApplication::translate("PlayMtrl", ""));
  ShowPopup(true);
  return true;
}

}  // namespace NmCommon
}  // namespace NmPlayRule
