/*
 * Runs a dialogue study screen by keeping a text view (m_pIDrawCw) and a player (m_pIPlayCw) in
 * step over one courseware. The courseware and settings may arrive before the widgets exist; they
 * are kept and handed on at the first iActivate, which builds the widgets. Activating then opens a
 * loaded courseware and leaving closes it. A seek in the view goes to the player, and the player's
 * dialogue index comes back to move the view's mark. Level steps and text switches write to the
 * courseware or its settings first and refresh the view afterwards.
 */
#include "study/TLrnModeDilgBase.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <string>

#include "AppCwIfo.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "shell/CwPlace.h"
#include "playback/EnPlayStts.h"
#include "study/IPlayMtrlDilgBase.h"
#include "study/LrnModeShared.h"
#include "study/StudyLog.h"
#include "study/WDrawCwLrn.h"

namespace NmLrnMode {

using NmPlayCw::CLogScope;

WLrnModeBase::WLrnModeBase(QWidget* parent) : ILrnModeFrame(parent), mCheckEnablePopDict(new QCheckBox(this)) {
  mCheckEnablePopDict->setFocusPolicy(Qt::NoFocus);
  mCheckEnablePopDict->setText(QCoreApplication::translate("LrnDilgMode", "Dictionary"));
  mCheckEnablePopDict->setToolTip(QCoreApplication::translate("LrnDilgMode", "Enable popup dictionary"));
  connect(mCheckEnablePopDict, &QCheckBox::clicked, this, &WLrnModeBase::mCheckEnablePopDict_clicked);
}

// Without the dictionary library the box has just been hidden, and the stored setting stays as it
// was.
void WLrnModeBase::mCheckEnablePopDict_clicked() {
  if (!SwitchPopDict(mCheckEnablePopDict)) return;
  // The box shows the courseware's setting when it is opened again.
  if (m_pISettingDictionary) m_pISettingDictionary->iSetPopDict(mCheckEnablePopDict->isChecked());
}

TLrnModeDilgBase::TLrnModeDilgBase(QWidget* parent) : WLrnModeBase(parent) {}

bool TLrnModeDilgBase::uLoaded() const { return m_pICwIfo && m_pICwIfo->iGetIsLoaded(); }

// The dialogue interface is fetched once here and cached, so this must be called again when the
// courseware object changes. Before the widgets exist the pointers are only kept, and iActivate
// passes them on.
int TLrnModeDilgBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  m_pICwIfoDilg = cw ? cw->getIntfDilg() : nullptr;
  if (m_bInited) {
    m_pIDrawCw->iSetCw(cw);
    m_pIPlayCw->iSetCw(cw);
  }
  return 0;
}

int TLrnModeDilgBase::iSetSetting(NmSetting::ISetting* setting) {
  m_pISetting = setting;
  if (m_bInited) m_pIPlayCw->iSetSetting(setting);
  return 0;
}

// Answers with the middle of the current dialogue, so the time falls clearly inside it: one from
// 2000 to 5000 ms gives 3500. It is 0 when nothing is loaded or the player's index is out of
// range.
int TLrnModeDilgBase::jGetActvPosMs() {
  if (!uLoaded() || !m_bInited || !m_pICwIfoDilg) return 0;
  const int i = m_pIPlayCw->jGetCurPos();
  if (i < 0 || i >= m_pICwIfoDilg->iGetDilgCount()) return 0;
  return (m_pICwIfoDilg->iGetDilgBeginMs(i) + m_pICwIfoDilg->iGetDilgEndMs(i)) / 2;
}

int TLrnModeDilgBase::iActivate() {
  CLogScope log("NmLrnMode::TLrnModeDilgBase::iActivate");
  if (!m_bInited) {
    // The view and the player are used straight after this call, and the vInitWidgets of this
    // class creates neither, so a subclass must have both ready by then. m_bInited must be set
    // too, or iOpenCw below returns -1.
    vInitWidgets();
    if (m_pICwIfo) {
      m_pICwIfoDilg = m_pICwIfo->getIntfDilg();
      m_pIDrawCw->iSetCw(m_pICwIfo);
      m_pIPlayCw->iSetCw(m_pICwIfo);
    }
    if (m_pISetting) m_pIPlayCw->iSetSetting(m_pISetting);
  }
  m_pIPlayCw->iActivate();
  if (uLoaded()) {
    iOpenCw();
  } else {
    m_pIDrawCw->iOpenCw();
    m_pIPlayCw->iCloseCw();
    mFrameLeft->setEnabled(false);
  }
  return 0;
}

int TLrnModeDilgBase::iDeActivate() {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 1, "NmLrnMode::TLrnModeDilgBase::iDeActivate", "+++\n");
  if (uLoaded() && m_bInited) iCloseCw();
  return 0;
}

