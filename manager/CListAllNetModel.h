// The models of the two network lists: name, needs-upload and has-new columns, and the state
// chain of a tree item turned into a repaint of its status cell.
#pragma once

#include "manager/CListTreeModelBase.h"

namespace UiStavik {

class CListAllNetModelBase : public CListTreeModelBase {
  Q_OBJECT

 public:
  explicit CListAllNetModelBase(QObject* parent = nullptr);

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  void aRefreshModelData();

 public slots:
  void mChildNode_sigNodeStateChanged(int type, QList<int> rows) override;

 protected:
  // The text of "Name" in the model's own class context.
  virtual QString nameText() const = 0;
};

class CListAllNetMainModel : public CListAllNetModelBase {
  Q_OBJECT
 public:
  using CListAllNetModelBase::CListAllNetModelBase;

 protected:
  QString nameText() const override { return tr("Name"); }
};

class CListAllNetworkModel : public CListAllNetModelBase {
  Q_OBJECT
 public:
  using CListAllNetModelBase::CListAllNetModelBase;

 protected:
  QString nameText() const override { return tr("Name"); }
};

}  // namespace UiStavik
