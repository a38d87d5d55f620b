/*
 * Builds the paragraph-mode box and the volume widget, and keeps the play state and the borrowed
 * interfaces that a derived player fills in. A change by the learner goes from the widget straight
 * into the current settings or the sound driver; opening runs the other way, from the settings
 * into the widgets. uSetCw has to come before oOpenCw, whose outcome decides whether m_nPlayStts
 * allows playing.
 */
#include "study/FPlayCwBase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <ctime>

#include "AppCwIfo.h"
#include "base/TSoundVolume.h"
#include "playback/IPlaySound.h"
#include "study/FPlayBttnBase.h"
#include "study/StudyLog.h"

namespace NmPlayCw {
namespace NmPlayCwLrn {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("FPlayCwBase", text); }

// 14 pixels, the widget, then trailing pixels.
QHBoxLayout* IndentedRow(QWidget* w, int trailing) {
  QHBoxLayout* row = new QHBoxLayout;
  row->addSpacing(14);
  row->addWidget(w);
  row->addSpacing(trailing);
  return row;
}

}  // namespace

// The initialisers rely on the declaration order in the header: m_pRulePanel before mGroupPrgp,
// and mGroupPrgp before its two combo boxes.
FPlayCwBase::FPlayCwBase(QWidget* parent)
    : QWidget(parent),
      m_pRulePanel(new QFrame(this)),
      mSoundVolume(new UiBase::TSoundVolume(this, UiBase::TSoundVolume::kSpeaker, false)),
      mGroupPrgp(new QGroupBox(m_pRulePanel)),
      mComboPrgpEndedOper(new QComboBox(mGroupPrgp)),
      mComboPrgpRepeatTime(new QComboBox(mGroupPrgp)) {
  setMaximumHeight(400);
  mSoundVolume->setMaximumHeight(28);
  mSoundVolume->setMinimumSize(120, 24);
  mSoundVolume->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  mGroupPrgp->setFlat(true);
  mGroupPrgp->setCheckable(true);
  mGroupPrgp->setTitle(Tr("Paragraph Mode"));
  mGroupPrgp->setToolTip(Tr("Paragraph Mode"));
  mGroupPrgp->setFocusPolicy(Qt::NoFocus);
  QVBoxLayout* v = new QVBoxLayout(mGroupPrgp);
  v->setSpacing(2);
  v->setContentsMargins(2, 2, 2, 2);
  QLabel* endLabel = new QLabel(Tr("When Prgp End"), mGroupPrgp);
  QLabel* repeatLabel = new QLabel(Tr("RepeatTimes"), mGroupPrgp);
  endLabel->setBuddy(mComboPrgpEndedOper);
  repeatLabel->setBuddy(mComboPrgpRepeatTime);
  v->addWidget(endLabel);
  v->addLayout(IndentedRow(mComboPrgpEndedOper, 8));
  v->addSpacing(2);
  v->addWidget(repeatLabel);
  v->addLayout(IndentedRow(mComboPrgpRepeatTime, 8));
  // The slot stores the item index as the end operation, so a new order here would change the
  // meaning of settings already stored.
  for (const char* item : {"Replay", "Next Prgp", "Stop", "Dialog"}) mComboPrgpEndedOper->addItem(QString::fromLatin1(item));
  for (int i = 1; i <= 5; ++i) mComboPrgpRepeatTime->addItem(QString::number(i));
  mComboPrgpEndedOper->setToolTip(Tr("When one paragraph is played"));
  mComboPrgpRepeatTime->setToolTip(Tr("Set paragraph repeat times"));
  mComboPrgpEndedOper->setFocusPolicy(Qt::NoFocus);
  mComboPrgpRepeatTime->setFocusPolicy(Qt::NoFocus);

  // Connected after the combo boxes are filled, because adding the first item already changes the
  // index. The group box uses clicked, which setChecked does not emit, so oOpenCw can set it
  // without a write-back.
  connect(mGroupPrgp, &QGroupBox::clicked, this, &FPlayCwBase::mGroupPrgp_clicked);
  connect(mComboPrgpEndedOper, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &FPlayCwBase::mComboPrgpEndedOper_currentIndexChanged);
  connect(mComboPrgpRepeatTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &FPlayCwBase::mComboPrgpRepeatTime_currentIndexChanged);
  connect(mSoundVolume, &UiBase::TSoundVolume::sigVolumeChanged, this, &FPlayCwBase::mSoundVolume_sigVolumeChanged);
}

