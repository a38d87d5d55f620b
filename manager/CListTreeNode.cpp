/*
 * Copies a tree item and, recursively, its children into rows for the list models, and relays
 * state changes upwards. Kind, names and icon are read while the node is built, so a row can still
 * be drawn after its item is gone.
 */
#include "manager/CListTreeNode.h"

#include <QMetaMethod>

#include "StavikIntf.h"
#include "manager/ListEnv.h"

namespace UiStavik {

using NiDll::NiStavik::ICwTreeItem;

CListTreeNode::CListTreeNode(ICwTreeItem* item, int row, CListTreeNode* parent, bool libsOnly)
    : m_parent(parent), m_row(row) {
  fill(item, libsOnly);
  if (QObject* src = ItemObject(item)) {
    // The signal and the slot are looked up once per class, not read from their texts per node.
    static const QMetaMethod slot =
        staticMetaObject.method(staticMetaObject.indexOfSlot("mStavikItem_sigStateChanged(int)"));
    static const QMetaObject* itemClass = nullptr;
    static QMetaMethod itemSignal;
    // Only the class seen last is remembered, so an item of another class causes a new lookup and
    // its signal index is never mixed up with that of the class before.
    if (src->metaObject() != itemClass) {
      itemClass = src->metaObject();
      itemSignal = itemClass->method(itemClass->indexOfSignal("sigStateChanged(int)"));
    }
    connect(src, itemSignal, this, slot);
  }
}

CListTreeNode::~CListTreeNode() { deleteChildren(); }

void CListTreeNode::deleteChildren() {
  // Nodes are made without a QObject parent, so Qt does not delete them; this list owns them.
  qDeleteAll(m_children);
  m_children.clear();
}

void CListTreeNode::fill(ICwTreeItem* item, bool libsOnly) {
  deleteChildren();
  m_item.set(item);
  m_kind = item->iGetType();
  m_name = ItemName(item);
  m_fullName = ItemFullName(item);
  m_relFullName = ItemRelFullName(item);
  const bool folder = m_kind == 1 || m_kind == 2;
  m_icon = ListIcon(folder ? "list_lib.png" : "list_book.png");
  if (!folder) return;
  const int n = item->iGetChildCount();
  for (int i = 0; i < n; ++i) {
    ICwTreeItem* child = item->iGetChild(i);
    if (!child || !child->iIsExist()) continue;
    // Skipped children take no row: library, courseware, library become rows 0 and 1 when only
    // libraries are wanted.
    if (libsOnly && child->iGetType() == 3) continue;
    // The row is the node's place among the rows shown, so index() and parent() agree.
    auto* node = new CListTreeNode(child, m_children.size(), this, libsOnly);
    connect(node, &CListTreeNode::sigNodeStateChanged, this,
            &CListTreeNode::mChildNode_sigNodeStateChanged);
    m_children.append(node);
  }
}

void CListTreeNode::mStavikItem_sigStateChanged(int type) {
  emit sigNodeStateChanged(type, QList<int>() << m_row);
}

void CListTreeNode::mChildNode_sigNodeStateChanged(int type, QList<int> rows) {
  // Each level puts its own row in front. A change in row 2 below row 1 of top row 0 starts as 2,
  // becomes 1, 2 and leaves the top node as 0, 1, 2.
  rows.prepend(m_row);
  emit sigNodeStateChanged(type, rows);
}

}  // namespace UiStavik
