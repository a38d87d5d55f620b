// The body that the two network lists share: label, view, the nine item commands and the
// context menu that turns a choice into an item command.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QString>
#include <vector>

#include "manager/ListEnv.h"

class QAction;
class QFrame;
class QTreeView;
class QItemDelegate;

namespace UiStavik {

class CListAllNetModelBase;

// Command numbers of sigItemCommand.
enum EuItemCommand {
  kCmd_UploadAll = 0,
  kCmd_UploadDlg = 1,
  kCmd_UploadScript = 2,
  kCmd_DownloadMain = 3,
  kCmd_DownloadTran = 4,
  kCmd_DownloadNewMain = 5,
  kCmd_DownloadNewDefTran = 6,
  kCmd_CheckNew = 7,
  kCmd_ForceUpload = 8,
  kCmdCount
};

class CListNetCtl : public QObject {
  Q_OBJECT

 public:
  // Builds the body into frame; the model and the delegate become the body's.
  CListNetCtl(QFrame* frame, const QString& label, CListAllNetModelBase* model, QItemDelegate* delegate,
              const char* className);

  void iSetStavik(NiDll::NiStavik::IStavik* stavik);
  void iRefresh();
  CListAllNetModelBase* model() const { return m_model; }
  QTreeView* view() const { return m_view; }

 signals:
  void sigItemCommand(int a_Type, QString a_ItemRelFullName);

 private slots:
  void mData_sigLayoutChanged();
  void mView_doubleClicked(const QModelIndex& index);
  void mView_customContextMenuRequested(const QPoint& pos);
  void mActionItemCommand_triggered();
  void mBttnTmp_clicked();

 private:
  void expandByLevels();
  void rememberExpanded(const QModelIndex& idx, std::vector<CItemRef>& out) const;
  QByteArray func(const char* op) const;

  QByteArray m_className;
  CListAllNetModelBase* m_model;
  QTreeView* m_view;
  NiDll::NiStavik::IStavik* m_stavik = nullptr;
  QAction* m_actions[kCmdCount];
  CItemRef m_ctxItem;
};

}  // namespace UiStavik
