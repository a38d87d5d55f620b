/*
 * Builds and keeps the tree of one library root, whose items own their children, carry flags, and
 * are looked up by name, path or hash. In a scan the found files come in through TakeScannedFiles,
 * which marks known courseware and adds the rest through AddRelPath; FinishScan then sets aside
 * what is not marked, sorts, and rebuilds the flat courseware list. Library flags are derived from
 * the children, so a change climbs from a courseware to the root. Child counts and child access
 * wait for the load and then take the shared lock, while the plain tree operations rely on the
 * caller holding it.
 */
#include "manager/CCwTreeItem.h"

#include <QThread>
#include <algorithm>
#include <cstring>
#include <cwchar>

namespace NmStavik {

using NiDll::NiStavik::ICwTreeItem;

const char* ItemTypeText(int kind) {
  switch (kind) {
    case NiDll::NiStavik::kItemType_Root: return "root";
    case NiDll::NiStavik::kItemType_Lib: return "lib";
    case NiDll::NiStavik::kItemType_Cw: return "cw";
    default: return "none";
  }
}

int ItemTypeFromText(const char* text) {
  if (!text) return NiDll::NiStavik::kItemType_None;
  if (std::strcmp(text, "cw") == 0) return NiDll::NiStavik::kItemType_Cw;
  if (std::strcmp(text, "lib") == 0) return NiDll::NiStavik::kItemType_Lib;
  if (std::strcmp(text, "root") == 0) return NiDll::NiStavik::kItemType_Root;
  return NiDll::NiStavik::kItemType_None;
}

bool IsUsableName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    const ushort u = c.unicode();
    if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

CCwTreeItemBase::CCwTreeItemBase(SRootCtx* ctx, const QString& rootDir, CCwTreeItemBase* parent,
                                 int kind)
    : m_pCtx(ctx), m_nKind(kind), m_RootDir(rootDir), m_pParent(parent) {
  for (auto& f : m_NdUp) f.store(true);
  for (auto& f : m_HvNw) f.store(false);
  // An item made on a worker lives on the root's thread from the start.
  if (ctx && ctx->home && ctx->home != QThread::currentThread()) moveToThread(ctx->home);
}

// Pruned items are freed here too: PruneAndSort only moves them to m_Removed, so a pointer to one
// stays usable until its parent goes.
CCwTreeItemBase::~CCwTreeItemBase() {
  for (CCwTreeItemBase* c : m_Children) delete c;
  for (CCwTreeItemBase* c : m_Removed) delete c;
}

int CCwTreeItemBase::iGetChildCount() {
  // Waiting comes before locking: a reader that waited with the lock held could keep the loading
  // thread from the tree, and neither would go on.
  m_pCtx->WaitLoaded();
  CRootLock lock(m_pCtx->mutex);
  return static_cast<int>(m_Children.size());
}

ICwTreeItem* CCwTreeItemBase::iGetChild(int i) {
  m_pCtx->WaitLoaded();
  CRootLock lock(m_pCtx->mutex);
  // The count and the child are fetched under separate locks, so an index that was valid a moment
  // ago may be past the end by now; it gives null.
  if (i < 0 || i >= static_cast<int>(m_Children.size())) return nullptr;
  return m_Children[i];
}

int CCwTreeItemBase::iGetCwCount() {
  if (m_nKind == NiDll::NiStavik::kItemType_Cw) return 1;
  m_pCtx->WaitLoaded();
  CRootLock lock(m_pCtx->mutex);
  int n = 0;
  for (CCwTreeItemBase* c : m_Children) n += c->iGetCwCount();
  return n;
}

bool CCwTreeItemBase::iNeedUpload() {
  return m_NdUp[kNdUp_Cw].load() || m_NdUp[kNdUp_Tg].load() || m_NdUp[kNdUp_Ts].load();
}

bool CCwTreeItemBase::iHaveNew() {
  for (const auto& f : m_HvNw)
    if (f.load()) return true;
  return false;
}

// Uses the parent's names as they are at this moment and does not touch children, so the parent is
// named first. The name must also be set before AppendChild, which may enter it in the parent's
// table.
void CCwTreeItemBase::SetName(const QString& name) {
  m_Name = name;
  m_wName = name.toStdWString();
  // Below a library both names are its names and this one's: nothing is converted again.
  if (m_pParent && m_pParent->m_pParent && !m_pParent->m_RelFullName.endsWith('\\')) {
    const CCwTreeItemBase& p = *m_pParent;
    m_RelFullName = p.m_RelFullName + '\\' + name;
    m_FullName = p.m_FullName + '/' + name;
    m_wRelFullName.reserve(p.m_wRelFullName.size() + 1 + m_wName.size());
    m_wRelFullName.assign(p.m_wRelFullName).append(1, L'\\').append(m_wName);
    m_wFullName.reserve(p.m_wFullName.size() + 1 + m_wName.size());
    m_wFullName.assign(p.m_wFullName).append(1, L'/').append(m_wName);
    return;
  }
  const QString parentRel = m_pParent ? m_pParent->RelFullName() : QString("\\");
  m_RelFullName = parentRel.endsWith('\\') ? parentRel + name : parentRel + '\\' + name;
  // The tail begins with a slash, so the root gives up its own: "/data/" and "\Lib" make
  // "/data/Lib".
  QString root = m_RootDir;
  while (root.endsWith('/')) root.chop(1);
  QString tail = m_RelFullName;
  tail.replace('\\', '/');
  m_FullName = root + tail;
  m_wRelFullName = m_RelFullName.toStdWString();
  m_wFullName = m_FullName.toStdWString();
}

namespace {
// Below this many children a look-up compares every name; the table pays from there on.
constexpr size_t kNamedTableFrom = 16;
std::atomic<uint64_t> g_SiblingNameChecks{0};
}  // namespace

uint64_t SiblingNameChecks() { return g_SiblingNameChecks.load(std::memory_order_relaxed); }

// Takes ownership but does not set the parent: the child has to be constructed with this item as
// its parent. A table that exists is kept in step, so appending does not cost a rebuild.
void CCwTreeItemBase::AppendChild(CCwTreeItemBase* child) {
  child->m_nIndex = static_cast<int>(m_Children.size());
  m_Children.push_back(child);
  if (m_bByName) m_ByName.insert(child->m_Name, child->m_nIndex);
}

// The table holds positions and not pointers, so whatever reorders or drops children has to call
// this.
void CCwTreeItemBase::ForgetNames() const {
  m_ByName.clear();
  m_bByName = false;
}

void CCwTreeItemBase::ChildrenNamed(const QString& name, CNamed* out) const {
  out->clear();
  if (m_Children.size() < kNamedTableFrom) {
    g_SiblingNameChecks.fetch_add(m_Children.size(), std::memory_order_relaxed);
    for (CCwTreeItemBase* c : m_Children)
      if (c->m_Name == name) out->append(c);
    return;
  }
  // Even this const look-up may build the table, so two threads must not run it without the root's
  // lock.
  if (!m_bByName) {
    m_ByName.reserve(static_cast<int>(m_Children.size()));
    for (size_t i = 0; i < m_Children.size(); ++i) m_ByName.insert(m_Children[i]->m_Name, static_cast<int>(i));
    m_bByName = true;
  }
  // A name held by several children (a library and a courseware) gives their positions newest
  // first: they are put back in child order.
  QVarLengthArray<int, 4> at;
  for (auto it = m_ByName.constFind(name); it != m_ByName.cend() && it.key() == name; ++it) at.append(it.value());
  g_SiblingNameChecks.fetch_add(static_cast<uint64_t>(at.size()) + 1, std::memory_order_relaxed);
  std::sort(at.begin(), at.end());
  for (int i : at) out->append(m_Children[static_cast<size_t>(i)]);
}

CCwTreeItemBase* CCwTreeItemBase::FindChild(const QString& name, int kind) const {
  CNamed named;
  ChildrenNamed(name, &named);
  for (CCwTreeItemBase* c : named)
    if (kind == 0 || c->m_nKind == kind) return c;
  return nullptr;
}

void CCwTreeItemBase::SetNdUpDirect(bool cw, bool tg, bool ts) {
  m_NdUp[kNdUp_Cw].store(cw);
  m_NdUp[kNdUp_Tg].store(tg);
  m_NdUp[kNdUp_Ts].store(ts);
}

void CCwTreeItemBase::SetNdUp(bool cw, bool tg, bool ts) {
  const bool before = iNeedUpload();
  SetNdUpDirect(cw, tg, ts);
  // Signals compare the combined answer and not the single flags: clearing Cw while setting Tg
  // leaves the answer true, and nothing is sent.
  if (before != iNeedUpload()) EmitState(0);
  // Direct children suffice, since a library's flags already sum up everything below it. With two
  // courseware in a library, clearing Cw on one leaves the library's Cw set while the other still
  // has it.
  for (CCwTreeItemBase* a = m_pParent; a; a = a->m_pParent) {
    const bool was = a->iNeedUpload();
    for (int f = 0; f < kNdUpCount; ++f) {
      bool any = false;
      for (CCwTreeItemBase* c : a->m_Children) any = any || c->m_NdUp[f].load();
      a->m_NdUp[f].store(any);
    }
    if (was != a->iNeedUpload()) a->EmitState(0);
  }
}

int CCwTreeItemBase::aSetHaveNew(int flag, bool v) {
  if (m_nKind != NiDll::NiStavik::kItemType_Cw) return -1;
  CRootLock lock(m_pCtx->mutex);
  const bool before = iHaveNew();
  m_HvNw[flag].store(v);
  // Sent with the lock held: a directly connected slot runs under it as well.
  if (before != iHaveNew()) EmitState(1);
  for (CCwTreeItemBase* a = m_pParent; a; a = a->m_pParent) {
    const bool was = a->iHaveNew();
    bool any = false;
    for (CCwTreeItemBase* c : a->m_Children) any = any || c->m_HvNw[flag].load();
    a->m_HvNw[flag].store(any);
    if (was != a->iHaveNew()) a->EmitState(1);
  }
  return 0;
}

void CCwTreeItemBase::RecomputeFlags() {
  if (m_nKind == NiDll::NiStavik::kItemType_Cw) return;
  const bool before = iNeedUpload();
  bool nd[kNdUpCount] = {false, false, false};
  bool hv[kHvNwCount] = {false, false, false, false};
  // Libraries go first, because the loop after this reads their flags. A library without children
  // ends with every flag false.
  for (CCwTreeItemBase* c : m_Children)
    if (c->m_nKind != NiDll::NiStavik::kItemType_Cw) c->RecomputeFlags();
  for (CCwTreeItemBase* c : m_Children) {
    for (int f = 0; f < kNdUpCount; ++f) nd[f] = nd[f] || c->m_NdUp[f].load();
    for (int f = 0; f < kHvNwCount; ++f) hv[f] = hv[f] || c->m_HvNw[f].load();
  }
  for (int f = 0; f < kNdUpCount; ++f) m_NdUp[f].store(nd[f]);
  for (int f = 0; f < kHvNwCount; ++f) m_HvNw[f].store(hv[f]);
  if (before != iNeedUpload()) EmitState(0);
}

void CCwTreeItemBase::MarkExisting() {
  for (CCwTreeItemBase* a = this; a && a->m_pParent; a = a->m_pParent) a->m_bExist.store(true);
}

void CCwTreeItemBase::MarkExistingBelow() {
  MarkExisting();
  for (CCwTreeItemBase* c : m_Children) c->MarkExistingBelow();
}

void CCwTreeItemBase::ClearExistingBelow() {
  for (CCwTreeItemBase* c : m_Children) {
    c->m_bExist.store(false);
    c->ClearExistingBelow();
  }
}

namespace {
int SortRank(int kind) {
  if (kind == NiDll::NiStavik::kItemType_Lib) return 0;
  if (kind == NiDll::NiStavik::kItemType_Cw) return 1;
  return 2;
}
}  // namespace

void CCwTreeItemBase::PruneAndSort() {
  // Works from the bottom up: a library's mark is replaced by whether any child is left after its
  // own pruning. If A holds only B and B's one courseware is gone, B loses its mark first and A
  // with it.
  for (CCwTreeItemBase* c : m_Children) {
    if (c->m_nKind == NiDll::NiStavik::kItemType_Cw) continue;
    c->PruneAndSort();
    bool any = false;
    for (CCwTreeItemBase* g : c->m_Children) any = any || g->Exists();
    c->m_bExist.store(any);
  }
  std::vector<CCwTreeItemBase*> kept;
  for (CCwTreeItemBase* c : m_Children) {
    if (c->Exists())
      kept.push_back(c);
    else
      m_Removed.push_back(c);
  }
  // Libraries come before courseware, and names compare by character code, so "B" stands before
  // "a".
  std::stable_sort(kept.begin(), kept.end(), [](CCwTreeItemBase* a, CCwTreeItemBase* b) {
    const int ra = SortRank(a->m_nKind), rb = SortRank(b->m_nKind);
    if (ra != rb) return ra < rb;
    return a->m_Name < b->m_Name;
  });
  m_Children.swap(kept);
  for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->m_nIndex = static_cast<int>(i);
  ForgetNames();
}

// Frees the children at once, unlike PruneAndSort. The root's flat list still points at the
// courseware among them until FinishScan rebuilds it.
void CCwTreeItemBase::DeleteChildren() {
  for (CCwTreeItemBase* c : m_Children) delete c;
  m_Children.clear();
  ForgetNames();
}

void CCwTreeItemBase::CollectCw(std::vector<CCwTreeItem*>* out) const {
  for (CCwTreeItemBase* c : m_Children) {
    if (c->m_nKind == NiDll::NiStavik::kItemType_Cw)
      out->push_back(static_cast<CCwTreeItem*>(c));
    else
      c->CollectCw(out);
  }
}

// ---------------------------------------------------------------------------------------------

CCwTreeItem::CCwTreeItem(SRootCtx* ctx, const QString& rootDir, CCwTreeItemBase* parent, int kind)
    : CCwTreeItemBase(ctx, rootDir, parent, kind) {}

const wchar_t* CCwTreeItem::iGetHash() {
  std::lock_guard<std::mutex> lock(m_HashMutex);
  return m_pHashText;
}

QString CCwTreeItem::Hash() {
  std::lock_guard<std::mutex> lock(m_HashMutex);
  return m_Hash;
}

void CCwTreeItem::SetHash(const QString& hash) {
  // Cut before the comparison, so setting the same overlong hash twice adds no second text.
  const QString kept = hash.left(kHashMax);
  std::lock_guard<std::mutex> lock(m_HashMutex);
  if (kept == m_Hash) return;
  m_Hash = kept;
  // A list never moves its nodes, so pointers handed out by iGetHash before stay valid when a text
  // is added.
  m_HashTexts.push_back(kept.toStdWString());
  m_pHashText = m_HashTexts.back().c_str();
}

// ---------------------------------------------------------------------------------------------

CCwTreeRootItem::CCwTreeRootItem(SRootCtx* ctx, const QString& rootDir)
    : CCwTreeItemBase(ctx, rootDir, nullptr, NiDll::NiStavik::kItemType_Root) {
  // Set by hand and not through SetName: the closing backslash is what SetName looks for in a
  // parent's relative name, so that "Lib" becomes "\Lib" without a doubled backslash.
  m_RelFullName = QStringLiteral("\\");
  m_wRelFullName = L"\\";
  m_FullName = rootDir;
  m_wFullName = rootDir.toStdWString();
}

// Pruning has to come first: the flat list then holds only what is left, in the sorted order.
void CCwTreeRootItem::FinishScan() {
  PruneAndSort();
  m_FlatCw.clear();
  CollectCw(&m_FlatCw);
}

CCwTreeItem* CCwTreeRootItem::FindCwByHash(const QString& hash) const {
  for (CCwTreeItem* c : m_FlatCw)
    if (c->Hash().compare(hash, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

namespace {

// Whether an item may stand at part i of parts: the parts before the last name libraries; the
// last one an item of the asked kind, or with kind 0 a courseware in the first pass and any item
// in the second (a library and a courseware may share a name).
bool KindFits(CCwTreeItemBase* c, bool last, int kind, int pass) {
  if (!last) return c->iGetType() != NiDll::NiStavik::kItemType_Cw;
  if (kind != 0) return c->iGetType() == kind;
  return pass == 1 || c->iGetType() == NiDll::NiStavik::kItemType_Cw;
}

// The first item below at whose names from part i on match parts; exact names are tried before
// the case-blind ones at every level, so "Lib\\y" beside "lib\\y" finds each by its own case.
CCwTreeItemBase* FindParts(CCwTreeItemBase* at, const QStringList& parts, int i, bool caseBlind, int kind) {
  // All parts are matched. The search backs out of a branch that lacks the rest, so a library
  // matched at one level does not hide a later one that leads to the goal.
  if (i == parts.size()) return at;
  const QString& part = parts[i];
  const bool last = i + 1 == parts.size();
  CCwTreeItemBase::CNamed named;
  at->ChildrenNamed(part, &named);
  for (int pass = 0; pass < (last && kind == 0 ? 2 : 1); ++pass) {
    for (CCwTreeItemBase* c : named)
      if (KindFits(c, last, kind, pass))
        if (CCwTreeItemBase* found = FindParts(c, parts, i + 1, caseBlind, kind)) return found;
    if (!caseBlind) continue;
    for (CCwTreeItemBase* c : at->Children())
      if (c->Name() != part && c->Name().compare(part, Qt::CaseInsensitive) == 0 && KindFits(c, last, kind, pass))
        if (CCwTreeItemBase* found = FindParts(c, parts, i + 1, caseBlind, kind)) return found;
  }
  return nullptr;
}

}  // namespace

CCwTreeItemBase* FindByRelNameFrom(CCwTreeItemBase* item, const QString& text, bool remembered, int kind) {
  QString rest = text.startsWith('\\') ? text.mid(1) : text;
  if (rest.isEmpty()) return nullptr;
  const QStringList parts = rest.split('\\', Qt::KeepEmptyParts);
  // The whole path is tried exactly first; an exact library therefore wins over a courseware whose
  // name differs in case.
  if (CCwTreeItemBase* exact = FindParts(item, parts, 0, false, kind)) return exact;
  return remembered ? FindParts(item, parts, 0, true, kind) : nullptr;
}

CCwTreeItemBase* CCwTreeRootItem::FindByRelName(const QString& relName, bool remembered, int kind) {
  return FindByRelNameFrom(this, relName, remembered, kind);
}

QString CCwTreeRootItem::RelNameOfPath(const QString& path, bool baseName) const {
  QString p = path;
  p.replace('\\', '/');
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  const int slash = p.lastIndexOf('/');
  if (slash < 0) return QString();
  QString folder = p.left(slash + 1);
  QString last = p.mid(slash + 1);
  if (baseName) {
    // Only the last extension goes: "a.b.txt" becomes "a.b", and ".txt" stays whole because its
    // dot is at 0.
    const int dot = last.lastIndexOf('.');
    if (dot > 0) last = last.left(dot);
  }
  QString root = m_RootDir;
  root.replace('\\', '/');
  // The closing slash keeps "/data2/x" from counting as below "/data". For "/data/Lib/a" the
  // result is "Lib\a", without a leading backslash.
  if (!root.endsWith('/')) root += '/';
  // Only a path below the root has a name.
  if (!folder.startsWith(root)) return QString();
  QString rel = folder.mid(root.size()) + last;
  rel.replace('/', '\\');
  return rel;
}

CCwTreeItemBase* CCwTreeRootItem::FindByFullName(const QString& path, bool remembered, int kind) {
  const QString rel = RelNameOfPath(path, false);
  if (rel.isEmpty()) return nullptr;
  return FindByRelName(rel, remembered, kind);
}

CCwTreeItemBase* CCwTreeRootItem::AddRelPath(const QString& relPath) {
  if (relPath.isEmpty()) return nullptr;
  const QStringList parts = relPath.split('\\', Qt::KeepEmptyParts);
  CCwTreeItemBase* at = this;
  for (int i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    // A library and a courseware of one name are two items.
    CCwTreeItemBase* child =
        at->FindChild(parts[i], last ? NiDll::NiStavik::kItemType_Cw : NiDll::NiStavik::kItemType_Lib);
    if (!child) {
      // Libraries made for earlier parts stay when a later part is unusable: "Lib\.." makes Lib,
      // if it is not there yet, and returns null. PruneAndSort sets such a library aside as long
      // as nothing exists in it.
      if (!IsUsableName(parts[i])) return nullptr;
      auto* made = new CCwTreeItem(m_pCtx, m_RootDir, at,
                                   last ? NiDll::NiStavik::kItemType_Cw : NiDll::NiStavik::kItemType_Lib);
      made->SetName(parts[i]);
      at->AppendChild(made);
      if (last) made->MarkExisting();
      child = made;
    }
    at = child;
  }
  return at;
}

void CCwTreeRootItem::TakeScannedFiles(const std::vector<QString>& files) {
  for (const QString& f : files) {
    const QString rel = RelNameOfPath(f, true);
    if (rel.isEmpty()) continue;
    // Files whose names differ in case become two items. Two files that differ only in the last
    // extension share one relative name and become one courseware.
    if (CCwTreeItemBase* known = FindByRelName(rel, false, NiDll::NiStavik::kItemType_Cw))
      known->MarkExisting();
    else
      AddRelPath(rel);
  }
}

QString CCwTreeRootItem::IndexPath() const {
  QString dir = m_RootDir;
  dir.replace('\\', '/');
  if (!dir.endsWith('/')) dir += '/';
  return dir + QStringLiteral("Stavik.dat");
}

}  // namespace NmStavik
