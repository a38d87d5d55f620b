// One row of the courseware list models: what the views need of a tree item, copied at the
// rebuild, and the relay of the item's state changes as a chain of row numbers.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "manager/ListEnv.h"

namespace UiStavik {

class CListTreeNode : public QObject {
  Q_OBJECT

 public:
  CListTreeNode(NiDll::NiStavik::ICwTreeItem* item, int row, CListTreeNode* parent, bool libsOnly);
  ~CListTreeNode() override;

  int kind() const { return m_kind; }
  // The tree item, or null once the item is gone.
  NiDll::NiStavik::ICwTreeItem* item() const { return m_item.get(); }
  const QString& name() const { return m_name; }
  const QString& fullName() const { return m_fullName; }
  const QString& relFullName() const { return m_relFullName; }
  const QIcon& icon() const { return m_icon; }
  void setIcon(const QIcon& icon) { m_icon = icon; }
  const QList<CListTreeNode*>& children() const { return m_children; }
  CListTreeNode* parentNode() const { return m_parent; }
  int row() const { return m_row; }

 signals:
  void sigNodeStateChanged(int type, QList<int> rows);

 public slots:
  void mStavikItem_sigStateChanged(int type);
  void mChildNode_sigNodeStateChanged(int type, QList<int> rows);

 private:
  void fill(NiDll::NiStavik::ICwTreeItem* item, bool libsOnly);
  void deleteChildren();

  int m_kind = 0;
  CItemRef m_item;
  QString m_name;
  QString m_fullName;
  QString m_relFullName;
  QIcon m_icon;
  QList<CListTreeNode*> m_children;
  CListTreeNode* m_parent = nullptr;
  int m_row = 0;
};

}  // namespace UiStavik
