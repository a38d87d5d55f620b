// Reading and writing the index file Stavik.dat of a root.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QHash>

#include "base/DbgGlobal.h"
#include "manager/CCwIndexStream.h"
#include "manager/CCwTreeItem.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlStreamDocument.h"
#include "xmlstore/IXmlParser.h"

namespace NmStavik {

using NmDbg::kDbgLvl_Err;
using NmDbg::kDbgMod_Stv;

namespace {

const char* BoolText(bool v) { return v ? "true" : "false"; }

// True only for the exact text "true"; *out unchanged when the attribute is missing.
bool ReadFlag(NmXml::IXmlElement* e, const char* name, bool* out) {
  const char* v = nullptr;
  if (e->GetAttrText(name, &v) != 0 || !v) return false;
  *out = std::strcmp(v, "true") == 0;
  return true;
}


// What the file holds, as the loader would take it; attributes it lacks keep their defaults.
void ReadEntries(NmXml::IXmlElement* elem, std::vector<SIndexEntry>* out) {
  for (NmXml::IXmlElement* e = elem->FirstChildElement("Item"); e; e = e->NextSiblingElement("Item")) {
    const char* name = nullptr;
    const char* type = nullptr;
    if (e->GetAttrText("Name", &name) != 0 || !name || e->GetAttrText("Type", &type) != 0 || !type) continue;
    SIndexEntry entry;
    entry.name = QString::fromUtf8(name);
    if (!IsUsableName(entry.name)) continue;
    entry.kind = ItemTypeFromText(type);
    if (entry.kind == NiDll::NiStavik::kItemType_Cw) {
      NmXml::IXmlElement* hash = e->FirstChildElement("Hash");
      if (!hash) continue;
      entry.hash = QString::fromUtf8(hash->GetText());
      if (NmXml::IXmlElement* nd = e->FirstChildElement("NdUp")) {
        static const char* const kNd[3] = {"Cw", "Tg", "Ts"};
        for (int f = 0; f < 3; ++f) ReadFlag(nd, kNd[f], &entry.ndUp[f]);
      }
      if (NmXml::IXmlElement* hv = e->FirstChildElement("HvNw")) {
        static const char* const kHv[4] = {"Mn", "Ts", "DfMn", "DfTs"};
        for (int f = 0; f < 4; ++f) ReadFlag(hv, kHv[f], &entry.hvNw[f]);
        const char* tm = nullptr;
        if (hv->GetAttrText("Tm", &tm) == 0 && tm) entry.tm = std::atoi(tm);
      }
    } else {
      ReadEntries(e, &entry.children);
    }
    out->push_back(std::move(entry));
  }
}

const SIndexEntry* FindEntry(const QHash<QString, const SIndexEntry*>& at, const QString& name) {
  return at.value(name, nullptr);
}

QHash<QString, const SIndexEntry*> ByName(const std::vector<SIndexEntry>& list) {
  QHash<QString, const SIndexEntry*> at;
  at.reserve(static_cast<int>(list.size()));
  for (const SIndexEntry& e : list) at.insert(e.name, &e);
  return at;
}

// Applies what this tree changed since base (mine against base) to what the file holds now
// (theirs): an entry this tree left as it was takes the file's, one it added or changed is its
// own, one it dropped goes; what another writer added stays.
std::vector<SIndexEntry> MergeEntries(const std::vector<SIndexEntry>& base, const std::vector<SIndexEntry>& mine,
                                      const std::vector<SIndexEntry>& theirs) {
  const QHash<QString, const SIndexEntry*> inBase = ByName(base), inMine = ByName(mine), inTheirs = ByName(theirs);
  std::vector<SIndexEntry> out;
  out.reserve(std::max(mine.size(), theirs.size()));
  for (const SIndexEntry& m : mine) {
    const SIndexEntry* b = FindEntry(inBase, m.name);
    const SIndexEntry* t = FindEntry(inTheirs, m.name);
    if (b && *b == m) {
      if (t) out.push_back(*t);
    } else if (t && m.kind != NiDll::NiStavik::kItemType_Cw && t->kind == m.kind) {
      SIndexEntry e = m;
      static const std::vector<SIndexEntry> kNone;
      e.children = MergeEntries(b && b->kind == m.kind ? b->children : kNone, m.children, t->children);
      out.push_back(std::move(e));
    } else {
      out.push_back(m);
    }
  }
  for (const SIndexEntry& t : theirs)
    if (!FindEntry(inMine, t.name) && !FindEntry(inBase, t.name)) out.push_back(t);
  return out;
}

// Builds the tree from the items the stream reader hands on.
class CTreeSink : public CCwIndexStream::ISink {
 public:
  CTreeSink(SRootCtx* ctx, const QString& rootDir, CCwTreeItemBase* root) : m_pCtx(ctx), m_RootDir(rootDir) {
    m_Open.push_back(root);
  }
  void BeginLib(const QString& name) override {
    CCwTreeItem* item = Add(name, NiDll::NiStavik::kItemType_Lib);
    m_Open.push_back(item);
  }
  void EndLib() override { m_Open.pop_back(); }
  void Cw(const CCwIndexStream::SCw& cw) override {
    CCwTreeItem* item = Add(cw.name, NiDll::NiStavik::kItemType_Cw);
    item->SetHash(cw.hash);
    item->SetNdUpDirect(cw.ndUp[0], cw.ndUp[1], cw.ndUp[2]);
    for (int f = 0; f < CCwTreeItemBase::kHvNwCount; ++f) item->SetHvNwDirect(f, cw.hvNw[f]);
    item->SetRefreshTime(cw.tm);
  }

