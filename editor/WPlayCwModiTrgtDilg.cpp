/*
 * Plays and repeats spans of the dialogue mode and keeps the active position the same in the audio
 * page, the buttons, the time display and the batch window. Moves from the frame, the seek buttons
 * or a dialogue picked in the page pass through uMoveToActvPos, while edits pass through
 * uChangeActvPos, which plays nothing. Both stop running playback before they replace m_ActivePos.
 * Spans start in uStartSpan, which stores the bounds that mPlaySound_u_sigPlayEnded uses for
 * repeats. Changes of times alone take a third path, which re-reads the active dialogue and sends
 * sigTimeChanged.
 */
#include "editor/WPlayCwModiTrgtDilg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "cwdata/PosConvert.h"
#include "editor/FModiCurDilgTime.h"
#include "editor/ModiBttnLook.h"
#include "editor/ModiLog.h"
#include "editor/TPlaySoundModi.h"
#include "editor/VBatchTimeShift.h"
#include "editor/VBttnsTrgtDilg.h"
#include "options/IOption.h"
#include "playback/PlayBttnLook.h"
#include "shell/TMessageBox.h"
#include "views/CTrgtDilgOper.h"
#include "views/IWDrawAudioModi.h"

namespace NmPlayCwModi {
namespace NmDilg {

using namespace NmGlblDef;

namespace {

// An option that cannot be read counts as false.
bool OptTrue(const char* key) {
  bool v = false;
  return g_pOption && g_pOption->iGetBool(key, &v) == 0 && v;
}

bool Hot(int action, int code) { return NmAppBase::g_pHotKeys && NmAppBase::g_pHotKeys->IsHotKey(action, code); }

// An open file without audio counts as closed here, since there is nothing to play or select.
bool Closed(EnPlayStts s) { return s == kPlayStts_Closed || s == kPlayStts_OpenNoAudio; }

}  // namespace

// The button panel has no parent at first, so it can be shown apart from this widget; the
// destructor deletes it.
WPlayCwModiTrgtDilg::WPlayCwModiTrgtDilg(QWidget* parent, NmDrawAudio::IWDrawAudioModi* audio)
    : WPlayCwModiBase(parent), mBttnPanel(new QWidget(nullptr)), mTrgtDilgOper(new CTrgtDilgOper) {
  audio->setParent(this);
  mBttnsTrgtDilg = new VBttnsTrgtDilg(mBttnPanel);
  mBttnShowBatchAdjust = NmModi::NewModiBttn(mBttnPanel);
  NmPlayCw::SetPlayBttnLook(mBttnShowBatchAdjust, "ShGr", "modi_dilg_batch.png",
                            QCoreApplication::translate("TPlayOper", "Show Time Batch Adjusting Window "));
  mBttnShowBatchAdjust->setEnabled(true);
  QHBoxLayout* panel = new QHBoxLayout(mBttnPanel);
  panel->setSpacing(1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(mBttnsTrgtDilg);
  panel->addSpacing(20);
  panel->addWidget(mBttnShowBatchAdjust);
  panel->addStretch(1);
  mModiCurDilgTime = new FModiCurDilgTime(this);
  // Hidden and in no layout, yet it still receives each new position.
  mModiCurDilgTime->hide();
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
  layout->addSpacing(2);
  // Must be set before uUpdatePlayStts below, which disables the page through this pointer.
  mDrawAudio = audio;
  setMaximumHeight(400);

  connect(mBttnsTrgtDilg, &VBttnsTrgtDilg::sigPlayBttnClicked, this, &WPlayCwModiTrgtDilg::mBttnGroupPlayCtrl_clicked);
  connect(mBttnsTrgtDilg, &VBttnsTrgtDilg::sigSeekBttnClicked, this, &WPlayCwModiTrgtDilg::mBttnGroupSeekCtrl_clicked);
  connect(mBttnsTrgtDilg, &VBttnsTrgtDilg::sigCtrlBttnClicked, this, &WPlayCwModiTrgtDilg::mBttnGroupCtrl_clicked);
  connect(mBttnShowBatchAdjust, &QToolButton::clicked, this, &WPlayCwModiTrgtDilg::mBttnShowBatchAdjust_clicked);
  connect(audio, &NmDrawAudio::IWDrawAudioModi::sigDisplayActvPosChanged, this,
          &WPlayCwModiTrgtDilg::mDrawAudio_sigDisplayActvPosChanged);
  connect(audio, &NmDrawAudio::IWDrawAudioModi::sigDisplayTimeChanged, this,
          &WPlayCwModiTrgtDilg::mDrawAudio_sigDisplayTimeChanged);
  // Signals of the dialogue page itself, not of every audio page.
  if (audio->metaObject()->indexOfSignal("sigDisplayPlayDilg(NmGlblDef::SActvPos,NmGlblDef::EnPlayDilgType)") >= 0)
    connect(audio, SIGNAL(sigDisplayPlayDilg(NmGlblDef::SActvPos, NmGlblDef::EnPlayDilgType)), this,
            SLOT(mDrawAudio_sigDisplayPlayDilg(NmGlblDef::SActvPos, NmGlblDef::EnPlayDilgType)));
  // The connection is made by name because the signal is not reached through the interface's type.
  // Without the test, connect would fail with a warning for a page that lacks it.
  if (audio->metaObject()->indexOfSignal("sigDisplayNewDilgCanSet()") >= 0)
    connect(audio, SIGNAL(sigDisplayNewDilgCanSet()), this, SLOT(mDrawAudio_sigDisplayNewDilgCanSet()));
  // The base's end-of-span slot was connected first and runs first.
  connect(mPlaySound, &NmPlaySound::TPlaySoundModi::sigPlayEnded, this, &WPlayCwModiTrgtDilg::mPlaySound_u_sigPlayEnded);

  mBttnsTrgtDilg->iSetDilgOper(mTrgtDilgOper);
  // Equal states skip iSetPlayStts, but the closed branch still disables the page, the sound
  // control and the panel.
  m_nPlayStts = m_nPrevPlayStts = kPlayStts_Closed;
  uUpdatePlayStts();
}

WPlayCwModiTrgtDilg::~WPlayCwModiTrgtDilg() {
  delete mTrgtDilgOper;
  // Also deletes the button bar and the batch button, which are its children.
  delete mBttnPanel;
}

int WPlayCwModiTrgtDilg::uSetCwChild() {
  mModiCurDilgTime->iSetCw(m_pICwIfo);
  mBttnsTrgtDilg->iSetCw(m_pICwIfo);
  mTrgtDilgOper->iSetCw(m_pICwIfo);
  return 0;
}

int WPlayCwModiTrgtDilg::uOpenCwChild() { return mModiCurDilgTime->iOpenCw(); }

bool WPlayCwModiTrgtDilg::uBatchVisible() const { return mBatchTimeShift && mBatchTimeShift->isVisible(); }

// Widgets are disabled on each update in a closed state, but enabled just on the step from closed
// to stopped. Changes between stopped, playing and paused do not touch them.
int WPlayCwModiTrgtDilg::uUpdatePlayStts() {
  if (m_nPlayStts != m_nPrevPlayStts) mBttnsTrgtDilg->iSetPlayStts(m_nPlayStts);
  QWidget* widgets[] = {mDrawAudio, mPlaySound, mBttnPanel};
  if (Closed(m_nPlayStts)) {
    for (QWidget* w : widgets)
      if (w) w->setEnabled(false);
    // The batch window is a window of its own, so disabling the panel would not take it off the
    // screen.
    if (uBatchVisible()) mBatchTimeShift->hide();
    mBttnShowBatchAdjust->setDown(false);
  } else if (m_nPlayStts == kPlayStts_Stopped && Closed(m_nPrevPlayStts)) {
    for (QWidget* w : widgets)
      if (w) w->setEnabled(true);
  }
  mPlaySound->EnableVolumeCtrl(m_nPlayStts);
  return uUpdateActvPosStts();
}

int WPlayCwModiTrgtDilg::uUpdateActvPosStts() {
  if (Closed(m_nPlayStts)) return 0;
  mBttnsTrgtDilg->iUpdateActvPos(m_ActivePos.Type, m_ActivePos.Indx, m_ActivePos.BeginMs, m_ActivePos.EndMs);
  return 0;
}

void WPlayCwModiTrgtDilg::uStartSpan(int beginMs, int endMs) {
  m_nRepeatBeginMs = beginMs;
  m_nRepeatEndMs = endMs;
  // Counts the passes of this span. Repeats call oCtrlPlay directly instead of this method,
  // otherwise the count would start at 0 each time and never reach its limit.
  m_nRepeatCount = 0;
  oCtrlPlay(beginMs, endMs);
}

// A paused span is stopped as well, so it cannot be resumed after the position has moved on.
void WPlayCwModiTrgtDilg::uStopIfPlaying() {
  if (m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused) oCtrlStop();
}

// Takes over a position after an edit or on the frame's order, without playing it. The batch
// window is told even while hidden, because its dialogues may have changed. cwChanged is false
// when the frame itself set the position, so that it does not get its own change back as
// sigCwChanged.
void WPlayCwModiTrgtDilg::uChangeActvPos(bool cwChanged, const SActvPos& pos) {
  uStopIfPlaying();
  if (mDrawAudio) mDrawAudio->iSetDisplayActvPos(&pos);
  if (mBatchTimeShift) mBatchTimeShift->iCwChanged();
  m_ActivePos = pos;
  mModiCurDilgTime->iSetActvPos(&m_ActivePos);
  uUpdateActvPosStts();
  if (cwChanged) emit sigCwChanged(pos);
}

// Passes a new position to everyone but its source: source 2 skips the audio page and source 0
// skips the signal to the frame. A seek button, source 1, informs both. Playback starts after the
// receivers know the position.
void WPlayCwModiTrgtDilg::uMoveToActvPos(int source, const SActvPos& pos, bool play) {
  uStopIfPlaying();
  m_ActivePos = pos;
  mModiCurDilgTime->iSetActvPos(&m_ActivePos);
  // A hidden batch window is left out here; it gets the current index when it is shown again.
  if (uBatchVisible()) mBatchTimeShift->iSetActvIndx(pos.Indx);
  if (source != 2 && mDrawAudio) mDrawAudio->iSetActvPos(&pos);
  if (source != 0) emit sigActvPosChanged(pos);
  if (play) uStartSpan(pos.BeginMs, pos.EndMs);
  uUpdateActvPosStts();
}

int WPlayCwModiTrgtDilg::iSeekToActvPos(const SActvPos* pos, bool play) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg::iSeekToActvPos");
  if (pos) uMoveToActvPos(0, *pos, play);
  return 0;
}

int WPlayCwModiTrgtDilg::iSetActvPos(const SActvPos* pos) {
  if (pos) uChangeActvPos(false, *pos);
  return 0;
}

// Works from the page's selection, not from m_ActivePos. For a selection of 2000 to 5000 ms,
// kPlay500Before gives 1500 to 2000, kPlayFirst500 gives 2000 to 2500, and kPlayLast500 gives 4500
// to 5000. kPlay2End starts at 5000 and passes -1 in place of an end. With no page the type stays
// kActvPos_None and nothing plays.
bool WPlayCwModiTrgtDilg::uSelSpan(int id, int* b, int* e) {
  SActvPos sel{0, -1, -1, -1};
  if (mDrawAudio) mDrawAudio->jGetActvPos(&sel);
  if (sel.Type == kActvPos_None) return false;
  const int B = sel.BeginMs, E = sel.EndMs;
  switch (id) {
    case VBttnsTrgtDilg::kPlay: *b = B, *e = E; break;
    case VBttnsTrgtDilg::kPlay500Before: *b = B - 500, *e = B; break;
    case VBttnsTrgtDilg::kPlay500After: *b = E, *e = E + 500; break;
    case VBttnsTrgtDilg::kPlayFirst500: *b = B, *e = B + 500; break;
    case VBttnsTrgtDilg::kPlayLast500: *b = E - 500, *e = E; break;
    case VBttnsTrgtDilg::kPlay2End: *b = E, *e = -1; break;
    default: return false;
  }
  return true;
}

void WPlayCwModiTrgtDilg::mBttnGroupPlayCtrl_clicked(int id) {
  setFocus(Qt::OtherFocusReason);
  // Pause and stop come first because they must work without a selection.
  if (id == VBttnsTrgtDilg::kPause) {
    oCtrlPause();
    return;
  }
  if (id == VBttnsTrgtDilg::kStop) {
    oCtrlStop();
    return;
  }
  int b = 0, e = 0;
  if (uSelSpan(id, &b, &e)) uStartSpan(b, e);
}

void WPlayCwModiTrgtDilg::mBttnGroupSeekCtrl_clicked(int aBttn) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg::mBttnGroupSeekCtrl_clicked");
  setFocus(Qt::OtherFocusReason);
  if (!m_pICwIfoDilg || Closed(m_nPlayStts)) return;
  const int n = m_pICwIfoDilg->iGetDilgCount();
  int k = -1;
  switch (aBttn) {
    case VBttnsTrgtDilg::kSeekBegin: k = 0; break;
    case VBttnsTrgtDilg::kSeekEnd: k = n - 1; break;
    // Outside a dialogue the index is taken as it stands: previous is the index, next index + 1.
    case VBttnsTrgtDilg::kSeekPrev: k = m_ActivePos.Type == kActvPos_Dilg ? m_ActivePos.Indx - 1 : m_ActivePos.Indx; break;
    case VBttnsTrgtDilg::kSeekNext: k = m_ActivePos.Indx + 1; break;
    default: return;
  }
  // Reached by previous on dialogue 0, and by kSeekEnd in an empty list, where n - 1 is -1.
  if (k < 0) return;
  SActvPos p;
  // On a failed conversion the old position stays and running playback goes on.
  if (DilgToActvPos(k, m_pICwIfo, &p) != 0) return;
  uMoveToActvPos(1, p, true);
}

void WPlayCwModiTrgtDilg::mBttnGroupCtrl_clicked(int id) {
  // Adding needs a selected free span rather than an active dialogue, so it must come before the
  // test below.
  if (id == VBttnsTrgtDilg::kAdd) {
    mBttnAddSel_clicked();
    return;
  }
  if (m_ActivePos.Type != kActvPos_Dilg || !m_pICwIfoDilg || Closed(m_nPlayStts)) return;
  const int i = m_ActivePos.Indx;
  // Taken before the edit, since index i may name another dialogue afterwards. MsToDilgActvPos
  // then finds the position at this time in the changed list.
  const int m = MiddleMs(m_pICwIfoDilg->iGetDilgBeginMs(i), m_pICwIfoDilg->iGetDilgEndMs(i));
  switch (id) {
    case VBttnsTrgtDilg::kDel: mTrgtDilgOper->iDelDilg(i); break;
    case VBttnsTrgtDilg::kSplit: mTrgtDilgOper->iSplit(i); break;
    case VBttnsTrgtDilg::kMergePrev: mTrgtDilgOper->iMergePrev(i); break;
    case VBttnsTrgtDilg::kMergeNext: mTrgtDilgOper->iMergeNext(i); break;
    // An unknown button leaves here, so it neither stops playback nor reports a change.
    default: return;
  }
  SActvPos p = m_ActivePos;
  MsToDilgActvPos(m, m_pICwIfo, &p, -1);
  uChangeActvPos(true, p);
}

// Turns the page's kActvPos_Insert selection into a dialogue. The button, the automatic option and
// the accepted question all end here.
void WPlayCwModiTrgtDilg::mBttnAddSel_clicked() {
  setFocus(Qt::OtherFocusReason);
  uStopIfPlaying();
  // Without audio the page offers nothing to add.
  if (Closed(m_nPlayStts)) return;
  SActvPos sel{0, -1, -1, -1};
  if (mDrawAudio) mDrawAudio->jGetActvPos(&sel);
  if (sel.Type != kActvPos_Insert || !m_pICwIfoDilg || !m_pICwIfoModi) return;
  const int m = MiddleMs(sel.BeginMs, sel.EndMs);
  SDilgPosByMs at;
  // Gives Kind a definite value in case the lookup does not fill it.
  at.Kind = 4;
  m_pICwIfoDilg->iGetDilgPosByMs(m, &at, sel.Indx);
  int i = -1;
  // Picks the index for the new dialogue from where the middle of the span lies. With 10
  // dialogues, a span behind the last gets 10, one in the gap after dialogue 3 gets 4, and one
  // whose middle falls in dialogue 3 gets 3.
  switch (at.Kind) {
    case SDilgPosByMs::kBeforeFirst: i = 0; break;
    case SDilgPosByMs::kAfterLast: i = m_pICwIfoDilg->iGetDilgCount(); break;
    case SDilgPosByMs::kInDilg: i = at.Indx; break;
    case SDilgPosByMs::kAfterDilg: i = at.Indx + 1; break;
    default: return;
  }
  // The cases that give up have returned by now, so begin and end stay paired.
  m_pICwIfoModi->iBeginCommand();
  m_pICwIfoModi->iInsDilg(i, sel.BeginMs, sel.EndMs, nullptr);
  m_pICwIfoModi->iEndCommand();
  SActvPos p = sel;
  // The selection was free space; the lookup by time turns it into the position that now holds the
  // new dialogue.
  MsToDilgActvPos(m, m_pICwIfo, &p, -1);
  uChangeActvPos(true, p);
}

// ModiTrgt/Add_Auto wins and adds without a question. Otherwise ModiTrgt/Pop_Window_Add must be on
// for the question to appear, and a return of 1 from aSetOptionKey adds at once without showing
// the box.
void WPlayCwModiTrgtDilg::mDrawAudio_sigDisplayNewDilgCanSet() {
  if (OptTrue("ModiTrgt/Add_Auto")) {
    mBttnAddSel_clicked();
    return;
  }
  if (!OptTrue("ModiTrgt/Pop_Window_Add")) return;
  UIBase::TMessageBox box(this);
  if (box.aSetOptionKey("ModiTrgt/Pop_Window_Add") == 1) {
    mBttnAddSel_clicked();
    return;
  }
  box.aSetText(QCoreApplication::translate("QtAppBase", "Add new dialogue?"));
  if (NmPrompt::ExecDialog(&box) == QDialog::Accepted) mBttnAddSel_clicked();
}

// Decides whether the span that just ended plays again. The count includes the first pass: with
// Repeat_Count 3, the ends that count 1 and 2 start it again and the third does not, so it is
// heard three times. Repeat_Contin is tested first and ignores the limit. A limit that is
// unreadable, 0 or negative means no repeat.
void WPlayCwModiTrgtDilg::mPlaySound_u_sigPlayEnded() {
  ++m_nRepeatCount;
  if (OptTrue("ModiTrgt/Repeat_Contin")) {
    oCtrlPlay(m_nRepeatBeginMs, m_nRepeatEndMs);
    return;
  }
  int n = 0;
  if (g_pOption && g_pOption->iGetInt("ModiTrgt/Repeat_Count", &n) == 0 && n > 0 && m_nRepeatCount < n)
    oCtrlPlay(m_nRepeatBeginMs, m_nRepeatEndMs);
}

void WPlayCwModiTrgtDilg::mDrawAudio_sigDisplayPlayDilg(SActvPos p, EnPlayDilgType t) {
  if (Closed(m_nPlayStts)) return;
  if (t == kPlayDilg_Whole || t == kPlayDilg_WholeWave) {
    uStartSpan(p.BeginMs, p.EndMs);
  } else if (t == kPlayDilg_LastSecond) {
    // For 2000 to 5000 ms this starts at 4000; for 4500 to 5000 the begin wins, so playback never
    // starts ahead of the dialogue. A begin of -1 counts as unknown, and repeats then keep this
    // start.
    const int s = std::max(p.EndMs - 1000, p.BeginMs);
    uStartSpan(s, p.EndMs);
    // Later passes play the whole dialogue.
    m_nRepeatBeginMs = p.BeginMs == -1 ? s : p.BeginMs;
  }
}

void WPlayCwModiTrgtDilg::mDrawAudio_sigDisplayActvPosChanged(SActvPos p) {
  // These types are not dialogues to be heard: the position is taken over and announced, but
  // nothing plays. The page is not told, since the change came from it.
  if (p.Type == kActvPos_None || p.Type == kActvPos_Time || p.Type == kActvPos_Insert) {
    uStopIfPlaying();
    m_ActivePos = p;
    mModiCurDilgTime->iSetActvPos(&m_ActivePos);
    if (uBatchVisible()) mBatchTimeShift->iSetActvIndx(p.Indx);
    emit sigActvPosChanged(p);
    uUpdateActvPosStts();
    return;
  }
  uMoveToActvPos(2, p, true);
}

// Does nothing unless the active dialogue lies in the range, both ends included. The times are
// read afresh from the file data, and SetRange hands the new bounds to the sound control.
void WPlayCwModiTrgtDilg::uReReadActvTimes(int from, int to) {
  if (m_ActivePos.Indx < from || m_ActivePos.Indx > to || !m_pICwIfoDilg) return;
  m_ActivePos.BeginMs = m_pICwIfoDilg->iGetDilgBeginMs(m_ActivePos.Indx);
  m_ActivePos.EndMs = m_pICwIfoDilg->iGetDilgEndMs(m_ActivePos.Indx);
  mPlaySound->SetRange(m_ActivePos.BeginMs, m_ActivePos.EndMs);
  mModiCurDilgTime->iRefreshTimes();
}

void WPlayCwModiTrgtDilg::uDilgTimeChanged(int from, int to) {
  if (uBatchVisible()) mBatchTimeShift->iRangeTimeChanged(from, to);
  uReReadActvTimes(from, to);
}

// Handles a border moved in the page. A dialogue reports itself alone; a kActvPos_Unused position
// with index 3 reports dialogues 3 to 4, the neighbours on both sides of the gap. An insert
// selection belongs to no dialogue yet, so it has no times to report.
void WPlayCwModiTrgtDilg::mDrawAudio_sigDisplayTimeChanged(SActvPos p) {
  if (p.Type == kActvPos_Insert || p.Indx == -1) return;
  if (p.Type == kActvPos_Dilg) {
    uDilgTimeChanged(p.Indx, p.Indx);
    emit sigTimeChanged(p.Indx, p.Indx);
  } else if (p.Type == kActvPos_Unused) {
    uDilgTimeChanged(p.Indx, p.Indx + 1);
    emit sigTimeChanged(p.Indx, p.Indx + 1);
  }
}

void WPlayCwModiTrgtDilg::mBttnShowBatchAdjust_clicked() {
  // Built on the first click and kept afterwards, so the signals are connected once and the place
  // below the button is computed once. As a child of this widget it is deleted with it.
  if (!mBatchTimeShift) {
    mBatchTimeShift = new VBatchTimeShift(this, Qt::Tool);
    mBatchTimeShift->iSetCw(m_pICwIfo, m_ActivePos.Indx);
    mBatchTimeShift->move(
        mapToGlobal(QPoint(mBttnShowBatchAdjust->x(), mBttnShowBatchAdjust->y() + mBttnPanel->height())));
    connect(mBatchTimeShift, &VBatchTimeShift::sigRangeTimeChanged, this,
            &WPlayCwModiTrgtDilg::mBatchTimeShift_sigRangeTimeChanged);
    connect(mBatchTimeShift, &VBatchTimeShift::sigClosed, this, &WPlayCwModiTrgtDilg::mBatchTimeShift_finished);
  }
  // A window just built is still hidden, so the first click also takes this branch and shows it.
  if (mBatchTimeShift->isHidden()) {
    mBatchTimeShift->iSetActvIndx(m_ActivePos.Indx);
    mBatchTimeShift->show();
    mBttnShowBatchAdjust->setDown(true);
  } else {
    mBatchTimeShift->hide();
    mBttnShowBatchAdjust->setDown(false);
  }
}

// Raises the button when the window is closed from its own side and not by a click on the button.
void WPlayCwModiTrgtDilg::mBatchTimeShift_finished() { mBttnShowBatchAdjust->setDown(false); }

// The reverse of uDilgTimeChanged: the change comes from the batch window, so the page is
// refreshed and the window is not told again.
void WPlayCwModiTrgtDilg::mBatchTimeShift_sigRangeTimeChanged(int a_RangeFrom, int a_RangeTo) {
  if (mDrawAudio) mDrawAudio->iRefreshActvPos(nullptr);
  uReReadActvTimes(a_RangeFrom, a_RangeTo);
  emit sigTimeChanged(a_RangeFrom, a_RangeTo);
}

// Returns true when the key was used up. The tests run in order, so if two actions share a key,
// the earlier one wins. Action 18 has an empty branch: it is used up with no effect.
bool WPlayCwModiTrgtDilg::iKeyPressEvent(QKeyEvent* event) {
  const int code = int(event->key()) | int(event->modifiers());
  static const struct {
    int action;
    int play;
  } kPlayKeys[] = {{8, VBttnsTrgtDilg::kPlay},          {34, VBttnsTrgtDilg::kPlay500Before},
                   {35, VBttnsTrgtDilg::kPlayFirst500}, {36, VBttnsTrgtDilg::kPlayLast500},
                   {37, VBttnsTrgtDilg::kPlay500After}, {38, VBttnsTrgtDilg::kPlay2End}};
  if (Hot(14, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekPrev);
  } else if (Hot(15, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekNext);
  } else if (Hot(18, code)) {
  } else if (Hot(4, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekBegin);
  } else if (Hot(5, code)) {
    mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekEnd);
  } else if (Hot(8, code)) {
    mBttnGroupPlayCtrl_clicked(VBttnsTrgtDilg::kPlay);
  } else if (Hot(11, code)) {
    setFocus(Qt::OtherFocusReason);
    oCtrlStop();
  } else if (Hot(9, code) || Hot(10, code)) {
    oCtrlPause();
  } else {
    for (const auto& k : kPlayKeys) {
      // Action 8 was already tested in the chain above, so the table entry is passed over.
      if (k.action != 8 && Hot(k.action, code)) {
        mBttnGroupPlayCtrl_clicked(k.play);
        return true;
      }
    }
    // Used up without an action, so the caller does not see them as unhandled.
    if (Hot(16, code) || Hot(17, code)) return true;
    return false;
  }
  return true;
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
