/*
 * Turns slider moves, button clicks and wheel steps into a zoom factor, and draws a time ruler
 * that reports drags. Buttons and wheel pass through iStepWheel, Stepped and iSetValue to the
 * slider, whose position FactorOf maps to the value sent by sigZoomFactorChanged. The ruler keeps
 * a begin time and a scale in milliseconds per 100 columns, from which uCalcTicks works out the
 * ticks anew at each paint. A drag emits sigScroll without moving the ruler; the receiver has to
 * call iSetBeginMs for that.
 */
#include "views/AudioZoomScale.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "base/AppDirs.h"
#include "base/ImageIcon.h"
#include "base/QZelSlider.h"
#include "base/TCommonWidgets.h"

namespace NmDrawAudio {
namespace NmComm {

TAudioZoomSlider::TAudioZoomSlider(QWidget* parent, bool vertical) : QWidget(parent) {
  m_pSlider = new UIBase::TZelSlider(this);
  m_pSlider->setOrientation(Qt::Vertical);
  m_pSlider->setFocusPolicy(Qt::NoFocus);
  // The range 30 to 100 must agree with the limits in Stepped and the constants in FactorOf. It is
  // set before the signals are connected, so a value change it causes is not reported.
  m_pSlider->setMinimum(30);
  m_pSlider->setMaximum(100);
  m_pSlider->setToolTip(QCoreApplication::translate("Audio", "Click to zoom in or out"));
  m_pBttnIn = new QToolButton(this);
  m_pBttnIn->setIcon(ImageIcon("common_zoomin.png"));
  m_pBttnIn->setToolTip(QCoreApplication::translate("Audio", "Zoom In"));
  m_pBttnOut = new QToolButton(this);
  m_pBttnOut->setIcon(ImageIcon("common_zoomout.png"));
  m_pBttnOut->setToolTip(QCoreApplication::translate("Audio", "Zoom Out"));
  connect(m_pSlider, &UIBase::TZelSlider::valueChanged, this, &TAudioZoomSlider::mSliderTimeScaleFactor_valueChanged);
  connect(m_pBttnIn, &QToolButton::clicked, this, &TAudioZoomSlider::mBttnZoomIn_clicked);
  connect(m_pBttnOut, &QToolButton::clicked, this, &TAudioZoomSlider::mBttnZoomOut_clicked);
  QBoxLayout* box = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  box->setSpacing(0);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(m_pBttnIn);
  box->addWidget(m_pSlider);
  box->addWidget(m_pBttnOut);
  for (QToolButton* b : {m_pBttnIn, m_pBttnOut}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    b->setIconSize(QSize(20, 20));
    b->setMaximumHeight(24);
  }
}

// A cubic curve: a falls from 100 at position 30 to 30 at position 100, giving factors 1 and 0.
// The middle position 65 gives (274625 - 27000) / 973000, about 0.25, so the factor changes more
// slowly towards the zoomed-in end.
double TAudioZoomSlider::FactorOf(int v) {
  const double a = 130.0 - v;
  return (a * a * a - 30.0 * 30.0 * 30.0) / (100.0 * 100.0 * 100.0 - 30.0 * 30.0 * 30.0);
}

// The step size is picked once from the starting position: 84 with two steps gives 94, though 89
// alone would step by 8. Up and down need not cancel out: 85 goes up to 90 and back down to 82.
int TAudioZoomSlider::Stepped(int v, int steps) {
  const int step = v < 86 ? 5 : 8;
  int r = v + step * steps;
  if (r < 30) r = 30;
  if (r > 100) r = 100;
  return r;
}

int TAudioZoomSlider::jValue() const { return m_pSlider->value(); }

int TAudioZoomSlider::iSetValue(int position) {
  m_pSlider->setValue(position);
  // Emits even when the position did not change and the slider stays silent. When it did change,
  // the slot has already sent the same factor, so receivers must bear it twice. Reading the value
  // back reports the position the slider accepted.
  emit sigZoomFactorChanged(FactorOf(m_pSlider->value()));
  return 0;
}

int TAudioZoomSlider::iStepWheel(int steps) { return iSetValue(Stepped(m_pSlider->value(), steps)); }

void TAudioZoomSlider::mSliderTimeScaleFactor_valueChanged(int a_TimeScale) {
  emit sigZoomFactorChanged(FactorOf(a_TimeScale));
}

void TAudioZoomSlider::mBttnZoomIn_clicked() { iStepWheel(1); }

void TAudioZoomSlider::mBttnZoomOut_clicked() { iStepWheel(-1); }

FAudioTimeScale::FAudioTimeScale(QWidget* parent) : QFrame(parent) {
  QFont f = font();
  f.setPointSize(8);
  f.setStyleHint(QFont::Times);
  setFont(f);
  setCursor(Qt::SizeHorCursor);
}

int FAudioTimeScale::iSetBeginMs(int beginMs) {
  m_nBeginMs = beginMs;
  update();
  return 0;
}

void FAudioTimeScale::uCalcTicks(int s, int b, int w, std::vector<STick>* ticks) {
  ticks->clear();
  int major = 10000, minor = 2000;
  if (s <= 2000) {
    major = 1000;
    minor = 200;
  } else if (s <= 10000) {
    major = 5000;
    minor = 1000;
  }
  // With a scale or width of zero or less there is nothing to lay out, and the loop below needs a
  // positive scale to reach its end.
  if (s <= 0 || w <= 0) return;
  // Starts at the first multiple of 100 ms not before b: 1234 gives 1300. With minor ticks of 200
  // ms the first tick is then 1400, at column 166 / 20 = 8. Each minor distance must stay a
  // multiple of 100 and each major one a multiple of its minor, or ticks get lost.
  for (int64_t t = ((static_cast<int64_t>(b) + 99) / 100) * 100;; t += 100) {
    if (t % minor) continue;
    const int x = static_cast<int>((t - b) / (s / 100.0));
    if (x > w) break;
    if (x >= 0 && x < w) ticks->push_back({t % major == 0 ? 0 : 1, x, static_cast<int>(t)});
  }
}

void FAudioTimeScale::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  std::vector<STick> ticks;
  uCalcTicks(m_nMsPer100, m_nBeginMs, width(), &ticks);
  QPainter p(this);
  p.setFont(font());
  for (const STick& t : ticks) {
    if (t.kind == 0) {
      p.drawLine(t.x, 0, t.x, 6);
      const QString label = NmUtils::SecondsToTimeText(t.ms / 1000);
      // Measures the label first, because its left edge depends on its width.
      const QRect r = p.boundingRect(QRect(0, 0, 1000, 20), Qt::AlignLeft | Qt::AlignTop, label);
      p.drawText(QPointF(LabelLeftIn(t.x, r.width(), width()), 12.0), label);
    } else {
      p.drawLine(t.x, 0, t.x, 4);
    }
  }
}

void FAudioTimeScale::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::OtherFocusReason);
  if (event->button() == Qt::LeftButton) m_nPressX = event->x();
}

void FAudioTimeScale::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || m_nPressX < 0) return;
  // Dragging left gives a positive time, so the scale follows the pointer: 10 columns left at 2000
  // ms per 100 columns is 200 ms.
  const int ms = (m_nPressX - event->x()) * m_nMsPer100 / 100;
  emit sigScroll(ms);
  // Makes the next move report just the distance since this one, not since the press.
  m_nPressX = event->x();
}

void FAudioTimeScale::mouseReleaseEvent(QMouseEvent*) { m_nPressX = -1; }

}  // namespace NmComm
}  // namespace NmDrawAudio
