#include "outside/dict/CDictdDictionary.h"

#include <cstring>

#include "base/DbgGlobal.h"

namespace NmDict {
namespace {

// The same file as when it was read: inode, size and modification time.
bool SameFile(const NmPlatform::SEntryId& a, const NmPlatform::SEntryId& b) {
  if (a.there != b.there) return false;
  return !a.there || (a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.times[0] == b.times[0] &&
                      a.times[1] == b.times[1]);
}

}  // namespace

// the index's worker uses this object; it ends before the members go
CDictdDictionary::~CDictdDictionary() { m_Index.StopCheck(); }

bool CDictdDictionary::Open(const std::string& name, const std::string& indexPath, const std::string& dataPath,
                            std::string* err) {
  m_Index.StopCheck();
  m_Name = name;
  m_IndexPath = indexPath;
  m_DataPath = dataPath;
  m_bFromFiles = true;
  m_bUsable = Load(err);
  return m_bUsable;
}

bool CDictdDictionary::Load(std::string* err) {
  // the worker of the last read is over: nothing else reads the identities now
  m_Index.StopCheck();
  m_bChangeTold.store(false);
  NmPlatform::IdentityOf(m_IndexPath, true, &m_IndexId);
  NmPlatform::IdentityOf(m_DataPath, true, &m_DataId);
  // searched at once; the counts are logged, and the files looked at again, when the check has ended
  if (!m_Index.LoadFile(m_IndexPath, err, [this] {
        LogCounts(true);
        if (FilesChanged()) TellChange();
      }))
    return false;
  std::string why;
  if (!m_Data.OpenFile(m_DataPath, &why)) {
    if (err) *err = m_DataPath + ": " + why;
    return false;
  }
  return true;
}

bool CDictdDictionary::OpenMemory(const std::string& name, const std::string& index,
                                  std::unique_ptr<IByteSource> data, bool compressed, std::string* err) {
  m_Index.StopCheck();
  m_Name = name;
  m_bFromFiles = false;
  m_Index.Parse(index.data(), index.size());
  m_bUsable = m_Data.Open(std::move(data), compressed, err);
  if (m_bUsable) LogCounts(false);
  return m_bUsable;
}

void CDictdDictionary::LogCounts(bool headwords) {
  if (headwords)
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictdDictionary::Open", "%s: %zu headwords from %s.\n",
           m_Name.c_str(), m_Index.Count(), m_DataPath.c_str());
  if (m_Index.BadLines())
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictdDictionary::Open",
           "%s: %zu index lines skipped (the first is line %zu).\n", m_Name.c_str(), m_Index.BadLines(),
           m_Index.FirstBadLine());
}

bool CDictdDictionary::FilesChanged() const {
  if (!m_bFromFiles) return false;
  NmPlatform::SEntryId now;
  if (NmPlatform::IdentityOf(m_IndexPath, true, &now) == 0 && !SameFile(now, m_IndexId)) return true;
  return NmPlatform::IdentityOf(m_DataPath, true, &now) == 0 && !SameFile(now, m_DataId);
}

void CDictdDictionary::TellChange() {
  if (!m_bChangeTold.exchange(true))
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictdDictionary::Lookup",
           "the dictionary changed; it is read again\n");
}

std::vector<SArticle> CDictdDictionary::Lookup(const QString& word) {
  std::vector<SArticle> out;
  if (FilesChanged()) {
    TellChange();
    const bool wasUsable = m_bUsable;
    std::string err;
    m_bUsable = Load(&err);
    if (!m_bUsable) {
      // tried again at the next look-up; said once until a read succeeds
      m_Index.StopCheck();
      m_IndexId = m_DataId = NmPlatform::SEntryId();
      m_bChangeTold.store(true);
      if (wasUsable)
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictdDictionary::Lookup",
               "%s cannot be read again: %s\n", m_Name.c_str(), err.c_str());
    }
  }
  if (!m_bUsable) return out;
  for (const SIndexEntry& entry : m_Index.Find(word)) {
    const SIndexEntry* e = &entry;
    std::string bytes, why;
    if (!m_Data.Read(e->offset, e->length, &bytes, &why)) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictdDictionary::Lookup",
             "%s: \"%.*s\": %s; no article.\n", m_Name.c_str(), int(e->headword.size()), e->headword.data(),
             why.c_str());
      continue;
    }
    SArticle a;
    a.dictName = QString::fromStdString(m_Name);
    a.headword = QString::fromUtf8(e->headword.data(), int(e->headword.size()));
    a.text = QString::fromUtf8(bytes.data(), int(bytes.size())).trimmed();
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace NmDict
