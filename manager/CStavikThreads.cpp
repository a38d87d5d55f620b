#include "manager/CStavikThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>

#include "base/CFilesAside.h"
#include "base/DbgGlobal.h"
#include "manager/CCwTreeItem.h"
#include "manager/CFolderWalkGuard.h"
#include "manager/CICwFiles.h"
#include "manager/StavikGlobal.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmStavik {

using NiDll::NiStavik::kItemType_Cw;

bool CCwReaders::Make() {
  if (Ok()) return true;
  Reset();
  m_pFiles.reset(NmCwIfo::CICwFiles::Create());
  if (!m_pFiles) return false;
  m_pTrgt.reset(m_pFiles->createIntfTrgt());
  m_pNatv.reset(m_pFiles->createIntfNatv());
  return Ok();
}

void CCwReaders::Reset() {
  m_pTrgt.reset();
  m_pNatv.reset();
  m_pFiles.reset();
}

SCwParse CCwReaders::Parse(const QString& baseNoExt) {
  try {
    return aParse(baseNoExt);
  } catch (const std::exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 2, "NmStavik::CCwReaders::Parse", "cannot read %s: %s\n",
           baseNoExt.toUtf8().constData(), e.what());
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 2, "NmStavik::CCwReaders::Parse", "cannot read %s\n",
           baseNoExt.toUtf8().constData());
  }
  // Readers left halfway through a file are not used again.
  try {
    Reset();
    Make();
  } catch (...) {
    Reset();
  }
  return SCwParse();
}

namespace {

// Where a killed run's record stands in a folder that cannot be written, the file that holds the
// courseware's version it shows; else path.
QString ShownPath(const QString& path) {
  const int sep = path.lastIndexOf('/');
  if (sep <= 0) return path;
  const QString folder = path.left(sep);
  if (!NmPlatform::FolderRefusesWrites(folder.toUtf8().toStdString())) return path;
  return folder + '/' + NmUtils::CFilesAside::NameToRead(folder, path.mid(sep + 1));
}

}  // namespace

SCwParse CCwReaders::aParse(const QString& baseNoExt) {
  SCwParse out;
  if (!Ok()) return out;
  NmCwIfo::CICwIfoFmtGlbl* fmt = NmCwIfo::GetFmtGlbl();
  const QString trgt = ShownPath(baseNoExt + '.' + QString::fromWCharArray(fmt->iGetTrgtExtn()));
  out.loaded = m_pTrgt->iLoadFromFile(trgt.toStdWString().c_str()) == 0;
  const char* hash = m_pTrgt->iGetHash();
  out.hash = QString::fromLatin1(hash ? hash : "");
  out.ndCw = !m_pTrgt->iGetCwIsUploaded();
  out.ndTg = !m_pTrgt->iGetCurVerIsUploaded();
  const QString natv = ShownPath(baseNoExt + '.' + QString::fromWCharArray(fmt->iGetNatvExtn()));
  out.ndTs = m_pNatv->iLoadFromFile(natv.toStdWString().c_str()) == 0 ? !m_pNatv->iGetCurVerIsUploaded()
                                                                       : false;
  return out;
}

