// The model of the local courseware list: the base model plus the path of the open courseware,
// whose rows show open icons.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

#include "manager/CListTreeModelBase.h"

namespace UiStavik {

class CListAllLrnModel : public CListTreeModelBase {
  Q_OBJECT

 public:
  explicit CListAllLrnModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Rebuild, then mark the current folder again.
  void aRefreshModelData();

  void setCurFolder(const QString& folder) { m_curFolder = folder; }
  const QString& curFolder() const { return m_curFolder; }
  const QList<QModelIndex>& curPath() const { return m_curPath; }

  // Closed icons along the current path, which is emptied.
  void clearCurPath();
  // Finds the current folder and gives the rows on its path the open icons.
  void markCurFolder();

 private:
  void setPathIcons(bool open);

  QList<QModelIndex> m_curPath;
  QString m_curFolder;
};

}  // namespace UiStavik
