/*
 * Loads, edits and rebuilds a list of timed dialogues whose pictures are kept as raw sub-picture
 * packets. A dialogue holds an index into the original or the translation packet records, and a
 * record holds an offset and size in one store shared by both, so a picture is reached through
 * dialogue, record, bytes and then decoder. Edits call Touch, which makes the next Build serialise
 * again; without edits Build hands back its cached block. Packets are appended to the store, and
 * deleting a dialogue leaves their records and bytes in place.
 */
#include "material2/CDilgInfoVobSubBaseV2.h"

#include <algorithm>
#include <cstring>

#include "material2/CBytesV2.h"
#include "material2/DilgArrayV2.h"
#include "material2/MtrlHdrV2.h"

namespace NmPellory {

namespace {

const uint8_t kPacketMagic[4] = {0xFC, 0xF9, 0x95, 0x51};
constexpr int kStoreBlock = 65536;
constexpr int kCopyChunk = 2048;
// Header offsets of the info strings 1 to 4.
constexpr size_t kInfoAt[4] = {56, 120, 88, 152};

// Writes the low byte first whatever the host's byte order: 312 (0x138) becomes 38 01.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// [off, off + len) of a sub-block, inside the size bytes after the header's first byte.
void SubBlock(const uint8_t* hdr, size_t at, size_t size, size_t* off, size_t* len) {
  // Added in 64 bits, because two large int32 values, such as 0x7fffffff and 1, would overflow
  // before the range test.
  const int64_t o = Le32s(hdr + at), l = Le32s(hdr + at + 4);
  if (o < 0 || l < 0 || o + l > static_cast<int64_t>(size)) ThrowMtrlErr(kMtrlV2Err_Format);
  *off = static_cast<size_t>(o);
  *len = static_cast<size_t>(l);
}

}  // namespace

CDilgInfoVobSubBaseV2::CDilgInfoVobSubBaseV2() { Clear(); }

CDilgInfoVobSubBaseV2::~CDilgInfoVobSubBaseV2() = default;

// Leaves m_hdr at its full 312 bytes, which SetInfo, Info and Build rely on when they index into
// it.
void CDilgInfoVobSubBaseV2::uNewHeader() {
  m_hdr.assign(kHeaderSize, 0);
  std::memcpy(m_hdr.data(), "MTGH", 4);
  Put16(&m_hdr[4], 1);
  Put16(&m_hdr[6], 0);
  Put16(&m_hdr[8], static_cast<uint16_t>(kHeaderSize));
  std::memset(m_palette, 0, sizeof m_palette);
  std::memset(m_custom, 0, sizeof m_custom);
  m_customOn = false;
  m_refWidth[0] = m_refWidth[1] = 0;
}

// uNewHeader comes first because it also zeroes the colours, which the decoder is given at the
// end.
void CDilgInfoVobSubBaseV2::Clear() {
  uNewHeader();
  m_list.clear();
  m_list.shrink_to_fit();
  m_capacity = 0;
  m_orig.clear();
  m_tran.clear();
  m_store.reset(new NmDataBuf::CMemFileV2(kStoreBlock));
  m_tracker[0].Reset();
  m_tracker[1].Reset();
  m_created = false;
  m_block.clear();
  m_changed = false;
  m_serialised = false;
  m_decoder.SetColours(m_palette, m_custom, m_customOn);
}

// A negative count is taken as 0, and a count of 3 gives 3 dialogues with a capacity of 13.
// m_created must be set after Clear, which resets it; it tells Build to compute the reference
// widths.
void CDilgInfoVobSubBaseV2::CreateNew(int count) {
  Clear();
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  m_capacity = n + 10;
  m_list.reserve(m_capacity);
  m_list.resize(n);
  m_created = true;
  Touch();
}

void CDilgInfoVobSubBaseV2::Parse(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) ThrowMtrlErr(kMtrlV2Err_Format);
  const uint8_t* hdr = data;
  CheckBlockHeader(hdr, "MTGH");
  const int nDilg = Le16s(hdr + 10), nOrig = Le16s(hdr + 16), nTran = Le16s(hdr + 18);
  // The counts are signed 16-bit fields. They are checked before Clear, so a block refused here
  // leaves the present list as it was.
  if (nDilg < 0 || nOrig < 0 || nTran < 0) ThrowMtrlErr(kMtrlV2Err_Format);
  Clear();
  m_hdr.assign(hdr, hdr + kHeaderSize);
  for (int k = 0; k < 16; ++k) m_palette[k] = Le32(hdr + 184 + 4 * k);
  for (int k = 0; k < 4; ++k) m_custom[k] = Le32(hdr + 248 + 4 * k);
  m_customOn = hdr[264] != 0;
  m_refWidth[0] = Le32s(hdr + 272);
  m_refWidth[1] = Le32s(hdr + 276);
  m_decoder.SetColours(m_palette, m_custom, m_customOn);
  // Without dialogues the sub-block offsets are not looked at and no packet records are loaded;
  // the header and its colours are kept.
  if (nDilg == 0) return;

