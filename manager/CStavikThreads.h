// The workers of a library root: parse the courseware that have no hash yet, add one courseware,
// rescan the whole root, refresh upload states. Each reads the courseware files outside the
// root's lock and takes it only to store what it read. A stop request is honoured between two
// items; a stopped worker changes nothing more and writes no index.
#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "CwIfo.h"

namespace NmStavik {

class CCwTreeItemBase;
class CCwTreeItem;
class CCwTreeRootItem;
struct SRootCtx;

// What the single-file readers say of one courseware.
struct SCwParse {
  bool loaded = false;  // the target script loaded
  QString hash;
  bool ndCw = true, ndTg = true, ndTs = false;
};

// The factory and its two readers, made on the thread that uses them.
class CCwReaders {
 public:
  // False when one of them cannot be made.
  bool Make();
  bool Ok() const { return m_pTrgt && m_pNatv; }
  void Reset();
  // Reads base + "." + target extension and the native script beside it. A reader that throws
  // (a file too large for memory) gives "not loaded", and fresh readers are made.
  SCwParse Parse(const QString& baseNoExt);

 private:
  SCwParse aParse(const QString& baseNoExt);

  std::unique_ptr<NiCwIfo::NiV3::ICwFiles> m_pFiles;
  std::unique_ptr<NiCwIfo::NiV3::ICwFilesTrgt> m_pTrgt;
  std::unique_ptr<NiCwIfo::NiV3::ICwFilesNatv> m_pNatv;
};

// Every courseware file below dir (sub-folders first, then the files of ".ext" exactly, by name),
// in scan order. Stops early when *stop becomes true. A folder there whose listing failed
// otherwise than by being gone goes to unread: what the tree knows below it is not taken as gone.
void ListCwFiles(const QString& dir, const QString& ext, std::vector<QString>* out,
                 const std::atomic<bool>* stop, std::vector<QString>* unread = nullptr);

// Marks every item below each folder of unread existing, as the scan could not look there; the
// caller holds the lock.
void KeepUnread(CCwTreeRootItem* root, const std::vector<QString>& unread);

// Every existing courseware at or below item, depth-first; the caller holds the lock.
void CollectExistingCw(CCwTreeItemBase* item, std::vector<CCwTreeItem*>* out);

// Marks the item of rel, or adds it with the hash and the have-new flags and refresh time of the
// first courseware of the flat list with that hash; the caller holds the lock.
CCwTreeItemBase* AddOrMarkCw(CCwTreeRootItem* root, const QString& rel, const QString& hash);

class CStavikThread : public QThread {
 public:
  CStavikThread(SRootCtx* ctx, CCwTreeRootItem* root, CCwTreeItemBase* item);
  void RequestStop() { m_bStop.store(true); }
  bool StopRequested() const { return m_bStop.load(); }
  // After wait(): whether the work ran to its end or its stop (also orders what it wrote before
  // the caller's next step).
  bool WorkEnded() const { return m_bEnded.load(std::memory_order_acquire); }

 protected:
  void run() final;
  virtual void Work() = 0;

  SRootCtx* m_pCtx;
  CCwTreeRootItem* m_pRoot;
  CCwTreeItemBase* m_pItem;
  CCwReaders m_Readers;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bEnded{false};
  bool m_bLoads = false;  // this worker does the root's first reading; the others wait for it
};

// Given a root folder, it first reads the index file and scans the folder (the root's first
// reading; the context's load ends then, and the root's layout-changed signal follows).
class CThreadParseItems : public CStavikThread {
 public:
  CThreadParseItems(SRootCtx* ctx, CCwTreeRootItem* root, CCwTreeItemBase* item, bool force,
                    const QString& loadRootDir = QString(), const QString& loadExt = QString())
      : CStavikThread(ctx, root, item), m_bForce(force), m_LoadDir(loadRootDir), m_LoadExt(loadExt) {
    m_bLoads = !loadRootDir.isEmpty();
  }

 protected:
  void Work() override;

 private:
  void aLoadAndScan();
  // Parses targets on this thread and, when there are many, on a few more.
  void aParseAll(const std::vector<CCwTreeItem*>& targets);

  bool m_bForce;
  QString m_LoadDir;
  QString m_LoadExt;
};

class CThreadAddCw : public CStavikThread {
 public:
  CThreadAddCw(SRootCtx* ctx, CCwTreeRootItem* root, const QString& pathNoExt)
      : CStavikThread(ctx, root, nullptr), m_Path(pathNoExt) {}

 protected:
  void Work() override;

 private:
  QString m_Path;
};

class CThreadRefresh : public CStavikThread {
 public:
  CThreadRefresh(SRootCtx* ctx, CCwTreeRootItem* root, bool markKnown, const QString& rootDir,
                 const QString& trgtExt)
      : CStavikThread(ctx, root, nullptr), m_bMarkKnown(markKnown), m_RootDir(rootDir), m_Ext(trgtExt) {}

 protected:
  void Work() override;

 private:
  bool m_bMarkKnown;
  QString m_RootDir;
  QString m_Ext;
};

class CThreadRefreshCwUploadStatus : public CStavikThread {
 public:
  CThreadRefreshCwUploadStatus(SRootCtx* ctx, CCwTreeRootItem* root, CCwTreeItemBase* item)
      : CStavikThread(ctx, root, item) {}

 protected:
  void Work() override;
};

}  // namespace NmStavik
