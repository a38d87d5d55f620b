/*
 * Turns a typed begin time into one shift for a run of dialogues. The boxes count from 1 and the
 * data from 0, so values are converted between the two. A change of From shows that dialogue's
 * begin in the time editor; an edit there comes back through sigTimeChanged, and its difference to
 * the stored begin is applied to From through To. iSetCw has to supply the courseware first, since
 * no shift is made without it.
 */
#include "editor/VBatchTimeShift.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/QZelSpinBox.h"
#include "editor/TModifyPosWidget.h"

namespace NmPlayCwModi {
namespace NmDilg {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Modify", text); }

QToolButton* RangeButton(const char* text, QWidget* parent) {
  QToolButton* b = new QToolButton(parent);
  b->setText(Tr(text));
  b->setFocusPolicy(Qt::NoFocus);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setMinimumSize(36, 24);
  b->setIconSize(QSize(20, 20));
  return b;
}

}  // namespace

VBatchTimeShift::VBatchTimeShift(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setMinimumHeight(24);
  setWindowTitle(Tr("Batch timestamp shifting"));

  m_pBoxFrom = new UIBase::QZelSpinBox(this);
  m_pBoxTo = new UIBase::QZelSpinBox(this);
  for (UIBase::QZelSpinBox* box : {m_pBoxFrom, m_pBoxTo}) {
    // The maximum is set first because QSpinBox takes its size hint from its range; 9999 makes
    // room for four digits until iSetCw sets the real limit.
    box->setMaximum(9999);
    box->setMaximumWidth(std::max(50, box->sizeHint().width()));
  }
  m_pBttnFromFirst = RangeButton("Begin", this);
  m_pBttnFromCur = RangeButton("Cur", this);
  m_pBttnToLast = RangeButton("End", this);
  m_pBttnToCur = RangeButton("Cur", this);
  m_pPosBegin = new NmComm::TModifyPosWidget(this);

  QVBoxLayout* col = new QVBoxLayout(this);
  col->setSpacing(8);
  col->addWidget(new QLabel(Tr("Choose the dialog range"), this));
  QHBoxLayout* rangeRow = new QHBoxLayout();
  rangeRow->addSpacing(20);
  QGridLayout* grid = new QGridLayout();
  grid->setHorizontalSpacing(10);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 2);
  QLabel* from = new QLabel(Tr("From:"), this);
  QLabel* to = new QLabel(Tr("To:"), this);
  // Limits, widened where this platform's font needs more.
  from->setMaximumWidth(std::max(30, from->sizeHint().width()));
  to->setMaximumWidth(std::max(30, to->sizeHint().width()));
  grid->addWidget(from, 0, 0);
  grid->addWidget(m_pBoxFrom, 0, 1);
  grid->addWidget(m_pBttnFromFirst, 0, 2);
  grid->addWidget(m_pBttnFromCur, 0, 3);
  grid->addWidget(to, 1, 0);
  grid->addWidget(m_pBoxTo, 1, 1);
  grid->addWidget(m_pBttnToCur, 1, 2);
  grid->addWidget(m_pBttnToLast, 1, 3);
  rangeRow->addLayout(grid);
  col->addLayout(rangeRow);
  col->addStretch(1);
  col->addSpacing(10);
  m_pLabelBegin = new QLabel(Tr("Change the Begin Time of No.%1").arg(1), this);
  m_pLabelBegin->setMinimumWidth(102);
  col->addWidget(m_pLabelBegin);
  QHBoxLayout* timeRow = new QHBoxLayout();
  timeRow->setSpacing(8);
  timeRow->setContentsMargins(0, 0, 0, 0);
  timeRow->addStretch(1);
  timeRow->addWidget(m_pPosBegin);
  col->addLayout(timeRow);

  connect(m_pBoxFrom, qOverload<int>(&QSpinBox::valueChanged), this,
          &VBatchTimeShift::mSpinBoxRangeFrom_valueChanged);
  connect(m_pPosBegin, &NmComm::TModifyPosWidget::sigTimeChanged, this,
          &VBatchTimeShift::mPosRangeBegin_TimeModified);
  for (QToolButton* b : {m_pBttnFromFirst, m_pBttnFromCur, m_pBttnToLast, m_pBttnToCur})
    connect(b, &QToolButton::clicked, this, &VBatchTimeShift::mBttnRange_clicked);
}

int VBatchTimeShift::iSetCw(NiCwIfo::ICwIfo* cw, int activeIndx) {
  NiCwIfo::ICwIfoDilg* dilgs = cw ? cw->getIntfDilg() : nullptr;
  const int n = dilgs ? dilgs->iGetDilgCount() : 0;
  if (n < 1) return -1;
  m_pICw = cw;
  m_pIModi = cw->getIntfModi();
  m_pIDilg = dilgs;
  m_pBoxFrom->setRange(1, n);
  m_pBoxTo->setRange(1, n);
  // To goes to the end before From gets its value, so From's slot finds no lower To to raise.
  m_pBoxTo->setValue(n);
  m_DilgCount = n;
  m_AuLenMs = cw->getIntfGlbl()->iGetAuLenMs();
  m_pPosBegin->iSetFileLength(m_AuLenMs);
  // Clamped to an existing dialogue: with n = 5, an index of 9 becomes 4 and the box shows 5,
  // while -1 becomes 0.
  m_ActvIndx = std::min(std::max(activeIndx, 0), n - 1);
  m_pBoxFrom->setValue(m_ActvIndx + 1);
  return 0;
}

