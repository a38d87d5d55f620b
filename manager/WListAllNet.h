// The two network lists: one widget under two class names and two label texts.
#pragma once

#include "StavikWidgets.h"

class QTreeView;

namespace UiStavik {

class CListNetCtl;

class WListAllNetMain : public NiDll::NiStavik::IListAllNetMain {
  Q_OBJECT

 public:
  explicit WListAllNetMain(QWidget* parent = nullptr);

  void iSetStavik(NiDll::NiStavik::IStavik* stavik) override;
  void iRefresh() override;

 private:
  CListNetCtl* m_body;
};

class WListAllNetwork : public NiDll::NiStavik::IListAllNetwork {
  Q_OBJECT

 public:
  explicit WListAllNetwork(QWidget* parent = nullptr);

  void iSetStavik(NiDll::NiStavik::IStavik* stavik) override;
  void iRefresh() override;

 private:
  CListNetCtl* m_body;
};

}  // namespace UiStavik
