/*
 * Keeps the text view, the player and the option boxes of a learning mode in step with one
 * courseware. A concrete mode supplies the player, its setting and the seeks through the v
 * methods. iActivate hands courseware and setting down and opens if the courseware is loaded;
 * iOpenCw then passes the drawing setting to the view before it opens the player. Closing stops
 * playback first, and the view's iOpenCw is called on the closing and failing paths too. The side
 * widgets, the view and the player have to exist before any of this, as they are used without a
 * null check.
 */
#include "study/WLrnModeBaseV2.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <string>

#include "AppCwIfo.h"
#include "outside/Dict.h"
#include "base/PromptService.h"
#include "shell/CwPlace.h"
#include "playback/EnPlayStts.h"
#include "study/IPlayCwBaseV2.h"
#include "study/LrnModeShared.h"
#include "study/StudyDraw.h"
#include "study/StudyLog.h"
#include "study/WDrawCwLrn.h"

namespace NmLrnMode {

namespace {

// The entry and exit lines of one operation, named after the concrete base.
class CFrameLog {
 public:
  CFrameLog(const char* cls, const char* op) : m_Name(std::string(cls) + "::" + op), m_Scope(m_Name.c_str()) {}

 private:
  // Has to stand before m_Scope. Members are destroyed in reverse order, so the text behind
  // c_str() outlives the scope that was given it.
  std::string m_Name;
  NmPlayCw::CLogScope m_Scope;
};

}  // namespace

WLrnModeBaseV2::WLrnModeBaseV2(QWidget* parent)
    : ILrnModeFrame(parent), mCheckEnablePopDict(new QCheckBox(this)) {
  // Without focus the box cannot take keys such as Space away from the mode.
  mCheckEnablePopDict->setFocusPolicy(Qt::NoFocus);
  mCheckEnablePopDict->setText(QCoreApplication::translate("LrnDilgMode", "Dictionary"));
  mCheckEnablePopDict->setToolTip(QCoreApplication::translate("LrnDilgMode", "Enable popup dictionary"));
  connect(mCheckEnablePopDict, &QCheckBox::clicked, this, &WLrnModeBaseV2::mCheckEnablePopDict_clicked);
  mCheckEnablePopDict->hide();
}

void WLrnModeBaseV2::uBuildSideWidgets(const char* ctx) {
  const SSideWidgets w = BuildSideWidgets(this, ctx);
  mFrameLeft = w.left;
  mFrameTool = w.tool;
  mCheckShowOrig = w.showOrig;
  mCheckShowTran = w.showTran;
  mBttnExportMp3 = w.exportBttn;
  // The boxes use clicked rather than toggled, because clicked is not sent by setChecked. iOpenCw
  // can thus load stored values into them without running the slots that write the setting and
  // redraw.
  connect(mCheckShowOrig, &QCheckBox::clicked, this, &WLrnModeBaseV2::mCheckShowOrig_clicked);
  connect(mCheckShowTran, &QCheckBox::clicked, this, &WLrnModeBaseV2::mCheckShowTran_clicked);
  connect(mBttnExportMp3, &QPushButton::clicked, this, &WLrnModeBaseV2::mBttnExportMp3_Click);
}

bool WLrnModeBaseV2::uLoaded() const { return m_pICwIfo && m_pICwIfo->iGetIsLoaded(); }

int WLrnModeBaseV2::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  m_pICwIfoDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pIDrawCwLrnBase->iSetCw(cw);
  vPlayer()->iSetCw(cw);
  return 0;
}

int WLrnModeBaseV2::iSetSetting(NmSetting::ISetting* setting) {
  m_pISetting = setting;
  vPlayer()->iSetSetting(setting);
  return 0;
}

int WLrnModeBaseV2::iActivate() {
  CFrameLog log(vLogClass(), "iActivate");
  NmPlayCw::IPlayCwBaseV2* player = vPlayer();
  // Repeats what iSetCw handed over, with the dialogue interface fetched anew, so that view and
  // player have the current courseware before the player is activated.
  if (m_pICwIfo) {
    m_pICwIfoDilg = m_pICwIfo->getIntfDilg();
    m_pIDrawCwLrnBase->iSetCw(m_pICwIfo);
    player->iSetCw(m_pICwIfo);
  }
  if (m_pISetting) player->iSetSetting(m_pISetting);
  player->iActivate();
  if (uLoaded()) return iOpenCw();
  m_pIDrawCwLrnBase->iOpenCw();
  player->iCloseCw();
  mFrameLeft->setEnabled(false);
  return 0;
}

int WLrnModeBaseV2::iDeActivate() {
  const std::string name = std::string(vLogClass()) + "::iDeActivate";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 1, name.c_str(), "+++\n");
  if (uLoaded()) iCloseCw();
  return 0;
}