FPlayCwBase::~FPlayCwBase() = default;

// A null courseware clears all three pointers together.
void FPlayCwBase::uSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pIPriv = cw ? cw->getIntfPriv() : nullptr;
}

bool FPlayCwBase::uLoaded() const { return m_pICw && m_pICw->iGetIsLoaded(); }

void FPlayCwBase::mGroupPrgp_clicked(bool checked) {
  if (m_pISettingBase) m_pISettingBase->iSetPrgpMode(checked);
  if (m_pPlayBttnBase) m_pPlayBttnBase->RefreshPrgpBttns();
}

void FPlayCwBase::mComboPrgpEndedOper_currentIndexChanged(int index) {
  // Qt reports index -1 when nothing is selected; that must not reach the settings.
  if (m_pISettingBase && index >= 0) m_pISettingBase->iSetPrgpEndOper(index);
}

void FPlayCwBase::mComboPrgpRepeatTime_currentIndexChanged(int index) {
  if (m_pISettingBase && index >= 0) m_pISettingBase->iSetPrgpRepeatTimes(index + 1);
}

void FPlayCwBase::mSoundVolume_sigVolumeChanged(int volume, bool muted) {
  if (m_pIPlaySoundBase) m_pIPlaySoundBase->iReserved2(muted ? 0 : volume);
}

int FPlayCwBase::oOpenCw() {
  // Must come first, since the panel code below reads m_pISettingBase.
  vGetPlayCtrlSetting();
  const wchar_t* path = nullptr;
  bool ok = m_pICw && m_pICw->iGetAudioFile(&path) && path && m_pIPlaySoundBase;
  if (ok) ok = m_pIPlaySoundBase->iOpen(path) == 0;
  // With no courseware, path or driver, or when iOpen returns nonzero, the player counts as open
  // without audio and uOpened() stays false.
  m_nPlayStts = ok ? kPlayStts_Stopped : kPlayStts_OpenNoAudio;
  vRefreshCtrlStts();
  NiCwIfo::ICwIfoPrgp* prgp = m_pICw ? m_pICw->getIntfPrgp() : nullptr;
  const int prgpCount = prgp ? prgp->iGetPrgpCount() : 0;
  if (m_pPlayBttnBase) m_pPlayBttnBase->SetPrgpCount(prgpCount);
  mGroupPrgp->setVisible(prgpCount > 1);
  // Without the blockers, setting the indexes would call the slots and write the values back.
  const QSignalBlocker b1(mComboPrgpEndedOper);
  const QSignalBlocker b2(mComboPrgpRepeatTime);
  mComboPrgpEndedOper->setEnabled(true);
  mComboPrgpRepeatTime->setEnabled(true);
  if (m_pISettingBase) {
    mGroupPrgp->setChecked(m_pISettingBase->iGetPrgpMode());
    mComboPrgpEndedOper->setCurrentIndex(m_pISettingBase->iGetPrgpEndOper());
    // Repeat counts start at 1 and indexes at 0: a stored 3 selects index 2, and the slot turns 2
    // back into 3.
    mComboPrgpRepeatTime->setCurrentIndex(m_pISettingBase->iGetPrgpRepeatTimes() - 1);
  }
  return 0;
}

int FPlayCwBase::oActivate() {
  STUDY_LOG(NmDbg::kDbgLvl_Dbg, "NmPlayCw::NmPlayCwLrn::FPlayCwBase::oActivate", "PlaySound->Initialize()\n");
  if (!m_pIPlaySoundBase) return 0;
  m_pIPlaySoundBase->iInitialize();
  const int volume = m_pIPlaySoundBase->iReserved3();
  // A volume of zero or less leaves the widget as it stands.
  if (volume > 0) mSoundVolume->SetVolume(volume, false);
  mSoundVolume->setEnabled(uOpened());
  return 0;
}

int FPlayCwBase::oDeActivate() {
  if (m_pIPlaySoundBase) m_pIPlaySoundBase->iTerminate();
  return 0;
}

void FPlayCwBase::oBeginLrn() {
  if (m_pIPriv) m_pIPriv->iBeginLrn(m_nLrnMode, static_cast<int>(std::time(nullptr)));
}

void FPlayCwBase::oEndLrn() {
  // Tests the current state, so callers must call this before they change m_nPlayStts.
  if (m_nPlayStts == kPlayStts_Playing && m_pIPriv)
    m_pIPriv->iEndLrn(m_nLrnMode, static_cast<int>(std::time(nullptr)));
}

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
