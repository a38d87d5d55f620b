#include "material2/CDilgInfoTxtV2.h"

#include <algorithm>
#include <cstring>

#include "material2/CBytesV2.h"
#include "material2/DilgArrayV2.h"
#include "material2/MtrlHdrV2.h"

namespace NmPellory {

void CDilgInfoTxtV2::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) ThrowMtrlErr(kMtrlV2Err_Internal);
  CByteReaderV2 in(data, size);
  const uint8_t* hdr = in.Take(kHeaderSize);
  CheckBlockHeader(hdr, "MTTH");
  const int count = Le16s(hdr + 10);
  if (count < 0 || static_cast<size_t>(count) > in.Left() / kRecordHead) ThrowMtrlErr(kMtrlV2Err_Format);
  std::vector<SDilgTxtV2> list(static_cast<size_t>(count));
  for (SDilgTxtV2& d : list) {
    const uint8_t* head = in.Take(kRecordHead);
    if (std::memcmp(head, kDilgMagic, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
    d.index = Le16(head + 4);
    d.reserved = Le16(head + 6);
    d.beginMs = Le32s(head + 8);
    d.endMs = Le32s(head + 12);
    d.origText = in.String(Le16s(head + 16));
    d.tranText = in.String(Le16s(head + 18));
    d.extra1 = in.String(Le16s(head + 20));
    d.extra2 = in.String(Le16s(head + 22));
    d.extra3 = in.String(Le16s(head + 24));
  }
  m_list.swap(list);
  m_capacity = m_list.size();
  m_changed = false;
  m_serialised = false;
}

const std::vector<uint8_t>& CDilgInfoTxtV2::Build() {
  if (m_serialised) return m_block;
  if (m_list.size() > 0x7fff) ThrowMtrlErr(kMtrlV2Err_Unknown);
  CByteWriterV2 out;
  out.Tag("MTTH");
  out.U16(1);
  out.U16(0);
  out.U16(static_cast<uint16_t>(kHeaderSize));
  out.I16(Count());
  out.Zero(4);
  for (const SDilgTxtV2& d : m_list) {
    const std::u16string s[5] = {RecordUnits(d.origText), RecordUnits(d.tranText), RecordUnits(d.extra1),
                                 RecordUnits(d.extra2), RecordUnits(d.extra3)};
    out.Raw(kDilgMagic, 4);
    out.U16(d.index);
    out.U16(d.reserved);
    out.I32(d.beginMs);
    out.I32(d.endMs);
    for (const std::u16string& u : s) out.I16(ByteLen(u));
    out.Zero(6);
    for (const std::u16string& u : s) out.Units(u);
    if (out.Size() > kMaxList) ThrowMtrlErr(kMtrlV2Err_Unknown);
  }
  m_block.swap(out.Bytes());
  m_serialised = true;
  return m_block;
}

void CDilgInfoTxtV2::Clear() {
  m_list.clear();
  m_list.shrink_to_fit();
  m_capacity = 0;
  m_block.clear();
  m_changed = false;
  m_serialised = false;
}

void CDilgInfoTxtV2::CreateNew(int count) {
  Clear();
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  m_capacity = n + 10;
  m_list.reserve(m_capacity);
  m_list.resize(n);
  Touch();
}

int CDilgInfoTxtV2::Insert(int i, int beginMs, int endMs) {
  i = std::clamp(i, 0, Count());
  ReserveForInsertV2(m_list, m_capacity);
  SDilgTxtV2 d;
  d.index = static_cast<uint16_t>(i);
  d.beginMs = beginMs;
  d.endMs = endMs;
  m_list.insert(m_list.begin() + i, std::move(d));
  Touch();
  return 0;
}

int CDilgInfoTxtV2::Delete(int i) {
  if (!Valid(i)) return -1;
  m_list.erase(m_list.begin() + i);
  for (int k = i; k < Count(); ++k) m_list[static_cast<size_t>(k)].index = static_cast<uint16_t>(k);
  Touch();
  return 0;
}

int CDilgInfoTxtV2::SetBeginMs(int i, int ms) {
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
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgTxtV2& d) { return !d.origText.empty(); });
}

bool CDilgInfoTxtV2::HasTran() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgTxtV2& d) { return !d.tranText.empty(); });
}

bool CDilgInfoTxtV2::HasExtra() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgTxtV2& d) { return !d.extra1.empty(); });
}

}  // namespace NmPellory
