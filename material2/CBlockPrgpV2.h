// The paragraph list of a version-2 material and its block in the file ("PRGH" and one record
// per paragraph). An end of 0 or less means the paragraph runs to the material's total length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NmPellory {

struct SPrgpV2 {
  int32_t beginMs = 0;
  int32_t endMs = 0;
  std::wstring text1;  // carried through, never interpreted
  std::wstring text2;
};

class CBlockPrgpV2 {
 public:
  static constexpr size_t kHeaderSize = 16;
  static constexpr size_t kRecordHead = 20;
  static constexpr size_t kMaxBlock = 0x100000;  // 1 MiB

  int Count() const { return static_cast<int>(m_list.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  const SPrgpV2& At(int i) const { return m_list[static_cast<size_t>(i)]; }
  const std::vector<SPrgpV2>& List() const { return m_list; }

  // Parses a whole block; throws the codes of a load (a paragraph count of 0 gives one paragraph
  // from 0 to 0). The list is replaced only when the whole block parsed.
  void Parse(const uint8_t* block, size_t size);
  // The block as it is written; a block over 1 MiB or a string too long throws the general code.
  const std::vector<uint8_t>& Build();

  void Clear();
  // count paragraphs from 0 to -1 (a new material).
  void CreateNew(int count);

  // -1 out of range, else 0.
  int SetInfo(int i, int beginMs, int endMs);
  int SetTexts(int i, const std::wstring& text1, const std::wstring& text2);
  // Begin of i (-1 out of range); end of i (out of range: -1, or the last end when there is one).
  int Begin(int i) const;
  int End(int i) const;
  // The first paragraph with begin <= ms < end, else the last one; 0 on an empty list.
  int IndexAt(int ms) const;

  // Splits paragraph i at ms (an empty list becomes {0, ms}, {ms, total}); -1 when i is not a
  // paragraph of a non-empty list.
  int InsertBreak(int i, int ms, int totalMs);
  // Paragraph first takes the end of last; those after first up to last go. -1 unless
  // 0 <= first < last < count.
  int Merge(int first, int last);
  // The end of i and the begin of i + 1, where they exist; -1 when neither does.
  int SetDelimiter(int i, int ms);
  // Ends of 0 or less become totalMs; true (and the list changed) when one did.
  bool FillOpenEnds(int totalMs);

  bool Changed() const { return m_changed; }
  void SetWritten() { m_changed = false; }

 private:
  void Touch() {
    m_changed = true;
    m_serialised = false;
  }

  std::vector<SPrgpV2> m_list;
  std::vector<uint8_t> m_block;
  bool m_changed = false;
  bool m_serialised = false;
};

}  // namespace NmPellory
