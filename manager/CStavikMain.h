// The library's main object: owns the courseware manager and keeps the shared list widgets,
// which belong to the parent they were made for (a shared list whose parent died is made anew).
#pragma once

#include <QObject>
#include <QPointer>

#include "StavikWidgets.h"

class QWidget;

namespace NmStavik {

class CStavik;

class CStavikMain : public QObject {
 public:
  CStavikMain();
  ~CStavikMain() override;
  CStavikMain(const CStavikMain&) = delete;
  CStavikMain& operator=(const CStavikMain&) = delete;

  CStavik* Stavik() const { return m_pStavik; }
  // Every index written, every root destroyed (its workers stopped).
  void Close();

  NiDll::NiStavik::IListAllLrn* GetListAllLrn(QWidget* parent);
  NiDll::NiStavik::IListAllNetwork* GetListAllNetwork(QWidget* parent);
  NiDll::NiStavik::IListAllNetMain* GetListAllNetMain(QWidget* parent);

 private:
  CStavik* m_pStavik;
  QPointer<NiDll::NiStavik::IListAllLrn> m_pListAllLrn;
  QPointer<NiDll::NiStavik::IListAllNetwork> m_pListAllNetwork;
  QPointer<NiDll::NiStavik::IListAllNetMain> m_pListAllNetMain;
};

}  // namespace NmStavik
