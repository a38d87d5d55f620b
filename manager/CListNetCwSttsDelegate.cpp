/*
 * Draws the upload and download marks of a tree row as bare button labels in columns 1 and 2, and
 * hands the other cells to QItemDelegate. The item is asked for its state at each paint, so a mark
 * is brought up to date whenever its cell is repainted.
 */
#include "manager/CListNetCwSttsDelegate.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include "StavikIntf.h"
#include "manager/CListTreeModelBase.h"
#include "manager/ListEnv.h"

namespace UiStavik {

void CListNetCwSttsDelegateBase::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  CListTreeNode* node = CListTreeModelBase::nodeOf(index);
  if (!node || (index.column() != 1 && index.column() != 2)) {
    QItemDelegate::paint(painter, option, index);
    return;
  }
  // CE_PushButtonLabel draws the icon and text without a button frame. The icon stays null, and
  // the cell empty, when the item is gone or has nothing to report.
  QStyleOptionButton button;
  button.rect = option.rect;
  button.state = QStyle::State_Enabled;
  button.iconSize = QSize(16, 16);
  if (NiDll::NiStavik::ICwTreeItem* item = node->item()) {
    if (index.column() == 1 && item->iNeedUpload()) button.icon = ListIcon("net_upload.png");
    if (index.column() == 2 && item->iHaveNew()) button.icon = ListIcon("net_download.png");
  }
  QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter);
}

QWidget* CListNetCwSttsDelegateBase::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
  if (index.column() == 1) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("a"));
    return b;
  }
  return QItemDelegate::createEditor(parent, option, index);
}

}  // namespace UiStavik
