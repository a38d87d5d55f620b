/*
 * Moves a slider to the point pressed and tells changes made by setValue from other ones.
 * QZelSlider turns the press position into a value before the base class handles the press.
 * TZelSlider wraps one, takes the focus for it and forwards its valueChanged unless m_bPending is
 * set.
 */
#include "base/QZelSlider.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace UIBase {

// With a page step of 0, a press in the groove can't page the value away from where the jump put
// it.
QZelSlider::QZelSlider(QWidget* parent) : QSlider(parent) { setPageStep(0); }

void QZelSlider::mousePressEvent(QMouseEvent* event) {
  emit sigSliderClickedGetFocus();

  const int min = minimum();
  const int max = maximum();
  const QPoint p = event->pos();
  // No jump when the slider has no length to measure along.
  bool known = false;
  double v = 0.0;
  if (orientation() == Qt::Horizontal) {
    const int span = width() - 10;
    if (span > 0) {
      // Leaves 5 pixels at each end, and the 0.5 rounds the later cut to int. With a width of 210
      // and a range of 0 to 100, x = 105 gives 100 * 100 / 200 + 0.5 = 50.5, so 50.
      v = min + static_cast<double>(max - min) * (p.x() - 5.0) / span + 0.5;
      known = true;
    }
  } else {
    const int span = height() - 10;
    if (span > 0) {
      // Counted from the bottom, so the top is the maximum: y = 5 gives max + 0.5, which the clamp
      // brings back to max.
      v = min + static_cast<double>(max - min) * (span - p.y() + 5.0) / span + 0.5;
      known = true;
    }
  }
  if (known && (event->buttons() & Qt::LeftButton)) {
    const double clamped = std::min<double>(max, std::max<double>(min, v));
    setValue(static_cast<int>(clamped));
  }
  QSlider::mousePressEvent(event);
}

TZelSlider::TZelSlider(QWidget* parent) : QWidget(parent), mSlider(new QZelSlider(this)), m_bPending(false) {
  mSlider->setOrientation(Qt::Horizontal);
  // While the handle is dragged, valueChanged comes only on release.
  mSlider->setTracking(false);
  mSlider->setFocusPolicy(Qt::NoFocus);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mSlider);
  connect(mSlider, &QZelSlider::valueChanged, this, &TZelSlider::mSlider_valueChanged);
  connect(mSlider, &QZelSlider::sigSliderClickedGetFocus, this, &TZelSlider::mSlider_sigSliderClickedGetFocus);
}

int TZelSlider::value() const { return mSlider->value(); }
int TZelSlider::maximum() const { return mSlider->maximum(); }
void TZelSlider::setOrientation(Qt::Orientation orientation) { mSlider->setOrientation(orientation); }
void TZelSlider::setMinimum(int min) { mSlider->setMinimum(min); }
void TZelSlider::setMaximum(int max) { mSlider->setMaximum(max); }

void TZelSlider::setValue(int v) {
  if (mSlider->value() != v) {
    // The slider signals from inside its setValue, so the flag must be set before that call for
    // mSlider_valueChanged to see it.
    m_bPending = true;
    mSlider->setValue(v);
  }
  // Also when the slider clamped v to its current value and sent nothing.
  m_bPending = false;
}

void TZelSlider::mSlider_valueChanged(int value) {
  setFocus(Qt::OtherFocusReason);
  if (!m_bPending) emit valueChanged(value);
  m_bPending = false;
}

void TZelSlider::mSlider_sigSliderClickedGetFocus() { setFocus(Qt::OtherFocusReason); }

}  // namespace UIBase
