/*
 * Keeps a tree of folders and material files in memory for each root directory and finds entries
 * by full name. CQuendel turns the wide strings of its interface into QString and passes them to
 * the root items, which do the work recursively. Paths are held with forward slashes, and a
 * material's full name goes without its extension. The extension has to be set before a root is
 * added, because Init() copies it into the items and the scan filters by it.
 */
#include "manager/CQuendel.h"

#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <vector>

#include "base/DbgGlobal.h"
#include "manager/CFolderWalkGuard.h"
#include "platform/PlatformEntry.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmQuendel {

using NiDll::NiQuendel::kQuendelItem_Dir;
using NiDll::NiQuendel::kQuendelItem_Mtrl;
using NiDll::NiQuendel::kQuendelItem_Root;

namespace {

QString Slashed(QString path) {
  path.replace('\\', '/');
  return path;
}

QString WithSlash(QString path) {
  if (!path.endsWith('/')) path += '/';
  return path;
}

// Whether path lies at or below prefix (case-blind, at a separator).
bool AtOrBelow(const QString& path, const QString& prefix) {
  if (!path.startsWith(prefix, Qt::CaseInsensitive)) return false;
  // "/lib/ab" starts with "/lib/a" but does not lie below it: the character after the prefix is
  // 'b', not a slash. A prefix that ends in a slash, such as "/", needs no such test.
  return path.size() == prefix.size() || prefix.endsWith('/') || path.at(prefix.size()) == '/';
}

}  // namespace

CQuendelItem::CQuendelItem(int kind, CQuendelItem* parent) : m_nKind(kind), m_pParent(parent) {}

CQuendelItem::~CQuendelItem() { aDeleteChildren(); }

// A rescan comes through here, so pointers handed out earlier for items below this folder are dead
// afterwards and must be fetched again.
void CQuendelItem::aDeleteChildren() {
  for (CQuendelItem* c : m_Children) delete c;
  m_Children.clear();
}

NiDll::NiQuendel::IQuendelItem* CQuendelItem::iGetChild(int i) {
  if (i < 0 || i >= iGetChildCount()) return nullptr;
  return m_Children[i];
}

int CQuendelItem::Init(const QString& path, const QString& ext, NmStavik::CFolderWalkGuard* guard) {
  m_Ext = ext;
  const QString p = Slashed(path);
  const QFileInfo info(p);
  m_Folder = info.path();
  if (m_nKind == kQuendelItem_Mtrl) {
    // completeBaseName() cuts at the last dot: "/lib/a/x.1.abc" gives the name "x.1" and the full
    // name "/lib/a/x.1". The extension to compare with is therefore held without a dot.
    m_Name = info.completeBaseName();
    m_FullName = m_Folder + '/' + m_Name;
    return info.suffix().compare(ext, Qt::CaseInsensitive) == 0 ? 0 : -1;
  }
  QString dir = p;
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  m_Name = QFileInfo(dir).fileName();
  m_FullName = dir;
  // A guard means that a walk is already under way and this folder joins it; without one Scan()
  // starts a walk of its own. The full name must be set before either, as both read it.
  return guard ? aScan(guard) : Scan();
}

int CQuendelItem::Scan() {
  if (m_nKind == kQuendelItem_Mtrl) return 0;
  const CQuendelItem* top = this;
  while (top->m_pParent) top = top->m_pParent;
  NmStavik::CFolderWalkGuard guard(top->m_FullName);
  // Enters this folder and its ancestors before the walk begins, so the guard knows the whole
  // chain when a link below leads back into it.
  for (CQuendelItem* a = this; a; a = a->m_pParent) guard.Enter(a->m_FullName);
  return aScan(&guard);
}

