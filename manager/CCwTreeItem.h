// The tree of one library root: the root item, library items for folders and courseware items
// for target scripts, with their upload and have-new flags, and the index file Stavik.dat.
// Every item of a root shares the root's lock; the tree operations below expect the caller to
// hold it. Items are QObjects living on the root's home thread; items made on a worker are moved
// there at once. Names are fixed before an item joins the tree, flags are atomic, so the GUI
// thread reads them without waiting.
#pragma once

#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QVarLengthArray>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "StavikIntf.h"

class QThread;

namespace NmXml {
class IXmlElement;
}

namespace NmStavik {

// Shared by every item of one root. The tree lock guards the tree and the taking of index
// snapshots; the write lock orders the writes of the index file, so that the disk is never
// touched under the tree lock and an older snapshot never replaces a newer one.
// What the index file holds of one existing item, copied under the tree lock.
struct SIndexEntry {
  int kind = 0;
  QString name;
  bool ndUp[3] = {true, true, true};
  bool hvNw[4] = {false, false, false, false};
  int tm = 0;
  QString hash;
  std::vector<SIndexEntry> children;
};

bool operator==(const SIndexEntry& a, const SIndexEntry& b);
inline bool operator!=(const SIndexEntry& a, const SIndexEntry& b) { return !(a == b); }

struct SRootCtx {
  // While the first worker of the root reads the index and scans the folder, the tree is not
  // there yet: readers wait for the end of that (never while holding the tree lock), the lists
  // leave the root out until its layout-changed signal.
  std::atomic<bool> loading{false};
  std::mutex loadMutex;
  std::condition_variable loadEnded;
  void BeginLoad() { loading.store(true); }
  void EndLoad() {
    {
      std::lock_guard<std::mutex> lock(loadMutex);
      loading.store(false);
    }
    loadEnded.notify_all();
  }
  bool Loaded() const { return !loading.load(); }
  void WaitLoaded() {
    if (!loading.load()) return;
    std::unique_lock<std::mutex> lock(loadMutex);
    loadEnded.wait(lock, [this] { return !loading.load(); });
  }

  std::recursive_mutex mutex;
  QThread* home = nullptr;
  uint64_t snapshots = 0;  // under mutex
  bool indexIncomplete = false;  // under mutex: the file being read lacked something it should hold
  bool indexStreamed = false;  // under mutex: the last reading took the file straight into the tree
  std::mutex writeMutex;  // taken after mutex, never before it
  uint64_t written = 0;  // under writeMutex
  // The tree as the index file last held it for this tree (read in full, or saved): an equal
  // tree is not written again, and a save applies only what changed since to the file as it
  // is then. Under writeMutex.
  bool onDiskKnown = false;
  // The index file could not be read (an error of the medium): it is not written over. Under
  // writeMutex.
  bool indexUnreadable = false;
  std::vector<SIndexEntry> onDisk;
};

struct SIndexSnapshot {
  uint64_t generation = 0;
  std::vector<SIndexEntry> children;
};

typedef std::lock_guard<std::recursive_mutex> CRootLock;

class CCwTreeItem;
class CCwTreeRootItem;

// "none", "root", "lib", "cw"; and back (anything else is 0).
const char* ItemTypeText(int kind);
int ItemTypeFromText(const char* text);

// A name usable as one folder or file name: not empty, not "." or "..", without "/", "\" or a
// control character.
bool IsUsableName(const QString& name);

class CCwTreeItemBase : public QObject, public NiDll::NiStavik::ICwTreeItem {
  Q_OBJECT
 public:
  CCwTreeItemBase(SRootCtx* ctx, const QString& rootDir, CCwTreeItemBase* parent, int kind);
  ~CCwTreeItemBase() override;
  CCwTreeItemBase(const CCwTreeItemBase&) = delete;
  CCwTreeItemBase& operator=(const CCwTreeItemBase&) = delete;

  int iGetType() override { return m_nKind; }
  const wchar_t* iGetName() override { return m_wName.c_str(); }
  const wchar_t* iGetRelFullName() override { return m_wRelFullName.c_str(); }
  const wchar_t* iGetFullName() override { return m_wFullName.c_str(); }
  int iGetChildCount() override;
  NiDll::NiStavik::ICwTreeItem* iGetChild(int i) override;
  NiDll::NiStavik::ICwTreeItem* iGetParent() override { return m_pParent; }
  int iGetIndex() override { return m_nIndex; }
  int iGetCwCount() override;
  bool iNeedUpload() override;
  bool iHaveNew() override;
  int iGetReserved() override { return 0; }
  int iSetHaveNewDefaultMain(bool v) override { return aSetHaveNew(kHvNw_DfMn, v); }
  int iSetHaveNewMain(bool v) override { return aSetHaveNew(kHvNw_Mn, v); }
  int iSetHaveNewDefaultTran(bool v) override { return aSetHaveNew(kHvNw_DfTs, v); }
  int iSetHaveNewTran(bool v) override { return aSetHaveNew(kHvNw_Ts, v); }

