// The list of all local courseware: roots, libraries and courseware, opened by double click or
// menu, exported by library, with the open courseware marked along its path.
#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QPointer>

#include "StavikWidgets.h"
#include "manager/ListEnv.h"

class QAction;
class QTreeView;

namespace UiStavik {

class CListAllLrnModel;

class WCwListAll : public NiDll::NiStavik::IListAllLrn {
  Q_OBJECT

 public:
  explicit WCwListAll(QWidget* parent = nullptr);
  ~WCwListAll() override;

  void iSetStavik(NiDll::NiStavik::IStavik* stavik) override;
  void iRefresh() override;
  void iSetCurCw(const wchar_t* cwDir) override;
  void iClearCurCw() override;
  void iExpandAll() override;

 private slots:
  void mData_sigLayoutChanged();
  void mView_doubleClicked(const QModelIndex& index);
  void mView_customContextMenuRequested(const QPoint& pos);
  void mActionOpen_triggered();
  void mActionExpt_triggered();
  void mBttnTmp_clicked();

 private:
  void showCurPath();

  CListAllLrnModel* m_model = nullptr;
  QTreeView* m_view = nullptr;
  NiDll::NiStavik::IStavik* m_stavik = nullptr;
  QAction* m_actOpen = nullptr;
  QAction* m_actExpt = nullptr;
  CItemRef m_ctxItem;
};

}  // namespace UiStavik