// Expects the guard to have entered this folder already: Scan() does so for the starting folder,
// the loop below for each subfolder. A failure further down makes the result -1 but does not stop
// the walk.
int CQuendelItem::aScan(NmStavik::CFolderWalkGuard* guard) {
  if (m_nKind == kQuendelItem_Mtrl) return 0;
  aDeleteChildren();
  int result = 0;
  // One listing: hidden names left out, links taken for what they lead to; the subfolders in its
  // order, the old material's files by name.
  std::vector<NmPlatform::SFolderEntry> entries;
  if (const int err = NmPlatform::ListFolderKinds(m_FullName.toUtf8().toStdString(), &entries)) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Stv, 2, "NmQuendel::CQuendelItem::aScan", "cannot list %s: %s\n",
           m_FullName.toUtf8().constData(), NmPlatform::SystemErrorText(err).c_str());
    // A folder that does not exist, or a path that is no folder, counts as empty; other listing
    // errors make the result -1. The old children are gone in both cases.
    if (err != ENOENT && err != ENOTDIR) result = -1;
  }
  QStringList files;
  const QString suffix = QStringLiteral(".") + m_Ext;
  for (const NmPlatform::SFolderEntry& e : entries) {
    if (e.name.empty() || e.name[0] == '.') continue;
    const QString name = QString::fromUtf8(e.name.c_str());
    if (e.kind == NmPlatform::SFolderEntry::kFolder) {
      const QString path = WithSlash(m_FullName) + name;
      // A folder that the guard refuses is left out of the tree altogether.
      if (!guard->Enter(path)) continue;
      auto* sub = new CQuendelItem(kQuendelItem_Dir, this);
      if (sub->Init(path, m_Ext, guard) != 0) result = -1;
      // The subfolder stays in the tree even if its own scan failed, with whatever it could
      // gather.
      m_Children.push_back(sub);
    } else if (e.kind == NmPlatform::SFolderEntry::kFile && name.size() > suffix.size() &&
               name.endsWith(suffix, Qt::CaseInsensitive)) {
      files << name;
    }
  }
  files.sort();
  // Materials are appended after the subfolders, so after a scan the folders come first and the
  // files follow in name order.
  for (const QString& f : files) {
    auto* m = new CQuendelItem(kQuendelItem_Mtrl, this);
    if (m->Init(WithSlash(m_FullName) + f, m_Ext) == 0) {
      m_Children.push_back(m);
    } else {
      delete m;
      result = -1;
    }
  }
  return result;
}

int CQuendelItem::RefreshDir(const QString& path) {
  if (m_nKind == kQuendelItem_Mtrl) return -1;
  QString p = Slashed(path);
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  // A match answers 0 because the folder was found here, which ends the search in the levels
  // above.
  if (p.compare(m_FullName, Qt::CaseInsensitive) == 0) {
    Scan();
    return 0;
  }
  if (!AtOrBelow(p, m_FullName)) return -1;
  for (CQuendelItem* c : m_Children)
    if (c->m_nKind == kQuendelItem_Dir && c->RefreshDir(p) == 0) return 0;
  return -1;
}

// Materials are matched without their extension. After a scan a folder stands before a material of
// the same full name, so the folder is the one returned.
CQuendelItem* CQuendelItem::FindByFullName(const QString& path) {
  const QString p = Slashed(path);
  if (!AtOrBelow(p, m_FullName)) return nullptr;
  if (p.compare(m_FullName, Qt::CaseInsensitive) == 0) return this;
  for (CQuendelItem* c : m_Children)
    if (CQuendelItem* found = c->FindByFullName(p)) return found;
  return nullptr;
}

