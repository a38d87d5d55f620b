// One dictd dictionary: its index and its article data, looked up by headword.
#pragma once

#include <QString>

#include <atomic>
#include <string>
#include <vector>

#include "outside/dict/CDictData.h"
#include "outside/dict/CDictdIndex.h"
#include "platform/PlatformRead.h"

namespace NmDict {

struct SArticle {
  QString dictName;
  QString headword;
  QString text;
};

class CDictdDictionary {
 public:
  ~CDictdDictionary();

  // indexPath and dataPath are UTF-8; the data is dictzip when its name ends in ".dz". The index
  // is read whole, searched at once and checked on a worker (see CDictdIndex).
  bool Open(const std::string& name, const std::string& indexPath, const std::string& dataPath, std::string* err);
  // The same from bytes in memory (tests and fuzzing).
  bool OpenMemory(const std::string& name, const std::string& index, std::unique_ptr<IByteSource> data,
                  bool compressed, std::string* err);

  const std::string& Name() const { return m_Name; }
  const CDictdIndex& Index() const { return m_Index; }
  CDictdIndex& Index() { return m_Index; }

  // Every article of the word; an entry that does not lie in the data gives none and one log line.
  // Files written over since they were read (another size, time or inode) are read again first.
  std::vector<SArticle> Lookup(const QString& word);

 private:
  // Reads both files; the identities are taken before the reads.
  bool Load(std::string* err);
  void LogCounts(bool headwords);
  // Whether a file opened by Open stands changed at its name; one that cannot be asked is not.
  bool FilesChanged() const;
  // Logs the change, once between two reads.
  void TellChange();

  std::string m_Name;
  std::string m_IndexPath;
  std::string m_DataPath;
  NmPlatform::SEntryId m_IndexId;
  NmPlatform::SEntryId m_DataId;
  bool m_bFromFiles = false;
  bool m_bUsable = true;           // false after a read again that failed, until one succeeds
  std::atomic<bool> m_bChangeTold{false};
  CDictdIndex m_Index;
  CDictData m_Data;
};

}  // namespace NmDict
