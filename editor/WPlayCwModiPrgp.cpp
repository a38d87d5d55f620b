#include "editor/WPlayCwModiPrgp.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "cwdata/PosConvert.h"
#include "editor/FModiPrgpInfo.h"
#include "editor/FPlayMtrlModiPrgpAutoPrgp.h"
#include "editor/ModiLog.h"
#include "editor/TPlaySoundModi.h"
#include "editor/VBttnsModiPrgp.h"
#include "views/IWDrawAudioModi.h"

namespace NmPlayCwModi {
namespace NmChpt {

using namespace NmGlblDef;

namespace {

bool Hot(int action, int code) { return NmAppBase::g_pHotKeys && NmAppBase::g_pHotKeys->IsHotKey(action, code); }

bool Closed(EnPlayStts s) { return s == kPlayStts_Closed || s == kPlayStts_OpenNoAudio; }

}  // namespace

WPlayCwModiPrgp::WPlayCwModiPrgp(QWidget* parent, NmDrawAudio::IWDrawAudioModi* audio)
    : WPlayCwModiBase(parent), mBttnPanel(new QWidget(nullptr)) {
  audio->setParent(this);
  mPrgpBttns = new VBttnsModiPrgp(this);
  mModiPrgpInfo = new FModiPrgpInfo(this);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(3, 0, 3, 0);
  QHBoxLayout* top = new QHBoxLayout;
  top->setSpacing(1);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(audio);
  top->addSpacing(10);
  top->addWidget(mPlaySound);
  layout->addLayout(top, 1);
  layout->addWidget(mModiPrgpInfo, 1);
  layout->addSpacing(2);
  QHBoxLayout* panel = new QHBoxLayout(mBttnPanel);
  panel->setSpacing(1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(mPrgpBttns);
  panel->addSpacing(20);
  panel->addStretch(1);
  mDrawAudio = audio;
  // What the waveform and the paragraph panel need, and no more: the frame must fit a low window.
  setMinimumHeight(std::max(minimumHeight(), layout->minimumSize().height()));
  setMaximumHeight(600);

  connect(mPrgpBttns, &VBttnsModiPrgp::sigBttnClicked, this, &WPlayCwModiPrgp::mPrgpBttns_sigBttnClicked);
  connect(audio, &NmDrawAudio::IWDrawAudioModi::sigDisplayActvPosChanged, this,
          &WPlayCwModiPrgp::mAudioDisplay_sigDisplayActvPosChanged);
  connect(audio, &NmDrawAudio::IWDrawAudioModi::sigDisplayTimeChanged, this,
          &WPlayCwModiPrgp::mAudioDisplay_sigDisplayTimeChanged);
  connect(mModiPrgpInfo, &FModiPrgpInfo::sigPrgpPosChanged, this, &WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpPosChanged);
  connect(mModiPrgpInfo, &FModiPrgpInfo::sigPrgpInfoChanged, this, &WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpInfoChanged);
  connect(mModiPrgpInfo, &FModiPrgpInfo::sigPrgpDlmtTimeChanged, this,
          &WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpDlmtTimeChanged);
  m_nPlayStts = m_nPrevPlayStts = kPlayStts_Closed;
  uUpdatePlayStts();
}

WPlayCwModiPrgp::~WPlayCwModiPrgp() { delete mBttnPanel; }

int WPlayCwModiPrgp::uSetCwChild() {
  m_pICwIfoPrgp = m_pICwIfo ? m_pICwIfo->getIntfPrgp() : nullptr;
  mModiPrgpInfo->iSetCw(m_pICwIfo);
  mPrgpBttns->iSetCw(m_pICwIfo);
  return 0;
}

int WPlayCwModiPrgp::uOpenCwChild() { return mModiPrgpInfo->iOpenCw(); }

int WPlayCwModiPrgp::uCloseCwChild() { return mModiPrgpInfo->iCloseCw(); }

int WPlayCwModiPrgp::uUpdatePlayStts() {
  if (m_nPlayStts != m_nPrevPlayStts) mPrgpBttns->iSetPlayStts(m_nPlayStts);
  QWidget* widgets[] = {mDrawAudio, mPlaySound, mBttnPanel, mModiPrgpInfo};
  if (Closed(m_nPlayStts)) {
    for (QWidget* w : widgets)
      if (w) w->setEnabled(false);
  } else if (m_nPlayStts == kPlayStts_Stopped && Closed(m_nPrevPlayStts)) {
    for (QWidget* w : widgets)
      if (w) w->setEnabled(true);
  }
  mPlaySound->EnableVolumeCtrl(m_nPlayStts);
  return uUpdateActvPosStts();
}

int WPlayCwModiPrgp::uUpdateActvPosStts() {
  if (Closed(m_nPlayStts)) return 0;
  mPrgpBttns->iUpdateActvPos(m_ActivePos);
  return 0;
}

void WPlayCwModiPrgp::uStopUnlessStopped() {
  if (m_nPlayStts != kPlayStts_Stopped) oCtrlStop();
}

int WPlayCwModiPrgp::uImpSeekTo(int how, const SActvPos* pos, bool playAround) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmChpt::WPlayCwModiPrgp::uImpSeekTo");
  if (!pos) return -1;
  uStopUnlessStopped();
  m_ActivePos = *pos;
  if (m_ActivePos.Type == kActvPos_Dlmt && m_pICwIfoPrgp) {
    int ms = m_ActivePos.BeginMs;
    if (m_pICwIfoPrgp->iGetPrgpEndMs(m_ActivePos.Indx, &ms) == 0) m_ActivePos.BeginMs = ms;
  }
  if (how != 3) mModiPrgpInfo->iSelectActvPos(&m_ActivePos);
  if (how != 2 && mDrawAudio) mDrawAudio->iSetActvPos(&m_ActivePos);
  if (how != 0) emit sigActvPosChanged(m_ActivePos);
  if (playAround) oCtrlPlay(m_ActivePos.BeginMs - 2000, m_ActivePos.BeginMs + 2000);
  uUpdateActvPosStts();
  return 0;
}

int WPlayCwModiPrgp::iSeekToActvPos(const SActvPos* pos, bool play) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmChpt::WPlayCwModiPrgp::iSeekToActvPos");
  return uImpSeekTo(0, pos, play);
}

int WPlayCwModiPrgp::iSetActvPos(const SActvPos* pos) {
  if (!pos) return -1;
  uStopUnlessStopped();
  mModiPrgpInfo->iRefreshList(pos);
  if (mDrawAudio) mDrawAudio->iSetDisplayActvPos(pos);
  m_ActivePos = *pos;
  uUpdateActvPosStts();
  return 0;
}

void WPlayCwModiPrgp::uTakeChangedPos(int ms) {
  SActvPos p{kActvPos_None, -1, -1, -1};
  if (m_pICwIfo) MsToDlmtActvPos(ms, m_pICwIfo, &p);
  uStopUnlessStopped();
  mModiPrgpInfo->iRefreshList(&p);
  emit sigCwChanged(p);
  if (mDrawAudio) mDrawAudio->iSetDisplayActvPos(&p);
  m_ActivePos = p;
  uUpdateActvPosStts();
}

void WPlayCwModiPrgp::mPrgpBttns_sigBttnClicked(int id) {
  // Without audio neither seeking nor editing.
  if (Closed(m_nPlayStts)) return;
  switch (id) {
    case VBttnsModiPrgp::kPlay2s:
    case VBttnsModiPrgp::kPlay5s:
    case VBttnsModiPrgp::kPlay10s:
    case VBttnsModiPrgp::kPlay2End: mBttnGroupPlayCtrl_clicked(id); break;
    case VBttnsModiPrgp::kPause: oCtrlPause(); break;
    case VBttnsModiPrgp::kStop:
      setFocus(Qt::OtherFocusReason);
      oCtrlStop();
      break;
    case VBttnsModiPrgp::kFirst:
    case VBttnsModiPrgp::kLast:
    case VBttnsModiPrgp::kPrev:
    case VBttnsModiPrgp::kNext: mBttnGroupSeekCtrl_clicked(id); break;
    case VBttnsModiPrgp::kAutoPrgp: mBttnAutoPrgp_clicked(); break;
    case VBttnsModiPrgp::kAdd: mBttnAddSel_clicked(); break;
    case VBttnsModiPrgp::kDel: mBttnDelSel_clicked(); break;
    default: break;
  }
}

void WPlayCwModiPrgp::mBttnGroupPlayCtrl_clicked(int id) {
  setFocus(Qt::OtherFocusReason);
  SActvPos p{0, -1, -1, -1};
  if (!mDrawAudio || mDrawAudio->jGetActvPos(&p) != 0 || p.Type == kActvPos_None || id < 0 || id >= 4) return;
  static const int kAround[] = {2000, 5000, 10000};
  const int B = p.BeginMs;
  int b = B, e = -1;
  if (id < 3) {
    b = B - kAround[id];
    e = B + kAround[id];
  }
  oCtrlPlay(std::max(b, 0), e);
}

void WPlayCwModiPrgp::mBttnGroupSeekCtrl_clicked(int aBttn) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmChpt::WPlayCwModiPrgp::mBttnGroupSeekCtrl_clicked");
  setFocus(Qt::OtherFocusReason);
  const int n = m_pICwIfoPrgp ? m_pICwIfoPrgp->iGetPrgpCount() : 0;
  if (n < 2) return;
  int k = 0;
  switch (aBttn) {
    case VBttnsModiPrgp::kFirst: k = 0; break;
    case VBttnsModiPrgp::kLast: k = n - 2; break;
    case VBttnsModiPrgp::kPrev: k = std::max(m_ActivePos.Indx - 1, 0); break;
    case VBttnsModiPrgp::kNext: k = std::min(m_ActivePos.Indx + 1, n - 2); break;
    default: return;
  }
  int ms = 0;
  m_pICwIfoPrgp->iGetPrgpEndMs(k, &ms);
  const SActvPos p{kActvPos_Dlmt, k, ms, -1};
  uImpSeekTo(1, &p, true);
}

