#include "editor/WPlayCwModiDilgPlain.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "editor/CDilgPlainOper.h"
#include "editor/FModiCurDilgTime.h"
#include "editor/ModiLog.h"
#include "editor/TPlaySoundModi.h"
#include "editor/VBttnsDilgPlain.h"
#include "options/IOption.h"
#include "views/IWDrawAudioModi.h"

namespace NmPlayCwModi {
namespace NmDilg {

using namespace NmGlblDef;

namespace {

bool OptBool(const char* key, bool fallback) {
  bool v = fallback;
  if (!g_pOption || g_pOption->iGetBool(key, &v) != 0) return fallback;
  return v;
}

int OptInt(const char* key, int fallback) {
  int v = fallback;
  if (!g_pOption || g_pOption->iGetInt(key, &v) != 0) return fallback;
  return v;
}

bool Hot(int action, int code) { return NmAppBase::g_pHotKeys && NmAppBase::g_pHotKeys->IsHotKey(action, code); }

}  // namespace

WPlayCwModiDilgPlain::WPlayCwModiDilgPlain(QWidget* parent, NmDrawAudio::IWDrawAudioModi* audio)
    : WPlayCwModiBase(parent), mBttnPanel(new QWidget(nullptr)), mDilgPlainOper(new CDilgPlainOper) {
  audio->setParent(this);
  mBttnsDilgPlain = new VBttnsDilgPlain(mBttnPanel);
  QHBoxLayout* panel = new QHBoxLayout(mBttnPanel);
  panel->setSpacing(1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(mBttnsDilgPlain);
  panel->addSpacing(20);
  panel->addStretch(1);
  mModiCurDilgTime = new FModiCurDilgTime(this);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* top = new QHBoxLayout;
  top->setSpacing(1);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(audio);
  top->addSpacing(10);
  top->addWidget(mPlaySound);
  layout->addLayout(top);
  QHBoxLayout* times = new QHBoxLayout;
  times->addWidget(mModiCurDilgTime);
  times->addStretch(1);
  layout->addLayout(times);
  layout->addSpacing(2);
  mModiCurDilgTime->hide();
  mDrawAudio = audio;
  setMaximumHeight(400);
  mTimerPause = new QTimer(this);
  mTimerPause->setSingleShot(true);
  connect(mTimerPause, &QTimer::timeout, this, &WPlayCwModiDilgPlain::mTimerPause_timeout);
  connect(mBttnsDilgPlain, &VBttnsDilgPlain::sigPlayBttnClicked, this, &WPlayCwModiDilgPlain::mBttnGroupPlayCtrl_clicked);
  connect(mBttnsDilgPlain, &VBttnsDilgPlain::sigSeekBttnClicked, this, &WPlayCwModiDilgPlain::mBttnGroupSeekCtrl_clicked);
  connect(mBttnsDilgPlain, &VBttnsDilgPlain::sigCtrlBttnClicked, this, &WPlayCwModiDilgPlain::mBttnGroupCtrl_clicked);
  connect(audio, &NmDrawAudio::IWDrawAudioModi::sigDisplayActvPosChanged, this,
          &WPlayCwModiDilgPlain::mDrawAudio_sigDisplayActvPosChanged);
  connect(audio, &NmDrawAudio::IWDrawAudioModi::sigDisplayTimeChanged, this,
          &WPlayCwModiDilgPlain::mDrawAudio_sigDisplayTimeChanged);
  // The plain page's own signal, not part of every audio page.
  const char* playDilg = "sigDisplayPlayDilg(NmGlblDef::SActvPos,NmGlblDef::EnPlayDilgType)";
  if (audio->metaObject()->indexOfSignal(playDilg) >= 0)
    connect(audio, SIGNAL(sigDisplayPlayDilg(NmGlblDef::SActvPos, NmGlblDef::EnPlayDilgType)), this,
            SLOT(mDrawAudio_sigDisplayPlayDilg(NmGlblDef::SActvPos, NmGlblDef::EnPlayDilgType)));
  mBttnsDilgPlain->iSetDilgOper(mDilgPlainOper);
  m_nPlayStts = m_nPrevPlayStts = kPlayStts_Closed;
  uUpdatePlayStts();
}

WPlayCwModiDilgPlain::~WPlayCwModiDilgPlain() {
  delete mDilgPlainOper;
  delete mBttnPanel;
}

int WPlayCwModiDilgPlain::uSetCwChild() {
  mModiCurDilgTime->iSetCw(m_pICwIfo);
  mBttnsDilgPlain->iSetCw(m_pICwIfo);
  mDilgPlainOper->iSetCw(m_pICwIfo);
  return 0;
}

int WPlayCwModiDilgPlain::uOpenCwChild() { return mModiCurDilgTime->iOpenCw(); }

int WPlayCwModiDilgPlain::uUpdatePlayStts() {
  if (m_nPlayStts != m_nPrevPlayStts) mBttnsDilgPlain->iSetPlayStts(m_nPlayStts);
  QWidget* widgets[] = {mDrawAudio, mPlaySound, mBttnPanel, mModiCurDilgTime};
  if (m_nPlayStts == kPlayStts_Closed || m_nPlayStts == kPlayStts_OpenNoAudio) {
    for (QWidget* w : widgets)
      if (w) w->setEnabled(false);
  } else if (m_nPlayStts == kPlayStts_Stopped &&
             (m_nPrevPlayStts == kPlayStts_Closed || m_nPrevPlayStts == kPlayStts_OpenNoAudio)) {
    for (QWidget* w : widgets)
      if (w) w->setEnabled(true);
  }
  mPlaySound->EnableVolumeCtrl(m_nPlayStts);
  return uUpdateActvPosStts();
}

int WPlayCwModiDilgPlain::uUpdateActvPosStts() {
  // An open binding or addition that was left other than by its own steps is over.
  if (m_ActivePos.Type != kActvPos_MarkDilg && m_ActivePos.Type != kActvPos_MarkGap &&
      mBttnsDilgPlain->BindStts() != VBttnsDilgPlain::kBindNone)
    mBttnsDilgPlain->iSetBindStts(VBttnsDilgPlain::kBindNone);
  if (m_nPlayStts == kPlayStts_Closed || m_nPlayStts == kPlayStts_OpenNoAudio) return 0;
  mBttnsDilgPlain->iSetActvPos(m_ActivePos);
  mModiCurDilgTime->setEnabled(m_ActivePos.Type == kActvPos_Dilg);
  return 0;
}

SActvPos WPlayCwModiDilgPlain::uViewPos() {
  SActvPos p{0, -1, -1, -1};
  if (mDrawAudio) mDrawAudio->jGetActvPos(&p);
  return p;
}

void WPlayCwModiDilgPlain::uCancelPause() {
  mTimerPause->stop();
  if (UIMain::g_pPauseProgress) UIMain::g_pPauseProgress->StopPause();
}

void WPlayCwModiDilgPlain::uStopUnlessStopped() {
  if (m_nPlayStts != kPlayStts_Stopped) oCtrlStop();
}

void WPlayCwModiDilgPlain::uPlayFromRange() {
  int b = 0, e = -1;
  mDilgPlainOper->jGetPlayRange(&b, &e);
  oCtrlPlay(b, e);
}

void WPlayCwModiDilgPlain::uMoveTo(const SActvPos& p, int flags) {
  const EnPlayStts was = m_nPlayStts;
  if (was != kPlayStts_Stopped) oCtrlStop();
  m_ActivePos = p;
  mDilgPlainOper->iSetActvPos(&p);
  mModiCurDilgTime->iSetActvPos(&p);
  if ((flags & kMoveView) && mDrawAudio) mDrawAudio->iSetActvPos(&p);
  if (flags & kMoveAnnounce) emit sigActvPosChanged(p);
  if ((flags & kMovePlay) || ((flags & kMoveResume) && was == kPlayStts_Playing)) {
    if (p.Type == kActvPos_Dilg)
      oCtrlPlay(p.BeginMs, p.EndMs);
    else if (p.Type == kActvPos_Gap || p.Type == kActvPos_MarkDilg || p.Type == kActvPos_MarkGap)
      uPlayFromRange();
    else
      mPlaySound->Seek(p.BeginMs);
  } else {
    mPlaySound->Seek(p.BeginMs);
  }
  uUpdateActvPosStts();
}

void WPlayCwModiDilgPlain::uTakeChangedPos(const SActvPos& q) {
  if (mDrawAudio) mDrawAudio->iSetDisplayActvPos(&q);
  mModiCurDilgTime->iSetActvPos(&q);
  m_ActivePos = q;
  mDilgPlainOper->iSetActvPos(&q);
  uUpdateActvPosStts();
  emit sigCwChanged(q);
}

int WPlayCwModiDilgPlain::iSeekToActvPos(const SActvPos* pos, bool play) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain::iSeekToActvPos");
  if (pos) uMoveTo(*pos, kMoveView | (play ? kMovePlay : 0));
  return 0;
}

int WPlayCwModiDilgPlain::iSetActvPos(const SActvPos* pos) {
  if (!pos) return -1;
  mDilgPlainOper->uScanBound();
  SActvPos q = *pos;
  if (pos->Type == kActvPos_Time) mDilgPlainOper->jLocateByMs(pos->BeginMs, &q);
  uStopUnlessStopped();
  uTakeChangedPos(q);
  return 0;
}

int WPlayCwModiDilgPlain::iSeekToFirstUnbind(bool cwChanged) {
  SActvPos p;
  mDilgPlainOper->jGetFirstUnbindPos(&p);
  if (cwChanged) {
    uStopUnlessStopped();
    uTakeChangedPos(p);
  } else {
    uMoveTo(p, kMoveView | kMoveAnnounce | kMoveResume);
  }
  return 0;
}

int WPlayCwModiDilgPlain::uApplyOffset(int ms, bool isBegin) {
  if (!OptBool("Plain/Offset", true)) return ms;
  if (mPlaySound->GetPlayStts() != kPlayStts_Playing) return ms;
  const int off = isBegin ? OptInt("Plain/Offset_Begin", -1000) : OptInt("Plain/Offset_End", -200);
  return std::max(ms + off, 0);
}

void WPlayCwModiDilgPlain::uFinishBindStep(int e) {
  mBttnsDilgPlain->iSetBindStts(VBttnsDilgPlain::kBindNone);
  SActvPos q;
  mDilgPlainOper->jLocateByMs(e + 1, &q);
  uTakeChangedPos(q);
  const int pause = OptInt("Plain/Pause_Added", 1);
  if (pause > 0) {
    mTimerPause->start(pause * 1000);
    if (UIMain::g_pPauseProgress) UIMain::g_pPauseProgress->StartPause(pause * 1000);
    oCtrlPause();
  }
}

int WPlayCwModiDilgPlain::uBindNextText() {
  if (m_ActivePos.Type == kActvPos_Gap || m_ActivePos.Type == kActvPos_MarkGap) {
    const SActvPos p = uViewPos();
    if (!mDilgPlainOper->jCanStartBind(p.BeginMs)) return -1;
    const int b = mDilgPlainOper->jApplyOverlap(uApplyOffset(p.BeginMs, true), true, -1);
    m_ActivePos = {kActvPos_MarkDilg, m_ActivePos.Indx + 1, b, b};
    mModiCurDilgTime->iSetActvPos(&m_ActivePos);
    if (mDrawAudio) mDrawAudio->iSetActvPos(&m_ActivePos);
    emit sigActvPosChanged(m_ActivePos);
    mBttnsDilgPlain->iSetBindStts(VBttnsDilgPlain::kBindOpen);
    uUpdateActvPosStts();
    return 0;
  }
  if (m_ActivePos.Type == kActvPos_MarkDilg) {
    const SActvPos p = uViewPos();
    const int e = mDilgPlainOper->jApplyOverlap(uApplyOffset(p.EndMs, false), true, -1);
    mDilgPlainOper->iBindNext(p.BeginMs, e);
    uFinishBindStep(std::max(p.BeginMs, e));
    return 0;
  }
  return -1;
}

int WPlayCwModiDilgPlain::uAddNewDilg() {
  if (m_ActivePos.Type == kActvPos_Gap || m_ActivePos.Type == kActvPos_MarkDilg) {
    const SActvPos p = uViewPos();
    const int b = mDilgPlainOper->jApplyOverlap(uApplyOffset(p.BeginMs, true), false, m_ActivePos.Indx);
    m_ActivePos.Type = kActvPos_MarkGap;
    m_ActivePos.BeginMs = m_ActivePos.EndMs = b;
    mModiCurDilgTime->iSetActvPos(&m_ActivePos);
    if (mDrawAudio) mDrawAudio->iSetActvPos(&m_ActivePos);
    emit sigActvPosChanged(m_ActivePos);
    mBttnsDilgPlain->iSetBindStts(VBttnsDilgPlain::kAddOpen);
    uUpdateActvPosStts();
    return 0;
  }
  if (m_ActivePos.Type == kActvPos_MarkGap) {
    const SActvPos p = uViewPos();
    const int e = mDilgPlainOper->jApplyOverlap(uApplyOffset(p.EndMs, false), false, m_ActivePos.Indx);
    mDilgPlainOper->iInsDilg(p.Indx + 1, p.BeginMs, e);
    uFinishBindStep(std::max(p.BeginMs, e));
    return 0;
  }
  return -1;
}

void WPlayCwModiDilgPlain::mBttnGroupCtrl_clicked(int id) {
  uCancelPause();
  switch (id) {
    case VBttnsDilgPlain::kSeekUnbind:
      mBttnSeek2FirstUnbind_clicked();
      return;
    case VBttnsDilgPlain::kBind:
    case VBttnsDilgPlain::kBindEnd:
      uBindNextText();
      return;
    case VBttnsDilgPlain::kAdd:
    case VBttnsDilgPlain::kAddEnd:
      uAddNewDilg();
      return;
    default:
      break;
  }
  setFocus(Qt::OtherFocusReason);
  int m = 0;
  if (m_ActivePos.Type == kActvPos_Dilg && m_pICwIfoDilg)
    m = MiddleMs(m_pICwIfoDilg->iGetDilgBeginMs(m_ActivePos.Indx), m_pICwIfoDilg->iGetDilgEndMs(m_ActivePos.Indx));
  else if (m_ActivePos.Type == kActvPos_MarkDilg || m_ActivePos.Type == kActvPos_MarkGap)
    m = uViewPos().BeginMs;
  else
    return;
  if (id == VBttnsDilgPlain::kCancel) {
    mBttnsDilgPlain->iSetBindStts(VBttnsDilgPlain::kBindNone);
  } else if (id == VBttnsDilgPlain::kDel) {
    mDilgPlainOper->iDelDilg(m_ActivePos.Indx);
  } else {
    return;
  }
  SActvPos q;
  mDilgPlainOper->jLocateByMs(m, &q);
  uTakeChangedPos(q);
}

void WPlayCwModiDilgPlain::mBttnGroupPlayCtrl_clicked(int id) {
  setFocus(Qt::OtherFocusReason);
  uCancelPause();
  if (id == VBttnsDilgPlain::kPlay) {
    SActvPos p = uViewPos();
    if (p.Type == kActvPos_None || p.Type == kActvPos_Time) return;
    mDilgPlainOper->iSetActvPos(&p);
    uPlayFromRange();
  } else if (id == VBttnsDilgPlain::kPause) {
    oCtrlPause();
    uCancelPause();
  } else if (id == VBttnsDilgPlain::kStop) {
    oCtrlStop();
  }
}

void WPlayCwModiDilgPlain::mBttnGroupSeekCtrl_clicked(int aBttn) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain::mBttnGroupSeekCtrl_clicked");
  setFocus(Qt::OtherFocusReason);
  uCancelPause();
  const SActvPos p = uViewPos();
  SActvPos q;
  if (aBttn == VBttnsDilgPlain::kSeekBack) {
    if (m_ActivePos.Type == kActvPos_Dilg) {
      oCtrlPlay(std::max(p.BeginMs - 1000, m_ActivePos.BeginMs), m_ActivePos.EndMs);
      return;
    }
    mDilgPlainOper->jShiftPos(p.BeginMs, -1000, &q);
    uMoveTo(q, kMoveView | kMoveAnnounce | kMoveResume);
  } else if (aBttn == VBttnsDilgPlain::kSeekFwd) {
    if (m_ActivePos.Type == kActvPos_Dilg) {
      const int t = p.BeginMs + 1000;
      if (t < m_ActivePos.EndMs)
        oCtrlPlay(t, m_ActivePos.EndMs);
      else
        oCtrlStop();
      return;
    }
    mDilgPlainOper->jShiftPos(p.BeginMs, 1000, &q);
    uMoveTo(q, kMoveView | kMoveAnnounce | kMoveResume);
  }
}

void WPlayCwModiDilgPlain::mBttnSeek2FirstUnbind_clicked() {
  SActvPos p;
  mDilgPlainOper->jGetFirstUnbindPos(&p);
  uMoveTo(p, kMoveView | kMoveAnnounce | kMoveResume);
}

void WPlayCwModiDilgPlain::mDrawAudio_sigDisplayActvPosChanged(SActvPos p) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain::mDrawAudio_sigDisplayActvPosChanged");
  uCancelPause();
  if (p.Type == kActvPos_Time) {
    SActvPos q;
    mDilgPlainOper->jLocateByMs(p.BeginMs, &q);
    if (OptBool("Plain/Start_Play_Click", false)) {
      uMoveTo(q, kMoveView | kMoveAnnounce | kMovePlay);
      return;
    }
    uStopUnlessStopped();
    m_ActivePos = q;
    mDilgPlainOper->iSetActvPos(&q);
    mModiCurDilgTime->iSetActvPos(&q);
    if (mDrawAudio) mDrawAudio->iSetActvPos(&q);
    emit sigActvPosChanged(q);
    mPlaySound->Seek(q.BeginMs);
    uUpdateActvPosStts();
    return;
  }
  uStopUnlessStopped();
  m_ActivePos = p;
  mDilgPlainOper->iSetActvPos(&p);
  mModiCurDilgTime->iSetActvPos(&p);
  emit sigActvPosChanged(p);
  mPlaySound->Seek(p.BeginMs);
  uUpdateActvPosStts();
}

