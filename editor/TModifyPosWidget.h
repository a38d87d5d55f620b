// A time editor of four boxes (hours, minutes, seconds, milliseconds) that carries and borrows
// between them, refuses times 1000 ms or more past the end of the audio and reports each
// accepted time.
#pragma once

#include <QWidget>

class QTimer;

namespace UIBase {
class QZelSpinBox;
}

namespace NmPlayCwModi {
namespace NmComm {

class TModifyPosWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TModifyPosWidget(QWidget* parent = nullptr);

  // Shows ms (0 when negative) without emitting anything.
  void SetTime(int ms);
  int iSetFileLength(int ms);
  // Shows the last accepted time again and reports errKind 10 ms later. 0.
  int iRejectTime(int errKind);
  int jGetTime() const { return m_CurTimeMs; }

  // The boxes, for the owner's layout and for tests.
  UIBase::QZelSpinBox* jHourBox() const { return m_pBoxHour; }
  UIBase::QZelSpinBox* jMinuteBox() const { return m_pBoxMinute; }
  UIBase::QZelSpinBox* jSecondBox() const { return m_pBoxSecond; }
  UIBase::QZelSpinBox* jMiniSecBox() const { return m_pBoxMiniSec; }

 signals:
  void sigTimeChanged(int ms);

 private slots:
  void mBoxMiniSec_sigUserAct();
  void mBoxSecond_sigUserAct();
  void mBoxMinute_sigUserAct();
  void mBoxHour_sigUserAct();
  void mTimerChangeTime_timeout();

 private:
  // v: the box's value; shown: the component on display; inDigits: v needs no carry.
  void aApplyEdit(int v, int shown, int newTime, bool inDigits);

  UIBase::QZelSpinBox* m_pBoxHour;
  UIBase::QZelSpinBox* m_pBoxMinute;
  UIBase::QZelSpinBox* m_pBoxSecond;
  UIBase::QZelSpinBox* m_pBoxMiniSec;
  QTimer* m_pTimerChangeTime;
  int m_LastTimeMs = 0;
  int m_ErrKind = 0;
  int m_FileLenMs = 0;
  int m_CurTimeMs = 0;
};

}  // namespace NmComm
}  // namespace NmPlayCwModi
