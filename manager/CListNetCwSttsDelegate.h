// The status cells of the network lists: an upload mark while a courseware (or anything below a
// library) needs uploading, a download mark while newer scripts are online.
#pragma once

#include <QItemDelegate>

namespace UiStavik {

class CListNetCwSttsDelegateBase : public QItemDelegate {
  Q_OBJECT

 public:
  using QItemDelegate::QItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};

class CListNetMainCwSttsDelegate : public CListNetCwSttsDelegateBase {
  Q_OBJECT
 public:
  using CListNetCwSttsDelegateBase::CListNetCwSttsDelegateBase;
};

class CListNetworkCwSttsDelegate : public CListNetCwSttsDelegateBase {
  Q_OBJECT
 public:
  using CListNetCwSttsDelegateBase::CListNetCwSttsDelegateBase;
};

}  // namespace UiStavik
