/*
 * Copies a tree item's subtree into standard items and keeps the check states in it consistent.
 * aSetIStavikItem builds the copy with every node checked, holding a CTreeReadLock meanwhile.
 * After that, toggle changes one node and its relatives and reports whether anything is still
 * checked, and collectChecked reads the outcome from a start node such as topNode.
 */
#include "manager/CListCheckable.h"

#include <QCoreApplication>

#include "StavikIntf.h"
#include "base/DbgGlobal.h"
#include "manager/ListEnv.h"

namespace UiStavik {

using NiDll::NiStavik::ICwTreeItem;

CListCheckableTreeNode::CListCheckableTreeNode(ICwTreeItem* item) {
  setEditable(false);
  m_kind = item->iGetType();
  m_name = ItemName(item);
  m_fullName = ItemFullName(item);
  const bool folder = m_kind == 1 || m_kind == 2;
  m_icon = ListIcon(folder ? "list_lib.png" : "list_book.png");
  if (m_kind == 3)
    m_tip = QCoreApplication::translate("CListCheckableTreeNode", "Click  to select/unselect this courseware");
  if (!folder) return;
  const int n = item->iGetChildCount();
  for (int i = 0; i < n; ++i) {
    ICwTreeItem* c = item->iGetChild(i);
    if (!c || !c->iIsExist()) continue;
    auto* node = new CListCheckableTreeNode(c);
    // A constructor does not set its own node's state: children are checked here by their parent,
    // the top node by aSetIStavikItem.
    node->setCheckState(Qt::Checked);
    appendRow(node);
  }
}

CListCheckable::CListCheckable(QObject* parent) : QStandardItemModel(parent) {}

CListCheckableTreeNode* CListCheckable::nodeAt(const QModelIndex& index) const {
  return static_cast<CListCheckableTreeNode*>(itemFromIndex(index));
}

QVariant CListCheckable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() != 0) return QVariant();
  CListCheckableTreeNode* n = nodeAt(index);
  if (!n) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      if (n->kind() == 1)
        return QCoreApplication::translate("CListTreeModelBase", "root (%1) ").arg(n->fullName());
      return n->name();
    case Qt::DecorationRole:
      return n->nodeIcon();
    case Qt::ToolTipRole:
      return n->kind() == 3 ? QVariant(n->tip()) : QVariant();
    case Qt::CheckStateRole:
      return n->data(Qt::CheckStateRole);
    default:
      return QVariant();
  }
}

Qt::ItemFlags CListCheckable::flags(const QModelIndex& index) const {
  // Qt::ItemIsUserCheckable is left out, so a stock delegate does not flip the box by itself;
  // toggle has to do it, as it also updates the related nodes.
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void CListCheckable::aSetIStavikItem(ICwTreeItem* item) {
  static const char* const kFunc = "UiStavik::CListCheckable::aSetIStavikItem";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Stv, 1, kFunc, "+++\n");
  if (item) {
    CTreeReadLock lock(item);
    auto* top = new CListCheckableTreeNode(item);
    top->setCheckState(Qt::Checked);
    invisibleRootItem()->appendRow(top);
  }
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Stv, 1, kFunc, "---\n");
}

void CListCheckable::setSubtree(CListCheckableTreeNode* node, Qt::CheckState state) {
  for (int i = 0; i < node->rowCount(); ++i) {
    CListCheckableTreeNode* c = node->childNode(i);
    c->setCheckState(state);
    setSubtree(c, state);
  }
}

void CListCheckable::toggle(const QModelIndex& index) {
  CListCheckableTreeNode* node = nodeAt(index);
  if (!node) return;
  // A partly checked node counts as checked here, so toggling it clears its whole subtree.
  const Qt::CheckState state = node->state() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
  node->setCheckState(state);
  bool any = state == Qt::Checked;
  // Climbs from the node, so each ancestor is computed from children that are already up to date.
  // parent() is null for a top-level item, which ends the loop before the invisible root, an item
  // that is not a CListCheckableTreeNode.
  for (CListCheckableTreeNode* p = node->parentNode(); p; p = p->parentNode()) {
    bool all = true;
    bool some = false;
    // Stops once all is false and some is true, as no further child can change the result. One
    // checked and one unchecked child give PartiallyChecked.
    for (int i = 0; i < p->rowCount() && (all || !some); ++i) {
      const Qt::CheckState s = p->childNode(i)->state();
      if (s == Qt::Checked)
        some = true;
      else if (s == Qt::PartiallyChecked)
        some = true, all = false;
      else
        all = false;
    }
    const Qt::CheckState ps = all ? Qt::Checked : some ? Qt::PartiallyChecked : Qt::Unchecked;
    p->setCheckState(ps);
    if (some) any = true;
  }
  setSubtree(node, state);
  emit sigDataChanged(any);
}

CListCheckableTreeNode* CListCheckable::topNode() const {
  return invisibleRootItem()->rowCount() > 0 ? static_cast<CListCheckableTreeNode*>(item(0)) : nullptr;
}

void CListCheckable::collectChecked(CListCheckableTreeNode* node, QList<CListCheckableTreeNode*>& out) const {
  for (int i = 0; i < node->rowCount(); ++i) {
    CListCheckableTreeNode* c = node->childNode(i);
    // An unchecked folder has nothing checked below it, so its subtree is skipped; a partly
    // checked one is still searched.
    if (c->state() == Qt::Unchecked) continue;
    if (c->kind() == 3)
      out.append(c);
    else if (c->kind() == 1 || c->kind() == 2)
      collectChecked(c, out);
  }
}

}  // namespace UiStavik
