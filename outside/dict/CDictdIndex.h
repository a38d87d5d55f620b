// The headword index of a dictd dictionary: one line per entry, "headword TAB offset TAB length",
// the numbers in base 64 (A-Z a-z 0-9 + /, most significant digit first). LF or CR LF line ends.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace NmDict {

// Views into the index that holds the entry.
struct SIndexEntry {
  std::string_view key;       // case-folded headword, UTF-8
  std::string_view headword;  // as written in the index
  uint64_t offset;
  uint64_t length;
};

class CDictdIndex {
 public:
  CDictdIndex() = default;
  // entries point into the index's own text
  CDictdIndex(const CDictdIndex&) = delete;
  CDictdIndex& operator=(const CDictdIndex&) = delete;

  // Replaces the entries with those of the text; lines that do not parse are counted and skipped.
  void Parse(const char* data, size_t size);
  // False with the reason when the file cannot be read.
  bool LoadFile(const std::string& path, std::string* err);

  size_t Count() const { return m_Entries.size(); }
  size_t BadLines() const { return m_BadLines; }
  size_t FirstBadLine() const { return m_FirstBadLine; }  // 1-based, 0 when none
  const SIndexEntry& At(size_t i) const { return m_Entries[i]; }

  // The entries whose folded headword equals the folded word, in index order.
  std::vector<const SIndexEntry*> Find(const QString& word) const;

  static std::string Fold(const QString& word);
  static std::string FoldUtf8(const std::string& word);
  // A base-64 number of the index; false when empty, with a stray character, or too large.
  static bool DecodeNumber(const char* begin, const char* end, uint64_t* value);

 private:
  std::string m_Text;  // the index as read
  std::string m_Keys;  // the folded headwords, one after another
  std::vector<SIndexEntry> m_Entries;  // sorted by key, index order within a key
  size_t m_BadLines = 0;
  size_t m_FirstBadLine = 0;
};

}  // namespace NmDict