 private:
  CCwTreeItem* Add(const QString& name, int kind) {
    CCwTreeItemBase* parent = m_Open.back();
    std::unique_ptr<CCwTreeItem> item(new CCwTreeItem(m_pCtx, m_RootDir, parent, kind));
    item->SetName(name);
    parent->AppendChild(item.get());
    return item.release();
  }

  SRootCtx* m_pCtx;
  QString m_RootDir;
  std::vector<CCwTreeItemBase*> m_Open;
};

// Whether an index whose read failed is kept as it is: a read fault, a file of its own, or
// whatever cannot be seen; a link, FIFO, device or folder at its name is no index (the save
// replaces it).
bool KeptUnread(const std::string& file, int err) {
  if (NmPlatform::IsReadFault(err)) return true;
  NmPlatform::SEntryId id;
  if (NmPlatform::EntryIdOf(file, &id) != 0) return true;
  return id.there && NmPlatform::IsPlainFile(file);
}

// What a save of the index cut off left beside it (its temporary files, a lock file no one
// holds) is settled as the next save would settle it, under the index's lock; a lock another
// Tellimor holds is left with whatever it guards.
void SettleCutOffSave(const std::string& file) {
  static const char* const kFunc = "NmStavik::CCwTreeRootItem::aLoadXml";
  const size_t slash = file.rfind('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  std::vector<std::string> names;
  if (NmPlatform::ListFolder(NmPlatform::FolderOf(file), &names) != 0) return;
  const bool left = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    return n == NmPlatform::CSaveLock::LockPath(name) || n == NmPlatform::CSaveJournal::JournalPath(name) ||
           NmPlatform::CSaveJournal::IsTempName(n, name);
  });
  if (!left) return;
  NmPlatform::CSaveLock lock(file, 0);
  if (!lock.Held()) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, kDbgMod_Stv, 1, kFunc, "what a save of %s left is not settled now: %s\n", file.c_str(),
           NmPlatform::SystemErrorText(lock.Error()).c_str());
    return;
  }
  if (!NmPlatform::CSaveJournal::Recover(lock, {file}))
    NM_LOG(NmDbg::kDbgLvl_Wrn, kDbgMod_Stv, 1, kFunc, "what a cut-off save of %s left could not all be removed\n",
           file.c_str());
}

}  // namespace

bool operator==(const SIndexEntry& a, const SIndexEntry& b) {
  return a.kind == b.kind && a.name == b.name && std::equal(a.ndUp, a.ndUp + 3, b.ndUp) &&
         std::equal(a.hvNw, a.hvNw + 4, b.hvNw) && a.tm == b.tm && a.hash == b.hash && a.children == b.children;
}

int CCwTreeItemBase::oLoadChildFromXmlElem(NmXml::IXmlElement* elem) {
  for (NmXml::IXmlElement* e = elem->FirstChildElement("Item"); e; e = e->NextSiblingElement("Item")) {
    std::unique_ptr<CCwTreeItem> item(
        new CCwTreeItem(m_pCtx, m_RootDir, this, NiDll::NiStavik::kItemType_None));
    if (item->aLoadFromXmlElem(e) != 0) continue;
    AppendChild(item.release());
  }
  return 0;
}

