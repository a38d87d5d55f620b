// The courseware page: the courseware manager's local list, embedded, with its signal relayed.
#pragma once

#include <QPointer>

#include "NetWidgets.h"

class QLabel;

namespace NmNetwork {

class WNetCw : public NiDll::NiNetwork::IWNetCw {
  Q_OBJECT
 public:
  explicit WNetCw(QWidget* parent = nullptr);

  // An empty or null folder clears the mark.
  void iSetCurCw(const wchar_t* cwDirBaseName) override;
  void iRefresh() override;
  NiDll::NiStavik::IListAllLrn* iGetListAllLrn() override;

 private:
  QPointer<NiDll::NiStavik::IListAllLrn> m_pList;
  QLabel* m_pMissing = nullptr;
};

}  // namespace NmNetwork
