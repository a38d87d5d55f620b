// The online page: there is no courseware exchange here, and the page says so.
#pragma once

#include "NetWidgets.h"

namespace NmNetwork {

class WNetMain : public NiDll::NiNetwork::IWNetMain {
  Q_OBJECT
 public:
  explicit WNetMain(QWidget* parent = nullptr);
};

class WNetStatusBar : public NiDll::NiNetwork::IWNetStatusBar {
  Q_OBJECT
 public:
  explicit WNetStatusBar(QWidget* parent = nullptr);
};

}  // namespace NmNetwork
