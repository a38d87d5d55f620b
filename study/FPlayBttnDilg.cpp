/*
 * Adds two dialogue buttons to the base bar and labels the next-operation button from the dialogue
 * settings. The settings object is only borrowed: SetPlayCtrlSetting stores it and
 * ClearPlayCtrlSetting drops it.
 */
#include "study/FPlayBttnDilg.h"

#include <QToolButton>

#include "AppCwSettingIntf.h"
#include "playback/EnPlayStts.h"
#include "playback/PlayBttnLook.h"

namespace NmPlayCw {
namespace NmPlayCwLrn {

FPlayBttnDilg::FPlayBttnDilg(QWidget* parent) : FPlayBttnBase(parent) {
  uMakeCommon();
  m_pBttnBwdDilg = NewPlayBttn(this);
  m_pBttnFwdDilg = NewPlayBttn(this);
  uFinishBuild(m_pBttnBwdDilg, m_pBttnFwdDilg);
}

int FPlayBttnDilg::SetPlayCtrlSetting(NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* setting) {
  m_pISettingDilg = setting;
  m_pISettingBase = setting;
  if (setting) {
    // A null setting leaves the old label standing.
    switch (setting->iGetNxtDlgOper()) {
      case 0: m_pBttnNxtOper->setText(QStringLiteral("Auto")); break;
      case 1: m_pBttnNxtOper->setText(QStringLiteral("Manu")); break;
      default: m_pBttnNxtOper->setText(QStringLiteral("Pause")); break;
    }
  }
  return 0;
}

int FPlayBttnDilg::ClearPlayCtrlSetting() {
  m_pISettingDilg = nullptr;
  return FPlayBttnBase::ClearPlayCtrlSetting();
}

void FPlayBttnDilg::vRefreshByPlayStts() {
  FPlayBttnBase::vRefreshByPlayStts();
  // Runs after the base refresh so that its result wins: while stopped, these four buttons are
  // enabled whatever the base class set.
  if (m_nPlayStts != kPlayStts_Stopped) return;
  for (QToolButton* b : {m_pBttnSeekToBegin, m_pBttnSeekToEnd, m_pBttnBwdDilg, m_pBttnFwdDilg}) b->setEnabled(true);
}

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
