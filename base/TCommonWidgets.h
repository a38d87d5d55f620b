// Small widgets that many screens share, and the duration texts.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <vector>

class QTimer;

namespace UIBase {

// A label that reports every mouse release over it.
class TClickableLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TClickableLabel(QWidget* parent = nullptr);

 signals:
  void sigClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A scroll bar that re-emits its actions under a signal of its own.
class TScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit TScrollBar(QWidget* parent = nullptr);

 signals:
  void sigActionTriggered(int action);

 public slots:
  void mThis_actionTriggered(int action);
};

// A 16-pixel on/off icon.
class FDrawIcon : public QWidget {
  Q_OBJECT

 public:
  explicit FDrawIcon(QWidget* parent = nullptr);
  void SetOn(bool on) { m_bOn = on; }
  bool IsOn() const { return m_bOn; }
  const QPixmap& OnPixmap() const { return m_PixOn; }
  const QPixmap& OffPixmap() const { return m_PixOff; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_PixOn;
  QPixmap m_PixOff;
  bool m_bOn;
};

// A row of on/off icons used as a step counter.
class FColorProgressBar : public QWidget {
  Q_OBJECT

 public:
  FColorProgressBar(QWidget* parent, int count);
  void Reset();
  void StepForward();
  void StepBack();
  int Position() const { return m_nPos; }
  int Count() const { return m_nCount; }
  FDrawIcon* Icon(int index) const;

 private:
  int m_nCount;
  std::vector<FDrawIcon*> m_Icons;
  int m_nPos;
};

}  // namespace UIBase

namespace UiBase {

// How much of a pause has passed, in 20 ms steps.
class TPauseProgress : public QWidget {
  Q_OBJECT

 public:
  explicit TPauseProgress(QWidget* parent = nullptr);
  virtual void StartPause(int ms);
  virtual void StopPause();
  int Steps() const { return m_nSteps; }
  int Counter() const { return m_nCounter; }
  bool IsRunning() const;

 public slots:
  void mTimerProgress_timeout();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* mTimerProgress;
  int m_nSteps;
  int m_nCounter;
};

}  // namespace UiBase

namespace UIMain {

// The pause progress bar in the main window's status bar; the main window sets it, null while
// there is no window.
extern UiBase::TPauseProgress* g_pPauseProgress;

}  // namespace UIMain

namespace NmUtils {

// "m:ss" style durations: minutes and seconds with two digits, hours unpadded when not 0.
QString SecondsToTimeText(int seconds);
// The same followed by "::" and three digits of milliseconds.
QString MsToTimeText(int ms);

}  // namespace NmUtils
