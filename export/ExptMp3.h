// The MP3 export: binding of the encoder and the export windows of one courseware or a group.
#pragma once

#include <QDialog>

namespace NiCwIfo {
class ICwIfo;
}

namespace NiDll {
namespace NiStavik {
class ICwTreeItem;
}
}  // namespace NiDll

namespace NiExptMp3 {

// The export window of one courseware; run modally, deleted through this class.
class IExptSingle : public QDialog {
 public:
  explicit IExptSingle(QWidget* parent = nullptr) : QDialog(parent) {}
  // Takes a courseware that the caller keeps open (a study mode's); 0, or -1 where not offered.
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  // Opens the courseware (folder and base name); non-zero after its error box.
  virtual int iOpenCw(const wchar_t* dirBaseName) = 0;
};

// The group export window; its maker also derives it from QDialog.
class IExptGroup {
 public:
  virtual ~IExptGroup() {}
  virtual int iSetCwTreeItem(NiDll::NiStavik::ICwTreeItem* item) = 0;
};

// Binds the encoder; throws its text (a QString) when it cannot be loaded.
void InitExptMp3();
// Unloads the encoder when an export bound it.
void UninitExptMp3();
// Binds the encoder, then the window of learning mode 0 (time export) or 1 and 2 (dialogue
// export); null for any other mode.
IExptSingle* CreateExptSnglCw(int lrnMode, QWidget* parent);
// Binds the encoder, then the library's export window of one courseware.
IExptSingle* CreateExptSngl(QWidget* parent);
IExptGroup* CreateExptGroup(QWidget* parent);

}  // namespace NiExptMp3