namespace {

void ListCwFilesIn(const QString& dir, const QString& ext, std::vector<QString>* out,
                   const std::atomic<bool>* stop, CFolderWalkGuard* guard, std::vector<QString>* unread) {
  if (stop && stop->load()) return;
  if (!guard->Enter(dir)) return;
  // A split or wizard killed in this folder gets its old courseware back, or its committed new
  // one finished, before the folder is listed (a folder that cannot be written is left as it is).
  QString why;
  int unreadErr = 0;
  const bool recovered = NmUtils::CFilesAside::Recover(dir, &why, &unreadErr);
  if (!recovered)
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Stv, 2, "NmStavik::ListCwFiles", "%s: %s\n", dir.toUtf8().constData(),
           why.toUtf8().constData());
  // A folder whose runs could not be looked at may hold a courseware under the names a run gave
  // it: what the tree knows below it stays.
  if (unreadErr && unread) unread->push_back(dir);
  // One listing gives the subfolders and the files, with no stat but for links; hidden names are
  // left out, links are taken for what they lead to.
  std::vector<NmPlatform::SFolderEntry> entries;
  if (const int err = NmPlatform::ListFolderKinds(dir.toUtf8().toStdString(), &entries)) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Stv, 2, "NmStavik::ListCwFiles", "cannot list %s: %s\n",
           dir.toUtf8().constData(), NmPlatform::SystemErrorText(err).c_str());
    // A folder that could not be read is not an empty one.
    if (err != ENOENT && err != ENOTDIR && unread && !unreadErr) unread->push_back(dir);
  }
  const QString suffix = '.' + ext;
  QStringList files;
  for (const NmPlatform::SFolderEntry& e : entries) {
    if (e.name.empty() || e.name[0] == '.') continue;
    const QString name = QFile::decodeName(QByteArray::fromStdString(e.name));
    // A name holding "\\" cannot be told apart from two parts of a relative name.
    if (name.contains('\\')) continue;
    if (e.kind == NmPlatform::SFolderEntry::kFolder)
      ListCwFilesIn(dir + '/' + name, ext, out, stop, guard, unread);
    else if (e.kind == NmPlatform::SFolderEntry::kFile && name.endsWith(suffix, Qt::CaseSensitive))
      files << name;
  }
  std::sort(files.begin(), files.end());
  // Where a run could not be finished (a folder that cannot be written), its record shows the
  // courseware it stands for under its own name; a run that still lives is not looked at.
  bool shown = false;
  for (const QString& f : recovered ? QStringList() : NmUtils::CFilesAside::NamesShown(dir))
    if (!files.contains(f)) {
      files << f;
      shown = true;
    }
  if (shown) std::sort(files.begin(), files.end());
  for (const QString& f : files)
    if (f.endsWith(suffix, Qt::CaseSensitive) && !f.contains('\\') && !NmUtils::CFilesAside::IsRunName(f))
      out->push_back(dir + '/' + f);
}

}  // namespace

void ListCwFiles(const QString& dir, const QString& ext, std::vector<QString>* out,
                 const std::atomic<bool>* stop, std::vector<QString>* unread) {
  QString d = dir;
  d.replace('\\', '/');
  while (d.size() > 1 && d.endsWith('/')) d.chop(1);
  CFolderWalkGuard guard(d);
  ListCwFilesIn(d, ext, out, stop, &guard, unread);
}

void KeepUnread(CCwTreeRootItem* root, const std::vector<QString>& unread) {
  for (const QString& folder : unread) {
    CCwTreeItemBase* item = nullptr;
    if (QDir::cleanPath(folder) == QDir::cleanPath(root->FullName())) {
      item = root;
    } else {
      const QString rel = root->RelNameOfPath(folder, false);
      if (!rel.isEmpty()) item = root->FindByRelName(rel, false, NiDll::NiStavik::kItemType_Lib);
    }
    if (item) item->MarkExistingBelow();
  }
}

void CollectExistingCw(CCwTreeItemBase* item, std::vector<CCwTreeItem*>* out) {
  if (item->iGetType() == kItemType_Cw) {
    out->push_back(static_cast<CCwTreeItem*>(item));
    return;
  }
  for (CCwTreeItemBase* c : item->Children())
    if (c->Exists()) CollectExistingCw(c, out);
}

CCwTreeItemBase* AddOrMarkCw(CCwTreeRootItem* root, const QString& rel, const QString& hash) {
  if (CCwTreeItemBase* known = root->FindByRelName(rel, false, kItemType_Cw)) {
    known->MarkExisting();
    return known;
  }
  // A courseware of the same hash under another name hands its have-new state on.
  CCwTreeItem* same = hash.isEmpty() ? nullptr : root->FindCwByHash(hash);
  CCwTreeItemBase* made = root->AddRelPath(rel);
  if (!made || made->iGetType() != kItemType_Cw) return made;
  static_cast<CCwTreeItem*>(made)->SetHash(hash);
  if (same) {
    for (int f = 0; f < CCwTreeItemBase::kHvNwCount; ++f) made->SetHvNwDirect(f, same->HvNw(f));
    made->SetRefreshTime(same->RefreshTime());
  }
  return made;
}

