// The status-bar widget: whether the pop-up look-up is on.
#pragma once

#include "DictWidgets.h"

class QLabel;

namespace NmDict {

class WDictStatusBar : public NiDll::NiDict::IDictStatusBar {
  Q_OBJECT
 public:
  explicit WDictStatusBar(QWidget* parent = nullptr);

 public slots:
  void ShowState(bool enabled);

 private:
  QLabel* m_pLabel;
};

}  // namespace NmDict