  enum { kNdUp_Cw = 0, kNdUp_Tg, kNdUp_Ts, kNdUpCount };
  enum { kHvNw_Mn = 0, kHvNw_Ts, kHvNw_DfMn, kHvNw_DfTs, kHvNwCount };

  // The tree operations; the caller holds the root's lock.
  const QString& Name() const { return m_Name; }
  const QString& RelFullName() const { return m_RelFullName; }
  const QString& FullName() const { return m_FullName; }
  const QString& RootDir() const { return m_RootDir; }
  CCwTreeItemBase* Parent() const { return m_pParent; }
  const std::vector<CCwTreeItemBase*>& Children() const { return m_Children; }
  const std::vector<CCwTreeItemBase*>& RemovedChildren() const { return m_Removed; }
  bool Exists() const { return m_bExist.load(); }
  void SetExists(bool v) { m_bExist.store(v); }
  bool NdUp(int i) const { return m_NdUp[i].load(); }
  bool HvNw(int i) const { return m_HvNw[i].load(); }
  void SetHvNwDirect(int i, bool v) { m_HvNw[i].store(v); }
  int RefreshTime() const { return m_nTm.load(); }
  void SetRefreshTime(int v) { m_nTm.store(v); }
  SRootCtx* Ctx() const { return m_pCtx; }

  // Sets the name and computes the relative full name and the full name from the parent's.
  void SetName(const QString& name);
  // Appends a child with its index set to the current number of children.
  void AppendChild(CCwTreeItemBase* child);
  // The first child named exactly name, as the file system compares names, of that kind (0: of
  // any kind); null when none.
  CCwTreeItemBase* FindChild(const QString& name, int kind = 0) const;
  // Every child named exactly name, in child order. Among many children the look-up goes through
  // a table by name, made once and kept while children are only appended.
  typedef QVarLengthArray<CCwTreeItemBase*, 4> CNamed;
  void ChildrenNamed(const QString& name, CNamed* out) const;
  // Three need-upload flags; without signals.
  void SetNdUpDirect(bool cw, bool tg, bool ts);
  // Three need-upload flags with signals, then every ancestor from its children.
  void SetNdUp(bool cw, bool tg, bool ts);
  // Recomputes the flags of this subtree from its courseware; signals a need-upload change here.
  void RecomputeFlags();
  // Exists on this item and every ancestor below the root.
  void MarkExisting();
  // Clears exists on every item below this one.
  void ClearExistingBelow();
  // This item, what stands above it and everything below it existing.
  void MarkExistingBelow();
  // Gone libraries, children moved to the removed ones, sorting, recursively.
  void PruneAndSort();
  // Deletes every child (not the removed ones).
  void DeleteChildren();
  // Appends every courseware below, depth-first in child order.
  void CollectCw(std::vector<CCwTreeItem*>* out) const;

  // The index file's parts of this item's children.
  int oLoadChildFromXmlElem(NmXml::IXmlElement* elem);
  static int oSaveChildToXmlElem(const std::vector<SIndexEntry>& children, NmXml::IXmlElement* elem);
  // The index entries of the existing children.
  void SnapshotChildren(std::vector<SIndexEntry>* out) const;

 signals:
  // 0: the need-upload answer changed; 1: the have-new answer changed.
  void sigStateChanged(int kind);

 protected:
  int aSetHaveNew(int flag, bool v);
  void EmitState(int kind) { emit sigStateChanged(kind); }

  SRootCtx* m_pCtx;
  std::atomic<bool> m_NdUp[kNdUpCount];
  QString m_Name;
  std::wstring m_wName;
  int m_nKind;
  std::vector<CCwTreeItemBase*> m_Children;
  QString m_RootDir;
  CCwTreeItemBase* m_pParent;
  int m_nIndex = -1;
  std::atomic<bool> m_HvNw[kHvNwCount];
  std::atomic<int> m_nTm{0};
  std::vector<CCwTreeItemBase*> m_Removed;
  QString m_RelFullName;
  std::wstring m_wRelFullName;
  QString m_FullName;
  std::wstring m_wFullName;
  std::atomic<bool> m_bExist{true};

