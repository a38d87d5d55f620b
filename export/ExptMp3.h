// The MP3 export: binding of the encoder and the export windows of one courseware or a group.
#pragma once

#include <QDialog>

namespace NiDll {
namespace NiStavik {
class ICwTreeItem;
}
}  // namespace NiDll

namespace NiExptMp3 {

class IExptSingle : public QDialog {
 public:
  explicit IExptSingle(QWidget* parent = nullptr) : QDialog(parent) {}
  // Opens the courseware (folder and base name); non-zero after its error box.
  virtual int iOpenCw(const wchar_t* dirBaseName) = 0;
};

// The group export window; its maker also derives it from QDialog.
class IExptGroup {
 public:
  virtual ~IExptGroup() {}
  virtual int iSetCwTreeItem(NiDll::NiStavik::ICwTreeItem* item) = 0;
};

// Binds the encoder; throws a text when it cannot be loaded.
void InitExptMp3();
// Unloads the encoder when an export bound it.
void UninitExptMp3();
IExptSingle* CreateExptSngl(QWidget* parent);
IExptGroup* CreateExptGroup(QWidget* parent);

}  // namespace NiExptMp3