int CCwTreeItem::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* const kFunc = "NmStavik::CCwTreeItem::aLoadFromXmlElem";
  const char* failure = nullptr;
  const char* name = nullptr;
  const char* type = nullptr;
  bool complete = true;
  if (elem->GetAttrText("Name", &name) != 0 || !name) {
    failure = "Cannot get name xml elem!";
  } else if (!IsUsableName(QString::fromUtf8(name))) {
    m_pCtx->indexIncomplete = true;
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, kFunc, "unusable name xml elem: %s\n", name);
    return -1;
  } else if (elem->GetAttrText("Type", &type) != 0 || !type) {
    failure = "Cannot get type xml elem!";
  }
  if (!failure) {
    SetName(QString::fromUtf8(name));
    m_nKind = ItemTypeFromText(type);
    // Anything the writer would put differently makes the file worth writing again.
    complete = m_nKind == NiDll::NiStavik::kItemType_Cw || m_nKind == NiDll::NiStavik::kItemType_Lib;
    if (m_nKind == NiDll::NiStavik::kItemType_Cw) {
      NmXml::IXmlElement* hash = elem->FirstChildElement("Hash");
      if (!hash) {
        failure = "Cannot get hash xml elem!";
      } else {
        SetHash(QString::fromUtf8(hash->GetText()));
        NmXml::IXmlElement* nd = elem->FirstChildElement("NdUp");
        complete = complete && nd;
        if (nd) {
          bool v;
          if (v = NdUp(kNdUp_Cw), ReadFlag(nd, "Cw", &v)) {
            m_NdUp[kNdUp_Cw].store(v);
          } else {
            complete = false;
            NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, kFunc, "cannot find attr %s cw_is_uploaded", "Cw");
          }
          if (v = NdUp(kNdUp_Tg), ReadFlag(nd, "Tg", &v)) {
            m_NdUp[kNdUp_Tg].store(v);
          } else {
            complete = false;
            NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, kFunc, "%s", "cannot find attr trgt_is_uploaded");
          }
          if (v = NdUp(kNdUp_Ts), ReadFlag(nd, "Ts", &v)) {
            m_NdUp[kNdUp_Ts].store(v);
          } else {
            complete = false;
            NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, kFunc, "%s", "cannot find attr tran_is_uploaded");
          }
        }
        NmXml::IXmlElement* hv = elem->FirstChildElement("HvNw");
        complete = complete && hv;
        if (hv) {
          static const char* const kNames[kHvNwCount] = {"Mn", "Ts", "DfMn", "DfTs"};
          for (int f = 0; f < kHvNwCount; ++f) {
            bool v = HvNw(f);
            if (ReadFlag(hv, kNames[f], &v)) {
              m_HvNw[f].store(v);
            } else {
              complete = false;
              if (f == kHvNw_Mn) NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, kFunc, "cannot find attr %s", "Mn");
            }
          }
          const char* tm = nullptr;
          if (hv->GetAttrText("Tm", &tm) == 0 && tm) m_nTm.store(std::atoi(tm));
          else complete = false;
        }
      }
    } else {
      oLoadChildFromXmlElem(elem);
    }
  }
  if (failure) {
    m_pCtx->indexIncomplete = true;
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, kFunc, "%s\n", failure);
    return -1;
  }
  if (!complete) m_pCtx->indexIncomplete = true;
  return 0;
}

void CCwTreeItemBase::SnapshotChildren(std::vector<SIndexEntry>* out) const {
  for (CCwTreeItemBase* c : m_Children) {
    if (!c->Exists()) continue;
    SIndexEntry e;
    e.kind = c->m_nKind;
    e.name = c->m_Name;
    if (e.kind == NiDll::NiStavik::kItemType_Cw) {
      for (int f = 0; f < kNdUpCount; ++f) e.ndUp[f] = c->NdUp(f);
      for (int f = 0; f < kHvNwCount; ++f) e.hvNw[f] = c->HvNw(f);
      e.tm = c->RefreshTime();
      e.hash = static_cast<CCwTreeItem*>(c)->Hash();
    } else {
      c->SnapshotChildren(&e.children);
    }
    out->push_back(std::move(e));
  }
}

int CCwTreeItemBase::oSaveChildToXmlElem(const std::vector<SIndexEntry>& children, NmXml::IXmlElement* elem) {
  for (const SIndexEntry& c : children) CCwTreeItem::aSaveToXmlElem(c, elem->AddChildElement("Item"));
  return 0;
}