  size_t dOff, dLen, pOff, pLen, xOff, xLen;
  SubBlock(hdr, 32, size, &dOff, &dLen);
  SubBlock(hdr, 40, size, &pOff, &pLen);
  SubBlock(hdr, 48, size, &xOff, &xLen);

  CByteReaderV2 recs(data + dOff, dLen);
  // Each record needs at least its 44-byte head, so 100 bytes can hold no more than 2. Testing
  // this first keeps a false count from sizing the vector.
  if (static_cast<size_t>(nDilg) > dLen / kRecordHead) ThrowMtrlErr(kMtrlV2Err_Format);
  std::vector<SDilgVobSubV2> list(static_cast<size_t>(nDilg));
  for (SDilgVobSubV2& d : list) {
    const uint8_t* head = recs.Take(kRecordHead);
    if (std::memcmp(head, kDilgMagic, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
    d.index = Le16(head + 4);
    d.reserved = Le16(head + 6);
    d.beginMs = Le32s(head + 8);
    d.endMs = Le32s(head + 12);
    d.origBtmpIndx = Le32s(head + 16);
    d.tranBtmpIndx = Le32s(head + 20);
    // The strings follow the head in this order, and the reader moves on with each one, so the
    // three calls cannot be swapped. The lengths come from the head at 24, 26 and 28.
    d.text1 = recs.String(Le16s(head + 24));
    d.text2 = recs.String(Le16s(head + 26));
    d.text3 = recs.String(Le16s(head + 28));
  }

  // Both languages share one array, the nOrig original records first and the translation records
  // after them.
  if (static_cast<size_t>(nOrig) + static_cast<size_t>(nTran) > pLen / kPacketRecord)
    ThrowMtrlErr(kMtrlV2Err_Format);
  const uint8_t* pr = data + pOff;
  for (int k = 0; k < nOrig + nTran; ++k, pr += kPacketRecord) {
    if (std::memcmp(pr, kPacketMagic, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
    SVobSubPacketRecV2 r;
    r.offset = Le32(pr + 4);
    r.size = Le16s(pr + 8);
    r.ctrlOffset = Le16s(pr + 10);
    // An unset record skips the range test but is still added, so the records after it keep the
    // indices that dialogues use. In a set record the control offset must lie inside the packet:
    // with size 100, 99 passes and 100 is refused.
    if (r.offset != SVobSubPacketRecV2::kUnset &&
        (r.size <= 0 || r.ctrlOffset < 0 || r.ctrlOffset >= r.size ||
         static_cast<uint64_t>(r.offset) + static_cast<uint64_t>(r.size) > xLen))
      ThrowMtrlErr(kMtrlV2Err_Format);
    (k < nOrig ? m_orig : m_tran).push_back(r);
  }

  for (size_t done = 0; done < xLen;) {
    const int chunk = static_cast<int>(std::min<size_t>(kCopyChunk, xLen - done));
    if (m_store->Write(data + xOff + done, chunk) != chunk) ThrowMtrlErr(kMtrlV2Err_Internal);
    done += static_cast<size_t>(chunk);
  }
  // The dialogues go in last, so a throw while reading records or packets leaves Count at 0.
  m_list.swap(list);
  m_capacity = m_list.size();
}

// The reference is to m_block, whose contents change at the next rebuild or Clear.
const std::vector<uint8_t>& CDilgInfoVobSubBaseV2::Build() {
  if (m_serialised) return m_block;
  // The counts are stored in 16 bits and read back as signed, so 32767 is the largest that Parse
  // accepts.
  if (m_list.size() > 0x7fff || m_orig.size() > 0x7fff || m_tran.size() > 0x7fff) ThrowMtrlErr(kMtrlV2Err_Unknown);
  // A loaded list keeps the widths from its header; just a list made by CreateNew takes them from
  // the widths gathered in AddPacket.
  if (m_created) {
    int o = m_tracker[0].Pick(), t = m_tracker[1].Pick();
    NmMtrlInfoCommon::CVobSubWidthTracker::Balance(&o, &t);
    m_refWidth[0] = o;
    m_refWidth[1] = t;
  }
  CByteWriterV2 recs;
  for (const SDilgVobSubV2& d : m_list) {
    // Converted before anything is written, because the byte lengths stand in the head, ahead of
    // the strings themselves.
    const std::u16string s[3] = {RecordUnits(d.text1), RecordUnits(d.text2), RecordUnits(d.text3)};
    recs.Raw(kDilgMagic, 4);
    recs.U16(d.index);
    recs.U16(d.reserved);
    recs.I32(d.beginMs);
    recs.I32(d.endMs);
    recs.I32(d.origBtmpIndx);
    recs.I32(d.tranBtmpIndx);
    for (const std::u16string& u : s) recs.I16(ByteLen(u));
    // Fills the head up to kRecordHead: 30 bytes are written so far, and 30 + 14 = 44.
    recs.Zero(14);
    for (const std::u16string& u : s) recs.Units(u);
  }
  CByteWriterV2 pkts;
  // Original records before translation records, the order by which Parse tells them apart.
  for (const auto* list : {&m_orig, &m_tran})
    for (const SVobSubPacketRecV2& r : *list) {
      pkts.Raw(kPacketMagic, 4);
      pkts.U32(r.offset);
      pkts.I16(r.size);
      pkts.I16(r.ctrlOffset);
      pkts.U32(0);
    }
  const int64_t dataLen = m_store->GetSize();
  const int64_t dOff = kHeaderSize, dLen = static_cast<int64_t>(recs.Size());
  // The lengths are rounded up, not the offsets. With 100 bytes of dialogues and 32 of packet
  // records, the records start at 312 + 1024 = 1336 and the packet data at 1336 + 1024 = 2360.
  const int64_t pOff = dOff + RoundUp1024(dLen), pLen = static_cast<int64_t>(pkts.Size());
  const int64_t xOff = pOff + RoundUp1024(pLen);
  // Offsets and lengths are 32-bit fields that Parse reads as signed, so the whole block must stay
  // below 2 GiB.
  if (xOff + dataLen > 0x7fff0000) ThrowMtrlErr(kMtrlV2Err_Unknown);

  // Only these fields are refreshed; the rest of the header, the info strings among it, goes out
  // as it was read or set.
  uint8_t* h = m_hdr.data();
  Put16(h + 10, static_cast<uint16_t>(m_list.size()));
  Put16(h + 16, static_cast<uint16_t>(m_orig.size()));
  Put16(h + 18, static_cast<uint16_t>(m_tran.size()));
  Put32(h + 32, static_cast<uint32_t>(dOff));
  Put32(h + 36, static_cast<uint32_t>(dLen));
  Put32(h + 40, static_cast<uint32_t>(pOff));
  Put32(h + 44, static_cast<uint32_t>(pLen));
  Put32(h + 48, static_cast<uint32_t>(xOff));
  Put32(h + 52, static_cast<uint32_t>(dataLen));
  for (int k = 0; k < 16; ++k) Put32(h + 184 + 4 * k, m_palette[k]);
  for (int k = 0; k < 4; ++k) Put32(h + 248 + 4 * k, m_custom[k]);
  h[264] = m_customOn ? 1 : 0;
  Put32(h + 272, static_cast<uint32_t>(m_refWidth[0]));
  Put32(h + 276, static_cast<uint32_t>(m_refWidth[1]));

  // Zero-filled, so the gaps between the sub-blocks are written as zeros.
  std::vector<uint8_t> out(static_cast<size_t>(xOff + dataLen), 0);
  std::memcpy(out.data(), h, kHeaderSize);
  if (dLen) std::memcpy(out.data() + dOff, recs.Bytes().data(), static_cast<size_t>(dLen));
  if (pLen) std::memcpy(out.data() + pOff, pkts.Bytes().data(), static_cast<size_t>(pLen));
  m_store->Seek(0);
  for (int64_t done = 0; done < dataLen;) {
    const int chunk = static_cast<int>(std::min<int64_t>(kCopyChunk, dataLen - done));
    if (m_store->Read(out.data() + xOff + done, chunk) != chunk) ThrowMtrlErr(kMtrlV2Err_Internal);
    done += chunk;
  }
  // Reached only when the store was read whole. A throw before this leaves m_serialised false, and
  // the next Build starts over.
  m_block.swap(out);
  m_serialised = true;
  return m_block;
}

// Marks the list changed before the caller writes, so call it only to modify. The pointer lasts
// until the vector is next resized; a bad index gives null and marks nothing.
SDilgVobSubV2* CDilgInfoVobSubBaseV2::Mut(int i) {
  if (!Valid(i)) return nullptr;
  Touch();
  return &m_list[static_cast<size_t>(i)];
}

int CDilgInfoVobSubBaseV2::Insert(int i, int beginMs, int endMs) {
  InsertDilgV2(m_list, m_capacity, i, beginMs, endMs);
  Touch();
  return 0;
}

// The packet records stay, since removing one would shift the indices held by other dialogues.
int CDilgInfoVobSubBaseV2::Delete(int i) {
  if (!Valid(i)) return -1;
  DeleteDilgV2(m_list, i);
  Touch();
  return 0;
}

int CDilgInfoVobSubBaseV2::SetBeginMs(int i, int ms) {
  SDilgVobSubV2* d = Mut(i);
  if (!d) return -1;
  d->beginMs = ms;
  return 0;
}

int CDilgInfoVobSubBaseV2::SetEndMs(int i, int ms) {
  SDilgVobSubV2* d = Mut(i);
  if (!d) return -1;
  d->endMs = ms;
  return 0;
}

// The index is not compared with the number of records; ReadPacket refuses one outside them. A
// negative index unlinks the packet.
int CDilgInfoVobSubBaseV2::SetBtmpIndx(int i, bool orig, int index) {
  SDilgVobSubV2* d = Mut(i);
  if (!d) return -1;
  (orig ? d->origBtmpIndx : d->tranBtmpIndx) = index;
  return 0;
}

int CDilgInfoVobSubBaseV2::BtmpIndx(int i, bool orig) const {
  if (!Valid(i)) return -1;
  return orig ? At(i).origBtmpIndx : At(i).tranBtmpIndx;
}

int CDilgInfoVobSubBaseV2::SetTexts(int i, const std::wstring& t1, const std::wstring& t2, const std::wstring& t3) {
  SDilgVobSubV2* d = Mut(i);
  if (!d) return -1;
  d->text1 = t1;
  d->text2 = t2;
  d->text3 = t3;
  return 0;
}

void CDilgInfoVobSubBaseV2::SetInfo(const std::wstring& s1, const std::wstring& s2, const std::wstring& s3,
                                    const std::wstring& s4) {
  const std::wstring* s[4] = {&s1, &s2, &s3, &s4};
  for (int n = 0; n < 4; ++n) {
    std::u16string u = WideToUnits(*s[n]);
    // A field is 32 bytes, or 16 units, so a text of at most 15 units leaves a zero unit at its
    // end. If the 15th unit is the first half of a surrogate pair it is dropped too, leaving 14.
    if (u.size() > static_cast<size_t>(kInfoUnits)) {
      u.resize(kInfoUnits);
      if (u.back() >= 0xD800 && u.back() < 0xDC00) u.pop_back();  // no half of a pair
    }
    uint8_t* p = &m_hdr[kInfoAt[n]];
    std::memset(p, 0, 32);
    for (size_t k = 0; k < u.size(); ++k) Put16(p + 2 * k, static_cast<uint16_t>(u[k]));
  }
  Touch();
}

// n counts from 1. The scan also stops after 15 units, so a loaded field without a zero does not
// run into the next one.
std::wstring CDilgInfoVobSubBaseV2::Info(int n) const {
  if (n < 1 || n > 4) return std::wstring();
  const uint8_t* p = &m_hdr[kInfoAt[n - 1]];
  size_t units = 0;
  while (units < static_cast<size_t>(kInfoUnits) && Le16(p + 2 * units) != 0) ++units;
  return UnitsToWide(p, units);
}

// A null array keeps the colours already set, while customOn is taken on every call. The decoder
// is given the members, so it sees the merged result.
void CDilgInfoVobSubBaseV2::SetColours(const uint32_t* palette16, bool customOn, const uint32_t* custom4) {
  if (palette16) std::memcpy(m_palette, palette16, sizeof m_palette);
  if (custom4) std::memcpy(m_custom, custom4, sizeof m_custom);
  m_customOn = customOn;
  m_decoder.SetColours(m_palette, m_custom, m_customOn);
  Touch();
}

int CDilgInfoVobSubBaseV2::AddPacket(int i, bool orig, const uint8_t* bytes, int size, int ctrlOffset) {
  if (!Valid(i) || !bytes || size <= 0 || size > kMaxPacket || ctrlOffset < 0 || ctrlOffset >= size) return 0;
  std::vector<SVobSubPacketRecV2>& list = orig ? m_orig : m_tran;
  const int at = m_store->GetSize();
  // Written as a subtraction because at + size could overflow an int.
  if (list.size() >= 0x7fff || at > 0x7fff0000 - size) return 0;
  SVobSubPacketRecV2 r;
  r.offset = static_cast<uint32_t>(at);
  r.size = size;
  r.ctrlOffset = ctrlOffset;
  // ReadPacket and Build move the store's position, so it is set to the end before each append.
  // The record is added only after a full write.
  m_store->Seek(at);
  if (m_store->Write(bytes, size) != size) return 0;
  list.push_back(r);
  // Cannot be null, as i was checked on entry.
  SDilgVobSubV2* d = Mut(i);
  (orig ? d->origBtmpIndx : d->tranBtmpIndx) = static_cast<int32_t>(list.size() - 1);
  // A packet that does not decode stays stored and linked; it just adds no width for Build to
  // choose from.
  if (m_decoder.Decode(bytes, size, ctrlOffset) == 0 && m_decoder.Width() > 0)
    m_tracker[orig ? 0 : 1].Add(m_decoder.Width());
  return 0;
}

int CDilgInfoVobSubBaseV2::ReadPacket(int i, bool orig, const uint8_t** bytes, int* size, int* ctrlOffset) {
  if (bytes) *bytes = nullptr;
  if (size) *size = 0;
  if (ctrlOffset) *ctrlOffset = 0;
  const int k = BtmpIndx(i, orig);
  // Covers a bad i and a dialogue without a packet, both -1 from BtmpIndx, as well as an index
  // past the records.
  if (k < 0 || k >= PacketCount(orig)) return -1;
  const SVobSubPacketRecV2& r = Packet(orig, k);
  if (r.size <= 0 || r.offset == SVobSubPacketRecV2::kUnset) return -1;
  if (static_cast<int64_t>(r.offset) + r.size > m_store->GetSize()) return -1;
  // The buffer only grows, with 1024 bytes to spare: a packet of 5000 makes it 6024, and a
  // following one of 6000 fits without a resize.
  if (m_packetBuf.size() < static_cast<size_t>(r.size)) m_packetBuf.resize(static_cast<size_t>(r.size) + 1024);
  m_store->Seek(static_cast<int>(r.offset));
  if (m_store->Read(m_packetBuf.data(), r.size) != r.size) return -1;
  if (bytes) *bytes = m_packetBuf.data();
  if (size) *size = r.size;
  if (ctrlOffset) *ctrlOffset = r.ctrlOffset;
  return 0;
}

// The outputs are cleared first, so a failed read leaves them null and zero. After CreateNew the
// reference width passed on is 0 until Build has computed it.
int CDilgInfoVobSubBaseV2::GetBitmap(int i, bool orig, int targetWidth, const uint8_t* rgb, const uint32_t** pixels,
                                     int* w, int* h) {
  if (pixels) *pixels = nullptr;
  if (w) *w = 0;
  if (h) *h = 0;
  const uint8_t* bytes = nullptr;
  int size = 0, ctrl = 0;
  if (ReadPacket(i, orig, &bytes, &size, &ctrl) != 0) return -1;
  return m_decoder.GetImage32Scaled(bytes, size, ctrl, targetWidth, RefWidth(orig), rgb, pixels, w, h);
}

// Looks at the link alone, not at whether its packet can be read.
bool CDilgInfoVobSubBaseV2::HasOrig() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgVobSubV2& d) { return d.origBtmpIndx >= 0; });
}

bool CDilgInfoVobSubBaseV2::HasTran() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgVobSubV2& d) { return d.tranBtmpIndx >= 0; });
}

bool CDilgInfoVobSubBaseV2::HasExtra() const {
  return std::any_of(m_list.begin(), m_list.end(), [](const SDilgVobSubV2& d) { return !d.text1.empty(); });
}

}  // namespace NmPellory
