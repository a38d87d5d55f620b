// The manager of old (version-2) material folders that the courseware manager library hands out:
// a tree of folders and material files. Item texts are UTF-16 and belong to the item.
#pragma once

#include <QtGlobal>

namespace NiDll {
namespace NiQuendel {

// Kinds of items.
enum { kQuendelItem_Root = 0, kQuendelItem_Dir = 1, kQuendelItem_Mtrl = 2 };

class IQuendelItem {
 public:
  virtual int iGetType() = 0;
  virtual const ushort* iGetName() = 0;
  virtual const ushort* iGetFullName() = 0;
  virtual int iGetChildCount() = 0;
  virtual IQuendelItem* iGetChild(int i) = 0;
  virtual IQuendelItem* iGetParent() = 0;
  virtual ~IQuendelItem() {}
};

class IQuendel {
 public:
  virtual int iSetMtrlFileExt(const wchar_t* ext) = 0;
  virtual int iSetRootDir(const wchar_t* dir) = 0;
  virtual const wchar_t* iGetRootDir() = 0;
  virtual int iRefresh() = 0;
  virtual int iRefreshDir(const wchar_t* dir) = 0;
  virtual int iReserved5(void* arg) = 0;
  virtual int iReserved6(void* arg) = 0;
  virtual int iAddMtrl(const wchar_t* path) = 0;
  virtual int iReserved8(void* arg) = 0;
  virtual int iGetRootCount() = 0;
  virtual IQuendelItem* iGetRootItem(int i) = 0;
  virtual IQuendelItem* iGetItemByFullName(const wchar_t* path) = 0;
  virtual ~IQuendel() {}
};

}  // namespace NiQuendel
}  // namespace NiDll