int TLrnModeDilgBase::iOpenCw() {
  CLogScope log("NmLrnMode::TLrnModeDilgBase::iOpenCw");
  if (!uLoaded() || !m_bInited) return -1;
  // Both pointers are cleared first, so a setting that vGetLrnModeSetting does not supply stays
  // null instead of still pointing into an earlier courseware.
  m_pISettingDrawDilg = nullptr;
  m_pISettingDictionary = nullptr;
  vGetLrnModeSetting();
  // The boxes show the stored values, also when they are off.
  if (m_pISettingDrawDilg) {
    // setChecked does not emit clicked, so showing the stored values does not run the slots that
    // write them back.
    mCheckShowOrig->setChecked(m_pISettingDrawDilg->iGetShowTarget());
    mCheckShowTran->setChecked(m_pISettingDrawDilg->iGetShowNative());
  }
  if (m_pISettingDictionary) mCheckEnablePopDict->setChecked(m_pISettingDictionary->iGetPopDict());
  m_pIDrawCw->iSetDrawSetting(m_pISettingDrawDilg);
  // A player that cannot open keeps the courseware loaded and the side panel disabled.
  if (m_pIPlayCw->iOpenCw() == 0) mFrameLeft->setEnabled(true);
  // The mark is set after the player's open, because the position is asked from the player.
  m_pIDrawCw->iSetPlayDilgIndx(m_pIPlayCw->jGetCurPos());
  return 0;
}

int TLrnModeDilgBase::iCloseCw() {
  CLogScope log("NmLrnMode::TLrnModeDilgBase::iCloseCw");
  if (!uLoaded() || !m_bInited) return -1;
  const int state = m_pIPlayCw->jGetPlayStts();
  // Playing or paused sound is stopped while the courseware is still open in the player.
  if (state == kPlayStts_Playing || state == kPlayStts_Paused) iCtrlStop();
  m_pIDrawCw->iOpenCw();
  const int saved = m_pIPlayCw->iCloseCw();
  // The player has closed either way; a failed save is told to the learner.
  mFrameLeft->setEnabled(false);
  // One box per run of failed saves of the courseware, whoever asked them.
  const bool first = NiCwIfo::LearningSaveFailureFirstOfRun(saved, m_pICwIfo);
  // first was asked before this test, so on each close, also after a save that succeeded. Every
  // failure to be told is logged, but the box appears only when first is true.
  if (NiCwIfo::LearningSaveFailureToTell(saved, m_pICwIfo)) {
    STUDY_LOG(NmDbg::kDbgLvl_Err, "NmLrnMode::TLrnModeDilgBase::iCloseCw", "Courseware not saved: 0x%08x\n",
              static_cast<unsigned>(saved));
    if (first)
      NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                        NiCwIfo::LearningSaveFailureText(saved, m_pICwIfo), QMessageBox::Ok, QMessageBox::Ok);
  }
  return 0;
}

int TLrnModeDilgBase::iCtrlPlay(bool fromBegin) {
  CLogScope log("NmLrnMode::TLrnModeDilgBase::iCtrlPlay");
  if (!m_bInited || !uLoaded()) return 0;
  // Going on is also done by a seek, to the player's current dialogue index. The mark is then read
  // back from the player instead of taken from dilg, and stays put when the seek fails.
  const int dilg = fromBegin ? 0 : m_pIPlayCw->jGetCurPos();
  if (m_pIPlayCw->iSeekToDilgIndx(dilg, true) == 0) m_pIDrawCw->iSetPlayDilgIndx(m_pIPlayCw->jGetCurPos());
  return 0;
}

int TLrnModeDilgBase::iCtrlStop() {
  CLogScope log("NmLrnMode::TLrnModeDilgBase::iCtrlStop");
  if (m_bInited) m_pIPlayCw->iCtrlStop();
  return 0;
}

int TLrnModeDilgBase::iRefreshCwChanged() {
  CLogScope log("NmLrnMode::TLrnModeDilgBase::iRefreshCwChanged");
  if (m_bInited) m_pIDrawCw->iRefreshView();
  return 0;
}

// The player gets the key first, then the level hot keys, and the view last, so a key bound twice
// goes to the earlier one.
bool TLrnModeDilgBase::iKeyPressEvent(QKeyEvent* event) {
  if (!m_bInited) return false;
  if (m_pIPlayCw->iKeyPressEvent(event)) return true;
  if (NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys) {
    // Qt adds the keypad modifier to keys of the number pad; with it removed, Ctrl and plus give
    // the same code from either place.
    const int code = event->key() | static_cast<int>(event->modifiers() & ~Qt::KeypadModifier);
    for (int action = 23; action <= 26; ++action) {
      if (!keys->IsHotKey(action, code)) continue;
      // Actions 23 and 24 raise and 25 and 26 lower, the same numbers the button tooltips are
      // built from. The key counts as used even when the level is already at its end.
      uDiffStep(action <= 24);
      return true;
    }
  }
  return m_pIDrawCw->iKeyPressEvent(event);
}

