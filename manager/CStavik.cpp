/*
 * Keeps the library roots and answers look-ups, refreshes and additions by asking them in the
 * order they were added. A root reads its folder on a worker thread, so a look-up by name or hash
 * waits for that reading, or skips the unread root if told not to wait, then searches under the
 * root's lock. Layout signals of the roots are passed on as this object's own and also drive the
 * calls promised by iWhenRead. A root takes its extension when it is added, so iSetCwFileExt has
 * to come first.
 */
#include "manager/CStavik.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/DbgGlobal.h"
#include "manager/CFolderWalkGuard.h"
#include "manager/CICwFiles.h"
#include "manager/CRootItemWrapper.h"
#include "platform/FolderChecks.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRandom.h"
#include "platform/PlatformRead.h"

namespace NmStavik {

using NiDll::NiStavik::ICwTreeItem;

namespace {

QString Q(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }

std::string Fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Copies one file of a courseware to a new name: only a regular file, opened without blocking and
// read no further than the size it had; the copy is flushed and lands whole or not at all, and
// nothing that stands at the new name is replaced, not even a name made after every check. 0, or
// the error of the failure (EEXIST when the name is taken, ENOSPC when the file would not fit).
int CopyToNewName(const QString& from, const QString& to) { return NmPlatform::CopyNew(Fs(from), Fs(to)); }

}  // namespace

CStavik::CStavik() : m_Ext(QStringLiteral("mt1")) {
  // A root's reading ends on its worker; its layout change reaches this object queued.
  connect(this, &CStavik::sigLayoutChanged, this, &CStavik::aCallWhenRead);
}

CStavik::~CStavik() { aDestroyRoots(); }

// Deleting a root stops its workers and can block for up to kStopWaitMs (100000 ms) on each of
// them. Item pointers got from earlier look-ups must not be used afterwards.
void CStavik::aDestroyRoots() {
  for (CRootItemWrapper* r : m_Roots) delete r;
  m_Roots.clear();
}

// Saving comes first because the trees that iSave writes go away with the roots.
void CStavik::Close() {
  iSave();
  aDestroyRoots();
}

int CStavik::iSetCwFileExt(const wchar_t* ext) {
  m_Ext = Q(ext);
  return 0;
}

int CStavik::aAddRoot(const QString& dir) {
  std::unique_ptr<CRootItemWrapper> root(new CRootItemWrapper);
  // The signal is connected inside the callback since Init starts the parse worker right after it;
  // connected later, the first layout change could be missed, and with it the calls owed by
  // iWhenRead.
  const int result = root->Init(dir, m_Ext, [this](CCwTreeRootItem* item) {
    connect(item, &CCwTreeRootItem::sigLayoutChanged, this, &CStavik::sigLayoutChanged);
  });
  m_Roots.push_back(root.release());
  return result;
}

int CStavik::iSetRootDir(const wchar_t* dir) {
  aDestroyRoots();
  const int result = aAddRoot(Q(dir));
  // iAddCw copies into this folder, and roots added by iAddRootDir leave it unchanged. The wide
  // copy backs the pointer iGetRootDir returns, so one fetched before this call is stale.
  m_RootDir = Q(dir);
  m_wRootDir = m_RootDir.toStdWString();
  return result;
}

int CStavik::iAddRootDir(const wchar_t* dir) { return aAddRoot(Q(dir)); }

int CStavik::iSave() {
  for (CRootItemWrapper* r : m_Roots) r->RootItem()->aSaveXml();
  return 0;
}

ICwTreeItem* CStavik::iGetRootItem(int i) {
  if (i < 0 || i >= iGetRootCount()) return nullptr;
  return m_Roots[i]->RootItem();
}

ICwTreeItem* CStavik::iGetItemByRelFullName(const wchar_t* relFullName) {
  const QString rel = Q(relFullName);
  if (rel == QLatin1String("\\")) return m_Roots.empty() ? nullptr : m_Roots[0]->RootItem();
  // An exact name in any root comes before a case-blind one.
  for (bool caseBlind : {false, true}) {
    for (CRootItemWrapper* r : m_Roots) {
      // Wait before locking: the parse worker needs this lock for its reading and reports the end
      // only after releasing it, so a wait under the lock could hang.
      r->Ctx()->WaitLoaded();
      CRootLock lock(r->Ctx()->mutex);
      if (CCwTreeItemBase* item = r->RootItem()->FindByRelName(rel, caseBlind)) return item;
    }
  }
  return nullptr;
}

ICwTreeItem* CStavik::iGetItemByFullName(const wchar_t* fullName) {
  const QString full = Q(fullName);
  for (bool caseBlind : {false, true}) {
    for (CRootItemWrapper* r : m_Roots) {
      r->Ctx()->WaitLoaded();
      CRootLock lock(r->Ctx()->mutex);
      if (CCwTreeItemBase* item = r->RootItem()->FindByFullName(full, caseBlind)) return item;
    }
  }
  return nullptr;
}

namespace {

// The coursewares below item (item itself when it is one), depth first: their count, the first
// in *first. The root's lock is held.
int CountCwBelow(CCwTreeItemBase* item, CCwTreeItemBase** first) {
  if (item->iGetType() == NiDll::NiStavik::kItemType_Cw) {
    if (!*first) *first = item;
    return 1;
  }
  int count = 0;
  for (CCwTreeItemBase* c : item->Children()) {
    const int kind = c->iGetType();
    if (kind == NiDll::NiStavik::kItemType_Cw || kind == NiDll::NiStavik::kItemType_Lib ||
        kind == NiDll::NiStavik::kItemType_Root)
      count += CountCwBelow(c, first);
  }
  return count;
}

// Whether root's first reading is done, waited for when wait.
bool ReadOrWaited(CRootItemWrapper* r, bool wait) {
  if (wait) r->Ctx()->WaitLoaded();
  return wait || r->Ctx()->Loaded();
}

}  // namespace

// Returns the item's type, or -1 with both texts empty. The names are copied while the root's lock
// is held, so the caller needs no pointer into a tree that workers change.
int CStavik::iCopyItemNames(const wchar_t* name, bool relative, bool wait, QString* fullName, QString* relFullName) {
  const QString text = Q(name);
  const auto take = [&](CCwTreeItemBase* item) {
    if (fullName) *fullName = QString::fromWCharArray(item->iGetFullName());
    if (relFullName) *relFullName = QString::fromWCharArray(item->iGetRelFullName());
    return item->iGetType();
  };
  if (fullName) fullName->clear();
  if (relFullName) relFullName->clear();
  for (bool caseBlind : {false, true}) {
    for (CRootItemWrapper* r : m_Roots) {
      if (!ReadOrWaited(r, wait)) continue;
      CRootLock lock(r->Ctx()->mutex);
      CCwTreeRootItem* root = r->RootItem();
      if (relative && text == QLatin1String("\\")) {
        // The lone backslash means the first root only. Another root gets here when the first was
        // skipped as unread: with A unread, B read and wait false the answer is -1, not B.
        if (r != m_Roots.front()) return -1;
        return take(root);
      }
      CCwTreeItemBase* item = relative ? root->FindByRelName(text, caseBlind) : root->FindByFullName(text, caseBlind);
      if (item) return take(item);
    }
  }
  return -1;
}

// Returns 0, 1 or 2, where 2 stands for two or more. Roots holding 0, 3 and 1 coursewares add up
// to 4, returned as 2, and *fullName is the first one of the second root. Without wait, unread
// roots are not counted.
int CStavik::iCopyFirstCw(bool wait, QString* fullName) {
  if (fullName) fullName->clear();
  int count = 0;
  for (CRootItemWrapper* r : m_Roots) {
    if (!ReadOrWaited(r, wait)) continue;
    CRootLock lock(r->Ctx()->mutex);
    CCwTreeItemBase* first = nullptr;
    count += CountCwBelow(r->RootItem(), &first);
    if (first && fullName && fullName->isEmpty()) *fullName = QString::fromWCharArray(first->iGetFullName());
  }
  return std::min(count, 2);
}

// Finds the courseware after fullName among the children of the same parent and returns its type,
// or -1. Only the first root found to know the name is looked at.
int CStavik::iCopyNextCw(const wchar_t* fullName, bool wait, QString* nextFullName) {
  const QString full = Q(fullName);
  if (nextFullName) nextFullName->clear();
  for (bool caseBlind : {false, true}) {
    for (CRootItemWrapper* r : m_Roots) {
      if (wait)
        r->Ctx()->WaitLoaded();
      else if (!r->Ctx()->Loaded())
        continue;
      CRootLock lock(r->Ctx()->mutex);
      CCwTreeItemBase* item = r->RootItem()->FindByFullName(full, caseBlind);
      if (!item) continue;
      CCwTreeItemBase* lib = item->Parent();
      if (!lib) return -1;
      // The children as the list shows them: those that exist, in child order.
      std::vector<CCwTreeItemBase*> shown;
      int own = -1;
      for (CCwTreeItemBase* c : lib->Children()) {
        if (!c->iIsExist()) continue;
        if (c == item) own = static_cast<int>(shown.size());
        shown.push_back(c);
      }
      if (own < 0) return -1;
      const int n = static_cast<int>(shown.size());
      // Goes round once and ends on the item itself: with n = 4 and own = 2 the indexes are 3, 0,
      // 1, 2. A courseware with no other beside it is therefore its own successor.
      for (int step = 1; step <= n; ++step) {
        CCwTreeItemBase* c = shown[(own + step) % n];
        if (c->iGetType() != NiDll::NiStavik::kItemType_Cw) continue;
        if (nextFullName) *nextFullName = QString::fromWCharArray(c->iGetFullName());
        return c->iGetType();
      }
      return -1;
    }
  }
  return -1;
}

bool CStavik::aAllRead() const {
  for (CRootItemWrapper* r : m_Roots)
    if (!r->Ctx()->Loaded()) return false;
  return true;
}

// True means that everything is read already, so the caller goes on at once and no call will
// follow. On false a valid receiver is recorded, and its method, a plain name as
// QMetaObject::invokeMethod takes it, is called once later.
bool CStavik::iWhenRead(QObject* receiver, const char* method) {
  if (aAllRead()) return true;
  if (receiver && method && *method) {
    const QByteArray name(method);
    for (const auto& w : m_WhenRead)
      if (w.first == receiver && w.second == name) return false;
    m_WhenRead.emplace_back(receiver, name);
  }
  return false;
}

void CStavik::aCallWhenRead() {
  if (m_WhenRead.empty() || !aAllRead()) return;
  const auto waiting = std::exchange(m_WhenRead, {});
  // Queued calls run from the receiver's event loop, outside this signal; a receiver deleted
  // meanwhile has become null and is passed over.
  for (const auto& w : waiting)
    if (w.first) QMetaObject::invokeMethod(w.first.data(), w.second.constData(), Qt::QueuedConnection);
}

ICwTreeItem* CStavik::iGetCwItemByHash(const wchar_t* hash) {
  const QString h = Q(hash);
  for (CRootItemWrapper* r : m_Roots) {
    r->Ctx()->WaitLoaded();
    CRootLock lock(r->Ctx()->mutex);
    CCwTreeItem* item = r->RootItem()->FindCwByHash(h);
    // A match no longer marked as existing does not end the search, as another root may hold the
    // same courseware.
    if (item && item->iIsExist()) return item;
  }
  return nullptr;
}

int CStavik::iRefresh() {
  for (CRootItemWrapper* r : m_Roots)
    if (r->Rescan() == 0) return 0;
  return -1;
}

int CStavik::iAddCwItem(const wchar_t* pathNoExt) {
  const QString path = Q(pathNoExt);
  int result = -1;
  for (CRootItemWrapper* r : m_Roots)
    if (r->AddCw(path) == 0) {
      result = 0;
      break;
    }
  // Sent at once and even on failure; a worker started above emits its own change after it has
  // updated the tree.
  emit sigLayoutChanged();
  return result;
}

int CStavik::iRefreshCwUploadStatus(const wchar_t* fullName) {
  const QString full = Q(fullName);
  for (CRootItemWrapper* r : m_Roots)
    if (r->RefreshUploadStatus(full) == 0) return 0;
  emit sigLayoutChanged();
  return 0;
}

int CStavik::iRefreshCwUploadStatusRel(const wchar_t* relFullName) {
  const QString rel = Q(relFullName);
  for (CRootItemWrapper* r : m_Roots)
    if (r->RefreshUploadStatusRel(rel) == 0) return 0;
  return 0;
}

QString CStavik::aUniqueBaseName(const QString& folder, const QString& name, int* err) {
  // Every name that "<candidate>.*" would match: each entry's text before one of its dots. A
  // folder that cannot be listed gives no name: what it holds is not known.
  QSet<QString> taken;
  std::vector<std::string> entries;
  *err = NmPlatform::ListFolder(Fs(folder), &entries);
  if (*err) return QString();
  for (const std::string& name8 : entries) {
    const QString e = QFile::decodeName(QByteArray(name8.data(), static_cast<int>(name8.size())));
    // An entry "a.b.mt1" takes both "a" and "a.b"; one without a dot takes nothing. A courseware's
    // files share one base name and differ in extension, so comparing full file names would not be
    // enough.
    for (int i = e.indexOf('.'); i >= 0; i = e.indexOf('.', i + 1)) taken.insert(e.left(i));
  }
  if (!taken.contains(name)) return name;

  NmPlatform::SeedRand15(static_cast<unsigned>(std::time(nullptr)) & 0x3FFFFFFFu);
  auto digit = [] {
    // Scales a draw to one digit: 16384 gives 5 and 32767 gives 9. The bounds below keep the
    // result a digit for a draw outside 0 to 32767.
    int d = static_cast<int>(10.0 * NmPlatform::Rand15() / 32768.0);
    if (d < 0) d = 0;
    if (d > 9) d = 9;
    return QChar('0' + d);
  };
  for (int draw = 0; draw < 1000; ++draw) {
    QString c = name + '_';
    for (int k = 0; k < 3; ++k) c += digit();
    if (!taken.contains(c)) return c;
  }
  // Random draws may repeat and miss a free name, so after 1000 of them "_000" to "_999" are tried
  // in turn; an empty result then means that all are taken.
  for (int n = 0; n < 1000; ++n) {
    const QString c = name + QString::asprintf("_%03d", n);
    if (!taken.contains(c)) return c;
  }
  return QString();
}

// Reads the names from the target file, makes the folders, picks a free base name, copies the
// files and hands the result to a root. trgtFile is required, file0 and file2 may be null or
// empty. Returns 0 once the copies stand, else -1.
int CStavik::iAddCw(const wchar_t* file0, const wchar_t* trgtFile, const wchar_t* file2,
                    const wchar_t* cwName) {
  static const char* const kFunc = "NmStavik::CStavik::iAddCw";
  QString group, subGroup, name;
  {
    std::unique_ptr<NmCwIfo::CICwFiles> files(NmCwIfo::CICwFiles::Create());
    std::unique_ptr<NiCwIfo::NiV3::ICwFilesTrgt> trgt(files ? files->createIntfTrgt() : nullptr);
    try {
      if (trgt) {
        trgt->iLoadFromFile(trgtFile ? trgtFile : L"");
        const char* g = trgt->iGetGroupNm();
        const char* s = trgt->iGetSubGroupNm();
        const char* n = trgt->iGetCwNm();
        group = QString::fromUtf8(g ? g : "");
        subGroup = QString::fromUtf8(s ? s : "");
        name = QString::fromUtf8(n ? n : "");
      }
    } catch (const std::exception& e) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "cannot read the target file: %s\n", e.what());
    }
  }
  // Names from a script become folder and file names: one that could leave its folder is not used.
  auto refuse = [&](QString* text, const char* what) {
    if (text->isEmpty() || IsUsableName(*text)) return;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "unusable %s: %s\n", what,
           text->toUtf8().constData());
    text->clear();
  };
  refuse(&group, "group name");
  refuse(&subGroup, "subgroup name");
  refuse(&name, "cw name");
  if (name.isEmpty()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "%s", "Can not get cw_name in the target file.\n");
    name = Q(cwName);
    refuse(&name, "cw name");
    if (name.isEmpty()) return -1;
  }
  if (m_RootDir.isEmpty()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "%s", "no root folder\n");
    return -1;
  }

  QString folder = m_RootDir;
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  const QString root = folder;
  QStringList levels;
  // Group "A" with subgroup "B" gives root/A/B; a subgroup without a group is ignored.
  if (!group.isEmpty()) {
    levels << group;
    if (!subGroup.isEmpty()) levels << subGroup;
  }
  int dirErr = NmPlatform::MakeFolders(Fs(root));
  bool leadsOut = false;
  // A library folder that is a link leading out of the library is not written into.
  for (const QString& level : levels) {
    if (dirErr || leadsOut) break;
    folder += '/' + level;
    dirErr = NmPlatform::MakeFolder(Fs(folder));
    // Checked level by level, so no subgroup folder is made behind a group folder that leads
    // elsewhere.
    leadsOut = !dirErr && !CFolderWalkGuard::ResolvesBelow(folder, root);
  }
  if (dirErr || leadsOut) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "cannot make folder %s (%s)\n",
           folder.toUtf8().constData(),
           leadsOut ? "it leads out of the library" : NmPlatform::SystemErrorText(dirErr).c_str());
    return -1;
  }
  int listErr = 0;
  // The name is only free as of this listing. If it is taken before the copy, CopyToNewName fails
  // with EEXIST instead of replacing the file.
  const QString base = aUniqueBaseName(folder, name, &listErr);
  if (listErr) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "cannot list folder %s (%s)\n",
           folder.toUtf8().constData(), NmPlatform::SystemErrorText(listErr).c_str());
    return -1;
  }
  if (base.isEmpty()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "no free name for %s\n", name.toUtf8().constData());
    return -1;
  }
  const QString dest = folder + '/' + base;
  // A failed copy takes back the files copied before it: no half courseware is listed.
  QStringList copied;
  auto copy = [&](const wchar_t* from) {
    const QString src = Q(from);
    // The source's last suffix is kept: "x.y.mt1" goes to dest + ".mt1". Two sources with the same
    // suffix would collide, and the second copy fails.
    const QString to = dest + '.' + QFileInfo(src).suffix();
    const int err = CopyToNewName(src, to);
    if (err == 0) {
      copied << to;
      return true;
    }
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc,
           "The courseware is not added: cannot copy %s to %s (%s)\n", src.toUtf8().constData(),
           to.toUtf8().constData(), NmPlatform::SystemErrorText(err).c_str());
    for (const QString& done : copied)
      if (const int rmErr = NmPlatform::RemoveFileError(Fs(done)))
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 0, kFunc, "cannot remove the copy %s (%s)\n",
               done.toUtf8().constData(), NmPlatform::SystemErrorText(rmErr).c_str());
    return false;
  };
  if (file0 && *file0 && !copy(file0)) return -1;
  if (!copy(trgtFile)) return -1;
  if (file2 && *file2 && !copy(file2)) return -1;
  // The result 0 speaks for the copies; the tree gets the courseware later, from the worker that
  // AddCw starts.
  for (CRootItemWrapper* r : m_Roots)
    if (r->AddCw(dest) == 0) break;
  return 0;
}

}  // namespace NmStavik