CStavikThread::CStavikThread(SRootCtx* ctx, CCwTreeRootItem* root, CCwTreeItemBase* item)
    : m_pCtx(ctx), m_pRoot(root), m_pItem(item) {}

void CStavikThread::run() {
  // The others work on the tree once the root's first reading has ended.
  if (!m_bLoads) m_pCtx->WaitLoaded();
  // Nothing may leave a thread: what is left of the work is given up, the tree stays usable.
  try {
    Work();
  } catch (const std::exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 1, "NmStavik::CStavikThread::run", "work given up: %s\n",
           e.what());
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 1, "NmStavik::CStavikThread::run", "%s", "work given up\n");
  }
  if (m_bLoads) m_pCtx->EndLoad();
  m_Readers.Reset();
  m_bEnded.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------

void CThreadParseItems::aLoadAndScan() {
  {
    CRootLock lock(m_pCtx->mutex);
    LogPerf("Before loadXml: ");
    m_pRoot->aLoadXml();
    LogPerf("After loadXml: ");
    m_pRoot->ClearExistingBelow();
    LogPerf("Before searchFolder: ");
    std::vector<QString> files, unread;
    ListCwFiles(m_LoadDir, m_LoadExt, &files, &m_bStop, &unread);
    m_pRoot->TakeScannedFiles(files);
    KeepUnread(m_pRoot, unread);
    LogPerf("After searchFolder: ");
    m_pRoot->FinishScan();
  }
  LogPerfEnd();
  m_pCtx->EndLoad();
  m_pRoot->EmitLayoutChanged();
}

void CThreadParseItems::aParseAll(const std::vector<CCwTreeItem*>& targets) {
  const size_t count = targets.size();
  std::atomic<size_t> next{0};
  auto parse = [&](CCwReaders* readers) {
    for (;;) {
      if (StopRequested()) return;
      const size_t i = next.fetch_add(1);
      if (i >= count) return;
      CCwTreeItem* cw = targets[i];
      const SCwParse p = readers->Parse(cw->FullName());
      if (!p.loaded) continue;
      CRootLock lock(m_pCtx->mutex);
      cw->SetHash(p.hash);
      cw->SetNdUpDirect(p.ndCw, p.ndTg, p.ndTs);
    }
  };
  // A few more threads pay once there are some hundred files to read.
  constexpr size_t kPerThread = 128;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>({count / kPerThread, cores - 1, 3});
  std::vector<std::thread> pool;
  for (size_t h = 0; h < helpers; ++h) {
    try {
      pool.emplace_back([&] {
        try {
          CCwReaders readers;
          if (readers.Make()) parse(&readers);
        } catch (...) {
          // Parse catches each courseware's failure; the rest is left to the other threads.
        }
      });
    } catch (const std::exception&) {
      break;  // no thread to be had: this one reads the rest
    }
  }
  try {
    if (m_Readers.Ok()) parse(&m_Readers);
  } catch (...) {
    for (std::thread& t : pool) t.join();
    throw;
  }
  for (std::thread& t : pool) t.join();
}

void CThreadParseItems::Work() {
  if (m_bLoads) {
    aLoadAndScan();
    if (StopRequested()) return;
  }
  const bool readers = m_Readers.Make();
  LogPerf("Before parse cw: ");
  std::vector<CCwTreeItem*> targets;
  {
    CRootLock lock(m_pCtx->mutex);
    std::vector<CCwTreeItem*> existing;
    if (readers) CollectExistingCw(m_pItem, &existing);
    for (CCwTreeItem* cw : existing)
      if (m_bForce || cw->Hash().isEmpty()) targets.push_back(cw);
  }
  if (readers) aParseAll(targets);
  m_Readers.Reset();
  if (StopRequested()) return;
  m_pRoot->aSaveXml();
  LogPerf("After parse cw: ");
  LogPerfEnd();
  CRootLock lock(m_pCtx->mutex);
  m_pItem->RecomputeFlags();
}

