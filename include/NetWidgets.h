// The widgets that the network library makes for the program.
#pragma once

#include <QString>
#include <QWidget>

#include "TellimorUiExport.h"

namespace NiDll {
namespace NiStavik {
// A forward declaration is enough for the pointer that iGetListAllLrn returns; code that uses the
// list needs the full class.
class IListAllLrn;
}

namespace NiNetwork {

class TELLIMOR_UI_EXPORT IWNetMain : public QWidget {
  Q_OBJECT
 public:
  explicit IWNetMain(QWidget* parent = nullptr) : QWidget(parent) {}
 signals:
  void sigReturn();
};

// Abstract: a subclass supplies the three operations, while the signal is declared here so that
// callers can connect through this type.
class TELLIMOR_UI_EXPORT IWNetCw : public QWidget {
  Q_OBJECT
 public:
  explicit IWNetCw(QWidget* parent = nullptr) : QWidget(parent) {}
  virtual void iSetCurCw(const wchar_t* cwDirBaseName) = 0;
  virtual void iRefresh() = 0;
  virtual NiStavik::IListAllLrn* iGetListAllLrn() = 0;
 signals:
  // Carries a QString, whereas iSetCurCw takes wchar_t text, so handing the name on needs a
  // conversion.
  void sigOpenNewCw(QString aCwDirBaseName);
};

class TELLIMOR_UI_EXPORT IWNetStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit IWNetStatusBar(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace NiNetwork
}  // namespace NiDll
