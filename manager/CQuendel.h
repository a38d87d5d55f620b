// Lister of old material folders: a tree of folders and material files (recognised by their
// extension alone, without regard to case). Full names are absolute paths with "/"; a material
// file's full name has no extension. Runs on its caller's thread and writes nothing.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "QuendelIntf.h"

namespace NmStavik {
class CFolderWalkGuard;
}

namespace NmQuendel {

class CQuendelItem : public NiDll::NiQuendel::IQuendelItem {
 public:
  CQuendelItem(int kind, CQuendelItem* parent);
  ~CQuendelItem() override;
  CQuendelItem(const CQuendelItem&) = delete;
  CQuendelItem& operator=(const CQuendelItem&) = delete;

  int iGetType() override { return m_nKind; }
  const ushort* iGetName() override { return m_Name.utf16(); }
  const ushort* iGetFullName() override { return m_FullName.utf16(); }
  int iGetChildCount() override { return static_cast<int>(m_Children.size()); }
  NiDll::NiQuendel::IQuendelItem* iGetChild(int i) override;
  NiDll::NiQuendel::IQuendelItem* iGetParent() override { return m_pParent; }

  // Sets the path and the extension; a folder is scanned at once (within the walk of guard, when
  // given). 0, or -1 when a material file has another extension or something below a folder was
  // not taken.
  int Init(const QString& path, const QString& ext, NmStavik::CFolderWalkGuard* guard = nullptr);
  // A new walk from this folder; its ancestors count as walked, and a folder reached again
  // through a link is left out.
  int Scan();
  int RefreshDir(const QString& path);
  CQuendelItem* FindByFullName(const QString& path);
  int AddMtrl(const QString& path);
  const QString& FullName() const { return m_FullName; }

 private:
  void aDeleteChildren();
  int aScan(NmStavik::CFolderWalkGuard* guard);

  int m_nKind;
  CQuendelItem* m_pParent;
  QString m_Folder;
  QString m_Name;
  QString m_FullName;
  QString m_Ext;
  std::vector<CQuendelItem*> m_Children;
};

class CQuendel : public NiDll::NiQuendel::IQuendel {
 public:
  CQuendel() = default;
  ~CQuendel() override;
  CQuendel(const CQuendel&) = delete;
  CQuendel& operator=(const CQuendel&) = delete;

  int iSetMtrlFileExt(const wchar_t* ext) override;
  int iSetRootDir(const wchar_t* dir) override;
  const wchar_t* iGetRootDir() override { return m_RootDir.c_str(); }
  int iRefresh() override;
  int iRefreshDir(const wchar_t* dir) override;
  int iReserved5(void*) override { return 0; }
  int iReserved6(void*) override { return 0; }
  int iAddMtrl(const wchar_t* path) override;
  int iReserved8(void*) override { return 0; }
  int iGetRootCount() override { return static_cast<int>(m_Roots.size()); }
  NiDll::NiQuendel::IQuendelItem* iGetRootItem(int i) override;
  NiDll::NiQuendel::IQuendelItem* iGetItemByFullName(const wchar_t* path) override;

 private:
  std::vector<CQuendelItem*> m_Roots;
  std::wstring m_RootDir;
  QString m_Ext;
};

}  // namespace NmQuendel
