// The listen player's rule popups: one per rule type, made on first use and then kept.
#include <QPoint>

#include "AppCwIfo.h"
#include "playback/WDilgRuleCmplx.h"
#include "playback/WDilgRuleMedium.h"
#include "playback/WDilgRuleSimple.h"
#include "playback/WRuleBase.h"
#include "study/CPlayCtrlLstn.h"
#include "study/WPlayCwListen.h"

using namespace NmPlayRule::NsDilg;

namespace NmPlayCw {

namespace {
// Call this once per popup, right after it is made: a second call would connect the signals again
// and run each slot twice per change. It is a template so that the signals are taken from the
// concrete popup class.
template <class TPopup>
void ConnectNew(WPlayCwListen* player, TPopup* popup) {
  QObject::connect(popup, &TPopup::sigPrgpModeChanged, player, &WPlayCwListen::mRule_sigPrgpModeChanged);
  QObject::connect(popup, &TPopup::sigRuleChanged, player, &WPlayCwListen::mRule_sigRuleChanged);
  popup->resize(10, 10);
}
}  // namespace

// Types 1 to 5 map to array places 0 to 4, so type 3 gives mRuleMedium[2]. Other types outside 0
// to 6 give null.
QWidget* WPlayCwListen::jGetRulePopup(int ruleType) const {
  if (ruleType == 0) return mRuleSimple;
  if (ruleType >= 1 && ruleType <= 5) return mRuleMedium[ruleType - 1];
  if (ruleType == 6) return mRuleCmplx;
  return nullptr;
}

void WPlayCwListen::vHideRulePopups() {
  QWidget* popups[] = {mRuleSimple, mRuleMedium[0], mRuleMedium[1], mRuleMedium[2],
                       mRuleMedium[3], mRuleMedium[4], mRuleCmplx};
  // Popups not made yet are null here; qobject_cast turns null into null, so they are skipped.
  for (QWidget* w : popups)
    if (auto* popup = qobject_cast<NmPlayRule::NmCommon::WRuleBase*>(w))
      if (popup->isVisible()) popup->uHideFrame();
}

void WPlayCwListen::mBttnPlayRule_clicked() {
  if (!m_pIRulesMgr) return;
  const int type = m_pIRulesMgr->iGetRuleType();
  const int prgps = uPrgpCount();
  if (type == 0) {
    if (!mRuleSimple) {
      mRuleSimple = new WDilgRuleSimple(this);
      ConnectNew(this, mRuleSimple);
    }
    // The rule and count are set at each click, as a kept popup may still hold those of an earlier
    // courseware.
    mRuleSimple->SetRule(m_pIRulesMgr->getIntfRuleSmpl(), prgps);
    mRuleSimple->show();
  } else if (type >= 1 && type <= 5) {
    // A reference to the array place, so that the new popup is stored there and found at the next
    // click.
    WDilgRuleMedium*& popup = mRuleMedium[type - 1];
    if (!popup) {
      popup = new WDilgRuleMedium(type, this);
      popup->SetPlayCtrl(m_pCtrl);
      ConnectNew(this, popup);
    }
    popup->SetRule(m_pIRulesMgr->getIntfRuleMedium(type), prgps);
    popup->show();
  } else if (type == 6) {
    if (!mRuleCmplx) {
      mRuleCmplx = new WDilgRuleCmplx(this);
      mRuleCmplx->SetPlayCtrl(m_pCtrl);
      ConnectNew(this, mRuleCmplx);
    }
    mRuleCmplx->SetRule(m_pIRulesMgr->getIntfRuleCmplx(), prgps);
    mRuleCmplx->show();
  }
}

}  // namespace NmPlayCw
