// The courseware creation page and its factory.
#pragma once

#include <QWidget>

namespace NmCwCreate {

class IWCwCreate : public QWidget {
  Q_OBJECT

 public:
  explicit IWCwCreate(QWidget* parent = nullptr) : QWidget(parent) {}
  // Whether a library of courseware was changed while the page was shown.
  virtual bool iIsMtrlLibChanged() = 0;

 signals:
  void sigReturn();
};

// A new creation page with the parent; null when it cannot be made.
IWCwCreate* CreateMtrlCreateMain(QWidget* parent);

}  // namespace NmCwCreate
