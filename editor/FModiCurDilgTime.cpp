/*
 * Shows the number of the active dialogue as a caption and keeps a copy of its position. iSetCw
 * supplies the interfaces that iOpenCw and iRefreshTimes read, so it comes first.
 */
#include "editor/FModiCurDilgTime.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace NmPlayCwModi {
namespace NmDilg {

FModiCurDilgTime::FModiCurDilgTime(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(24);
  m_pLabel = new QLabel(this);
  QHBoxLayout* row = new QHBoxLayout(this);
  row->setSpacing(8);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_pLabel);
  row->addSpacing(10);
  row->addStretch(1);
}

int FModiCurDilgTime::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIModi = cw ? cw->getIntfModi() : nullptr;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  return 0;
}

int FModiCurDilgTime::iOpenCw() {
  if (m_pICw) m_AuLenMs = m_pICw->getIntfGlbl()->iGetAuLenMs();
  return 0;
}

int FModiCurDilgTime::iSetActvPos(const NmGlblDef::SActvPos* pos) {
  // A null position takes the same path as a non-dialogue one. That path leaves m_ActvPos alone,
  // so iRefreshTimes goes on updating the last dialogue.
  if (pos && pos->Type == NmGlblDef::kActvPos_Dilg) {
    setEnabled(true);
    // Indx counts from 0 and the caption from 1: index 4 reads No.5.
    m_pLabel->setText(
        QCoreApplication::translate("TLrnModeModify", "Current Dialogue No.%1").arg(pos->Indx + 1));
    m_ActvPos = *pos;
  } else {
    setEnabled(false);
    m_pLabel->clear();
  }
  return 0;
}

int FModiCurDilgTime::iRefreshTimes() {
  if (m_ActvPos.Type == NmGlblDef::kActvPos_Dilg && m_pIDilg) {
    m_ActvPos.BeginMs = m_pIDilg->iGetDilgBeginMs(m_ActvPos.Indx);
    m_ActvPos.EndMs = m_pIDilg->iGetDilgEndMs(m_ActvPos.Indx);
  }
  return 0;
}

QString FModiCurDilgTime::jCaption() const { return m_pLabel->text(); }

}  // namespace NmDilg
}  // namespace NmPlayCwModi
