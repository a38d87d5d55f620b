/*
 * Lets the user pick a folder in a tree and gives it out as text. iSetStavik hands the manager to
 * the model, and iRefresh then refills the model and opens the top nodes. A click on a node of
 * kind 1 or 2 emits sigSelValid, and iGetSelLibDir reads the selection.
 */
#include "manager/WCwListLib.h"

#include <QTreeView>
#include <QVBoxLayout>

#include "StavikIntf.h"
#include "manager/TListLibTreeModel.h"

namespace UiStavik {

WCwListLib::WCwListLib(QWidget* parent) : IListLib(parent) {
  setFrameStyle(0);
  setFocusPolicy(Qt::NoFocus);
  m_model = new TListLibTreeModel(this);
  m_view = new QTreeView(this);
  m_view->setModel(m_model);
  m_view->setFrameStyle(0);
  m_view->setFocusPolicy(Qt::NoFocus);
  // One selection at a time lets iGetSelLibDir take the first index.
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(m_view, &QTreeView::clicked, this, &WCwListLib::mView_clicked);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
}

void WCwListLib::iSetStavik(NiDll::NiStavik::IStavik* stavik) {
  m_stavik = stavik;
  m_model->setStavik(stavik);
}

void WCwListLib::iRefresh() {
  m_model->refresh();
  m_view->resizeColumnToContents(0);
  for (CListTreeNode* top : m_model->topNodes()) m_view->expand(m_model->indexOfNode(top));
}

void WCwListLib::iShowHeader(bool show) { m_view->setHeaderHidden(!show); }

// Without a selection the manager's root folder is the answer, and without a manager or root an
// empty text; a filled answer is thus no proof that something was picked.
QString WCwListLib::iGetSelLibDir() {
  const QModelIndexList sel = m_view->selectionModel()->selectedIndexes();
  if (!sel.isEmpty()) {
    CListTreeNode* n = CListTreeModelBase::nodeOf(sel.first());
    return n ? n->fullName() : QString();
  }
  if (!m_stavik) return QStringLiteral("");
  const wchar_t* root = m_stavik->iGetRootDir();
  return root ? QString::fromWCharArray(root) : QStringLiteral("");
}

// Accepts either slash. A folder the model has no path for leaves the selection alone, and
// sigSelValid comes only from clicks, not from here.
void WCwListLib::iSetSelLibDir(const QString& dir) {
  QString f = dir;
  f.replace(QLatin1Char('/'), QLatin1Char('\\'));
  const QList<QModelIndex> path = m_model->indexPathOf(f);
  for (const QModelIndex& idx : path) m_view->expand(idx);
  if (path.isEmpty()) return;
  m_view->selectionModel()->clearSelection();
  m_view->selectionModel()->select(path.last(), QItemSelectionModel::Select);
}

void WCwListLib::mView_clicked(const QModelIndex& index) {
  CListTreeNode* n = CListTreeModelBase::nodeOf(index);
  if (n && (n->kind() == 1 || n->kind() == 2)) emit sigSelValid();
}

}  // namespace UiStavik
