// The widgets that the dictionary library makes for the program.
#pragma once

#include <QFrame>
#include <QMainWindow>
#include <QWidget>

#include "TellimorUiExport.h"

namespace NiDll {
namespace NiDict {

class TELLIMOR_UI_EXPORT IWDictMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit IWDictMain(QWidget* parent = nullptr) : QMainWindow(parent) {}
 signals:
  void sigReturn();
};

class TELLIMOR_UI_EXPORT IDictStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit IDictStatusBar(QWidget* parent = nullptr) : QWidget(parent) {}
};

class TELLIMOR_UI_EXPORT IArticleView : public QFrame {
  Q_OBJECT
 public:
  explicit IArticleView(QWidget* parent = nullptr) : QFrame(parent) {}
};

}  // namespace NiDict
}  // namespace NiDll
