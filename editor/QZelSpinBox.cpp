/*
 * Filters the keys of a spin box and emits sigUserAct after the base class has handled the key or
 * step, so a receiver reads the new value.
 */
#include "editor/QZelSpinBox.h"

#include <QKeyEvent>

namespace UIBase {

QZelSpinBox::QZelSpinBox(QWidget* parent) : QSpinBox(parent) {}

void QZelSpinBox::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() != Qt::NoModifier) e->ignore();
  const int key = e->key();
  const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
  if (!digit && key != Qt::Key_Up && key != Qt::Key_Down) {
    e->ignore();
    return;
  }
  QAbstractSpinBox::keyPressEvent(e);
  // Up and Down reach stepBy within the base call and signal there too, so receivers must accept a
  // second signal with an unchanged value.
  emit sigUserAct();
}

void QZelSpinBox::stepBy(int steps) {
  QAbstractSpinBox::stepBy(steps);
  emit sigUserAct();
}

}  // namespace UIBase
