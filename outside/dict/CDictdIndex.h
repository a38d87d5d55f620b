// The headword index of a dictd dictionary: one line per entry, "headword TAB offset TAB length",
// the numbers in base 64 (A-Z a-z 0-9 + /, most significant digit first). LF or CR LF line ends.
//
// An index file is read whole into the index's own text and searched there: dictd writes its
// headwords folded and in byte order, so a binary search over the lines answers at once. A worker
// checks that order once; an index that is not in order, or has lines that do not parse, is then
// read into a sorted table on that worker, which serves the searches from then on. A file written
// over later leaves that text as it was.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace NmDict {

// Views into the index's own text (or the text it was attached to).
struct SIndexEntry {
  std::string_view key;       // case-folded headword, UTF-8
  std::string_view headword;  // as written in the index
  uint64_t offset;
  uint64_t length;
};

class CDictdIndex {
 public:
  CDictdIndex() = default;
  ~CDictdIndex();
  // entries point into the index's own text
  CDictdIndex(const CDictdIndex&) = delete;
  CDictdIndex& operator=(const CDictdIndex&) = delete;

  // Replaces the entries with the sorted table of the text; lines that do not parse are counted
  // and skipped.
  void Parse(const char* data, size_t size);
  // Reads the file (a regular file within the bound of outside input read whole) and searches its
  // text in place while a worker checks its order; onChecked runs on that worker once the counts
  // are known. False with the reason when the file cannot be read; the index is then as it was.
  bool LoadFile(const std::string& path, std::string* err, std::function<void()> onChecked = {});
  // Searches the text in place after checking it here; the table is built when it is not in
  // order. The text must outlive the index.
  void AttachInPlace(const char* data, size_t size);
  // Waits for the check of a loaded file.
  void WaitChecked();
  // Ends the check of a loaded file, its onChecked not run when it had not got there.
  void StopCheck();
  // Whether searches run over the text itself (the check passed, or is still going on).
  bool InPlace() const { return m_State.load(std::memory_order_acquire) != kState_Table; }

  // Known once the check has ended (or after Parse).
  size_t Count() const { return m_Count; }
  size_t BadLines() const { return m_BadLines; }
  size_t FirstBadLine() const { return m_FirstBadLine; }  // 1-based, 0 when none
  // The table's entries; only after Parse or a check that fell back to the table.
  size_t TableCount() const { return m_Entries.size(); }
  const SIndexEntry& At(size_t i) const { return m_Entries[i]; }

  // The entries whose folded headword equals the folded word, in index order. While the check
  // is going on, a word found in place is answered at once and a miss waits for the check.
  std::vector<SIndexEntry> Find(const QString& word) const;
  // The search over the text itself whatever the check found; on a text out of order it misses
  // entries but stays within the text.
  std::vector<SIndexEntry> FindInText(const QString& word) const;

  static std::string Fold(const QString& word);
  static std::string FoldUtf8(const std::string& word);
  // A base-64 number of the index; false when empty, with a stray character, or too large.
  static bool DecodeNumber(const char* begin, const char* end, uint64_t* value);

 private:
  enum EnState { kState_Unchecked, kState_InOrder, kState_Table };

  void Check();
  void BuildTable(const char* base, size_t size);
  std::vector<SIndexEntry> FindInPlace(const std::string& key) const;

  std::unique_ptr<char[]> m_Text;      // the index as read by Parse or LoadFile
  const char* m_pData = nullptr;       // the text searched in place (m_Text or attached)
  size_t m_Size = 0;
  std::atomic<int> m_State{kState_Table};
  std::atomic<bool> m_bStop{false};
  std::thread m_Checker;
  mutable std::mutex m_CheckMutex;
  mutable std::condition_variable m_Checked;
  std::function<void()> m_OnChecked;

  std::string m_Keys;                  // the folded headwords, one after another
  std::vector<SIndexEntry> m_Entries;  // sorted by key, index order within a key
  std::atomic<size_t> m_Count{0};
  std::atomic<size_t> m_BadLines{0};
  std::atomic<size_t> m_FirstBadLine{0};
};

}  // namespace NmDict
