/*
 * Keeps the icons along the path to m_curFolder in step with the tree. setCurFolder only stores
 * the folder; the icons change when markCurFolder runs, which closes the old path, looks the
 * folder up and opens the new path. A rebuild ends with the same step.
 */
#include "manager/CListAllLrnModel.h"

#include <QCoreApplication>

#include "base/DbgGlobal.h"
#include "manager/ListEnv.h"

namespace UiStavik {

CListAllLrnModel::CListAllLrnModel(QObject* parent)
    : CListTreeModelBase(false, QCoreApplication::translate("WCwListAll", "List all courseware"), parent) {}

QVariant CListAllLrnModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::ToolTipRole && index.isValid() && index.column() == 0 && nodeOf(index)->kind() == 3)
    return QCoreApplication::translate("CwList", "Double click to open this courseware");
  return CListTreeModelBase::data(index, role);
}

void CListAllLrnModel::aRefreshModelData() {
  static const char* const kFunc = "UiStavik::CListAllLrnModel::aRefreshModelData";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Stv, 1, kFunc, "+++\n");
  beginResetModel();
  // A model reset invalidates plain indexes, so the path is emptied first; otherwise markCurFolder
  // would start by running setPathIcons(false) over stale ones.
  m_curPath.clear();
  oRefreshModelData();
  endResetModel();
  // Comes after endResetModel because it looks up indexes in the new tree and emits dataChanged
  // for them.
  markCurFolder();
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Stv, 1, kFunc, "---\n");
}

void CListAllLrnModel::setPathIcons(bool open) {
  for (const QModelIndex& idx : m_curPath) {
    CListTreeNode* n = nodeOf(idx);
    if (!n) continue;
    const bool folder = n->kind() == 1 || n->kind() == 2;
    if (open)
      n->setIcon(ListIcon(folder ? "list_libopen.png" : "list_bookopen"));
    else
      n->setIcon(ListIcon(folder ? "list_lib.png" : "list_book.png"));
    emit dataChanged(idx, idx, {Qt::DecorationRole});
  }
}

void CListAllLrnModel::clearCurPath() {
  setPathIcons(false);
  m_curPath.clear();
}

void CListAllLrnModel::markCurFolder() {
  clearCurPath();
  if (m_curFolder.isEmpty()) return;
  m_curPath = indexPathOf(m_curFolder);
  setPathIcons(true);
}

}  // namespace UiStavik