 private:
  void ForgetNames() const;
  // Positions in m_Children by name; made when m_bByName is set.
  mutable QMultiHash<QString, int> m_ByName;
  mutable bool m_bByName = false;
};

// Children's names compared (or taken from the table by name) by the look-ups of every tree in
// the process: tests read it to see that a look-up does not walk the siblings.
uint64_t SiblingNameChecks();

// A library or a courseware.
class CCwTreeItem : public CCwTreeItemBase {
  Q_OBJECT
 public:
  CCwTreeItem(SRootCtx* ctx, const QString& rootDir, CCwTreeItemBase* parent, int kind);

  bool iIsExist() override { return Exists(); }
  // Valid as long as the item lives. A text once handed out never changes; a new hash (a worker
  // parsed the courseware) is a new text, so a reader never sees one half written.
  const wchar_t* iGetHash() override;

  QString Hash();
  void SetHash(const QString& hash);

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  static int aSaveToXmlElem(const SIndexEntry& entry, NmXml::IXmlElement* elem);

 private:
  enum { kHashMax = 64 };
  mutable std::mutex m_HashMutex;
  QString m_Hash;
  // Every hash text handed out, kept until the item goes; the last is the current one. A list
  // (not a deque) allocates nothing while it is empty.
  std::list<std::wstring> m_HashTexts;
  const wchar_t* m_pHashText = L"";
};

class CCwTreeRootItem : public CCwTreeItemBase {
  Q_OBJECT
 public:
  CCwTreeRootItem(SRootCtx* ctx, const QString& rootDir);

  bool iIsExist() override { return true; }
  const wchar_t* iGetHash() override { return L""; }

  // Finishing a scan: prune, sort and rebuild the flat courseware list.
  void FinishScan();
  const std::vector<CCwTreeItem*>& FlatCw() const { return m_FlatCw; }
  // The first courseware of the flat list with that hash (case-blind); null when none.
  CCwTreeItem* FindCwByHash(const QString& hash) const;
  // Look-ups; null when nothing is found. Names compare exactly; a remembered name (one the
  // program kept, maybe from a system that ignores case) may match without regard to case when
  // nothing matches exactly. Scans and adds use exact names only. kind asks for an item of that
  // kind; 0 takes any, a courseware before a library of the same name.
  CCwTreeItemBase* FindByRelName(const QString& relName, bool remembered = false, int kind = 0);
  CCwTreeItemBase* FindByFullName(const QString& path, bool remembered = false, int kind = 0);
  // Creates the missing libraries and the courseware of a relative path; the leaf, or null.
  CCwTreeItemBase* AddRelPath(const QString& relPath);
  // The courseware script files a folder scan found: each one the tree holds is marked existing,
  // the others are added.
  void TakeScannedFiles(const std::vector<QString>& files);
  // The relative name of a path below the root (its folder below the root, then its last
  // component, or the complete base name when baseName is set); empty when it is not below.
  QString RelNameOfPath(const QString& path, bool baseName) const;

  QString IndexPath() const;
  // Reads the index file into the empty tree; the caller holds the lock. 0, or -1. A file of the
  // writer's own form goes straight into the tree, any other through the XML store's document;
  // kIndexRead_Document takes that way for every file (tests compare the two).
  enum EIndexRead { kIndexRead_Stream, kIndexRead_Document };
  int aLoadXml(EIndexRead how = kIndexRead_Stream);
  // Writes the index file: a snapshot under the tree lock, then the file under the write lock
  // only. Called without holding the tree lock. 0.
  int aSaveXml();
  // The caller holds the tree lock.
  SIndexSnapshot TakeIndexSnapshot();
  // Called without the tree lock; a snapshot older than the last one written is dropped.
  int WriteIndex(const SIndexSnapshot& snapshot);

 signals:
  void sigLayoutChanged();

 public:
  void EmitLayoutChanged() { emit sigLayoutChanged(); }

 private:
  std::vector<CCwTreeItem*> m_FlatCw;
};

// The relative-name look-up from an item: parts separated by "\", one leading "\" dropped, names
// compared exactly; when remembered and nothing matches exactly, the first path whose parts match
// without regard to case (exact parts tried first at every level). kind as for FindByRelName.
CCwTreeItemBase* FindByRelNameFrom(CCwTreeItemBase* item, const QString& text, bool remembered = false,
                                   int kind = 0);

}  // namespace NmStavik
