// The courseware editor page and its factory.
#pragma once

#include <QWidget>

namespace NiModify {

class IModiContainer : public QWidget {
  Q_OBJECT

 public:
  explicit IModiContainer(QWidget* parent = nullptr) : QWidget(parent) {}
  // Opens the courseware (folder and base name) in editor mode 1 to 4 at the position; 0.
  virtual int iOpenCw(const wchar_t* dirBaseName, int mode, int posMs) = 0;
  // Whether the editor wrote the courseware back.
  virtual bool iIsCwSaved() = 0;

 signals:
  void sigReturn();
};

// A new editor page with the parent; null when it cannot be made.
IModiContainer* CreateModiContainer(QWidget* parent);

}  // namespace NiModify
