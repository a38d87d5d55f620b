/*
 * Serves a tree of CListTreeNode objects to Qt views. An index carries the raw pointer of its
 * node, which nodeOf() reads back, so an index is good only while that node lives; refresh()
 * therefore swaps the nodes inside a model reset. Setting the manager changes no row by itself:
 * the rows come with the next refresh(). indexPathOf() and indexOfItem() go the other way, from a
 * full name or a tree item to the row that shows it.
 */
#include "manager/CListTreeModelBase.h"

#include <QCoreApplication>

#include "StavikIntf.h"
#include "base/DbgGlobal.h"
#include "manager/ListEnv.h"

namespace UiStavik {

using NiDll::NiStavik::ICwTreeItem;
using NmDbg::kDbgLvl_Dbg;
using NmDbg::kDbgLvl_Err;
using NmDbg::kDbgMod_Stv;

namespace {
bool traceOn() {
  NmDbg::IDbgLog* log = NmDbg::CurrentDbgLog();
  return log && log->IsEnabled(kDbgLvl_Dbg, kDbgMod_Stv);
}

QString backslashed(QString s) { return s.replace(QLatin1Char('/'), QLatin1Char('\\')); }
}  // namespace

CListTreeModelBase::CListTreeModelBase(bool libsOnly, const QString& header, QObject* parent)
    : QAbstractItemModel(parent), m_libsOnly(libsOnly), m_header(header) {}

CListTreeModelBase::~CListTreeModelBase() { deleteTopNodes(); }

CListTreeNode* CListTreeModelBase::nodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<CListTreeNode*>(index.internalPointer()) : nullptr;
}

// Each node deletes its own children, so deleting the top nodes frees the whole tree. Outside the
// destructor this belongs inside a model reset, because indexes held by views still point at the
// nodes.
void CListTreeModelBase::deleteTopNodes() {
  for (CListTreeNode* n : m_topNodes) delete n;
  m_topNodes.clear();
}

QModelIndex CListTreeModelBase::index(int row, int column, const QModelIndex& parent) const {
  static const char* const kFunc = "UiStavik::CListTreeModelBase::index";
  // Views call index() very often, so the log is asked once per call and no name is converted to
  // UTF-8 unless debug logging is on.
  const bool trace = traceOn();
  if (trace) NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 1, kFunc, "+++ r%d: c:%d \n", row, column);
  if (parent.isValid()) {
    CListTreeNode* p = nodeOf(parent);
    if (trace) NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 2, kFunc, "parent %s\n", p->relFullName().toUtf8().constData());
    if (row >= 0 && row < p->children().size()) return createIndex(row, column, p->children().at(row));
    return QModelIndex();
  }
  if (trace) NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 2, kFunc, "parent invalid\n");
  if (row >= 0 && row < static_cast<int>(m_topNodes.size())) return createIndex(row, column, m_topNodes[row]);
  if (trace) NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 2, kFunc, "has index\n");
  return QModelIndex();
}

QModelIndex CListTreeModelBase::parent(const QModelIndex& index) const {
  static const char* const kFunc = "UiStavik::CListTreeModelBase::parent";
  CListTreeNode* node = nodeOf(index);
  if (!node) return QModelIndex();
  if (node->kind() < 1 || node->kind() > 3) {
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 0, kFunc, "invalid type value: %d\n", node->kind());
    return QModelIndex();
  }
  CListTreeNode* p = node->parentNode();
  if (!p) return QModelIndex();
  if (p->kind() < 1 || p->kind() > 3) {
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 0, kFunc, "invalid parent type value: %d\n", p->kind());
    return QModelIndex();
  }
  // With the parent's own row and column 0 this equals the index that index() makes for the same
  // node, as Qt requires of the two.
  return createIndex(p->row(), 0, p);
}

int CListTreeModelBase::rowCount(const QModelIndex& parent) const {
  // By Qt's convention the children hang below column 0; any other column reports none, so the
  // subtree is not offered twice.
  if (parent.column() > 0) return 0;
  if (!parent.isValid()) return static_cast<int>(m_topNodes.size());
  return nodeOf(parent)->children().size();
}

int CListTreeModelBase::columnCount(const QModelIndex&) const { return 1; }

bool CListTreeModelBase::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !m_topNodes.empty();
  CListTreeNode* n = nodeOf(parent);
  if (n->kind() == 1 || n->kind() == 2) return !n->children().isEmpty();
  return false;
}

QVariant CListTreeModelBase::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() != 0) return QVariant();
  CListTreeNode* n = nodeOf(index);
  if (role == Qt::DisplayRole) {
    if (n->kind() == 1)
      return QCoreApplication::translate("CListTreeModelBase", "root (%1) ").arg(n->fullName());
    return n->name();
  }
  if (role == Qt::DecorationRole) return n->icon();
  return QVariant();
}

QVariant CListTreeModelBase::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_header;
  return QVariant();
}

void CListTreeModelBase::refresh() {
  beginResetModel();
  oRefreshModelData();
  endResetModel();
}

