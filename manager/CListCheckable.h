// The model of the check-box list: a copy of one tree item's subtree with a check state on
// every node, changed by clicks and passed on to ancestors and descendants.
#pragma once

#include <QIcon>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>

namespace NiDll {
namespace NiStavik {
class ICwTreeItem;
}
}  // namespace NiDll

namespace UiStavik {

class CListCheckableTreeNode : public QStandardItem {
 public:
  // Copies item and, for a root or library, every existing child below it (checked).
  explicit CListCheckableTreeNode(NiDll::NiStavik::ICwTreeItem* item);

  int kind() const { return m_kind; }
  const QString& name() const { return m_name; }
  const QString& fullName() const { return m_fullName; }
  const QIcon& nodeIcon() const { return m_icon; }
  const QString& tip() const { return m_tip; }
  Qt::CheckState state() const { return checkState(); }
  CListCheckableTreeNode* childNode(int row) const { return static_cast<CListCheckableTreeNode*>(child(row)); }
  CListCheckableTreeNode* parentNode() const { return static_cast<CListCheckableTreeNode*>(parent()); }

 private:
  int m_kind = 0;
  QString m_name;
  QString m_fullName;
  QIcon m_icon;
  QString m_tip;
};

class CListCheckable : public QStandardItemModel {
  Q_OBJECT

 public:
  explicit CListCheckable(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void aSetIStavikItem(NiDll::NiStavik::ICwTreeItem* item);
  // Toggles the node at index, then its ancestors and descendants; emits sigDataChanged.
  void toggle(const QModelIndex& index);
  CListCheckableTreeNode* topNode() const;
  // The checked courseware below the first top node, in tree order.
  void collectChecked(CListCheckableTreeNode* node, QList<CListCheckableTreeNode*>& out) const;

 signals:
  void sigDataChanged(bool a_HaveChecked);

 private:
  CListCheckableTreeNode* nodeAt(const QModelIndex& index) const;
  static void setSubtree(CListCheckableTreeNode* node, Qt::CheckState state);
};

}  // namespace UiStavik
