// One dictd dictionary: its index and its article data, looked up by headword.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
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
  bool cut = false;  // the text is the start of a longer article
};

// How much of the articles one look-up reads: each article at most `article` bytes, all of them
// at most `left` bytes, at most `reads` articles, for at most `work` bytes read from the data file
// and inflated; the entries past that are counted from the index, not read.
struct SReadBound {
  uint64_t article = UINT64_MAX;
  uint64_t left = UINT64_MAX;  // bytes still to be read
  size_t reads = SIZE_MAX;     // entries still to be tried (one outside the data, or whose read fails, counts)
  uint64_t work = UINT64_MAX;  // work still to be done
  size_t leftOut = 0;          // articles not read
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

  // Every article of the word, in index order; an entry that does not lie in the data gives none
  // and one log line. No chunk of dictzip data is inflated twice in one look-up. With a bound, only
  // as much as it leaves is read: an article longer than its share (or than the work left) is read
  // cut, and once one is past the bound's end it and the rest are only counted there. Files written
  // over since they were read (another size, change time or inode) are read again first.
  std::vector<SArticle> Lookup(const QString& word, SReadBound* bound = nullptr);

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