void CListTreeModelBase::oRefreshModelData() {
  static const char* const kFunc = "UiStavik::CListTreeModelBase::oRefreshModelData";
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 1, kFunc, "+++\n");
  deleteTopNodes();
  if (m_stavik) {
    const int n = m_stavik->iGetRootCount();
    for (int i = 0; i < n; ++i) {
      ICwTreeItem* root = m_stavik->iGetRootItem(i);
      if (!root || !TreeLoaded(root)) continue;
      // The lock object lives until the end of this loop pass, so it spans both the existence test
      // and the node constructor, which copies the whole subtree.
      CTreeReadLock lock(root);
      if (!root->iIsExist()) continue;
      // The row is the number of nodes kept so far, not i: if root 1 of roots 0, 1 and 2 is not
      // loaded, root 2 gets row 1, its place in m_topNodes.
      auto* node = new CListTreeNode(root, static_cast<int>(m_topNodes.size()), nullptr, m_libsOnly);
      connect(node, &CListTreeNode::sigNodeStateChanged, this,
              &CListTreeModelBase::mChildNode_sigNodeStateChanged);
      m_topNodes.push_back(node);
    }
  }
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 1, kFunc, "---\n");
}

// The base does nothing with the change; a derived model can override this. The rows lead down
// from the top: 0, 2, 1 means the second child of the third child of the first top row.
void CListTreeModelBase::mChildNode_sigNodeStateChanged(int, QList<int>) {}

QModelIndex CListTreeModelBase::indexOfNode(CListTreeNode* node, int column) const {
  return node ? createIndex(node->row(), column, node) : QModelIndex();
}

bool CListTreeModelBase::tryPath(CListTreeNode* node, const QModelIndex& idx, const QString& f,
                                 QList<QModelIndex>& out, bool cwOnly) const {
  const QString t = backslashed(node->fullName());
  if (f.compare(t, Qt::CaseInsensitive) == 0 && (!cwOnly || node->kind() == 3)) {
    out.append(idx);
    return true;
  }
  // A node of kind 3 has no rows below it, so the way down can go on only through kinds 1 and 2.
  if (node->kind() != 1 && node->kind() != 2) return false;
  if (t.isEmpty() || f.size() <= t.size() || !f.startsWith(t, Qt::CaseInsensitive)) return false;
  // A prefix counts only at a separator: "D:\lib" leads on to "D:\lib\a" but not to "D:\library",
  // where the next character is 'r'. A name such as "D:\" already ends in its separator.
  const QChar next = f.at(t.size());
  if (next != QLatin1Char('/') && next != QLatin1Char('\\') && !t.endsWith(QLatin1Char('\\'))) return false;
  out.append(idx);
  for (CListTreeNode* c : node->children())
    if (tryPath(c, indexOfNode(c), f, out, cwOnly)) return true;
  return false;
}

QList<QModelIndex> CListTreeModelBase::indexPathOf(const QString& fullName) const {
  QList<QModelIndex> out;
  const QString f = backslashed(fullName);
  // A courseware row first: a library beside it may have the same full name.
  for (CListTreeNode* top : m_topNodes)
    if (tryPath(top, indexOfNode(top), f, out, true)) return out;
  // The first pass may have left part of a path behind, so the second starts empty. It accepts a
  // node of any kind, and what it has gathered is returned even without a match.
  out.clear();
  for (CListTreeNode* top : m_topNodes)
    if (tryPath(top, indexOfNode(top), f, out, false)) break;
  return out;
}

QModelIndex CListTreeModelBase::findRel(CListTreeNode* node, const QModelIndex& idx, const QString& rel,
                                        int kind) const {
  // The kind is compared too, because a library and a courseware can share a relative name.
  if (node->kind() == kind && rel.compare(node->relFullName(), Qt::CaseInsensitive) == 0) return idx;
  for (CListTreeNode* c : node->children()) {
    QModelIndex found = findRel(c, indexOfNode(c), rel, kind);
    if (found.isValid()) return found;
  }
  return QModelIndex();
}

QModelIndex CListTreeModelBase::indexOfItem(ICwTreeItem* item) const {
  if (!item || !item->iIsExist()) return QModelIndex();
  ICwTreeItem* root = item;
  while (root->iGetParent()) root = root->iGetParent();
  const QString rel = ItemRelFullName(item);
  // Relative names repeat across roots: look in the row of the item's own root first.
  const int kind = item->iGetType();
  // Once the item's own root is found, its answer is final, even an invalid index. The search
  // through the other top rows runs only when none of them holds that root.
  for (CListTreeNode* top : m_topNodes)
    if (top->item() == root) return findRel(top, indexOfNode(top), rel, kind);
  for (CListTreeNode* top : m_topNodes) {
    QModelIndex found = findRel(top, indexOfNode(top), rel, kind);
    if (found.isValid()) return found;
  }
  return QModelIndex();
}

}  // namespace UiStavik
