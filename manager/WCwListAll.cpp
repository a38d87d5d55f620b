/*
 * Shows the courseware tree in a QTreeView and turns double clicks and menu choices into signals.
 * iSetStavik attaches the manager and fills the view, and the manager's layout signal later runs
 * the same rebuild. A rebuild resets the view, refills the model and shows the current path again,
 * because the reset loses expansion and selection. While the context menu is open its item waits
 * in m_ctxItem, where the two action slots pick it up.
 */
#include "manager/WCwListAll.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <deque>

#include "base/DbgGlobal.h"
#include "manager/CListAllLrnModel.h"
#include "manager/ListEnv.h"

namespace UiStavik {

using NiDll::NiStavik::ICwTreeItem;
using NiDll::NiStavik::IStavik;
using NmDbg::kDbgLvl_Dbg;
using NmDbg::kDbgMod_Stv;

WCwListAll::WCwListAll(QWidget* parent) : IListAllLrn(parent) {
  setFrameStyle(0);
  setFocusPolicy(Qt::NoFocus);

  auto* label = new QLabel(QCoreApplication::translate("CourseList", "List all courseware"), this);
  auto* button = new QPushButton(QCoreApplication::translate("CourseList", "Refresh"), this);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 4, 0, 0);
  top->addWidget(label, 1);
  top->addWidget(button);
  connect(button, &QPushButton::clicked, this, &WCwListAll::mBttnTmp_clicked);
  // Hidden widgets take no room in a box layout, and a hidden button gets no mouse clicks.
  label->hide();
  button->hide();

  m_model = new CListAllLrnModel(this);
  m_view = new QTreeView(this);
  m_view->setHeaderHidden(true);
  m_view->setFocusPolicy(Qt::NoFocus);
  m_view->setFrameStyle(0);
  // With this policy the view emits customContextMenuRequested and shows no menu of its own.
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  m_view->setModel(m_model);
  connect(m_view, &QTreeView::doubleClicked, this, &WCwListAll::mView_doubleClicked);
  connect(m_view, &QTreeView::customContextMenuRequested, this, &WCwListAll::mView_customContextMenuRequested);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(m_view);

  // Both actions belong to the widget and not to the menu, which is made anew on each request.
  m_actOpen = new QAction(QIcon(QStringLiteral(":/menu/upload.png")),
                          QCoreApplication::translate("MainWindow", "Open"), this);
  m_actExpt = new QAction(QCoreApplication::translate("MainWindow", "Export Mp3..."), this);
  connect(m_actOpen, &QAction::triggered, this, &WCwListAll::mActionOpen_triggered);
  connect(m_actExpt, &QAction::triggered, this, &WCwListAll::mActionExpt_triggered);
}

WCwListAll::~WCwListAll() = default;

void WCwListAll::iSetStavik(IStavik* stavik) {
  AttachManager(this, m_stavik, stavik, m_model);
  // A list made after the scan has ended gets no layout signal: fill it from the tree as it is now.
  iRefresh();
}

void WCwListAll::iRefresh() {
  static const char* const kFunc = "UiStavik::WCwListAll::iRefresh";
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "+++\n");
  // The view lets go of its indexes before the model is refilled; the path can be shown only after
  // that.
  m_view->reset();
  m_model->aRefreshModelData();
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "2.\n");
  showCurPath();
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "3.\n");
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "---\n");
}

// The old path is collapsed first, while curPath() still gives it. A null cwDir becomes an empty
// folder.
void WCwListAll::iSetCurCw(const wchar_t* cwDir) {
  for (const QModelIndex& idx : m_model->curPath()) m_view->collapse(idx);
  QString folder = cwDir ? QString::fromWCharArray(cwDir) : QString();
  // The model is given backslashes only: "D:/cw/a" becomes "D:\cw\a".
  folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
  m_model->setCurFolder(folder);
  m_model->markCurFolder();
  showCurPath();
}

void WCwListAll::iClearCurCw() {
  // Nothing is open: a later rebuild of the tree marks nothing again.
  m_model->setCurFolder(QString());
  // The view is not told to collapse anything here.
  m_model->clearCurPath();
}

