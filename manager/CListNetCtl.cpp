/*
 * Builds and runs a list panel inside a given frame: a tree view over the model, a context menu
 * and one action per command. A right click stores the clicked item in m_ctxItem while the menu is
 * open, and a triggered action sends that item's name with its own number through sigItemCommand.
 * Both refresh paths rebuild the model; iRefresh then expands folders within a row budget, while
 * mData_sigLayoutChanged reopens those that were open.
 */
#include "manager/CListNetCtl.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "StavikIntf.h"
#include "base/DbgGlobal.h"
#include "manager/CListAllNetModel.h"

namespace UiStavik {

using NiDll::NiStavik::ICwTreeItem;
using NiDll::NiStavik::IStavik;
using NmDbg::kDbgLvl_Dbg;
using NmDbg::kDbgMod_Stv;

namespace {
// Indexed by command number: action i takes text i and keeps i as its data, so the order must
// match the kCmd_ values. The macro only marks the strings; they are translated in the
// constructor.
const char* const kCommandTexts[kCmdCount] = {
    QT_TRANSLATE_NOOP("MainWindow", "Upload All"),
    QT_TRANSLATE_NOOP("MainWindow", "Upload..."),
    QT_TRANSLATE_NOOP("MainWindow", "Upload Script..."),
    QT_TRANSLATE_NOOP("MainWindow", "Download main script ..."),
    QT_TRANSLATE_NOOP("MainWindow", "Download translation script ..."),
    QT_TRANSLATE_NOOP("MainWindow", "Download new main target script file"),
    QT_TRANSLATE_NOOP("MainWindow", "Download new default translation script file"),
    QT_TRANSLATE_NOOP("MainWindow", "Check new scripts"),
    QT_TRANSLATE_NOOP("MainWindow", "Force Upload"),
};
}  // namespace

CListNetCtl::CListNetCtl(QFrame* frame, const QString& label, CListAllNetModelBase* model,
                         QItemDelegate* delegate, const char* className)
    : QObject(frame), m_className(className), m_model(model) {
  frame->setFrameStyle(0);
  frame->setFocusPolicy(Qt::NoFocus);

  auto* text = new QLabel(label, frame);
  auto* button = new QPushButton(QCoreApplication::translate("CourseList", "Temp"), frame);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 4, 0, 0);
  top->addWidget(text, 1);
  top->addWidget(button);
  connect(button, &QPushButton::clicked, this, &CListNetCtl::mBttnTmp_clicked);
  button->hide();

  // A view does not take ownership of its model or delegate, so both are parented to this object,
  // which the frame in turn deletes.
  model->setParent(this);
  m_view = new QTreeView(frame);
  m_view->setFocusPolicy(Qt::NoFocus);
  m_view->setFrameStyle(0);
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setModel(model);
  delegate->setParent(this);
  m_view->setItemDelegate(delegate);
  // The sections set up below exist only once the three-column model is attached, so setModel has
  // to come first. Column 0 then takes the width left beside the two fixed ones.
  QHeaderView* header = m_view->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setSectionResizeMode(1, QHeaderView::Fixed);
  header->setSectionResizeMode(2, QHeaderView::Fixed);
  header->resizeSection(1, 17);
  header->resizeSection(2, 17);
  connect(m_view, &QTreeView::doubleClicked, this, &CListNetCtl::mView_doubleClicked);
  connect(m_view, &QTreeView::customContextMenuRequested, this, &CListNetCtl::mView_customContextMenuRequested);

  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(m_view);

  for (int i = 0; i < kCmdCount; ++i) {
    m_actions[i] = new QAction(QCoreApplication::translate("MainWindow", kCommandTexts[i]), this);
    m_actions[i]->setData(i);
    connect(m_actions[i], &QAction::triggered, this, &CListNetCtl::mActionItemCommand_triggered);
  }
  m_actions[kCmd_UploadDlg]->setIcon(QIcon(QStringLiteral(":/menu/upload.png")));
}

QByteArray CListNetCtl::func(const char* op) const { return "UiStavik::" + m_className + "::" + op; }

void CListNetCtl::iSetStavik(IStavik* stavik) { AttachManager(this, m_stavik, stavik, m_model); }

void CListNetCtl::iRefresh() {
  const QByteArray f = func("iRefresh");
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "+++\n");
  m_view->reset();
  m_model->aRefreshModelData();
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "2.\n");
  expandByLevels();
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "---\n");
}

