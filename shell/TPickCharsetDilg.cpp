/*
 * Lays out a dialog around one charset picker and hands calls through to it. An open first puts
 * the path in the label, then goes to the picker with an empty preferred charset, either waiting
 * for the answer or returning at once. After aExec has ended, aGetSelCharset still answers from
 * the picker, since closing the dialog does not delete its child.
 */
#include "shell/TPickCharsetDilg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/PromptService.h"
#include "shell/TPickCharset.h"

namespace NiDll {
namespace NiScribasLoader {

namespace {

QString TrSub(const char* text) { return QCoreApplication::translate("TextSub", text); }
QString TrBase(const char* text) { return QCoreApplication::translate("QtAppBase", text); }

}  // namespace

TPickCharsetDilg::TPickCharsetDilg(QWidget* parent)
    : QDialog(parent),
      mLabelCaption(new QLabel(TrSub("Opened Text File:"), this)),
      mLabelPath(new QLabel(this)),
      mPickCharset(new TPickCharset(this)),
      mBtnAccept(new QPushButton(TrBase("Accept"), this)),
      mBtnCancel(new QPushButton(TrBase("Cancel"), this)) {
  setWindowTitle(TrSub("Pick the right charset for the text file"));
  mBtnAccept->setToolTip(TrSub("Accept this charset"));
  mBtnCancel->setToolTip(TrSub("Cancel"));
  // With no focus policy the buttons are no Tab stop and take no focus on a click, so the keyboard
  // stays with the picker's widgets.
  mBtnAccept->setFocusPolicy(Qt::NoFocus);
  mBtnCancel->setFocusPolicy(Qt::NoFocus);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(4);
  layout->addWidget(mLabelCaption);
  QHBoxLayout* pathRow = new QHBoxLayout;
  pathRow->addSpacing(20);
  pathRow->addWidget(mLabelPath);
  layout->addLayout(pathRow);
  layout->addSpacing(6);
  layout->addWidget(mPickCharset);
  layout->addSpacing(2);
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->setContentsMargins(1, 1, 1, 1);
  buttons->setSpacing(2);
  buttons->addStretch(4);
  buttons->addWidget(mBtnAccept);
  buttons->addStretch(1);
  buttons->addWidget(mBtnCancel);
  layout->addLayout(buttons);

  // These two slots decide what aExec answers; the chosen charset is read separately afterwards.
  connect(mBtnAccept, &QPushButton::clicked, this, &QDialog::accept);
  connect(mBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TPickCharsetDilg::aOpenTextFile(QString path) {
  // Set before the picker starts, so the label names the file even while the picker waits or after
  // it has refused it.
  mLabelPath->setText(path);
  return mPickCharset->aOpenTextFile(path, QString());
}

void TPickCharsetDilg::aStartOpenTextFile(QString path) {
  mLabelPath->setText(path);
  mPickCharset->aStartOpenTextFile(path, QString());
}

int TPickCharsetDilg::aCloseTextFile() { return mPickCharset->aCloseTextFile(); }

int TPickCharsetDilg::aGetCharsetCount() { return mPickCharset->aGetCharsetCount(); }

int TPickCharsetDilg::aGetSelCharset(QString* name, double* confidence) {
  return mPickCharset->aGetSelCharset(name, confidence);
}

int TPickCharsetDilg::aExec() { return NmPrompt::ExecDialog(this); }

}  // namespace NiScribasLoader
}  // namespace NiDll
