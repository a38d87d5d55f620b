#include "manager/CRootItemWrapper.h"

#include <QFileInfo>
#include <QThread>

#include "base/DbgGlobal.h"
#include "manager/CFolderWalkGuard.h"
#include "manager/CICwFiles.h"
#include "manager/CStavikThreads.h"
#include "manager/StavikGlobal.h"
#include "platform/PlatformEntry.h"

namespace NmStavik {

CRootItemWrapper::CRootItemWrapper() { m_Ctx.home = QThread::currentThread(); }

CRootItemWrapper::~CRootItemWrapper() {
  for (CStavikThread* w : m_Workers) w->RequestStop();
  bool allGone = true;
  for (CStavikThread* w : m_Workers) {
    if (w->wait(kStopWaitMs) && w->WorkEnded()) {
      delete w;
    } else {
      // Never forced: a worker that did not stop is left alive, and so is the tree it uses.
      allGone = false;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, "NmStavik::CRootItemWrapper::~CRootItemWrapper",
             "%s", "a worker did not stop in time\n");
    }
  }
  m_Workers.clear();
  if (!allGone) (void)m_pRoot.release();
}

int CRootItemWrapper::Init(const QString& rootDir, const QString& ext,
                           const std::function<void(CCwTreeRootItem*)>& beforeStart) {
  m_RootDir = rootDir;
  m_Ext = ext;
  RestartPerfWatch();
  m_pRoot.reset(new CCwTreeRootItem(&m_Ctx, rootDir));
  if (beforeStart) beforeStart(m_pRoot.get());
  // The index is read and the folder scanned by the parse worker; readers wait for that.
  m_Ctx.BeginLoad();
  aStart(new CThreadParseItems(&m_Ctx, m_pRoot.get(), m_pRoot.get(), false, m_RootDir, m_Ext));
  return 0;
}

void CRootItemWrapper::aDeleteFinished() {
  std::vector<CStavikThread*> kept;
  for (CStavikThread* w : m_Workers) {
    if (w->isRunning())
      kept.push_back(w);
    else {
      w->wait();
      w->WorkEnded();
      delete w;
    }
  }
  m_Workers.swap(kept);
}

void CRootItemWrapper::aStart(CStavikThread* worker) {
  m_Workers.push_back(worker);
  worker->start(QThread::InheritPriority);
}

int CRootItemWrapper::AddCw(const QString& pathNoExt) {
  NmPlatform::SEntryInfo entry;
  if (NmPlatform::ProbeEntry((pathNoExt + '.' + m_Ext).toUtf8().toStdString(), true, &entry) != 0 || !entry.regular)
    return -1;
  // A courseware of another root is left to that root.
  if (m_pRoot->RelNameOfPath(pathNoExt, false).isEmpty()) return -1;
  // Nor one whose folder is reached through a link leading out of the root: the scan skips it too.
  if (!CFolderWalkGuard::ResolvesBelow(QFileInfo(pathNoExt).path(), m_RootDir)) return -1;
  aDeleteFinished();
  aStart(new CThreadAddCw(&m_Ctx, m_pRoot.get(), pathNoExt));
  return 0;
}

int CRootItemWrapper::Rescan() {
  aDeleteFinished();
  const QString trgt = QString::fromWCharArray(NmCwIfo::GetFmtGlbl()->iGetTrgtExtn());
  aStart(new CThreadRefresh(&m_Ctx, m_pRoot.get(), true, m_RootDir, trgt.isEmpty() ? m_Ext : trgt));
  return 0;
}

int CRootItemWrapper::RefreshUploadStatus(const QString& fullName) {
  CCwTreeItemBase* item;
  m_Ctx.WaitLoaded();
  {
    CRootLock lock(m_Ctx.mutex);
    item = m_pRoot->FindByFullName(fullName, true);
  }
  if (!item) return -1;
  aDeleteFinished();
  aStart(new CThreadRefreshCwUploadStatus(&m_Ctx, m_pRoot.get(), item));
  return 0;
}

int CRootItemWrapper::RefreshUploadStatusRel(const QString& relFullName) {
  CCwTreeItemBase* item;
  m_Ctx.WaitLoaded();
  {
    CRootLock lock(m_Ctx.mutex);
    item = m_pRoot->FindByRelName(relFullName, true);
  }
  if (!item) return -1;
  aDeleteFinished();
  aStart(new CThreadRefreshCwUploadStatus(&m_Ctx, m_pRoot.get(), item));
  return 0;
}

}  // namespace NmStavik
