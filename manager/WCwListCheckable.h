// The check-box courseware list of the group export: the subtree of one tree item, every node
// ticked at first; the export asks for the folders of the ticked courseware.
#pragma once

#include <QModelIndex>

#include "StavikWidgets.h"

class QTreeView;

namespace UiStavik {

class CListCheckable;

class WCwListCheckable : public NiDll::NiStavik::IListCheckable {
  Q_OBJECT

 public:
  explicit WCwListCheckable(QWidget* parent = nullptr);

  void iSetCwTreeItem(NiDll::NiStavik::ICwTreeItem* item) override;
  bool iHaveChecked() override;
  int iGetCheckedCwCount() override;
  void iGetCheckedCws(const ushort** out, int count) override;

 private slots:
  void mView_clicked(const QModelIndex& index);
  void mModel_sigCheckChanged(bool b);

 private:
  CListCheckable* m_model;
  QTreeView* m_view;
  bool m_haveChecked = true;
};

}  // namespace UiStavik
