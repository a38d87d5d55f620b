/*
 * Serves a three-column tree in which only column 0 takes its content from the base model; the
 * other two cells give just a size hint, and their header sections carry the icons. A state change
 * arrives as a type and a chain of rows, which is followed down to the single cell reported as
 * changed.
 */
#include "manager/CListAllNetModel.h"

#include <QCoreApplication>
#include <QSize>

#include "base/DbgGlobal.h"
#include "manager/ListEnv.h"

namespace UiStavik {

CListAllNetModelBase::CListAllNetModelBase(QObject* parent)
    : CListTreeModelBase(false, QCoreApplication::translate("WListAllNetwork", "List all courseware"), parent) {}

int CListAllNetModelBase::columnCount(const QModelIndex&) const { return 3; }

QVariant CListAllNetModelBase::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (index.column() == 0) {
    if (role == Qt::ToolTipRole)
      return QCoreApplication::translate("CwList", "Right click to upload or download");
    return CListTreeModelBase::data(index, role);
  }
  if ((index.column() == 1 || index.column() == 2) && role == Qt::SizeHintRole) return QSize(20, 24);
  return QVariant();
}

QVariant CListAllNetModelBase::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DecorationRole) {
    if (section == 1) return ListIcon("net_upload.png");
    if (section == 2) return ListIcon("net_download.png");
    return QVariant();
  }
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0) return nameText();
  return QVariant();
}

void CListAllNetModelBase::aRefreshModelData() {
  static const char* const kFunc = "UiStavik::CListAllNetModelBase::aRefreshModelData";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Stv, 1, kFunc, "+++\n");
  refresh();
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Stv, 1, kFunc, "---\n");
}

void CListAllNetModelBase::mChildNode_sigNodeStateChanged(int type, QList<int> rows) {
  int column;
  if (type == 0)
    column = 1;
  else if (type == 1)
    column = 2;
  else
    return;
  QModelIndex idx;
  for (int r : rows) {
    // By Qt convention children hang from column 0, so each step goes down from that sibling, and
    // the status column matters only for the last row. Type 1 with rows {0, 2} ends at column 2 of
    // the third child of the first top row; an empty chain emits nothing.
    idx = index(r, column, idx.isValid() ? idx.sibling(idx.row(), 0) : QModelIndex());
    if (!idx.isValid()) return;
  }
  if (idx.isValid()) emit dataChanged(idx, idx);
}

}  // namespace UiStavik
