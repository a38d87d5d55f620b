/*
 * Builds a row of tool buttons and switches them by play status, active position and an open
 * binding or addition. Clicks leave through three button groups as three signals that carry the
 * button's id; nothing is carried out here. The bind button depends on those three inputs
 * together, so their setters store their part and let uApplyBindBttn decide. Positions are ignored
 * while the play status is 0 or 1, so another status has to arrive first.
 */
#include "editor/VBttnsDilgPlain.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "editor/CDilgPlainOper.h"
#include "editor/ModiBttnLook.h"
#include "playback/PlayBttnLook.h"

namespace NmPlayCwModi {
namespace NmDilg {

namespace {

// Translation contexts: a text is looked up under the context it is passed with, so moving it to
// the other one can lose its translation.
const char* const kOper = "TPlayOper";
const char* const kDilg = "WPlayCwModiTrgtDilg";

}  // namespace

VBttnsDilgPlain::VBttnsDilgPlain(QWidget* parent) : QWidget(parent) {
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  QButtonGroup* play = new QButtonGroup(this);
  QButtonGroup* seek = new QButtonGroup(this);
  QButtonGroup* ctrl = new QButtonGroup(this);
  // Files each new button under its id twice: in its group, which reports the click, and in
  // m_Bttns, where Bttn finds it. With a null group the clicks are not reported.
  auto add = [&](int id, QButtonGroup* grp, const char* text, const char* icon, const QString& tip) {
    QToolButton* b = NmModi::NewModiBttn(this);
    NmPlayCw::SetPlayBttnLook(b, text, icon, tip);
    if (grp) grp->addButton(b, id);
    layout->addWidget(b);
    m_Bttns[id] = b;
  };
  using NmModi::ModiBttnTip;
  const QString hot = QCoreApplication::translate("QtAppBase", "Hotkey: ");
  add(kPlay, play, "Pl", "ctrl_play.png", ModiBttnTip(kOper, "Play current dialogue.\t", 8));
  add(kPause, play, "Ps", "ctrl_pause.png", NmPlayCw::PlayBttnPauseTip(kOper, "Pause learning.  "));
  add(kStop, play, "St", "ctrl_stop.png", ModiBttnTip(kOper, "Stop learning.\t", 11));
  add(kSeekEnd, seek, "E", "ctrl_seek2end.png", ModiBttnTip(kOper, "Seek to the end.  ", 5));
  add(kSeekUnbind, ctrl, "Unb", "plain_seek2firstunbind.png",
      QCoreApplication::translate(kDilg, "Seek to the first unbind dialog.  "));
  layout->addSpacing(10);
  add(kSeekBack, seek, "B", "ctrl_prevsent.png", ModiBttnTip(kOper, "Seek backward 1 second.  ", 14));
  add(kSeekFwd, seek, "F", "ctrl_nextsent.png", ModiBttnTip(kOper, "Seek forward 1 second.  ", 15));
  layout->addSpacing(20);
  add(kBind, ctrl, "A+", "plain_bindbegin.png", QString());
  add(kBindEnd, ctrl, "A-", "plain_bindend.png",
      QCoreApplication::translate(kDilg, "Stop bind next text dilg.  ") + hot);
  add(kAdd, ctrl, "N+", "plain_bindbegin.png", QString());
  add(kAddEnd, ctrl, "N-", "plain_bindbegin.png",
      QCoreApplication::translate(kDilg, "End a new dialog without text. "));
  add(kCancel, ctrl, "C", "plain_bindcancel.png", ModiBttnTip(kDilg, "Cancel this new dialog. ", 54));
  layout->addSpacing(20);
  add(kDel, ctrl, "Del", "common_del.png", QCoreApplication::translate(kDilg, "Delete the selected dialogue. "));
  layout->addSpacing(10);
  add(kNext, nullptr, "Nxt", "", QString());

  // The row starts disabled except for the five ids below, which are on before a first position
  // arrives.
  for (auto& b : m_Bttns) b.second->setEnabled(false);
  for (int id : {kSeekUnbind, kSeekBack, kSeekFwd, kBind, kAdd}) Bttn(id)->setEnabled(true);
  // Kept in the groups with their ids, never shown.
  for (int id : {kSeekEnd, kBindEnd, kAddEnd, kNext}) Bttn(id)->setVisible(false);
  // Fills in the tips left empty above for bind and add, so it needs the buttons to be in m_Bttns
  // already.
  iSetBindStts(kBindNone);

  connect(play, &QButtonGroup::idClicked, this, &VBttnsDilgPlain::sigPlayBttnClicked);
  connect(seek, &QButtonGroup::idClicked, this, &VBttnsDilgPlain::sigSeekBttnClicked);
  connect(ctrl, &QButtonGroup::idClicked, this, &VBttnsDilgPlain::sigCtrlBttnClicked);
}

QToolButton* VBttnsDilgPlain::Bttn(int id) const {
  // An unknown id gives null. The setters use the result unchecked, so an id they name has to be
  // added in the constructor.
  auto it = m_Bttns.find(id);
  return it == m_Bttns.end() ? nullptr : it->second;
}

int VBttnsDilgPlain::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  return 0;
}

int VBttnsDilgPlain::iSetDilgOper(CDilgPlainOper* oper) {
  mDilgPlainOper = oper;
  return 0;
}

void VBttnsDilgPlain::uApplyBindBttn() {
  QToolButton* bind = Bttn(kBind);
  // With status 2 the button goes off and its tip says why, unless a binding is open or the
  // position is a kActvPos_MarkDilg. In those cases, as in the other statuses, m_bBindByPos
  // decides.
  const bool open = m_nBindStts == kBindOpen || m_nPosType == NmGlblDef::kActvPos_MarkDilg;
  if (m_nPlayStts == 2 && !open) {
    bind->setEnabled(false);
    bind->setToolTip(QCoreApplication::translate(
        "Plain", "Binding needs playback: play the recording and press A where the line begins, then again where it ends."));
    return;
  }
  bind->setEnabled(m_bBindByPos);
  bind->setToolTip(NmModi::ModiBttnTip(
      "Plain", m_nBindStts == kBindOpen ? "Finish binding next text dilg.  " : "Start bind next text dilg.  ", 52));
}

int VBttnsDilgPlain::iSetPlayStts(int s) {
  // The rules below depend on the step between two statuses, so the old one is kept: 2 to 3
  // enables Stop and Pause, 4 to 3 leaves them as they are.
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = s;
  uApplyBindBttn();
  // 0 and 1 are recorded and reach the bind button, but leave the other buttons alone.
  if (s == 0 || s == 1) return 0;
  if (s == 2 && m_nPrevPlayStts != 2) {
    Bttn(kStop)->setEnabled(false);
    Bttn(kPause)->setEnabled(false);
  } else if (s == 3 && m_nPrevPlayStts == 2) {
    Bttn(kStop)->setEnabled(true);
    Bttn(kPause)->setEnabled(true);
  }
  if (s == 4)
    Bttn(kPause)->setToolTip(NmPlayCw::PlayBttnPauseTip("QtAppBase", "Resume learning.  "));
  else if (m_nPrevPlayStts == 4)
    Bttn(kPause)->setToolTip(NmPlayCw::PlayBttnPauseTip("QtAppBase", "Pause learning.  "));
  return 0;
}

int VBttnsDilgPlain::iSetActvPos(NmGlblDef::SActvPos pos) {
  if (m_nPlayStts == 0 || m_nPlayStts == 1) return 0;
  const int n = m_pICwIfo && m_pICwIfo->getIntfDilg() ? m_pICwIfo->getIntfDilg()->iGetDilgCount() : 0;
  using namespace NmGlblDef;
  // Off on the last dialogue: with n = 5, index 3 enables it and index 4 does not.
  Bttn(kSeekEnd)->setEnabled(pos.Type == kActvPos_Dilg && n >= 1 && pos.Indx <= n - 2);
  Bttn(kPlay)->setEnabled(pos.Type == kActvPos_Dilg || pos.Type == kActvPos_Insert || pos.Type == kActvPos_Gap ||
                          pos.Type == kActvPos_MarkDilg || pos.Type == kActvPos_MarkGap);
  Bttn(kDel)->setEnabled(pos.Type == kActvPos_Dilg);
  const bool canBind = mDilgPlainOper && mDilgPlainOper->jCanStartBind(pos.BeginMs);
  m_nPosType = pos.Type;
  // In a gap, binding needs an operator that accepts the begin time; on a dialogue neither binding
  // nor adding is offered; at a kActvPos_MarkDilg both are. Other types keep the earlier answer.
  switch (pos.Type) {
    case kActvPos_Gap:
    case kActvPos_MarkGap:
      m_bBindByPos = canBind;
      Bttn(kAdd)->setEnabled(true);
      break;
    case kActvPos_Dilg:
      m_bBindByPos = false;
      Bttn(kAdd)->setEnabled(false);
      break;
    case kActvPos_MarkDilg:
      m_bBindByPos = true;
      Bttn(kAdd)->setEnabled(true);
      break;
    default:
      break;
  }
  uApplyBindBttn();
  return 0;
}

int VBttnsDilgPlain::iSetBindStts(int s) {
  m_nBindStts = s;
  using NmModi::ModiBttnTip;
  // One visible button both starts and finishes its action, so its look flips with the state. The
  // separate end buttons are hidden but follow it too.
  const bool bindOpen = s == kBindOpen, addOpen = s == kAddOpen;
  NmPlayCw::SetPlayBttnLook(Bttn(kBind), bindOpen ? "A-" : "A+", bindOpen ? "plain_bindend.png" : "plain_bindbegin.png",
                            ModiBttnTip("Plain", bindOpen ? "Finish binding next text dilg.  " : "Start bind next text dilg.  ", 52));
  NmPlayCw::SetPlayBttnLook(Bttn(kAdd), addOpen ? "N-" : "N+", addOpen ? "plain_bindend.png" : "plain_bindbegin.png",
                            ModiBttnTip("Plain", addOpen ? "Click to finish adding the new dilg.  " : "Click to start add a new dilg.  ", 53));
  Bttn(kCancel)->setEnabled(bindOpen || addOpen);
  Bttn(kBindEnd)->setEnabled(bindOpen);
  Bttn(kAddEnd)->setEnabled(addOpen);
  // Comes last because the look set above has replaced the tip, and status 2 may need its own.
  uApplyBindBttn();
  return 0;
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
