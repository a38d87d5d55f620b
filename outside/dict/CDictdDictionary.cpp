#include "outside/dict/CDictdDictionary.h"

#include <algorithm>
#include <cstring>

#include "base/DbgGlobal.h"

namespace NmDict {
namespace {

// The same file as when it was read: inode, size, mode, modification and change time (no rewrite
// sets the change time back, as cp -p or rsync set the modification time back).
bool SameFile(const NmPlatform::SEntryId& a, const NmPlatform::SEntryId& b) { return a == b; }

// Bytes read cut short end before a character the cut split.
void DropSplitCharacter(std::string* bytes) {
  const size_t size = bytes->size();
  size_t lead = size;
  while (lead > 0 && size - lead < 4 && (static_cast<unsigned char>((*bytes)[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return;
  const unsigned char c = static_cast<unsigned char>((*bytes)[--lead]);
  const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (lead + need > size) bytes->resize(lead);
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

std::vector<SArticle> CDictdDictionary::Lookup(const QString& word, SReadBound* bound) {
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
  // the chunks inflated stay until the end of the look-up
  struct SHold {
    CDictData& data;
    explicit SHold(CDictData& d) : data(d) { data.Hold(true); }
    ~SHold() { data.Hold(false); }
  } hold(m_Data);
  for (const SIndexEntry& entry : m_Index.Find(word)) {
    const SIndexEntry* e = &entry;
    uint64_t most = e->length;
    std::string bytes, why;
    const bool inData = m_Data.Holds(e->offset, e->length, &why);
    if (bound && (bound->left == 0 || bound->reads == 0)) {
      // past the bound: counted as an article when the data holds its range, not read
      if (inData) ++bound->leftOut;
      continue;
    }
    // tried: read, or logged as lying outside the data
    if (bound) --bound->reads;
    if (bound && inData) {
      most = std::min({most, bound->article, bound->left});
      uint64_t cost = 0;
      const uint64_t fits = m_Data.Affordable(e->offset, most, bound->work, &cost);
      if (fits == 0 && most > 0) {
        // the work is done: this one and the rest are counted
        bound->reads = 0;
        ++bound->leftOut;
        continue;
      }
      most = fits;
      bound->work -= cost;
    }
    if (!inData || !m_Data.Read(e->offset, e->length, &bytes, &why, most)) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Dic, 1, "NmDict::CDictdDictionary::Lookup",
             "%s: \"%.*s\": %s; no article.\n", m_Name.c_str(), int(e->headword.size()), e->headword.data(),
             why.c_str());
      continue;
    }
    SArticle a;
    a.cut = most < e->length;
    if (bound) bound->left -= bytes.size();
    if (a.cut) DropSplitCharacter(&bytes);
    a.dictName = QString::fromStdString(m_Name);
    a.headword = QString::fromUtf8(e->headword.data(), int(e->headword.size()));
    a.text = QString::fromUtf8(bytes.data(), int(bytes.size())).trimmed();
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace NmDict
