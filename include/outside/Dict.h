// The dictionary library "Dict": its entry table and the word look-up object. The library file is
// "Dict.dll" (Dict.so here); its one export is "GetIntf". The folder provider it is handed
// (NiDll::NiDict::IAppDirs) and the widgets it makes are declared in AppServices.h and
// DictWidgets.h.
//
// The look-up object and the status widget belong to the library. The dictionary page and the
// article view are made with the parent they are given, which owns them as usual in Qt.
#pragma once

#include <QString>

#include "AppServices.h"
#include "DictWidgets.h"

class QWidget;

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiDict {

enum { kDictIntfVersion = 2 };

// Word look-up under the mouse, shared by every view of the program. Called on the GUI thread.
class IDict {
 public:
  // 0: switches the pop-up look-up on; 0.
  virtual int iEnablePopDict() = 0;
  // 1: switches it off; 0.
  virtual int iDisablePopDict() = 0;
  // 2: whether the pop-up look-up is on.
  virtual bool jIsPopDictEnabled() = 0;
  // 3: the pointer entered or left a text; forgets the word looked up last.
  virtual void HoverReset() = 0;
  // 4: the pointer is over character position of text (-1 when over none); lang is a two-letter
  // code such as "en".
  virtual void HoverLookup(const QString& text, int position, const char* lang) = 0;

 protected:
  // 5: the library deletes it; callers never do.
  virtual ~IDict() {}
};

// The table that "GetIntf" returns.
struct SDictIntf {
  int (*GetIntfVersion)();
  // Keeps both pointers until UninitDll; 0 on success.
  int (*InitDll)(IAppDirs* appDirs, NmDbg::IDbgLog* sink);
  // The program's main window, once it exists; 0.
  int (*SetMainWnd)(QWidget* mainWindow);
  int (*UninitDll)();
  IDict* (*GetDict)();
  IDictStatusBar* (*GetDictStatusBar)();
  IWDictMain* (*NewWDictMain)(QWidget* parent);
  IArticleView* (*NewArticleView)(QWidget* parent);
};

typedef const SDictIntf* (*PFnGetDictIntf)();

}  // namespace NiDict
}  // namespace NiDll