// Opens the tree level by level until about 40 child rows would show, so that a large tree stays
// readable. Children of kind 3 count as rows but are not opened themselves.
void WCwListAll::iExpandAll() {
  std::vector<QModelIndex> level;
  for (CListTreeNode* top : m_model->topNodes())
    if (top->kind() != 3) level.push_back(m_model->indexOfNode(top));
  std::vector<QModelIndex> marked;
  int total = 0;
  bool stop = false;
  while (!level.empty() && !stop) {
    std::vector<QModelIndex> next;
    for (const QModelIndex& idx : level) {
      CListTreeNode* n = CListTreeModelBase::nodeOf(idx);
      total += n->children().size();
      // The node that passes the limit stays closed: with 5, 10 and 30 children the totals run 5,
      // 15, 45, and only the first two nodes are opened.
      if (total > 40) {
        stop = true;
        break;
      }
      marked.push_back(idx);
      for (CListTreeNode* c : n->children())
        if (c->kind() != 3) next.push_back(m_model->indexOfNode(c));
    }
    // A level that ends at exactly 40 is still opened as a whole, but the walk goes no deeper.
    if (total >= 40) break;
    level.swap(next);
  }
  for (const QModelIndex& idx : marked) m_view->expand(idx);
}

// Opens the nodes of the path and makes its last one the only selection. An empty path leaves the
// selection as it is.
void WCwListAll::showCurPath() {
  const QList<QModelIndex>& path = m_model->curPath();
  for (const QModelIndex& idx : path) m_view->expand(idx);
  if (path.isEmpty()) return;
  m_view->selectionModel()->clearSelection();
  m_view->selectionModel()->select(path.last(), QItemSelectionModel::Select);
  m_view->scrollTo(path.last(), QAbstractItemView::PositionAtCenter);
}

// AttachManager connects this slot by its text, so a new name or signature would break the
// connection at run time and not at compile time.
void WCwListAll::mData_sigLayoutChanged() {
  static const char* const kFunc = "UiStavik::WCwListAll::mData_sigLayoutChanged";
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "+++\n");
  m_view->reset();
  m_model->aRefreshModelData();
  showCurPath();
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "---\n");
}

void WCwListAll::mView_doubleClicked(const QModelIndex& index) {
  CListTreeNode* n = CListTreeModelBase::nodeOf(index);
  if (!n || n->kind() != 3) return;
  ICwTreeItem* item = n->item();
  // A node without a tree item gives the name it keeps itself.
  emit sigOpenNewCw(item ? ItemFullName(item) : n->fullName());
}

void WCwListAll::mView_customContextMenuRequested(const QPoint& pos) {
  CListTreeNode* n = CListTreeModelBase::nodeOf(m_view->indexAt(pos));
  if (!n || !n->item()) return;
  // exec() below runs an event loop in which the item may be destroyed; the reference then reads
  // as null and the action slots do nothing.
  m_ctxItem.set(n->item());
  m_actExpt->setVisible(n->item()->iGetChildCount() > 0);
  QMenu menu(QCoreApplication::translate("Quendel", "menu"), this);
  if (n->kind() == 1 || n->kind() == 2) {
    menu.addAction(m_actExpt);
  } else if (n->kind() == 3) {
    menu.addAction(m_actOpen);
    menu.addAction(m_actExpt);
  }
  menu.exec(QCursor::pos());
  // The chosen action's slot has run by the time exec() returns, so the item can be dropped.
  m_ctxItem.clear();
}

void WCwListAll::mActionOpen_triggered() {
  if (ICwTreeItem* item = m_ctxItem.get()) emit sigOpenNewCw(ItemFullName(item));
}

void WCwListAll::mActionExpt_triggered() {
  if (ICwTreeItem* item = m_ctxItem.get()) emit sigExptCws(item);
}

void WCwListAll::mBttnTmp_clicked() {
  static const char* const kFunc = "UiStavik::WCwListAll::mBttnTmp_clicked";
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "+++\n");
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, kFunc, "---\n");
}

}  // namespace UiStavik
