/*
 * Passes over the audio-track page by a delayed move instead of moving at once. The page's signal
 * (going forward) or cleanupPage (going back) notes the direction in m_nDelayOper and starts the
 * single-shot timer. The timeout then calls next() or back() from the event loop, after the page
 * change that asked for it has returned.
 */
#include "creation/WWizardSingleBase.h"

#include <QTimer>

#include "base/DbgGlobal.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelAudioStream.h"

namespace NmCwCreate {
namespace NwCommon {

WWizardSingleBase::WWizardSingleBase(QWidget* parent) : WWizardBase(parent, kWizardFlags) {
  m_pPageSelAudio = new NmCommon::VPageSelAudioStream(this);
  m_pPageChngName = new NmCommon::VPageChangeMtrlName(this);
  m_pPageConvertSingle = new NmConvert::VPageConvertSingle(this);
  aSetConvertPage(m_pPageConvertSingle);
  m_pTimerDelayOper = new QTimer(this);
  m_pTimerDelayOper->setSingleShot(true);
  m_pTimerDelayOper->setInterval(50);
  connect(m_pTimerDelayOper, &QTimer::timeout, this, &WWizardSingleBase::mTimerDelayOper_timeout);
  connect(m_pPageSelAudio, &NmCommon::VPageSelAudioStream::sigOnlyOneAudioStream, this,
          &WWizardSingleBase::mSelAudioStreamPage_sigOnlyOneAudioStream);
}

void WWizardSingleBase::jWizard_currentIdChanged(int id) {
  // Passed over on the way back (one track): left at once, so its media is not opened again.
  if (m_nDelayOper == 2 && m_pTimerDelayOper->isActive()) return;
  // Both ids can be -1 (no current page, audio-track page not added yet), so equality alone would
  // not do.
  if (id == m_nSelAudioPageId && id >= 0) m_pPageSelAudio->aOpenMediaFile();
}

void WWizardSingleBase::mSelAudioStreamPage_sigOnlyOneAudioStream() {
  NM_LOG_NOFUNC(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, "media file only contain one audio track, skipping this page.\n");
  m_nDelayOper = 1;
  m_pTimerDelayOper->start();
}

void WWizardSingleBase::cleanupPage(int id) {
  WWizardBase::cleanupPage(id);
  // The page after the audio-track page is known only by its id, one higher, so the derived wizard
  // must add it directly behind.
  if (m_nSelAudioPageId >= 0 && id == m_nSelAudioPageId + 1 && m_pPageSelAudio->TrackCountState() == 1) {
    m_nDelayOper = 2;
    m_pTimerDelayOper->start();
  }
}

void WWizardSingleBase::mTimerDelayOper_timeout() {
  const int oper = m_nDelayOper;
  // Reset before the move, so that a request noted while next() or back() runs is not wiped
  // afterwards.
  m_nDelayOper = 0;
  if (oper == 1)
    next();
  else if (oper == 2)
    back();
}

}  // namespace NwCommon
}  // namespace NmCwCreate
