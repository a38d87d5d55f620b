/*
 * Builds a titled box with two radio buttons in one row, for a window that sets the initial choice
 * and reads it back itself.
 */
#include "export/StudyModeBox.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace NmExptMp3 {
namespace NmCommon {

// Both buttons are children of the box, which makes them exclude each other and ties their
// lifetime to it.
QGroupBox* NewStudyModeBox(QWidget* parent, QRadioButton** extensive, QRadioButton** listen) {
  auto* box = new QGroupBox(QCoreApplication::translate("UiExport", "Study Mode"), parent);
  *extensive = new QRadioButton(QCoreApplication::translate("UiExport", "Extensive Mode"), box);
  *listen = new QRadioButton(QCoreApplication::translate("UiExport", "Listen Mode"), box);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(30, 2, 10, 2);
  row->addSpacing(10);
  row->addWidget(*extensive);
  row->addSpacing(8);
  row->addWidget(*listen);
  row->addStretch(1);
  return box;
}

}  // namespace NmCommon
}  // namespace NmExptMp3