void WPlayCwModiDilgPlain::mDrawAudio_sigDisplayPlayDilg(SActvPos p, EnPlayDilgType t) {
  uCancelPause();
  if (m_nPlayStts == kPlayStts_Closed || m_nPlayStts == kPlayStts_OpenNoAudio) return;
  if (t == kPlayDilg_Whole) {
    if (p.Type == kActvPos_Dilg) {
      oCtrlPlay(p.BeginMs, p.EndMs);
    } else if (p.Type == kActvPos_MarkDilg || p.Type == kActvPos_MarkGap) {
      SActvPos q;
      mDilgPlainOper->jLocateByMs(p.BeginMs, &q);
      uMoveTo(q, kMoveAnnounce | kMovePlay);
    }
  } else if (t == kPlayDilg_LastSecond) {
    oCtrlPlay(std::max(p.EndMs - 1000, p.BeginMs), p.EndMs);
  } else if (t == kPlayDilg_WholeWave) {
    oCtrlPlay(p.BeginMs, p.EndMs);
  }
}

void WPlayCwModiDilgPlain::uRefreshAfterTimeChange(int from, int to) {
  if (m_ActivePos.Indx < from || m_ActivePos.Indx > to) return;
  if (mModiCurDilgTime->isVisible()) mModiCurDilgTime->iRefreshTimes();
  // Only the dialogue being played takes its new span.
  if (m_ActivePos.Type != kActvPos_Dilg || !m_pICwIfoDilg) return;
  m_ActivePos.BeginMs = m_pICwIfoDilg->iGetDilgBeginMs(m_ActivePos.Indx);
  m_ActivePos.EndMs = m_pICwIfoDilg->iGetDilgEndMs(m_ActivePos.Indx);
  mPlaySound->SetRange(m_ActivePos.BeginMs, m_ActivePos.EndMs);
}

