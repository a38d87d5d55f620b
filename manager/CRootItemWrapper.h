// One library root: its folder, the tree with its index file, and the workers started for it.
// Made, used and destroyed on one thread (the GUI thread); the workers share the root's lock.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "manager/CCwTreeItem.h"

namespace NmStavik {

class CStavikThread;

class CRootItemWrapper {
 public:
  CRootItemWrapper();
  // Stops every worker between two of its items and waits for it; then the tree goes.
  virtual ~CRootItemWrapper();
  CRootItemWrapper(const CRootItemWrapper&) = delete;
  CRootItemWrapper& operator=(const CRootItemWrapper&) = delete;

  // Makes the root item, calls beforeStart with it, and starts the parse worker, which reads the
  // index, scans the folder, parses what is new and saves the index once. 0.
  int Init(const QString& rootDir, const QString& ext,
           const std::function<void(CCwTreeRootItem*)>& beforeStart = {});
  // 0 when pathNoExt + "." + extension exists below this root and an add worker started, else -1.
  int AddCw(const QString& pathNoExt);
  // Starts a rescan worker. 0.
  int Rescan();
  // 0 when the item is known and an upload-state worker started, else -1.
  int RefreshUploadStatus(const QString& fullName);
  int RefreshUploadStatusRel(const QString& relFullName);

  CCwTreeRootItem* RootItem() const { return m_pRoot.get(); }
  SRootCtx* Ctx() { return &m_Ctx; }
  const QString& RootDir() const { return m_RootDir; }
  // Workers still in the list (running or finished and not yet deleted).
  int WorkerCount() const { return static_cast<int>(m_Workers.size()); }

  // How long a destroyed root waits for each of its workers.
  static constexpr unsigned long kStopWaitMs = 100000;

 private:
  void aDeleteFinished();
  void aStart(CStavikThread* worker);

  SRootCtx m_Ctx;
  std::unique_ptr<CCwTreeRootItem> m_pRoot;
  QString m_RootDir;
  QString m_Ext;
  std::vector<CStavikThread*> m_Workers;
};

}  // namespace NmStavik
