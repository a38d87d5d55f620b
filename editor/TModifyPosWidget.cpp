/*
 * Edits one time in milliseconds through four spin boxes. A user's change reaches the handler of
 * its box, which saves the old time in m_LastTimeMs, computes the new one and passes it to
 * aApplyEdit; that either restores the old time with an error or stores the new one and emits
 * sigTimeChanged. SetTime writes the boxes with setValue, which raises no sigUserAct, so it starts
 * no new edit. iRejectTime lets a receiver undo the change.
 */
#include "editor/TModifyPosWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "editor/QZelSpinBox.h"

namespace NmPlayCwModi {
namespace NmComm {

TModifyPosWidget::TModifyPosWidget(QWidget* parent) : QWidget(parent) {
  resize(196, 24);
  m_pBoxHour = new UIBase::QZelSpinBox(this);
  m_pBoxMinute = new UIBase::QZelSpinBox(this);
  // The range goes one step past 0 and 59 so that a step can carry into the next unit; aApplyEdit
  // then shows the normalised time.
  m_pBoxMinute->setRange(-1, 60);
  m_pBoxSecond = new UIBase::QZelSpinBox(this);
  m_pBoxSecond->setRange(-1, 60);
  m_pBoxMiniSec = new UIBase::QZelSpinBox(this);
  m_pBoxMiniSec->setSingleStep(50);
  // One step of 50 fits beyond either end: 0 goes to -50 and 999 to 1049.
  m_pBoxMiniSec->setRange(-50, 1049);

  QGridLayout* grid = new QGridLayout(this);
  grid->setSpacing(0);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel("Hour", this), 0, 0);
  grid->addWidget(new QLabel("Min", this), 0, 2);
  grid->addWidget(new QLabel("Sec", this), 0, 4);
  grid->addWidget(new QLabel("MinS", this), 0, 6);
  grid->addWidget(m_pBoxHour, 1, 0);
  grid->addWidget(new QLabel(":", this), 1, 1);
  grid->addWidget(m_pBoxMinute, 1, 2);
  grid->addWidget(new QLabel(":", this), 1, 3);
  grid->addWidget(m_pBoxSecond, 1, 4);
  grid->addWidget(new QLabel(":", this), 1, 5);
  grid->addWidget(m_pBoxMiniSec, 1, 6);
  // The widths are limits, widened where this platform's font needs more to show the values.
  m_pBoxHour->setMaximumWidth(std::max(38, m_pBoxHour->sizeHint().width()));
  m_pBoxMinute->setMaximumWidth(std::max(38, m_pBoxMinute->sizeHint().width()));
  m_pBoxSecond->setMaximumWidth(std::max(38, m_pBoxSecond->sizeHint().width()));
  m_pBoxMiniSec->setMaximumWidth(std::max(48, m_pBoxMiniSec->sizeHint().width()));

  connect(m_pBoxHour, &UIBase::QZelSpinBox::sigUserAct, this, &TModifyPosWidget::mBoxHour_sigUserAct);
  connect(m_pBoxMinute, &UIBase::QZelSpinBox::sigUserAct, this, &TModifyPosWidget::mBoxMinute_sigUserAct);
  connect(m_pBoxSecond, &UIBase::QZelSpinBox::sigUserAct, this, &TModifyPosWidget::mBoxSecond_sigUserAct);
  connect(m_pBoxMiniSec, &UIBase::QZelSpinBox::sigUserAct, this, &TModifyPosWidget::mBoxMiniSec_sigUserAct);
  // Never lower than the labels over whole boxes need in this style.
  setMinimumHeight(std::max(24, grid->minimumSize().height()));
  setMinimumWidth(184);

