/*
 * Implements small shared widgets and formats durations as text. The step bar lights and clears a
 * row of icons around one position, and the pause bar counts timer ticks and paints their share of
 * its width. State changes don't paint by themselves, so the methods that change it ask for the
 * repaint.
 */
#include "base/TCommonWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "base/TWidgetResources.h"

namespace UIBase {

TClickableLabel::TClickableLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  emit sigClicked();
}

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(parent) {
  connect(this, &QScrollBar::actionTriggered, this, &TScrollBar::mThis_actionTriggered);
}

void TScrollBar::mThis_actionTriggered(int action) { emit sigActionTriggered(action); }

FDrawIcon::FDrawIcon(QWidget* parent) : QWidget(parent), m_bOn(false) {
  // Must come before the pixmaps are loaded: a resource path not registered by then gives a null
  // pixmap.
  InitWidgetResources();
  m_PixOn = QPixmap(":/imit_on.png").scaled(16, 16, Qt::KeepAspectRatio, Qt::FastTransformation);
  m_PixOff = QPixmap(":/imit_off.png").scaled(16, 16, Qt::KeepAspectRatio, Qt::FastTransformation);
  setMinimumSize(16, 16);
  setMaximumSize(16, 16);
}

void FDrawIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_bOn ? m_PixOn : m_PixOff);
}

// A negative count becomes 0, which gives an empty bar whose Icon returns null for every index.
FColorProgressBar::FColorProgressBar(QWidget* parent, int count) : QWidget(parent), m_nCount(std::max(0, count)), m_nPos(0) {
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addSpacing(0);
  for (int i = 0; i < m_nCount; ++i) {
    FDrawIcon* icon = new FDrawIcon(this);
    m_Icons.push_back(icon);
    layout->addWidget(icon);
  }
  layout->addStretch();
}

FDrawIcon* FColorProgressBar::Icon(int index) const {
  return index >= 0 && index < m_nCount ? m_Icons[index] : nullptr;
}

void FColorProgressBar::Reset() {
  m_nPos = 0;
  for (FDrawIcon* icon : m_Icons) {
    // SetOn only stores the state; the update call after it makes the change visible.
    icon->SetOn(false);
    icon->update();
  }
}

void FColorProgressBar::StepForward() {
  if (m_nPos >= 0 && m_nPos < m_nCount) {
    // m_nPos is the next icon to light, so it equals the number lit when stepping on from Reset.
    m_Icons[m_nPos]->SetOn(true);
    m_Icons[m_nPos]->update();
    ++m_nPos;
  } else {
    m_nPos = 0;
  }
}

void FColorProgressBar::StepBack() {
  // Moves back first, since m_nPos lies one past the last lit icon: with 3 of 5 lit, icon 2 goes
  // dark and the position stays at 2.
  --m_nPos;
  if (m_nPos >= 0 && m_nPos < m_nCount) {
    m_Icons[m_nPos]->SetOn(false);
    m_Icons[m_nPos]->update();
  } else {
    m_nPos = m_nCount - 1;
  }
}

}  // namespace UIBase

namespace UiBase {

TPauseProgress::TPauseProgress(QWidget* parent)
    : QWidget(parent), mTimerProgress(new QTimer(this)), m_nSteps(0), m_nCounter(0) {
  mTimerProgress->setInterval(20);
  connect(mTimerProgress, &QTimer::timeout, this, &TPauseProgress::mTimerProgress_timeout);
}

void TPauseProgress::StartPause(int ms) {
  // Whole ticks of the 20 ms timer: 1000 ms gives 50 steps. Below 20 ms it gives 0, and the first
  // tick ends the pause.
  m_nSteps = ms / 20;
  m_nCounter = 0;
  mTimerProgress->start();
}

void TPauseProgress::StopPause() {
  m_nCounter = 0;
  mTimerProgress->stop();
  repaint();
}

bool TPauseProgress::IsRunning() const { return mTimerProgress->isActive(); }

void TPauseProgress::mTimerProgress_timeout() {
  ++m_nCounter;
  if (m_nCounter >= m_nSteps) {
    // A counter of 0 makes paintEvent fill the whole width with the window colour, so the bar
    // looks empty once the pause ends.
    m_nCounter = 0;
    mTimerProgress->stop();
  }
  repaint();
}

void TPauseProgress::paintEvent(QPaintEvent*) {
  const QColor frame = QApplication::style()->standardPalette().color(QPalette::Window);
  int filled = width();
  QColor fill = frame;
  if (m_nCounter > 0 && m_nSteps > 0) {
    // Multiplies before dividing to keep the fraction: 10 of 50 steps at a width of 200 fills 40
    // pixels. The test above keeps a step count of 0 from being a divisor.
    filled = m_nCounter * width() / m_nSteps;
    fill = Qt::gray;
  }
  QPainter painter(this);
  painter.setPen(frame);
  painter.setBrush(QBrush(fill, Qt::SolidPattern));
  painter.drawRect(0, 0, filled, height());
}

}  // namespace UiBase

namespace UIMain {

UiBase::TPauseProgress* g_pPauseProgress = nullptr;

}  // namespace UIMain

namespace NmUtils {

// 3725 seconds gives 5 seconds, 62 minutes in all, so 2 minutes and 1 hour: "1:02:05". 65 seconds
// gives "01:05".
QString SecondsToTimeText(int s) {
  const int sec = s % 60;
  const int m = s / 60;
  const int min = m % 60;
  const int hours = m / 60;
  if (hours != 0)
    return QString("%1:%2:%3").arg(hours).arg(min, 2, 10, QChar('0')).arg(sec, 2, 10, QChar('0'));
  return QString("%1:%2").arg(min, 2, 10, QChar('0')).arg(sec, 2, 10, QChar('0'));
}

QString MsToTimeText(int ms) {
  // 65250 ms gives "01:05::250".
  return SecondsToTimeText(ms / 1000) + QString("::%1").arg(ms % 1000, 3, 10, QChar('0'));
}

}  // namespace NmUtils