// Opens whole levels of folders from the top while the row count stays within 40. total starts as
// the number of top nodes and grows by the children of each level: 5 top folders with 30 children
// give 35, so they open; if the next level adds 10, the sum is 45 and that level stays closed. A
// sum of exactly 40 opens the level and ends the search.
void CListNetCtl::expandByLevels() {
  std::vector<QModelIndex> level;
  for (CListTreeNode* top : m_model->topNodes())
    if (top->kind() != 3) level.push_back(m_model->indexOfNode(top));
  int total = static_cast<int>(m_model->topNodes().size());
  std::vector<QModelIndex> marked;
  while (!level.empty()) {
    int add = 0;
    std::vector<QModelIndex> next;
    for (const QModelIndex& idx : level) {
      CListTreeNode* n = CListTreeModelBase::nodeOf(idx);
      add += n->children().size();
      for (CListTreeNode* c : n->children())
        if (c->kind() != 3) next.push_back(m_model->indexOfNode(c));
    }
    total += add;
    if (total >= 41) break;
    marked.insert(marked.end(), level.begin(), level.end());
    if (total >= 40) break;
    level.swap(next);
  }
  for (const QModelIndex& idx : marked) m_view->expand(idx);
}

// Records open nodes, parents before children, and stops at a closed one, so a folder left open
// inside a closed folder is not remembered.
void CListNetCtl::rememberExpanded(const QModelIndex& idx, std::vector<CItemRef>& out) const {
  CListTreeNode* n = CListTreeModelBase::nodeOf(idx);
  if (!n || !m_view->isExpanded(idx)) return;
  out.emplace_back(n->item());
  if (n->kind() == 3) return;
  for (CListTreeNode* c : n->children()) rememberExpanded(m_model->indexOfNode(c), out);
}

void CListNetCtl::mData_sigLayoutChanged() {
  const QByteArray f = func("mData_sigLayoutChanged");
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "+++\n");
  std::vector<CItemRef> expanded;
  // Must run before the view's reset, which drops the expanded state. Items are kept instead of
  // indexes, because the rebuild invalidates the indexes.
  for (CListTreeNode* top : m_model->topNodes()) rememberExpanded(m_model->indexOfNode(top), expanded);
  m_view->reset();
  m_model->aRefreshModelData();
  for (const CItemRef& ref : expanded) {
    ICwTreeItem* item = ref.get();
    // Items that are gone, or that have no row in the rebuilt model, are passed over and the rest
    // still reopen.
    if (!item || !item->iIsExist()) continue;
    QModelIndex idx = m_model->indexOfItem(item);
    if (idx.isValid()) m_view->expand(idx);
  }
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "---\n");
}

void CListNetCtl::mView_doubleClicked(const QModelIndex&) {}

void CListNetCtl::mView_customContextMenuRequested(const QPoint& pos) {
  CListTreeNode* n = CListTreeModelBase::nodeOf(m_view->indexAt(pos));
  if (!n || !n->item()) return;
  m_ctxItem.set(n->item());
  QMenu menu(QCoreApplication::translate("Quendel", "menu"), m_view);
  // One action serves folders and courseware alike, so its text is set again each time the menu
  // opens.
  QAction* upload = m_actions[kCmd_UploadAll];
  if (n->kind() == 1 || n->kind() == 2) {
    upload->setText(QCoreApplication::translate("MainWindow", "Upload All"));
    menu.addAction(upload);
  } else if (n->kind() == 3) {
    upload->setText(QCoreApplication::translate("MainWindow", "Upload"));
    menu.addAction(upload);
    menu.addSeparator();
    menu.addAction(m_actions[kCmd_DownloadNewMain]);
    menu.addAction(m_actions[kCmd_DownloadMain]);
    menu.addAction(m_actions[kCmd_DownloadNewDefTran]);
    menu.addAction(m_actions[kCmd_DownloadTran]);
  } else {
    m_ctxItem.clear();
    return;
  }
  menu.addSeparator();
  menu.addAction(m_actions[kCmd_CheckNew]);
  menu.addAction(m_actions[kCmd_ForceUpload]);
  // exec blocks, and the chosen action reaches mActionItemCommand_triggered before it returns; the
  // item therefore has to stay set until here, and is cleared so that a later trigger finds none.
  menu.exec(QCursor::pos());
  m_ctxItem.clear();
}

void CListNetCtl::mActionItemCommand_triggered() {
  ICwTreeItem* item = m_ctxItem.get();
  auto* action = qobject_cast<QAction*>(sender());
  if (!item || !action) return;
  const int n = action->data().toInt();
  // Download commands apply to courseware only (kind 3). The test relies on their numbers being
  // contiguous from kCmd_DownloadMain to kCmd_DownloadNewDefTran, so a command inserted between
  // them falls under it too.
  if (n >= kCmd_DownloadMain && n <= kCmd_DownloadNewDefTran && item->iGetType() != 3) return;
  emit sigItemCommand(n, ItemRelFullName(item));
}

void CListNetCtl::mBttnTmp_clicked() {
  const QByteArray f = func("mBttnTmp_clicked");
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "+++\n");
  NM_LOG(kDbgLvl_Dbg, kDbgMod_Stv, 0, f.constData(), "---\n");
}

}  // namespace UiStavik