void CThreadAddCw::Work() {
  const bool readers = m_Readers.Make();
  SCwParse p;
  if (readers) p = m_Readers.Parse(m_Path);
  m_Readers.Reset();
  if (StopRequested()) return;
  SIndexSnapshot snap;
  {
    CRootLock lock(m_pCtx->mutex);
    const QString rel = m_pRoot->RelNameOfPath(m_Path, false);
    if (!rel.isEmpty()) AddOrMarkCw(m_pRoot, rel, readers ? p.hash : QString());
    if (readers)
      if (CCwTreeItemBase* item = m_pRoot->FindByFullName(m_Path, false, kItemType_Cw))
        item->SetNdUp(p.ndCw, p.ndTg, p.ndTs);
    m_pRoot->FinishScan();
    snap = m_pRoot->TakeIndexSnapshot();
  }
  if (StopRequested()) return;
  m_pRoot->WriteIndex(snap);
  m_pRoot->EmitLayoutChanged();
}

void CThreadRefresh::Work() {
  std::vector<QString> files, unread;
  ListCwFiles(m_RootDir, m_Ext, &files, &m_bStop, &unread);
  struct SFound {
    QString rel;
    bool known;
    SCwParse parse;
  };
  std::vector<SFound> found;
  bool readersTried = false, readers = false;
  for (const QString& f : files) {
    if (StopRequested()) return;
    SFound one;
    {
      CRootLock lock(m_pCtx->mutex);
      one.rel = m_pRoot->RelNameOfPath(f, true);
      if (one.rel.isEmpty()) continue;
      one.known = m_bMarkKnown && m_pRoot->FindByRelName(one.rel, false, kItemType_Cw);
    }
    if (!one.known) {
      if (!readersTried) {
        readersTried = true;
        readers = m_Readers.Make();
      }
      if (!readers) continue;
      const QFileInfo info(f);
      one.parse = m_Readers.Parse(info.path() + '/' + info.completeBaseName());
    }
    found.push_back(one);
  }
  m_Readers.Reset();
  if (StopRequested()) return;
  SIndexSnapshot snap;
  {
    CRootLock lock(m_pCtx->mutex);
    m_pRoot->ClearExistingBelow();
    for (const SFound& one : found) {
      if (one.known) {
        if (CCwTreeItemBase* item = m_pRoot->FindByRelName(one.rel, false, kItemType_Cw)) {
          item->MarkExisting();
          continue;
        }
      }
      if (CCwTreeItemBase* item = AddOrMarkCw(m_pRoot, one.rel, one.parse.hash))
        item->SetNdUpDirect(one.parse.ndCw, one.parse.ndTg, one.parse.ndTs);
    }
    KeepUnread(m_pRoot, unread);
    m_pRoot->FinishScan();
    m_pRoot->RecomputeFlags();
    snap = m_pRoot->TakeIndexSnapshot();
  }
  if (!StopRequested()) m_pRoot->WriteIndex(snap);
  m_pRoot->EmitLayoutChanged();
}

void CThreadRefreshCwUploadStatus::Work() {
  const bool readers = m_Readers.Make();
  LogPerf("Before parse cw: ");
  std::vector<CCwTreeItem*> targets;
  {
    CRootLock lock(m_pCtx->mutex);
    if (readers) CollectExistingCw(m_pItem, &targets);
  }
  for (CCwTreeItem* cw : targets) {
    if (StopRequested()) return;
    const SCwParse p = m_Readers.Parse(cw->FullName());
    if (!p.loaded) continue;
    CRootLock lock(m_pCtx->mutex);
    cw->SetNdUp(p.ndCw, p.ndTg, p.ndTs);
  }
  m_Readers.Reset();
  if (StopRequested()) return;
  m_pRoot->aSaveXml();
  LogPerf("After parse cw: ");
  LogPerfEnd();
  if (m_pItem->iGetType() != kItemType_Cw) {
    CRootLock lock(m_pCtx->mutex);
    m_pItem->RecomputeFlags();
  }
}

}  // namespace NmStavik