void WPlayCwModiPrgp::mBttnAutoPrgp_clicked() {
  setFocus(Qt::OtherFocusReason);
  uStopUnlessStopped();
  if (!m_pICwIfo || !m_pICwIfoPrgp || !m_pICwIfoModi) return;
  if (m_pICwIfoPrgp->iGetPrgpCount() >= 2) {
    const QMessageBox::StandardButton answer = NmPrompt::ShowBox(
        this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Warning"),
        QCoreApplication::translate("WPlayCwModiPrgp",
                                    "Paragraph information exists.\n Do you really want to make new paragraphs?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::No) return;
  }
  FPlayMtrlModiPrgpAutoPrgp* dlg = new FPlayMtrlModiPrgpAutoPrgp(this);
  dlg->iSetCw(m_pICwIfo);
  const int result = NmPrompt::ExecDialog(dlg);
  if (result == QDialog::Accepted) {
    m_pICwIfoModi->iBeginCommand();
    m_pICwIfoModi->iMergePrgp(0, m_pICwIfoPrgp->iGetPrgpCount() - 1);
    // A time the dialog gives twice is one delimiter, not an empty paragraph.
    std::set<int> inserted;
    for (int i = 0; i < dlg->jGetPrgpDlmtCount(); ++i) {
      int ms = 0;
      dlg->iGetPrgpDlmt(i, &ms);
      if (inserted.insert(ms).second) m_pICwIfoModi->iInsertPrgp(ms);
    }
    m_pICwIfoModi->iEndCommand();
  }
  delete dlg;
  if (result != QDialog::Accepted) return;
  uTakeChangedPos(m_ActivePos.BeginMs);
}

void WPlayCwModiPrgp::mBttnAddSel_clicked() {
  setFocus(Qt::OtherFocusReason);
  SActvPos p{0, -1, -1, -1};
  if (!mDrawAudio || mDrawAudio->jGetActvPos(&p) != 0 || p.Type != kActvPos_InPrgp || p.BeginMs == -1) return;
  if (!m_pICwIfoModi) return;
  m_pICwIfoModi->iBeginCommand();
  const int r = m_pICwIfoModi->iInsertPrgp(p.BeginMs);
  m_pICwIfoModi->iEndCommand();
  // A refused delimiter (at another's time) changes nothing.
  if (r != 0) return;
  uTakeChangedPos(p.BeginMs);
}

void WPlayCwModiPrgp::mBttnDelSel_clicked() {
  setFocus(Qt::OtherFocusReason);
  if (m_ActivePos.Type != kActvPos_Dlmt || !m_pICwIfoPrgp || !m_pICwIfoModi) return;
  int ms = m_ActivePos.BeginMs;
  m_pICwIfoPrgp->iGetPrgpEndMs(m_ActivePos.Indx, &ms);
  m_pICwIfoModi->iMergePrgp(m_ActivePos.Indx, m_ActivePos.Indx + 1);
  uTakeChangedPos(ms);
}

void WPlayCwModiPrgp::mAudioDisplay_sigDisplayActvPosChanged(SActvPos p) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmChpt::WPlayCwModiPrgp::mAudioDisplay_sigDisplayActvPosChanged");
  uImpSeekTo(2, &p, true);
}

void WPlayCwModiPrgp::mAudioDisplay_sigDisplayTimeChanged(SActvPos p) {
  if (p.Type == kActvPos_None) return;
  if (p.Type == kActvPos_Dlmt) mModiPrgpInfo->iUpdateDlmtTime(p.Indx);
  emit sigDlmtTimeChanged(p);
}

void WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpPosChanged(SActvPos p) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmChpt::WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpPosChanged");
  uImpSeekTo(3, &p, true);
}

void WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpInfoChanged() { uTakeChangedPos(m_ActivePos.BeginMs); }

void WPlayCwModiPrgp::mModiPrgpInfo_sigPrgpDlmtTimeChanged(int i) {
  const SActvPos p{kActvPos_Dlmt, i, -1, -1};
  if (mDrawAudio) mDrawAudio->iRefreshActvPos(&p);
  emit sigDlmtTimeChanged(p);
}

bool WPlayCwModiPrgp::iKeyPressEvent(QKeyEvent* event) {
  const int code = int(event->key()) | int(event->modifiers());
  static const struct {
    int action;
    int bttn;
  } kKeys[] = {{45, VBttnsModiPrgp::kFirst},   {46, VBttnsModiPrgp::kLast},    {47, VBttnsModiPrgp::kPrev},
               {48, VBttnsModiPrgp::kNext},    {49, VBttnsModiPrgp::kPlay2s},  {50, VBttnsModiPrgp::kPlay5s},
               {51, VBttnsModiPrgp::kPlay10s}, {8, VBttnsModiPrgp::kPlay2End}, {11, VBttnsModiPrgp::kStop},
               {9, VBttnsModiPrgp::kPause},    {10, VBttnsModiPrgp::kPause}};
  for (const auto& k : kKeys) {
    if (Hot(k.action, code)) {
      mPrgpBttns_sigBttnClicked(k.bttn);
      return true;
    }
  }
  return false;
}

}  // namespace NmChpt
}  // namespace NmPlayCwModi
