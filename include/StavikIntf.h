// The courseware manager library Stavik: its entry table, the manager object and the nodes of
// its tree. Texts are wchar_t (UTF-32 here) and belong to the object that returns them; they stay
// valid while that object is unchanged. Relative full names keep "\" between their parts; full
// names are absolute paths with "/".
#pragma once

class QObject;
class QString;
class QWidget;

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiNorvelDll {
class IDllNorvel;
}
namespace NiQuendel {
class IQuendel;
}

namespace NiStavik {

class IAppDirs;
class IListAllLrn;
class IListAllNetwork;
class IListAllNetMain;
class IListCheckable;
class IListLib;

// The interface version that entry 0 answers.
enum { kStavikIntfVersion = 1 };

// Kinds of tree items, and the Type texts of the index file.
enum EuItemType {
  kItemType_None = 0,  // "none"
  kItemType_Root = 1,  // "root"
  kItemType_Lib = 2,   // "lib"
  kItemType_Cw = 3,    // "cw"
};

// A node of a root's tree: the root, a library (folder) or a courseware (one target script).
class ICwTreeItem {
 public:
  virtual int iGetType() = 0;
  virtual const wchar_t* iGetName() = 0;
  virtual const wchar_t* iGetRelFullName() = 0;
  virtual const wchar_t* iGetFullName() = 0;
  virtual bool iIsExist() = 0;
  virtual int iGetChildCount() = 0;
  virtual ICwTreeItem* iGetChild(int i) = 0;
  virtual ICwTreeItem* iGetParent() = 0;
  virtual int iGetIndex() = 0;
  virtual int iGetCwCount() = 0;
  virtual const wchar_t* iGetHash() = 0;
  virtual bool iNeedUpload() = 0;
  virtual bool iHaveNew() = 0;
  virtual int iGetReserved() = 0;
  // -1 when the item is not a courseware.
  virtual int iSetHaveNewDefaultMain(bool v) = 0;
  virtual int iSetHaveNewMain(bool v) = 0;
  virtual int iSetHaveNewDefaultTran(bool v) = 0;
  virtual int iSetHaveNewTran(bool v) = 0;
  virtual ~ICwTreeItem() {}
};

// The courseware manager: library roots, look-ups and the workers that change the trees.
class IStavik {
 public:
  virtual int iSetCwFileExt(const wchar_t* ext) = 0;
  virtual int iSetRootDir(const wchar_t* dir) = 0;
  virtual int iAddRootDir(const wchar_t* dir) = 0;
  virtual const wchar_t* iGetRootDir() = 0;
  virtual int iSave() = 0;
  virtual int iGetRootCount() = 0;
  virtual ICwTreeItem* iGetRootItem(int i) = 0;
  virtual ICwTreeItem* iGetItemByRelFullName(const wchar_t* relFullName) = 0;
  virtual ICwTreeItem* iGetItemByFullName(const wchar_t* fullName) = 0;
  virtual ICwTreeItem* iGetCwItemByHash(const wchar_t* hash) = 0;
  virtual int iRefresh() = 0;
  virtual int iRefreshAll() = 0;
  virtual int iAddCw(const wchar_t* file0, const wchar_t* trgtFile, const wchar_t* file2,
                     const wchar_t* cwName) = 0;
  virtual int iAddCwItem(const wchar_t* pathNoExt) = 0;
  virtual int iRefreshCwUploadStatus(const wchar_t* fullName) = 0;
  virtual int iRefreshCwUploadStatusRel(const wchar_t* relFullName) = 0;
  virtual ~IStavik() {}
  // Declared after the destructor, so that every slot above keeps its place. The look-ups above
  // hand out an item that a rescan may free once they returned; these answer copies of the names,
  // taken under the root's lock. With wait false a root whose first reading has not ended is left
  // out, never waited for.
  // The item of name (a relative full name when relative, else a full name), found as
  // iGetItemByRelFullName or iGetItemByFullName finds it: its type, with its full name and its
  // relative full name in the strings given; -1 when there is none.
  virtual int iCopyItemNames(const wchar_t* name, bool relative, bool wait, QString* fullName,
                             QString* relFullName) = 0;
  // How many coursewares the roots hold (0, 1, or 2 for more), and the full name of the first
  // one, depth first, in fullName.
  virtual int iCopyFirstCw(bool wait, QString* fullName) = 0;
  // The courseware that follows the item of fullName (found as iGetItemByFullName finds it) among
  // the existing children of its parent, in child order and round to the first: its full name in
  // nextFullName and its type; -1 when there is none (itself when it is the only one).
  virtual int iCopyNextCw(const wchar_t* fullName, bool wait, QString* nextFullName) = 0;
  // Whether the first reading of every root has ended, never waited for. When it has not and
  // receiver is given, receiver's method of that name (no arguments) is called once, queued on
  // receiver's thread, after the readings have ended; not after receiver is gone.
  virtual bool iWhenRead(QObject* receiver, const char* method) = 0;
};

// The library's table, returned by its one export GetIntf.
struct SStavikIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(IAppDirs* appDirs, NmDbg::IDbgLog* log, NiNorvelDll::IDllNorvel* norvel);
  int (*UninitDll)();
  IStavik* (*GetStavik)();
  IListAllLrn* (*GetListAllLrn)(QWidget* parent);
  IListAllLrn* (*NewListAllLrn)(QWidget* parent);
  IListAllNetwork* (*GetListAllNetwork)(QWidget* parent);
  IListAllNetwork* (*NewListAllNetwork)(QWidget* parent);
  IListAllNetMain* (*GetListAllNetMain)(QWidget* parent);
  IListAllNetMain* (*NewListAllNetMain)(QWidget* parent, int);
  IListCheckable* (*NewListCheckable)(QWidget* parent);
  IListLib* (*NewListLib)(QWidget* parent);
  NiQuendel::IQuendel* (*NewMtrlLibMgr)();
};

typedef SStavikIntf* (*PfnGetStavikIntf)();

// The manager's entries as the program offers them to the network library; no destructor slot.
class IDllStavik {
 public:
  virtual IStavik* GetStavik() = 0;
  virtual IListAllLrn* GetListAllLrn(QWidget* parent) = 0;
  virtual IListAllLrn* NewListAllLrn(QWidget* parent) = 0;
  virtual IListAllNetwork* GetListAllNetwork(QWidget* parent) = 0;
  virtual IListAllNetwork* NewListAllNetwork(QWidget* parent) = 0;
  virtual IListAllNetMain* GetListAllNetMain(QWidget* parent) = 0;
  virtual IListAllNetMain* NewListAllNetMain(QWidget* parent, int arg) = 0;

 protected:
  ~IDllStavik() = default;
};

}  // namespace NiStavik
}  // namespace NiDll
