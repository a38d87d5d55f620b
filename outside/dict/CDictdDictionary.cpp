#include "outside/dict/CDictdDictionary.h"

#include "base/DbgGlobal.h"

namespace NmDict {

bool CDictdDictionary::Open(const std::string& name, const std::string& indexPath, const std::string& dataPath,
                            std::string* err) {
  m_Name = name;
  m_DataPath = dataPath;
  // searched at once; the counts are logged when the index's check has ended
  if (!m_Index.LoadFile(indexPath, err, [this] { LogCounts(true); }))
    return false;
  std::string why;
  if (!m_Data.OpenFile(dataPath, &why)) {
    if (err) *err = dataPath + ": " + why;
    return false;
  }
  return true;
}

bool CDictdDictionary::OpenMemory(const std::string& name, const std::string& index,
                                  std::unique_ptr<IByteSource> data, bool compressed, std::string* err) {
  m_Name = name;
  m_Index.Parse(index.data(), index.size());
  if (!m_Data.Open(std::move(data), compressed, err))
    return false;
  LogCounts(false);
  return true;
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

std::vector<SArticle> CDictdDictionary::Lookup(const QString& word) {
  std::vector<SArticle> out;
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
