#include "creation/TInputScriba.h"

#include <QListWidget>

namespace NmCwCreate {
namespace NsInputRaw {

TInputScribaSngl::TInputScribaSngl(QWidget* parent) : TInputRawSngl(parent) {}

int TInputScribaSngl::uInputOneSubFile(const QString& path) {
  QString charset;
  if (PickFileCharset(this, path, charset) != 0) return -1;
  m_Charset = charset;
  m_pEditPath->setText(path);
  emit sigContainChanged();
  return 0;
}

void TInputScribaSngl::oBrowseFile() {
  QString path;
  if (uGetFileByDialog(path) == 0) uInputOneSubFile(path);
}

int TInputScribaSngl::oInputOneFile(QString path) {
  uInputOneSubFile(path);
  return 0;
}

TInputScribaGroup::TInputScribaGroup(QWidget* parent) : TInputRawGroup(parent) {}

int TInputScribaGroup::oAddFileList(QStringList files) {
  for (const QString& path : files) {
    const QString key = path.toUpper();
    if (m_Charsets.contains(key)) continue;
    QString charset;
    if (PickFileCharset(this, path, charset) != 0) continue;
    m_Charsets.insert(key, charset);
    m_pList->addItem(path);
  }
  if (!files.isEmpty()) {
    m_pList->sortItems(Qt::AscendingOrder);
    emit sigContainChanged();
  }
  return 0;
}

int TInputScribaGroup::oRemoveSelFiles() {
  const QString removed = uTakeSelected();
  if (removed.isNull()) return 0;
  m_Charsets.remove(removed.toUpper());
  emit sigContainChanged();
  return 0;
}

void TInputScribaGroup::aClear() {
  TInputRawGroup::aClear();
  m_Charsets.clear();
}

int TInputScribaGroup::aGetFileCharsetList(QList<QPair<QString, QString>>& out) const {
  for (const QString& path : aGetFileList()) out.append({path, m_Charsets.value(path.toUpper())});
  return 0;
}

}  // namespace NsInputRaw
}  // namespace NmCwCreate
