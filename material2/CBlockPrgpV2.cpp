/*
 * Keeps a list of time ranges with two texts each and converts it to and from its file block.
 * Edits go through Touch, which marks the list changed and makes the cached block stale; Build
 * encodes again only when the cache is stale. Building does not clear the changed mark, which is
 * left to SetWritten, Parse or Clear.
 */
#include "material2/CBlockPrgpV2.h"

#include <cstring>

#include "material2/CBytesV2.h"
#include "material2/MtrlHdrV2.h"

namespace NmPellory {

namespace {
const uint8_t kPrgpMagic[4] = {0xFD, 0xDB, 0xB9, 0x97};
}

void CBlockPrgpV2::Parse(const uint8_t* block, size_t size) {
  // Tested ahead of the reader, whose Take would report the format code instead.
  if (size < kHeaderSize) ThrowMtrlErr(kMtrlV2Err_Internal);
  CByteReaderV2 in(block, size);
  const uint8_t* hdr = in.Take(kHeaderSize);
  CheckBlockHeader(hdr, "PRGH");
  const int count = Le16s(hdr + 10);
  // Every record needs at least its 20-byte head, so 50 bytes left allow a count of 2 at most.
  // This refuses an impossible count before memory is reserved for it.
  if (count < 0 || static_cast<size_t>(count) > in.Left() / kRecordHead) ThrowMtrlErr(kMtrlV2Err_Format);
  std::vector<SPrgpV2> list;
  list.reserve(count == 0 ? 1 : static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t* head = in.Take(kRecordHead);
    if (std::memcmp(head, kPrgpMagic, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
    SPrgpV2 p;
    p.beginMs = Le32s(head + 4);
    p.endMs = Le32s(head + 8);
    p.text1 = in.String(Le16s(head + 12));
    p.text2 = in.String(Le16s(head + 14));
    list.push_back(std::move(p));
  }
  if (count == 0) list.push_back(SPrgpV2());
  // Everything that can throw is behind us, so a bad block leaves the old list in place. The
  // cached block belongs to the old list and is marked stale below.
  m_list.swap(list);
  m_changed = false;
  m_serialised = false;
}

const std::vector<uint8_t>& CBlockPrgpV2::Build() {
  if (m_serialised) return m_block;
  // The count is stored as an int16.
  if (m_list.size() > 0x7fff) ThrowMtrlErr(kMtrlV2Err_Unknown);
  CByteWriterV2 out;
  out.Tag("PRGH");
  out.U16(1);
  out.U16(0);
  out.U16(static_cast<uint16_t>(kHeaderSize));
  out.I16(Count());
  out.Zero(4);
  for (const SPrgpV2& p : m_list) {
    const std::u16string s1 = RecordUnits(p.text1);
    const std::u16string s2 = RecordUnits(p.text2);
    out.Raw(kPrgpMagic, 4);
    out.I32(p.beginMs);
    out.I32(p.endMs);
    out.I16(ByteLen(s1));
    out.I16(ByteLen(s2));
    // Fills the head up to the 20 bytes of kRecordHead, 16 of which are used.
    out.Zero(4);
    out.Units(s1);
    out.Units(s2);
    // Tested after each record, so an oversized list stops early and m_block keeps its former
    // bytes.
    if (out.Size() > kMaxBlock) ThrowMtrlErr(kMtrlV2Err_Unknown);
  }
  m_block.swap(out.Bytes());
  m_serialised = true;
  return m_block;
}

void CBlockPrgpV2::Clear() {
  m_list.clear();
  m_block.clear();
  m_changed = false;
  m_serialised = false;
}

void CBlockPrgpV2::CreateNew(int count) {
  Clear();
  SPrgpV2 p;
  // Marks the end as open until SetInfo, SetDelimiter or FillOpenEnds gives it a value.
  p.endMs = -1;
  m_list.assign(count > 0 ? static_cast<size_t>(count) : 0, p);
  Touch();
}

int CBlockPrgpV2::SetInfo(int i, int beginMs, int endMs) {
  if (!Valid(i)) return -1;
  m_list[static_cast<size_t>(i)].beginMs = beginMs;
  m_list[static_cast<size_t>(i)].endMs = endMs;
  Touch();
  return 0;
}

int CBlockPrgpV2::SetTexts(int i, const std::wstring& text1, const std::wstring& text2) {
  if (!Valid(i)) return -1;
  m_list[static_cast<size_t>(i)].text1 = text1;
  m_list[static_cast<size_t>(i)].text2 = text2;
  Touch();
  return 0;
}

int CBlockPrgpV2::Begin(int i) const { return Valid(i) ? At(i).beginMs : -1; }

int CBlockPrgpV2::End(int i) const {
  if (Valid(i)) return At(i).endMs;
  return m_list.empty() ? -1 : m_list.back().endMs;
}

int CBlockPrgpV2::IndexAt(int ms) const {
  // With {0, 1000} and {1000, 2000}, 1000 gives 1 because ends are exclusive, and 5000 also gives
  // 1 as the last paragraph.
  for (int i = 0; i < Count(); ++i)
    if (At(i).beginMs <= ms && ms < At(i).endMs) return i;
  return m_list.empty() ? 0 : Count() - 1;
}

int CBlockPrgpV2::InsertBreak(int i, int ms, int totalMs) {
  if (m_list.empty()) {
    SPrgpV2 a, b;
    a.beginMs = 0;
    a.endMs = ms;
    b.beginMs = ms;
    b.endMs = totalMs;
    m_list.push_back(a);
    m_list.push_back(b);
  } else {
    if (!Valid(i)) return -1;
    SPrgpV2 p;
    p.beginMs = ms;
    // The old end must be read before the next line overwrites it. Splitting {0, 5000} at 2000
    // gives {0, 2000} and {2000, 5000}; the texts stay with the first part.
    p.endMs = At(i).endMs;
    m_list[static_cast<size_t>(i)].endMs = ms;
    m_list.insert(m_list.begin() + i + 1, p);
  }
  Touch();
  return 0;
}

int CBlockPrgpV2::Merge(int first, int last) {
  if (!Valid(first) || !Valid(last) || first >= last) return -1;
  m_list[static_cast<size_t>(first)].endMs = At(last).endMs;
  // The end of the erased range is exclusive, hence last + 1: Merge(1, 3) removes paragraphs 2 and
  // 3 along with their texts.
  m_list.erase(m_list.begin() + first + 1, m_list.begin() + last + 1);
  Touch();
  return 0;
}

int CBlockPrgpV2::SetDelimiter(int i, int ms) {
  // One valid side is enough: i = -1 moves only the begin of the first paragraph, and the last
  // index only its end.
  if (!Valid(i) && !Valid(i + 1)) return -1;
  if (Valid(i)) m_list[static_cast<size_t>(i)].endMs = ms;
  if (Valid(i + 1)) m_list[static_cast<size_t>(i + 1)].beginMs = ms;
  Touch();
  return 0;
}

bool CBlockPrgpV2::FillOpenEnds(int totalMs) {
  bool any = false;
  for (SPrgpV2& p : m_list)
    if (p.endMs <= 0) {
      p.endMs = totalMs;
      any = true;
    }
  if (any) Touch();
  return any;
}

}  // namespace NmPellory