  m_pTimerChangeTime = new QTimer(this);
  m_pTimerChangeTime->setSingleShot(true);
  m_pTimerChangeTime->setInterval(10);
  connect(m_pTimerChangeTime, &QTimer::timeout, this, &TModifyPosWidget::mTimerChangeTime_timeout);
  SetTime(0);
}

// Negative times become 0, and no sigTimeChanged is sent. 3725250 shows as 1 : 2 : 5 : 250.
void TModifyPosWidget::SetTime(int ms) {
  m_CurTimeMs = std::max(ms, 0);
  const int t = m_CurTimeMs;
  m_pBoxMiniSec->setValue(t % 1000);
  m_pBoxSecond->setValue((t / 1000) % 60);
  m_pBoxMinute->setValue((t / 60000) % 60);
  m_pBoxHour->setValue(std::min(t / 3600000, 999));
}

int TModifyPosWidget::iSetFileLength(int ms) {
  m_FileLenMs = ms;
  return 0;
}

// Call it while sigTimeChanged is being handled, since the next user act overwrites m_LastTimeMs,
// even one that changes nothing. The short timer opens the message only after the running handler
// has returned.
int TModifyPosWidget::iRejectTime(int errKind) {
  SetTime(m_LastTimeMs);
  m_ErrKind = errKind;
  m_pTimerChangeTime->start();
  return 0;
}

void TModifyPosWidget::aApplyEdit(int v, int shown, int newTime, bool inDigits) {
  // Filters the repeated signal of Up and Down, and keys that leave the value as it was.
  if (v == shown) return;
  const int t = m_CurTimeMs;
  // Up to 999 ms past the file length is allowed: with 60000, 60999 passes and 61000 is refused.
  // The wide type keeps the sum from overflowing.
  if (static_cast<long long>(newTime) >= static_cast<long long>(m_FileLenMs) + 1000) {
    SetTime(t);
    m_ErrKind = 0;
    m_pTimerChangeTime->start();
    return;
  }
  if (inDigits) {
    // Only this box's unit changed, so the boxes already show the new time. It is stored before
    // the signal so that iRejectTime called from a slot has the last word.
    m_CurTimeMs = newTime;
    emit sigTimeChanged(newTime);
    return;
  }
  SetTime(newTime);
  // Sends the stored time, not newTime, because SetTime may have raised a negative one to 0.
  emit sigTimeChanged(m_CurTimeMs);
}

void TModifyPosWidget::mBoxMiniSec_sigUserAct() {
  const int t = m_CurTimeMs;
  m_LastTimeMs = t;
  const int v = m_pBoxMiniSec->value();
  // At 5000, a step down gives -50 and so 4950, shown as 4 s and 950 ms.
  aApplyEdit(v, t % 1000, (t / 1000) * 1000 + v, v >= 0 && v <= 999);
}

void TModifyPosWidget::mBoxSecond_sigUserAct() {
  const int t = m_CurTimeMs;
  m_LastTimeMs = t;
  const int v = m_pBoxSecond->value();
  // At 59:59.500, a step up gives 60 and so 3600500, which carries through the minutes into 1 : 0
  // : 0 : 500.
  aApplyEdit(v, (t / 1000) % 60, ((t / 60000) * 60 + v) * 1000 + t % 1000, v >= 0 && v <= 59);
}

void TModifyPosWidget::mBoxMinute_sigUserAct() {
  const int t = m_CurTimeMs;
  m_LastTimeMs = t;
  const int v = m_pBoxMinute->value();
  aApplyEdit(v, (t / 60000) % 60, ((t / 3600000) * 60 + v) * 60000 + t % 60000, v >= 0 && v <= 59);
}

void TModifyPosWidget::mBoxHour_sigUserAct() {
  const int t = m_CurTimeMs;
  m_LastTimeMs = t;
  const int v = m_pBoxHour->value();
  // Hours have no higher unit to carry into, so the value always counts as within its digits.
  aApplyEdit(v, t / 3600000, v * 3600000 + t % 3600000, true);
}

void TModifyPosWidget::mTimerChangeTime_timeout() {
  // Kind 1 names the selected dialogue; other kinds get the general text. The macro only marks the
  // strings, and translate looks up the chosen one below.
  const char* text = m_ErrKind == 1 ? QT_TRANSLATE_NOOP("TModifyPosWidget",
                                                        "The end time of selected dialogue exceed the file length.\n")
                                    : QT_TRANSLATE_NOOP("TModifyPosWidget", "Exceed the file length.\n");
  QMessageBox* box = new QMessageBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QCoreApplication::translate("QtAppBase", "Error"));
  box->setText(QCoreApplication::translate("TModifyPosWidget", text));
  box->setStandardButtons(QMessageBox::Ok);
  // The box doesn't block, so it can't be a local object; it deletes itself when closed.
  box->setModal(false);
  box->show();
}

}  // namespace NmComm
}  // namespace NmPlayCwModi
