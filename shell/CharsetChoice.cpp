#include "shell/CharsetChoice.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "base/PromptService.h"

#include "shell/TPickCharset.h"
#include "shell/TPickCharsetDilg.h"

namespace NiDll {
namespace NiScribasLoader {

bool CharsetNeedsQuestion(int candidateCount, const QString& name, double confidence) {
  if (candidateCount <= 1) return false;
  return !(name.toUpper().startsWith("UTF") && confidence > 0.99);
}

bool LoaderReadsCharset(const QString& name) {
  // The names the subtitle loader refuses, as it compares them.
  return name != QLatin1String("unknown") && name != QLatin1String("UTF-32BE") && name != QLatin1String("UTF-32LE");
}

QString UnreadableCharsetText(const QString& path, const QString& name) {
  return QCoreApplication::translate("TextSub", "\"%1\" is in the character set %2, which Tellimor cannot read.")
      .arg(path, name);
}

QString NoSubtitleLineText(const QString& path) {
  return QCoreApplication::translate("TextSub", "No subtitle line could be read from \"%1\".").arg(path);
}

int PickFileCharset(QWidget* parent, const QString& path, QString& charset) {
  TPickCharsetDilg dialog(parent);
  TPickCharset* picker = dialog.Picker();
  const int kPending = 1, kCancelled = -2;
  int result = kPending;
  QEventLoop loop;
  QObject::connect(picker, &TPickCharset::sigOpened, &loop, [&](int r) {
    result = r;
    loop.quit();
  });
  QTimer later;
  later.setSingleShot(true);
  later.setTimerType(Qt::PreciseTimer);
  QObject::connect(&later, &QTimer::timeout, &loop, &QEventLoop::quit);
  dialog.aStartOpenTextFile(path);
  if (result == kPending) {
    later.start(500);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (result == kPending) {
    // Still reading: the dialog says so, and its Cancel gives the file up.
    QObject::connect(&dialog, &QDialog::rejected, &loop, [&] {
      if (result != kPending) return;
      result = kCancelled;
      loop.quit();
    });
    dialog.AcceptButton()->setEnabled(false);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    loop.exec();
    dialog.hide();
    dialog.AcceptButton()->setEnabled(true);
  }
  if (result == kCancelled) return -1;
  if (result != 0) {
    NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      picker->LastRefusal(), QMessageBox::Ok, QMessageBox::Ok);
    return -1;
  }
  const int n = dialog.aGetCharsetCount();
  QString name;
  double confidence = 0;
  dialog.aGetSelCharset(&name, &confidence);
  // Where every candidate reads the file alike (a file of ASCII only), the choice changes nothing.
  if (CharsetNeedsQuestion(n, name, confidence) && !picker->aCandidatesReadAlike()) {
    if (dialog.aExec() != QDialog::Accepted) return -1;
    dialog.aGetSelCharset(&name, &confidence);
  }
  // Only a set the loader reads: a file in another is refused now, before anything uses it.
  if (!LoaderReadsCharset(name)) {
    NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      UnreadableCharsetText(path, name), QMessageBox::Ok, QMessageBox::Ok);
    return -1;
  }
  charset = name;
  return 0;
}

}  // namespace NiScribasLoader
}  // namespace NiDll