int VBatchTimeShift::iSetActvIndx(int i) {
  // A negative index keeps the last one. The boxes do not follow until a Cur button or the next
  // show.
  if (i >= 0) m_ActvIndx = i;
  return 0;
}

void VBatchTimeShift::aShowBeginOf(int dilg) {
  // SetTime emits nothing, so showing a begin cannot come back as an edit and shift the range.
  if (m_pIDilg) m_pPosBegin->SetTime(m_pIDilg->iGetDilgBeginMs(dilg));
}

int VBatchTimeShift::iRangeTimeChanged(int from, int to) {
  const int f = m_pBoxFrom->value() - 1;
  // The editor is refreshed only when the From dialogue is among those changed: for 3 to 7, a box
  // value of 5 (index 4) counts and 2 does not.
  if (from <= f && f <= to) aShowBeginOf(f);
  return 0;
}

int VBatchTimeShift::iCwChanged() {
  if (!m_pIDilg) return 0;
  aShowBeginOf(m_pBoxFrom->value() - 1);
  // A To on the old last dialogue follows the count: 10 of 10 becomes 12 of 12 when two are added,
  // while a To of 6 stays 6.
  if (m_pBoxTo->value() - 1 == m_DilgCount - 1) {
    const int n = m_pIDilg->iGetDilgCount();
    m_pBoxFrom->setMaximum(n);
    m_pBoxTo->setMaximum(n);
    m_pBoxTo->setValue(n);
    m_DilgCount = n;
  }
  return 0;
}

void VBatchTimeShift::mSpinBoxRangeFrom_valueChanged(int aValue) {
  const int f = aValue - 1;
  const int t = m_pBoxTo->value() - 1;
  // To is raised so that the range keeps at least one dialogue; lowering From leaves To alone.
  if (t < f) m_pBoxTo->setValue(aValue);
  if (m_pIDilg && m_pIDilg->iGetDilgBeginMs(f) >= 0) aShowBeginOf(f);
  m_pLabelBegin->setText(Tr("Change the Begin Time of No.%1").arg(aValue));
}

void VBatchTimeShift::mBttnRange_clicked() {
  QToolButton* b = qobject_cast<QToolButton*>(sender());
  if (b) b->setFocus();
  const int n = m_pIDilg ? m_pIDilg->iGetDilgCount() : 0;
  if (n < 1) return;
  if (b == m_pBttnFromFirst) {
    m_pBoxFrom->setValue(1);
    aShowBeginOf(0);
  } else if (b == m_pBttnFromCur) {
    // The count may have dropped since the index was stored: 9 with n = 8 becomes 7.
    m_ActvIndx = std::min(std::max(m_ActvIndx, 0), n - 1);
    m_pBoxFrom->setValue(m_ActvIndx + 1);
    aShowBeginOf(m_ActvIndx);
  } else if (b == m_pBttnToLast) {
    m_pBoxTo->setValue(n);
  } else if (b == m_pBttnToCur) {
    m_ActvIndx = std::min(std::max(m_ActvIndx, 0), n - 1);
    m_pBoxTo->setValue(m_ActvIndx + 1);
  }
}

void VBatchTimeShift::mPosRangeBegin_TimeModified(int aTimeMs) {
  if (!m_pIDilg || !m_pIModi) return;
  const int f = m_pBoxFrom->value() - 1;
  int t = m_pBoxTo->value() - 1;
  const int n = m_pIDilg->iGetDilgCount();
  if (n < 1) return;
  if (t > n - 1) t = n - 1;
  if (f < 0 || f > n - 1 || t < 0 || t > n - 1) return;
  // One delta serves the whole range: a begin of 12000 retyped as 12500 gives 500.
  const int delta = aTimeMs - m_pIDilg->iGetDilgBeginMs(f);
  // A shift that would push any time of the range past the audio is refused, not clamped: the
  // clamped lines would fold to zero length at the end.
  if (delta > 0 && m_AuLenMs > 0) {
    // The latest begin or end in the range decides, and long long keeps last + delta from
    // overflowing. With 60000 ms of audio, a last time of 59800 and a delta of 500 are refused,
    // and the editor goes back to its earlier time. A length of 0 skips this test.
    long long last = 0;
    for (int i = f; i <= t; ++i)
      last = std::max<long long>(last, std::max(m_pIDilg->iGetDilgBeginMs(i), m_pIDilg->iGetDilgEndMs(i)));
    if (last + delta > m_AuLenMs) {
      m_pPosBegin->iRejectTime(1);
      return;
    }
  }
  m_pIModi->iAdjustGroupTime(f, t, delta);
  // Sent after the shift, so that receivers read the new times.
  emit sigRangeTimeChanged(f, t);
}

void VBatchTimeShift::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  emit sigClosed();
}

void VBatchTimeShift::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (m_ActvIndx < 0) return;
  // setValue is silent when the value does not change, so the other branch calls the slot itself
  // to refresh the begin and the label.
  if (m_pBoxFrom->value() != m_ActvIndx + 1)
    m_pBoxFrom->setValue(m_ActvIndx + 1);
  else
    mSpinBoxRangeFrom_valueChanged(m_ActvIndx + 1);
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
