// What a wizard page's note of the courseware's languages must show: the two names, read-only,
// and where they are changed.
#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

#include "creation/VCwLangsNote.h"

namespace NmCreationTest {

inline void CheckLangsNote(NmCwCreate::NmCommon::VCwLangsNote* note, const QString& trgt, const QString& natv) {
  QVERIFY(note);
  QVERIFY(note->isVisible());
  QCOMPARE(note->TrgtLabel()->text(), "Target language: " + trgt);
  QCOMPARE(note->NatvLabel()->text(), "Native language: " + natv);
  for (QLabel* label : {note->TrgtLabel(), note->NatvLabel(), note->HintLabel()}) {
    QVERIFY(label->isVisible());
    QVERIFY(!(label->textInteractionFlags() & Qt::TextEditable));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  }
  // Nothing in the note takes an edit.
  QVERIFY(note->findChildren<QLineEdit*>().isEmpty());
  QVERIFY(note->findChildren<QComboBox*>().isEmpty());
  QVERIFY(note->findChildren<QTextEdit*>().isEmpty());
  QVERIFY(note->findChildren<QAbstractSpinBox*>().isEmpty());
  QVERIFY(note->findChildren<QWidget*>().size() == 3);
  QVERIFY2(note->HintLabel()->text().contains("\"Option\"") && note->HintLabel()->text().contains("\"Language\""),
           qPrintable(note->HintLabel()->text()));
}

}  // namespace NmCreationTest
