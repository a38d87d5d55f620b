// The library picker of the creation wizards: roots and libraries, the chosen folder readable
// and settable through the property selLibDir.
#pragma once

#include <QModelIndex>

#include "StavikWidgets.h"

class QTreeView;

namespace UiStavik {

class TListLibTreeModel;

class WCwListLib : public NiDll::NiStavik::IListLib {
  Q_OBJECT
  Q_PROPERTY(QString selLibDir READ iGetSelLibDir WRITE iSetSelLibDir)

 public:
  explicit WCwListLib(QWidget* parent = nullptr);

  void iSetStavik(NiDll::NiStavik::IStavik* stavik) override;
  void iRefresh() override;
  void iShowHeader(bool show) override;
  QString iGetSelLibDir() override;
  void iSetSelLibDir(const QString& dir) override;

 private slots:
  void mView_clicked(const QModelIndex& index);

 private:
  TListLibTreeModel* m_model;
  QTreeView* m_view;
  NiDll::NiStavik::IStavik* m_stavik = nullptr;
};

}  // namespace UiStavik