int TLrnModeDilgBase::vInitWidgets() {
  if (m_bInited) return 0;
  // The layout has no parent yet, so Qt owns it only once it is set on a widget or added to
  // another layout.
  mLayoutPlay = new QVBoxLayout;
  mLayoutPlay->setSpacing(1);
  mLayoutPlay->setContentsMargins(0, 0, 0, 0);
  const SSideWidgets side = BuildSideWidgets(this, "TLrnModeBaseV2");
  mFrameLeft = side.left;
  mFrameTool = side.tool;
  mCheckShowOrig = side.showOrig;
  mCheckShowTran = side.showTran;
  mBttnExportMp3 = side.exportBttn;
  QSizePolicy policy = mFrameLeft->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Fixed);
  policy.setVerticalPolicy(QSizePolicy::Preferred);
  mFrameLeft->setSizePolicy(policy);
  mFrameTool->setMinimumSize(96, 144);

  mDiffIncrease = LevelButton("Diff+", "Increase the difficulty level  ", 23, 24, mFrameTool);
  mDiffDecrease = LevelButton("Diff-", "Decrease the difficulty level  ", 25, 26, mFrameTool);
  mDiffIncrease->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  mDiffDecrease->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Outside any layout, at its own place on the side panel.
  mBttnExportMp3->setGeometry(10, 400, 75, 26);

  auto* tool = new QVBoxLayout(mFrameTool);
  tool->setSpacing(0);
  tool->setContentsMargins(1, 1, 1, 1);
  tool->addLayout(SideRow(mCheckShowOrig, 12, 12));
  tool->addLayout(SideRow(mCheckShowTran, 12, 12));
  // This box was made in the WLrnModeBase constructor as a child of the frame; adding its row to
  // the panel's layout moves it under mFrameTool, so it is disabled along with the side panel.
  tool->addLayout(SideRow(mCheckEnablePopDict, 12, 12));
  auto* line = new QFrame(mFrameTool);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  tool->addWidget(line);
  tool->addLayout(SideRow(mDiffIncrease, 10, -1));
  tool->addLayout(SideRow(mDiffDecrease, 10, -1));

  mFrameLeft->setEnabled(false);
  m_bInited = true;
  connect(mCheckShowOrig, &QCheckBox::clicked, this, &TLrnModeDilgBase::mCheckShowOrig_clicked);
  connect(mCheckShowTran, &QCheckBox::clicked, this, &TLrnModeDilgBase::mCheckShowTran_clicked);
  connect(mDiffIncrease, &QToolButton::clicked, this, &TLrnModeDilgBase::mDiffIncrease_clicked);
  connect(mDiffDecrease, &QToolButton::clicked, this, &TLrnModeDilgBase::mDiffDecrease_clicked);
  connect(mBttnExportMp3, &QPushButton::clicked, this, &TLrnModeDilgBase::mBttnExportMp3_Click);
  return 0;
}

// StepDilgLevel itself turns down a missing dialogue interface and an index out of range, so the
// player's position needs no check here. Only a changed dialogue is redrawn.
void TLrnModeDilgBase::uDiffStep(bool raise) {
  const int i = m_pIPlayCw->jGetCurPos();
  if (StepDilgLevel(m_pICwIfoDilg, i, m_eDiffKind, raise)) m_pIDrawCw->iRefreshDilg(i);
}

void TLrnModeDilgBase::mDrawCw_sigSynchSeek(int seekSentIndx) {
  const int state = m_pIPlayCw->jGetPlayStts();
  // The test relies on the order of the enum values: states below Stopped or above Paused ignore
  // the view's request.
  if (state < kPlayStts_Stopped || state > kPlayStts_Paused) return;
  m_pIPlayCw->iSeekToDilgIndx(seekSentIndx, true);
  m_pIDrawCw->iSetPlayDilgIndx(seekSentIndx);
}

void TLrnModeDilgBase::mPlayCw_sigPlayDilgIndx(int a_DilgIdx) { m_pIDrawCw->iSetPlayDilgIndx(a_DilgIdx); }

void TLrnModeDilgBase::mDiffIncrease_clicked() { uDiffStep(true); }
void TLrnModeDilgBase::mDiffDecrease_clicked() { uDiffStep(false); }

void TLrnModeDilgBase::mCheckShowOrig_clicked() {
  if (!m_pISettingDrawDilg) return;
  // The setting is null until iOpenCw has fetched it. It is written before the refresh because the
  // view was given this same object and has to find the new value there.
  m_pISettingDrawDilg->iSetShowTarget(mCheckShowOrig->isChecked());
  m_pIDrawCw->iRefreshSetting();
}

void TLrnModeDilgBase::mCheckShowTran_clicked() {
  if (!m_pISettingDrawDilg) return;
  m_pISettingDrawDilg->iSetShowNative(mCheckShowTran->isChecked());
  m_pIDrawCw->iRefreshSetting();
}

// Playing is stopped before the export window opens over the same courseware.
void TLrnModeDilgBase::mBttnExportMp3_Click() {
  iCtrlStop();
  RunExportWindow(m_eLrnMode, this, m_pICwIfo, "NmLrnMode::TLrnModeDilgBase::mBttnExportMp3_Click");
}

}  // namespace NmLrnMode