void WPlayCwModiDilgPlain::mDrawAudio_sigDisplayTimeChanged(SActvPos p) {
  if (p.Type == kActvPos_MarkDilg || p.Type == kActvPos_MarkGap || p.Indx == -1) return;
  if (p.Type == kActvPos_Dilg) {
    uRefreshAfterTimeChange(p.Indx, p.Indx);
    emit sigTimeChanged(p.Indx, p.Indx);
  } else if (p.Type == kActvPos_Unused) {
    uRefreshAfterTimeChange(p.Indx, p.Indx + 1);
    emit sigTimeChanged(p.Indx, p.Indx + 1);
  }
}

void WPlayCwModiDilgPlain::mTimerPause_timeout() {
  setFocus(Qt::OtherFocusReason);
  if (UIMain::g_pPauseProgress) UIMain::g_pPauseProgress->StopPause();
  SActvPos p = uViewPos();
  if (p.Type == kActvPos_None || p.Type == kActvPos_Time) return;
  mDilgPlainOper->iSetActvPos(&p);
  uPlayFromRange();
}

bool WPlayCwModiDilgPlain::iKeyPressEvent(QKeyEvent* event) {
  const int code = int(event->key()) | int(event->modifiers());
  if (Hot(14, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsDilgPlain::kSeekBack);
  } else if (Hot(15, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsDilgPlain::kSeekFwd);
  } else if (Hot(18, code)) {
  } else if (Hot(5, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsDilgPlain::kSeekEnd);
  } else if (Hot(8, code)) {
    mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  } else if (Hot(11, code)) {
    mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kStop);
  } else if (Hot(9, code) || Hot(10, code)) {
    uCancelPause();
    oCtrlPause();
    uCancelPause();
  } else if (Hot(52, code)) {
    uBindNextText();
  } else if (Hot(53, code)) {
    uAddNewDilg();
  } else if (Hot(54, code)) {
    mBttnGroupCtrl_clicked(VBttnsDilgPlain::kCancel);
  } else {
    return false;
  }
  return true;
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
