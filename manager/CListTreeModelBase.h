// The model family of the courseware lists: one top row per library root, one row per shown
// tree item below it, rebuilt from the manager whenever a list is told that the layout changed.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <vector>

#include "manager/CListTreeNode.h"

namespace NiDll {
namespace NiStavik {
class IStavik;
class ICwTreeItem;
}  // namespace NiStavik
}  // namespace NiDll

namespace UiStavik {

class CListTreeModelBase : public QAbstractItemModel {
  Q_OBJECT

 public:
  CListTreeModelBase(bool libsOnly, const QString& header, QObject* parent = nullptr);
  ~CListTreeModelBase() override;

  void setStavik(NiDll::NiStavik::IStavik* mgr) { m_stavik = mgr; }
  NiDll::NiStavik::IStavik* stavik() const { return m_stavik; }
  const std::vector<CListTreeNode*>& topNodes() const { return m_topNodes; }
  static CListTreeNode* nodeOf(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Rebuild as one model reset.
  void refresh();

  // The indexes from a top row down to the node whose full name is fullName (backslashes);
  // the way down as far as it goes when no node matches.
  QList<QModelIndex> indexPathOf(const QString& fullName) const;
  // The index of the row that shows item (by its relative full name within its root).
  QModelIndex indexOfItem(NiDll::NiStavik::ICwTreeItem* item) const;

  // The index of node in column 0.
  QModelIndex indexOfNode(CListTreeNode* node, int column = 0) const;

 public slots:
  virtual void mChildNode_sigNodeStateChanged(int type, QList<int> rows);

 protected:
  // Deletes the nodes and makes them anew from the manager's trees.
  void oRefreshModelData();
  void deleteTopNodes();

 private:
  // cwOnly: only a courseware row is the end of the path (a library may bear its name).
  bool tryPath(CListTreeNode* node, const QModelIndex& idx, const QString& f, QList<QModelIndex>& out,
               bool cwOnly) const;
  QModelIndex findRel(CListTreeNode* node, const QModelIndex& idx, const QString& rel, int kind) const;

  bool m_libsOnly;
  NiDll::NiStavik::IStavik* m_stavik = nullptr;
  QString m_header;
  std::vector<CListTreeNode*> m_topNodes;
};

}  // namespace UiStavik
