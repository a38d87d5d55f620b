/*
 * Keeps a list of timed records with five strings each and converts it to and from its file block.
 * Parse takes over the block's bytes and makes each record from its head, an arena and the
 * position of its strings, without decoding them there. Build writes strings still in their loaded
 * form unit by unit and encodes the others, then reuses the result while m_serialised stays set.
 * List, bytes and arena belong together and are replaced or dropped together.
 */
#include "material2/CDilgInfoTxtV2.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "material2/CBytesV2.h"
#include "material2/DilgArrayV2.h"
#include "material2/MtrlHdrV2.h"

namespace NmPellory {

namespace {

// A string not set since the load keeps its stored units as they are.
std::u16string Units(const CRecStrV2& s) {
  // Loaded units skip the length test of RecordUnits; Parse has already refused lengths above the
  // int16 range. Going through Le16 keeps the result independent of byte order and alignment.
  uint32_t count = 0;
  if (const uint8_t* le = s.LoadedUnits(&count)) {
    std::u16string units(count, u'\0');
    for (uint32_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(Le16(le + 2 * i));
    return units;
  }
  return RecordUnits(s.str());
}

}  // namespace

void CDilgInfoTxtV2::Parse(const uint8_t* data, size_t size) {
  // The object needs bytes of its own that outlive the call, so the caller's buffer is copied and
  // handed to the owning overload.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  Parse(std::move(copy), 0, size);
}

// Takes ownership of the whole block, including the bytes before offset. If parsing throws, the
// block is freed and the present list stays as it was.
void CDilgInfoTxtV2::Parse(std::unique_ptr<uint8_t[]> block, size_t offset, size_t size) {
  const uint8_t* data = block.get() + offset;
  if (size < kHeaderSize) ThrowMtrlErr(kMtrlV2Err_Internal);
  CByteReaderV2 in(data, size);
  const uint8_t* hdr = in.Take(kHeaderSize);
  CheckBlockHeader(hdr, "MTTH");
  const int count = Le16s(hdr + 10);
  if (count < 0 || static_cast<size_t>(count) > in.Left() / kRecordHead) ThrowMtrlErr(kMtrlV2Err_Format);
  // every unit after the heads and a zero per string, so that widening them all takes one block
  const size_t records = static_cast<size_t>(count);
  // Cannot go below zero, since the count was checked against the bytes left. Two records with 40
  // bytes of strings get 40 / 2 + 10 = 30 characters.
  const size_t room = (in.Left() - records * kRecordHead) / 2 + 5 * records;
  std::unique_ptr<CWideArenaV2> arena(new CWideArenaV2(data, room));
  std::vector<SDilgTxtV2> list;
  list.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t* head = in.Take(kRecordHead);
    if (std::memcmp(head, kDilgMagic, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
    // Counted from data, not from the start of the block, to match the pointer the arena was
    // given.
    const uint32_t first = static_cast<uint32_t>(in.Pos());
    // the five byte lengths: none negative nor odd, all of them inside the block
    uint32_t bits = 0;
    size_t bytes = 0;
    for (int k = 0; k < 5; ++k) {
      const uint32_t byteLen = Le16(head + 16 + 2 * k);
      bits |= byteLen;
      bytes += byteLen;
    }
    // Or-ing the lengths lets one test cover all five: bit 15 is set if one is negative as an
    // int16, bit 0 if one is odd. Lengths of 4 and 6 pass, 4 and 5 do not.
    if (bits & 0x8001u) ThrowMtrlErr(kMtrlV2Err_Format);
    // Throws when the strings run past the block, and otherwise moves on to the next head.
    in.Take(bytes);
    // made in one go where it is filled, while its head is in the cache: no zero fill first
    list.emplace_back(head, arena.get(), first);
  }
  // Nothing after this point throws. The swaps leave the old list, arena and bytes in the locals,
  // which are destroyed in that order, so the old records go before the memory they were made
  // from.
  m_list.swap(list);
  m_bytes.swap(block);
  m_arena.swap(arena);
  m_capacity = m_list.size();
  m_changed = false;
  m_serialised = false;
}

const std::vector<uint8_t>& CDilgInfoTxtV2::Build() {
  if (m_serialised) return m_block;
  // The header stores the count as an int16.
  if (m_list.size() > 0x7fff) ThrowMtrlErr(kMtrlV2Err_Unknown);
  CByteWriterV2 out;
  out.Tag("MTTH");
  out.U16(1);
  out.U16(0);
  out.U16(static_cast<uint16_t>(kHeaderSize));
  out.I16(Count());
  out.Zero(4);
  for (const SDilgTxtV2& d : m_list) {
    const std::u16string s[5] = {Units(d.origText), Units(d.tranText), Units(d.extra1), Units(d.extra2),
                                 Units(d.extra3)};
    out.Raw(kDilgMagic, 4);
    out.U16(d.index);
    out.U16(d.reserved);
    out.I32(d.beginMs);
    out.I32(d.endMs);
    // The lengths start at offset 16 of the record, where Parse reads them, and follow the same
    // order as the strings below.
    for (const std::u16string& u : s) out.I16(ByteLen(u));
    out.Zero(6);
    for (const std::u16string& u : s) out.Units(u);
    // Stops an oversized list early, with m_block still holding its former bytes.
    if (out.Size() > kMaxList) ThrowMtrlErr(kMtrlV2Err_Unknown);
  }
  m_block.swap(out.Bytes());
  m_serialised = true;
  return m_block;
}

void CDilgInfoTxtV2::Clear() {
  // The records go first, as they were made from the arena and bytes released below.
  m_list.clear();
  m_list.shrink_to_fit();
  m_capacity = 0;
  m_bytes.reset();
  m_arena.reset();
  m_block.clear();
  m_changed = false;
  m_serialised = false;
}

void CDilgInfoTxtV2::CreateNew(int count) {
  Clear();
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  // Ten spare places let the first insertions do without moving the records: a count of 5 reserves
  // 15. A negative count is treated as 0.
  m_capacity = n + 10;
  m_list.reserve(m_capacity);
  m_list.resize(n);
  Touch();
}

int CDilgInfoTxtV2::Insert(int i, int beginMs, int endMs) {
  // The index is passed on without a Valid test here, unlike in Delete.
  InsertDilgV2(m_list, m_capacity, i, beginMs, endMs);
  Touch();
  return 0;
}

int CDilgInfoTxtV2::Delete(int i) {
  if (!Valid(i)) return -1;
  DeleteDilgV2(m_list, i);
  Touch();
  return 0;
}

int CDilgInfoTxtV2::SetBeginMs(int i, int ms) {
  // Mut gives the record to be changed, or null, which this and the other setters report as -1.
  SDilgTxtV2* d = Mut(i);
  if (!d) return -1;
  d->beginMs = ms;
  return 0;
}

int CDilgInfoTxtV2::SetEndMs(int i, int ms) {
  SDilgTxtV2* d = Mut(i);
  if (!d) return -1;
  d->endMs = ms;
  return 0;
}

int CDilgInfoTxtV2::SetOrigText(int i, const std::wstring& text) {
  SDilgTxtV2* d = Mut(i);
  if (!d) return -1;
  d->origText = text;
  return 0;
}

int CDilgInfoTxtV2::SetTranText(int i, const std::wstring& text) {
  SDilgTxtV2* d = Mut(i);
  if (!d) return -1;
  d->tranText = text;
  return 0;
}

int CDilgInfoTxtV2::SetExtra(int i, const std::wstring& e1, const std::wstring& e2, const std::wstring& e3) {
  SDilgTxtV2* d = Mut(i);
  if (!d) return -1;
  d->extra1 = e1;
  d->extra2 = e2;
  d->extra3 = e3;
  return 0;
}

bool CDilgInfoTxtV2::HasOrig() const {
  // Stops at the first record with a text; an empty list gives false.
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgTxtV2& d) { return !d.origText.empty(); });
}

bool CDilgInfoTxtV2::HasTran() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgTxtV2& d) { return !d.tranText.empty(); });
}

bool CDilgInfoTxtV2::HasExtra() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgTxtV2& d) { return !d.extra1.empty(); });
}

}  // namespace NmPellory