int WLrnModeBaseV2::iOpenCw() {
  CFrameLog log(vLogClass(), "iOpenCw");
  if (!uLoaded()) return -1;
  // Reset first, so that a mode whose vGetLrnModeSetting finds no setting does not go on with the
  // previous one. The view is then given null.
  m_pISettingDrawDilg = nullptr;
  vGetLrnModeSetting();
  // The boxes show the stored values, also when they are off.
  if (m_pISettingDrawDilg) {
    mCheckShowOrig->setChecked(m_pISettingDrawDilg->iGetShowTarget());
    mCheckShowTran->setChecked(m_pISettingDrawDilg->iGetShowNative());
  }
  uRefreshPopDict();
  m_pIDrawCwLrnBase->iSetDrawSetting(m_pISettingDrawDilg);
  NmPlayCw::IPlayCwBaseV2* player = vPlayer();
  const int rc = player->iOpenCw();
  if (rc == 0) {
    mFrameLeft->setEnabled(true);
    vShowOpenedPos();
  } else {
    // If the player cannot open, the courseware is unloaded and view and player are reset. The
    // caller gets the player's result code.
    m_pICwIfo->iUnload();
    mFrameLeft->setEnabled(false);
    m_pIDrawCwLrnBase->iOpenCw();
    player->iCloseCw();
  }
  return rc;
}

int WLrnModeBaseV2::iCloseCw() {
  CFrameLog log(vLogClass(), "iCloseCw");
  if (!uLoaded()) return -1;
  NmPlayCw::IPlayCwBaseV2* player = vPlayer();
  const int state = player->jGetPlayStts();
  // iCtrlStop needs a loaded courseware and a player that is still open, so it comes before the
  // closing calls.
  if (state == kPlayStts_Playing || state == kPlayStts_Paused) iCtrlStop();
  m_pIDrawCwLrnBase->iOpenCw();
  const int saved = player->iCloseCw();
  // The player closed completely either way; a failed save is told to the learner.
  mFrameLeft->setEnabled(false);
  // One box per run of failed saves of the courseware, whoever asked them.
  const bool first = NiCwIfo::LearningSaveFailureFirstOfRun(saved, m_pICwIfo);
  // Every failure that is to be told goes to the log, but the box appears only if first is true.
  // The method still returns 0, as the closing itself is done.
  if (NiCwIfo::LearningSaveFailureToTell(saved, m_pICwIfo)) {
    const std::string func = std::string(vLogClass()) + "::iCloseCw";
    STUDY_LOG(NmDbg::kDbgLvl_Err, func.c_str(), "Courseware not saved: 0x%08x\n", static_cast<unsigned>(saved));
    if (first)
      NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                        NiCwIfo::LearningSaveFailureText(saved, m_pICwIfo), QMessageBox::Ok, QMessageBox::Ok);
  }
  return 0;
}

int WLrnModeBaseV2::iCtrlPlay(bool fromBegin) {
  CFrameLog log(vLogClass(), "iCtrlPlay");
  // The seek has to come before play, or playback would start at the old position.
  if (fromBegin) vSeekToStart();
  vPlayer()->iCtrlPlay();
  return 0;
}

int WLrnModeBaseV2::iCtrlStop() {
  CFrameLog log(vLogClass(), "iCtrlStop");
  if (!uLoaded()) return -1;
  vPlayer()->iCtrlStop();
  return 0;
}

int WLrnModeBaseV2::iRefreshCwChanged() {
  NmPlayCw::CLogScope log("NmLrnMode::WLrnModeBaseV2::iRefreshCwChanged");
  m_pIDrawCwLrnBase->iRefreshView();
  return 0;
}

// The player is asked first, then the mode, then the text view. The first to return true ends the
// search, so the view gets only keys that the other two refused.
bool WLrnModeBaseV2::iKeyPressEvent(QKeyEvent* event) {
  if (vPlayer()->iKeyPressEvent(event)) return true;
  if (vFrameKey(event)) return true;
  return m_pIDrawCwLrnBase->iKeyPressEvent(event);
}

// iOpenCw ignores the -1, so a missing dictionary hides the box but does not keep a courseware
// from opening.
int WLrnModeBaseV2::uRefreshPopDict() {
  NiDll::NiDict::IDict* dict = UiDrawCw::StudyDict();
  if (!dict) {
    mCheckEnablePopDict->hide();
    return -1;
  }
  mCheckEnablePopDict->setChecked(dict->jIsPopDictEnabled());
  return 0;
}

void WLrnModeBaseV2::mPlayCw_sigCwEnded() { emit sigLrnModeCwEnded(); }

void WLrnModeBaseV2::mCheckEnablePopDict_clicked() { SwitchPopDict(mCheckEnablePopDict); }

void WLrnModeBaseV2::mCheckShowOrig_clicked() {
  if (!m_pISettingDrawDilg) return;
  // The view was given this same setting object in iOpenCw, so the value is written before the
  // view is told to refresh. Until a setting exists, a click changes nothing.
  m_pISettingDrawDilg->iSetShowTarget(mCheckShowOrig->isChecked());
  m_pIDrawCwLrnBase->iRefreshSetting();
}

void WLrnModeBaseV2::mCheckShowTran_clicked() {
  if (!m_pISettingDrawDilg) return;
  m_pISettingDrawDilg->iSetShowNative(mCheckShowTran->isChecked());
  m_pIDrawCwLrnBase->iRefreshSetting();
}

void WLrnModeBaseV2::mBttnExportMp3_Click() {
  const std::string func = std::string(vLogClass()) + "::mBttnExportMp3_Click";
  // Returns -1 and does nothing if no courseware is loaded; the export window is run in either
  // case.
  iCtrlStop();
  RunExportWindow(m_eLrnMode, this, m_pICwIfo, func.c_str());
}

}  // namespace NmLrnMode
