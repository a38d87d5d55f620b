// The courseware manager: the library roots in the order added, look-ups by relative name, full
// name and hash, the workers that add, rescan and refresh, and the copy of a courseware into the
// library. Called on the GUI thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "StavikIntf.h"

namespace NmStavik {

class CRootItemWrapper;

class CStavik : public QObject, public NiDll::NiStavik::IStavik {
  Q_OBJECT
 public:
  CStavik();
  ~CStavik() override;
  CStavik(const CStavik&) = delete;
  CStavik& operator=(const CStavik&) = delete;

  int iSetCwFileExt(const wchar_t* ext) override;
  int iSetRootDir(const wchar_t* dir) override;
  int iAddRootDir(const wchar_t* dir) override;
  const wchar_t* iGetRootDir() override { return m_wRootDir.c_str(); }
  int iSave() override;
  int iGetRootCount() override { return static_cast<int>(m_Roots.size()); }
  NiDll::NiStavik::ICwTreeItem* iGetRootItem(int i) override;
  NiDll::NiStavik::ICwTreeItem* iGetItemByRelFullName(const wchar_t* relFullName) override;
  NiDll::NiStavik::ICwTreeItem* iGetItemByFullName(const wchar_t* fullName) override;
  NiDll::NiStavik::ICwTreeItem* iGetCwItemByHash(const wchar_t* hash) override;
  int iRefresh() override;
  int iRefreshAll() override { return iRefresh(); }
  int iAddCw(const wchar_t* file0, const wchar_t* trgtFile, const wchar_t* file2,
             const wchar_t* cwName) override;
  int iAddCwItem(const wchar_t* pathNoExt) override;
  int iRefreshCwUploadStatus(const wchar_t* fullName) override;
  int iRefreshCwUploadStatusRel(const wchar_t* relFullName) override;
  int iCopyItemNames(const wchar_t* name, bool relative, bool wait, QString* fullName, QString* relFullName) override;
  int iCopyFirstCw(bool wait, QString* fullName) override;
  int iCopyNextCw(const wchar_t* fullName, bool wait, QString* nextFullName) override;
  bool iWhenRead(QObject* receiver, const char* method) override;

  // At uninitialisation: every index written, every root destroyed.
  void Close();
  CRootItemWrapper* Root(int i) const { return m_Roots[i]; }

 signals:
  void sigLayoutChanged();

 private:
  int aAddRoot(const QString& dir);
  bool aAllRead() const;
  // At every layout change: once every root is read, each waiting receiver is called.
  void aCallWhenRead();
  void aDestroyRoots();
  // The base name for name in folder: name itself, else name + "_" + three digits; empty when
  // every candidate is taken, or when the folder cannot be listed (*err: its error, else 0).
  static QString aUniqueBaseName(const QString& folder, const QString& name, int* err);

  std::vector<CRootItemWrapper*> m_Roots;
  QString m_RootDir;
  std::wstring m_wRootDir;
  QString m_Ext;
  // The receivers told by iWhenRead, with their methods; GUI thread only.
  std::vector<std::pair<QPointer<QObject>, QByteArray>> m_WhenRead;
};

}  // namespace NmStavik