int CCwTreeItem::aSaveToXmlElem(const SIndexEntry& entry, NmXml::IXmlElement* elem) {
  if (!elem) return 0;
  elem->SetAttrText("Type", ItemTypeText(entry.kind));
  elem->SetAttrText("Name", entry.name.toUtf8().constData());
  if (entry.kind != NiDll::NiStavik::kItemType_Cw) return oSaveChildToXmlElem(entry.children, elem);

  const char* failure = nullptr;
  NmXml::IXmlElement* nd = elem->AddChildElement("NdUp");
  if (nd->SetAttrText("Cw", BoolText(entry.ndUp[kNdUp_Cw])) != 0) failure = "Cannot write cw_is_uploaded xml attr!";
  else if (nd->SetAttrText("Tg", BoolText(entry.ndUp[kNdUp_Tg])) != 0) failure = "Cannot write trgt_is_uploaded xml attr!";
  else if (nd->SetAttrText("Ts", BoolText(entry.ndUp[kNdUp_Ts])) != 0) failure = "Cannot write tran_is_uploaded xml attr!";
  if (!failure) {
    NmXml::IXmlElement* hv = elem->AddChildElement("HvNw");
    if (hv->SetAttrText("Mn", BoolText(entry.hvNw[kHvNw_Mn])) != 0) failure = "Cannot write have_new_main xml attr!";
    else if (hv->SetAttrText("Ts", BoolText(entry.hvNw[kHvNw_Ts])) != 0) failure = "Cannot write have_new_tran xml attr!";
    else if (hv->SetAttrText("DfMn", BoolText(entry.hvNw[kHvNw_DfMn])) != 0) failure = "Cannot write have_new_default_main xml attr!";
    else if (hv->SetAttrText("DfTs", BoolText(entry.hvNw[kHvNw_DfTs])) != 0) failure = "Cannot write have_new_default_tran xml attr!";
    else if (hv->SetAttrInt("Tm", entry.tm) != 0) failure = "Cannot write have_new_refresh_time xml attr!";
  }
  if (failure) {
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 2, "NmStavik::CCwTreeItem::aSaveToXmlElem", "%s\n", failure);
    return -1;
  }
  elem->AddChildElement("Hash")->SetText(entry.hash.toUtf8().constData());
  return 0;
}

int CCwTreeRootItem::aLoadXml(EIndexRead how) {
  static const char* const kFunc = "NmStavik::CCwTreeRootItem::aLoadXml";
  const QString path = IndexPath();
  const std::string file = path.toStdString();
  {
    std::lock_guard<std::mutex> lock(m_pCtx->writeMutex);
    m_pCtx->onDiskKnown = false;
    m_pCtx->indexUnreadable = false;
    SettleCutOffSave(file);
  }
  // A regular file within the input bound, read without blocking, once more after a failed read.
  std::string bytes;
  const int readErr =
      NmPlatform::ReadRegularFileTwice(NmPlatform::ToFsPath(file), NmPlatform::kMaxInputFileBytes, &bytes);
  if (readErr == ENOENT || readErr == ENOTDIR) return -1;
  if (readErr != 0 && KeptUnread(file, readErr)) {
    // Not damage: the index stays as it is, and nothing is written over it while this tree
    // lacks what it holds.
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, kFunc, "%s could not be read: %s; it is kept as it is and not written.\n",
           path.toUtf8().constData(), NmPlatform::SystemErrorText(readErr).c_str());
    DeleteChildren();
    std::lock_guard<std::mutex> lock(m_pCtx->writeMutex);
    m_pCtx->indexUnreadable = true;
    return -1;
  }
  m_pCtx->indexStreamed = false;
  if (readErr == 0 && how == kIndexRead_Stream) {
    CTreeSink sink(m_pCtx, m_RootDir, this);
    m_pCtx->indexStreamed = CCwIndexStream::Read(bytes.data(), bytes.size(), &sink);
    if (!m_pCtx->indexStreamed) DeleteChildren();
  }
  // Anything else is read as a document of the XML store.
  NmXml::CIXmlDocument doc;
  int loaded = readErr;
  if (m_pCtx->indexStreamed)
    loaded = 0;
  else if (readErr == 0)
    loaded = doc.LoadFromMemory(bytes.data(), bytes.size()) ? 0 : int(NmXml::CIXmlDocument::kNotADocument);
  std::string().swap(bytes);
  const bool parsed = loaded == 0;
  NmXml::IXmlElement* root = m_pCtx->indexStreamed ? nullptr : doc.RootElement("Root");
  if (!root && !m_pCtx->indexStreamed) {
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, kFunc, "%s\n", "Incorrect xml structure!");
    DeleteChildren();
    // The scan rebuilds the index; a file that was read whole and refused is kept beside it.
    if (!parsed && readErr == 0 && NmPlatform::IsPlainFile(file)) {
      const std::string aside = file + ".bad";
      if (NmPlatform::RenameReplace(file, aside))
        NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, kFunc, "unreadable index renamed to %s\n", aside.c_str());
      else
        NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, kFunc, "cannot rename the unreadable index to %s\n", aside.c_str());
    }
    return -1;
  }
  m_pCtx->indexIncomplete = !parsed;
  if (root) oLoadChildFromXmlElem(root);
  if (!m_pCtx->indexIncomplete) {
    std::vector<SIndexEntry> read;
    SnapshotChildren(&read);
    std::lock_guard<std::mutex> lock(m_pCtx->writeMutex);
    m_pCtx->onDisk.swap(read);
    m_pCtx->onDiskKnown = true;
  }
  return 0;
}

