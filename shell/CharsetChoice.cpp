#include "shell/CharsetChoice.h"

#include <QDialog>

#include "shell/TPickCharset.h"
#include "shell/TPickCharsetDilg.h"

namespace NiDll {
namespace NiScribasLoader {

bool CharsetNeedsQuestion(int candidateCount, const QString& name, double confidence) {
  if (candidateCount <= 1) return false;
  return !(name.toUpper().startsWith("UTF") && confidence > 0.99);
}

int PickFileCharset(QWidget* parent, const QString& path, QString& charset) {
  TPickCharsetDilg dialog(parent);
  dialog.aOpenTextFile(path);
  const int n = dialog.aGetCharsetCount();
  QString name;
  double confidence = 0;
  dialog.aGetSelCharset(&name, &confidence);
  // Where every candidate reads the file alike (a file of ASCII only), the choice changes nothing.
  if (CharsetNeedsQuestion(n, name, confidence) && !dialog.Picker()->aCandidatesReadAlike()) {
    if (dialog.aExec() != QDialog::Accepted) return -1;
    dialog.aGetSelCharset(&name, &confidence);
  }
  charset = name;
  return 0;
}

}  // namespace NiScribasLoader
}  // namespace NiDll