int CQuendelItem::AddMtrl(const QString& path) {
  if (m_nKind == kQuendelItem_Mtrl) return -1;
  const QString p = Slashed(path);
  const QFileInfo info(p);
  NmPlatform::SEntryInfo entry;
  // The file must already be on disk, must not be a folder and must bear the extension; otherwise
  // the tree is left as it is.
  if (NmPlatform::ProbeEntry(p.toUtf8().toStdString(), true, &entry) != 0 || entry.dir ||
      info.suffix().compare(m_Ext, Qt::CaseInsensitive) != 0)
    return -1;
  // Both sides end in a slash, so equality means that the file lies directly in this folder, and a
  // prefix match below cannot take "/lib2/" for part of "/lib/".
  const QString f = WithSlash(info.path());
  const QString m = WithSlash(m_FullName);
  if (f.compare(m, Qt::CaseInsensitive) == 0) {
    const QString stands = info.path() + '/' + info.completeBaseName();
    for (CQuendelItem* c : m_Children)
      if (c->m_nKind == kQuendelItem_Mtrl && c->m_FullName.compare(stands, Qt::CaseInsensitive) == 0) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Stv, 1, "NmQuendel::CQuendelItem::AddMtrl", "%s",
               "courseware already exists in reptory\n");
        return -1;
      }
    auto* item = new CQuendelItem(kQuendelItem_Mtrl, this);
    if (item->Init(p, m_Ext) != 0) {
      delete item;
      return -1;
    }
    m_Children.push_back(item);
    return 0;
  }
  if (!f.startsWith(m, Qt::CaseInsensitive)) return -1;
  for (CQuendelItem* c : m_Children)
    if (c->m_nKind == kQuendelItem_Dir && c->AddMtrl(p) == 0) return 0;
  // The first folder below this one, as it is on disk.
  const QString component = f.mid(m.size()).section('/', 0, 0);
  const QString folder = m + component;
  // A folder already in the tree has had its try in the loop above and failed, for instance on a
  // duplicate. Adding it again would show it twice.
  for (CQuendelItem* c : m_Children)
    if (c->m_nKind == kQuendelItem_Dir && c->m_FullName.compare(folder, Qt::CaseInsensitive) == 0) return -1;
  auto* sub = new CQuendelItem(kQuendelItem_Dir, this);
  // Init() scans the new folder from disk and so picks up the file together with its neighbours.
  // For "/lib/a/b/x.abc" below "/lib" the component is "a", and scanning "/lib/a" brings in "b"
  // and "x".
  const int result = sub->Init(folder, m_Ext);
  m_Children.push_back(sub);
  return result;
}

// ---------------------------------------------------------------------------------------------

CQuendel::~CQuendel() {
  for (CQuendelItem* r : m_Roots) delete r;
}

// Roots added earlier keep the extension they were given; a null pointer sets an empty one.
int CQuendel::iSetMtrlFileExt(const wchar_t* ext) {
  m_Ext = ext ? QString::fromWCharArray(ext) : QString();
  return 0;
}

// Each call adds a further root and leaves the earlier ones in place. The root is kept even if its
// first scan fails, so a later refresh can still fill it.
int CQuendel::iSetRootDir(const wchar_t* dir) {
  const QString d = dir ? QString::fromWCharArray(dir) : QString();
  auto* root = new CQuendelItem(kQuendelItem_Root, nullptr);
  const int result = root->Init(d, m_Ext);
  m_Roots.push_back(root);
  m_RootDir = dir ? dir : L"";
  return result;
}

int CQuendel::iRefresh() {
  for (CQuendelItem* r : m_Roots)
    if (r->Scan() == 0) return 0;
  return -1;
}

int CQuendel::iRefreshDir(const wchar_t* dir) {
  const QString d = dir ? QString::fromWCharArray(dir) : QString();
  for (CQuendelItem* r : m_Roots)
    if (r->RefreshDir(d) == 0) return 0;
  return -1;
}

// The roots are tried in the order they were added, and the first one that takes the file ends the
// search.
int CQuendel::iAddMtrl(const wchar_t* path) {
  const QString p = path ? QString::fromWCharArray(path) : QString();
  for (CQuendelItem* r : m_Roots)
    if (r->AddMtrl(p) == 0) return 0;
  return -1;
}

// The item remains owned by this object; an index out of range gives null.
NiDll::NiQuendel::IQuendelItem* CQuendel::iGetRootItem(int i) {
  if (i < 0 || i >= iGetRootCount()) return nullptr;
  return m_Roots[i];
}

NiDll::NiQuendel::IQuendelItem* CQuendel::iGetItemByFullName(const wchar_t* path) {
  const QString p = path ? QString::fromWCharArray(path) : QString();
  for (CQuendelItem* r : m_Roots)
    if (CQuendelItem* found = r->FindByFullName(p)) return found;
  return nullptr;
}

}  // namespace NmQuendel