SIndexSnapshot CCwTreeRootItem::TakeIndexSnapshot() {
  SIndexSnapshot snap;
  snap.generation = ++m_pCtx->snapshots;
  SnapshotChildren(&snap.children);
  return snap;
}

int CCwTreeRootItem::WriteIndex(const SIndexSnapshot& snapshot) {
  std::lock_guard<std::mutex> lock(m_pCtx->writeMutex);
  if (snapshot.generation <= m_pCtx->written) return 0;
  const QString path = IndexPath();
  if (m_pCtx->indexUnreadable) return 0;
  // Only an index that is a file of its own is left as it is; a link or FIFO at the name is
  // replaced by the save.
  if (m_pCtx->onDiskKnown && snapshot.children == m_pCtx->onDisk && NmPlatform::IsPlainFile(path.toStdString())) {
    m_pCtx->written = snapshot.generation;
    return 0;
  }
  // Another Tellimor may have saved the index since this tree read it: under the lock the file
  // is read again and only this tree's own changes are applied to it.
  const std::string file = path.toStdString();
  NmPlatform::CSaveLock saveLock(file);
  if (!saveLock.Held()) {
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, "NmStavik::CCwTreeRootItem::aSaveXml", "cannot lock %s: %s\n",
           path.toUtf8().constData(), NmPlatform::SystemErrorText(saveLock.Error()).c_str());
    return 0;
  }
  // What a writer killed in its save left (its temporary file) goes before this one writes.
  if (!NmPlatform::CSaveJournal::Recover(saveLock, {file}))
    NM_LOG(NmDbg::kDbgLvl_Wrn, kDbgMod_Stv, 1, "NmStavik::CCwTreeRootItem::aSaveXml",
           "what a cut-off save of %s left could not all be removed\n", path.toUtf8().constData());
  // No index there, one read whole that does not parse, or no file of its own at the name: the
  // tree is written as it is.
  std::vector<SIndexEntry> theirs;
  bool reread = false;
  {
    NmXml::CIXmlDocument now;
    const int loaded = now.LoadFileResult(path.toStdWString().c_str());
    if (loaded != 0 && loaded != NmXml::CIXmlDocument::kNotADocument && loaded != ENOENT && loaded != ENOTDIR &&
        KeptUnread(file, loaded)) {
      NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, "NmStavik::CCwTreeRootItem::aSaveXml",
             "%s could not be read again: %s; it is not written.\n", path.toUtf8().constData(),
             NmPlatform::SystemErrorText(loaded).c_str());
      return 0;
    }
    NmXml::IXmlElement* root = loaded == 0 ? now.RootElement("Root") : nullptr;
    if (root) {
      ReadEntries(root, &theirs);
      reread = true;
    }
  }
  static const std::vector<SIndexEntry> kNone;
  const std::vector<SIndexEntry> merged =
      reread ? MergeEntries(m_pCtx->onDiskKnown ? m_pCtx->onDisk : kNone, snapshot.children, theirs)
             : snapshot.children;
  // Printed straight into the file as the elements are made: no tree is built for the save.
  NmXml::CXmlStreamFile doc(path.toStdWString().c_str());
  doc.NewDocument();
  NmXml::IXmlElement* root = doc.AddRootElement("Root");
  if (!root) {
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, "NmStavik::CCwTreeRootItem::aSaveXml", "%s\n", "unexpected error!");
    return 0;
  }
  oSaveChildToXmlElem(merged, root);
  if (doc.Commit()) {
    m_pCtx->written = snapshot.generation;
    // The tree as it was saved: the base of its next save.
    m_pCtx->onDisk = snapshot.children;
    m_pCtx->onDiskKnown = true;
  } else
    NM_LOG(kDbgLvl_Err, kDbgMod_Stv, 1, "NmStavik::CCwTreeRootItem::aSaveXml", "cannot save %s\n",
           path.toUtf8().constData());
  return 0;
}

int CCwTreeRootItem::aSaveXml() {
  // A tree still being read would write an index short of what the file holds.
  m_pCtx->WaitLoaded();
  SIndexSnapshot snap;
  {
    CRootLock lock(m_pCtx->mutex);
    snap = TakeIndexSnapshot();
  }
  return WriteIndex(snap);
}

}  // namespace NmStavik
