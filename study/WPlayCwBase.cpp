/*
 * Holds what the players share: the courseware's interfaces, the play state, the sound object and
 * the running learning period. A sound object is initialised by oActivate, opened by oOpenAudio
 * and then controlled by stop, pause and resume, which check the play state first. State changes
 * go through uSetStts, which also ends the learning period once the player is neither playing nor
 * paused.
 */
#include "study/WPlayCwBase.h"

#include <QFrame>
#include <ctime>

#include "AppCwIfo.h"
#include "options/IOption.h"
#include "playback/IPlaySoundV2.h"
#include "shell/CwPlace.h"
#include "study/StudyLog.h"
#include "study/VPlayBttnBase.h"

namespace NmPlayCw {

WPlayCwBase::WPlayCwBase(QWidget* parent) : QWidget(parent), m_pSideFrame(new QFrame(this)) {
  setMaximumHeight(400);
}

WPlayCwBase::~WPlayCwBase() = default;

int WPlayCwBase::vSetSetting(NmSetting::ISetting*) { return 0; }

// Setting the same courseware again keeps a running period; null clears all the cached interfaces.
void WPlayCwBase::uSetCw(NiCwIfo::ICwIfo* cw) {
  // A period belongs to the courseware it was begun on.
  if (cw != m_pICw) m_bLrnRunning = false;
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pIPrgp = cw ? cw->getIntfPrgp() : nullptr;
  m_pIPriv = cw ? cw->getIntfPriv() : nullptr;
}

bool WPlayCwBase::uLoaded() const { return m_pICw && m_pICw->iGetIsLoaded(); }

namespace {

std::function<int()>& LrnClock() {
  // Created at first use and empty until SetLrnClock fills it, so it does not depend on the order
  // in which static objects are built.
  static std::function<int()> clock;
  return clock;
}

// Seconds from the set clock, or from the system time when none is set; setting an empty function
// brings the system time back.
int NowS() { return LrnClock() ? LrnClock()() : static_cast<int>(std::time(nullptr)); }

}  // namespace

void WPlayCwBase::SetLrnClock(std::function<int()> clock) { LrnClock() = std::move(clock); }

void WPlayCwBase::uSetStts(int state) {
  // Whatever stops or closes the player ends the running period there, so that none is resumed
  // after the player stood still.
  if (state != kPlayStts_Playing && state != kPlayStts_Paused) uEndLrn();
  m_nPlayStts = state;
}

void WPlayCwBase::uBeginLrn() {
  if (m_bLrnRunning || !m_pIPriv) return;
  // The flag is set only when iBeginLrn returns 0, so after a failure the next call tries again,
  // while a call during a running period does nothing.
  m_bLrnRunning = m_pIPriv->iBeginLrn(m_nLrnModeKind, NowS()) == 0;
}

void WPlayCwBase::uEndLrn() {
  if (!m_bLrnRunning) return;
  // Cleared before the period is closed, so a further call cannot end it twice.
  m_bLrnRunning = false;
  if (m_pIPriv) m_pIPriv->iEndLrn(m_nLrnModeKind, NowS());
}

QString WPlayCwBase::uCwEndedOption() {
  const char* text = nullptr;
  // Missing options, a failed read and a null text all give a null QString.
  if (!g_pOption || g_pOption->iGetText("Study/Cw Ended", &text) != 0 || !text) return QString();
  return QString::fromUtf8(text);
}

int WPlayCwBase::uUpdateToFiles(const char* func) {
  const int rc = NiCwIfo::SaveLearningAside(m_pICw, this);
  // Not every failure is logged, but the code is returned in each case.
  if (NiCwIfo::LearningSaveFailureToTell(rc, m_pICw)) STUDY_LOG(NmDbg::kDbgLvl_Err, func, "Courseware not saved: 0x%08x\n", static_cast<unsigned>(rc));
  return rc;
}

int WPlayCwBase::oActivate() {
  STUDY_LOG(NmDbg::kDbgLvl_Dbg, __PRETTY_FUNCTION__, "PlaySound->Initialize()\n");
  if (m_pIPlaySoundBase) m_pIPlaySoundBase->iInitialize();
  return 0;
}

int WPlayCwBase::oDeActivate() {
  if (m_pIPlaySoundBase) m_pIPlaySoundBase->iTerminate();
  return 0;
}

int WPlayCwBase::oOpenAudio() {
  const wchar_t* path = nullptr;
  bool ok = m_pICw && m_pICw->iGetAudioFile(&path) && path && m_pIPlaySoundBase;
  if (ok) ok = m_pIPlaySoundBase->iOpen(path) == 0;
  // Without usable audio the courseware stays open in kPlayStts_OpenNoAudio. The controls are
  // still refreshed and the count is still set; only the result -1 tells the caller.
  uSetStts(ok ? kPlayStts_Stopped : kPlayStts_OpenNoAudio);
  vRefreshCtrlStts();
  if (m_pPlayBttnBase) m_pPlayBttnBase->iSetPrgpCount(m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0);
  return ok ? 0 : -1;
}

int WPlayCwBase::oCtrlStopPlaying() {
  if (!uLoaded()) return -1;
  if (m_nPlayStts != kPlayStts_Playing && m_nPlayStts != kPlayStts_Paused) {
    // Refreshed even though the stop is refused, so that the controls show the real state again.
    vRefreshCtrlStts();
    return -1;
  }
  m_pIPlaySoundBase->iStop();
  // uSetStts would end the period too; after this call it finds the flag cleared and does nothing
  // more.
  uEndLrn();
  uSetStts(kPlayStts_Stopped);
  vRefreshCtrlStts();
  return 0;
}

int WPlayCwBase::oCtrlPauseResume() {
  if (m_nPlayStts == kPlayStts_Playing) {
    m_pIPlaySoundBase->iPause();
    // Pausing keeps the learning period running, since uSetStts ends it only for states other than
    // playing and paused.
    uSetStts(kPlayStts_Paused);
    vRefreshCtrlStts();
    return 0;
  }
  // From any state but playing this is a resume, which gives -1 unless the player is paused.
  return oCtrlResume();
}

int WPlayCwBase::oCtrlResume() {
  if (m_nPlayStts != kPlayStts_Paused) return -1;
  m_pIPlaySoundBase->iResume();
  uSetStts(kPlayStts_Playing);
  vRefreshCtrlStts();
  return 0;
}

}  // namespace NmPlayCw
