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
  // every string's units fit in the bytes that follow, and each takes one terminator
  const size_t poolSize = in.Left() / 2 + 5 * static_cast<size_t>(count) + 1;
  std::unique_ptr<wchar_t[]> pool(new wchar_t[poolSize]);
  size_t used = 0;
  std::vector<SDilgTxtV2> list(static_cast<size_t>(count));
  for (SDilgTxtV2& d : list) {
    const uint8_t* head = in.Take(kRecordHead);
    if (std::memcmp(head, kDilgMagic, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
    d.index = Le16(head + 4);
    d.reserved = Le16(head + 6);
    d.beginMs = Le32s(head + 8);
    d.endMs = Le32s(head + 12);
    CRecStrV2* strings[5] = {&d.origText, &d.tranText, &d.extra1, &d.extra2, &d.extra3};
    for (int k = 0; k < 5; ++k) {
      const int byteLen = Le16s(head + 16 + 2 * k);
      if (byteLen < 0 || (byteLen & 1)) ThrowMtrlErr(kMtrlV2Err_Format);
      const uint8_t* units = in.Take(static_cast<size_t>(byteLen));
      wchar_t* out = pool.get() + used;
      const size_t n = UnitsToWideInto(units, static_cast<size_t>(byteLen) / 2, out);
      out[n] = 0;
      strings[k]->View(out, static_cast<uint32_t>(n));
      used += n + 1;
    }
  }
  m_list.swap(list);
  m_pool.swap(pool);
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
    const std::u16string s[5] = {RecordUnits(d.origText.str()), RecordUnits(d.tranText.str()),
                                 RecordUnits(d.extra1.str()), RecordUnits(d.extra2.str()), RecordUnits(d.extra3.str())};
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
  m_pool.reset();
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
