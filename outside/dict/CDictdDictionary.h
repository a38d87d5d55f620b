// One dictd dictionary: its index and its article data, looked up by headword.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "outside/dict/CDictData.h"
#include "outside/dict/CDictdIndex.h"

namespace NmDict {

struct SArticle {
  QString dictName;
  QString headword;
  QString text;
};

class CDictdDictionary {
 public:
  // indexPath and dataPath are UTF-8; the data is dictzip when its name ends in ".dz". The index
  // is searched in place at once and checked on a worker (see CDictdIndex).
  bool Open(const std::string& name, const std::string& indexPath, const std::string& dataPath, std::string* err);
  // The same from bytes in memory (tests and fuzzing).
  bool OpenMemory(const std::string& name, const std::string& index, std::unique_ptr<IByteSource> data,
                  bool compressed, std::string* err);

  const std::string& Name() const { return m_Name; }
  const CDictdIndex& Index() const { return m_Index; }
  CDictdIndex& Index() { return m_Index; }

  // Every article of the word; an entry that does not lie in the data gives none and one log line.
  std::vector<SArticle> Lookup(const QString& word);

 private:
  void LogCounts(bool headwords);

  std::string m_Name;
  std::string m_DataPath;
  CDictdIndex m_Index;
  CDictData m_Data;
};

}  // namespace NmDict
