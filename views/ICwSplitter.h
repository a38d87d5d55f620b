// The courseware splitting dialog and its factory.
#pragma once

#include <QDialog>

namespace NmCwTools {

class ICwSplitter : public QDialog {
 public:
  explicit ICwSplitter(QWidget* parent = nullptr) : QDialog(parent) {}
  // Opens the courseware (folder and base name): 0 when it can be split, else -1 (nothing to show).
  virtual int iOpenCw(const wchar_t* dirBaseName) = 0;
};

// A result of the dialog: a split was made.
constexpr int kCwSplitDone = 2;

// A new splitting dialog with the parent; null when the splitter is not available.
ICwSplitter* CreateCwSplitter(QWidget* parent);

}  // namespace NmCwTools
