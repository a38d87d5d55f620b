/*
 * Keeps the 16-byte head of a dialogue block and passes each call on to the text or the VobSub
 * list, whichever the head's type field selects. Parse and CreateNew set the type first and then
 * fill that list; Build writes the head and appends the list's own bytes. With any other type
 * there is no list, so the block is the head alone.
 */
#include "material2/CDilgMgrV2.h"

#include <cstring>
#include <utility>

#include "material2/CBytesV2.h"
#include "material2/MtrlHdrV2.h"

namespace NmPellory {

// One shared object, so that the text getters can return a reference even when there is no text.
const CRecStrV2& CDilgMgrV2::Empty() {
  static const CRecStrV2 empty;
  return empty;
}

// Empties both lists whatever the type, so nothing of the former one remains when the type
// changes.
void CDilgMgrV2::Clear() {
  std::memset(m_hdr, 0, sizeof m_hdr);
  std::memcpy(m_hdr, kDilgMagic, 4);
  m_hdr[4] = 1;
  m_hdr[8] = 16;
  m_rawType = 0;
  m_txt.Clear();
  m_vob.Clear();
  m_hdrChanged = false;
}

void CDilgMgrV2::CreateNew(int type, int count) {
  Clear();
  m_rawType = type;
  // The type goes in low byte first, where Parse reads it back with Le16.
  m_hdr[10] = static_cast<uint8_t>(type);
  m_hdr[11] = static_cast<uint8_t>(type >> 8);
  if (Type() == kType_Txt) m_txt.CreateNew(count);
  if (Type() == kType_VobSub) m_vob.CreateNew(count);
  // Set after Clear, which resets it, so that a new block counts as changed even without a list.
  m_hdrChanged = true;
}

void CDilgMgrV2::Parse(const uint8_t* block, size_t size) {
  // Tested before Clear, so a block that is too short leaves the present contents alone.
  if (size < kDilgMgrHdrSize) ThrowMtrlErr(kMtrlV2Err_Format);
  Clear();
  std::memcpy(m_hdr, block, kDilgMgrHdrSize);
  m_rawType = Le16(block + 10);
  if (Type() == kType_Txt) m_txt.Parse(block + kDilgMgrHdrSize, size - kDilgMgrHdrSize);
  if (Type() == kType_VobSub) m_vob.Parse(block + kDilgMgrHdrSize, size - kDilgMgrHdrSize);
}

void CDilgMgrV2::Parse(std::unique_ptr<uint8_t[]> block, size_t size) {
  // Only the text list can keep the block. Anything else goes to the copying overload, which the
  // cast selects, and the block is freed on return. The size is tested first, so the type is not
  // read from a short block.
  if (size < kDilgMgrHdrSize || Le16(block.get() + 10) != kType_Txt) {
    Parse(static_cast<const uint8_t*>(block.get()), size);
    return;
  }
  Clear();
  std::memcpy(m_hdr, block.get(), kDilgMgrHdrSize);
  m_rawType = Le16(block.get() + 10);
  // The move must come last, since the head and the type are read through block, which is empty
  // afterwards.
  m_txt.Parse(std::move(block), kDilgMgrHdrSize, size - kDilgMgrHdrSize);
}

std::vector<uint8_t> CDilgMgrV2::Build() {
  std::vector<uint8_t> out(m_hdr, m_hdr + kDilgMgrHdrSize);
  if (Type() == kType_Txt) {
    const std::vector<uint8_t>& list = m_txt.Build();
    out.insert(out.end(), list.begin(), list.end());
  } else if (Type() == kType_VobSub) {
    const std::vector<uint8_t>& list = m_vob.Build();
    out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

bool CDilgMgrV2::HasOrig() const {
  return Type() == kType_Txt ? m_txt.HasOrig() : Type() == kType_VobSub && m_vob.HasOrig();
}

bool CDilgMgrV2::HasTran() const {
  return Type() == kType_Txt ? m_txt.HasTran() : Type() == kType_VobSub && m_vob.HasTran();
}

bool CDilgMgrV2::HasExtra() const {
  return Type() == kType_Txt ? m_txt.HasExtra() : Type() == kType_VobSub && m_vob.HasExtra();
}

// Without a list this returns -1, as do Delete and the time setters.
int CDilgMgrV2::Insert(int i, int beginMs, int endMs) {
  if (Type() == kType_Txt) return m_txt.Insert(i, beginMs, endMs);
  if (Type() == kType_VobSub) return m_vob.Insert(i, beginMs, endMs);
  return -1;
}

int CDilgMgrV2::Delete(int i) {
  if (Type() == kType_Txt) return m_txt.Delete(i);
  if (Type() == kType_VobSub) return m_vob.Delete(i);
  return -1;
}

int CDilgMgrV2::SetBeginMs(int i, int ms) {
  if (Type() == kType_Txt) return m_txt.SetBeginMs(i, ms);
  if (Type() == kType_VobSub) return m_vob.SetBeginMs(i, ms);
  return -1;
}

int CDilgMgrV2::SetEndMs(int i, int ms) {
  if (Type() == kType_Txt) return m_txt.SetEndMs(i, ms);
  if (Type() == kType_VobSub) return m_vob.SetEndMs(i, ms);
  return -1;
}

// The index is checked before the type, so a bad one gives -1 on a VobSub list too, and a good one
// gives 0 there with nothing changed.
int CDilgMgrV2::SetOrigText(int i, const std::wstring& text) {
  if (!Valid(i)) return -1;
  return Type() == kType_Txt ? m_txt.SetOrigText(i, text) : 0;
}

int CDilgMgrV2::SetTranText(int i, const std::wstring& text) {
  if (!Valid(i)) return -1;
  return Type() == kType_Txt ? m_txt.SetTranText(i, text) : 0;
}

int CDilgMgrV2::SetBtmpIndx(int i, bool orig, int index) {
  if (!Valid(i)) return -1;
  return Type() == kType_VobSub ? m_vob.SetBtmpIndx(i, orig, index) : 0;
}

// Edits set the flag of the list they reach, also when made through Txt() or VobSub(), so the
// lists are asked as well as the head.
bool CDilgMgrV2::Changed() const { return m_hdrChanged || m_txt.Changed() || m_vob.Changed(); }

void CDilgMgrV2::SetWritten() {
  m_hdrChanged = false;
  m_txt.SetWritten();
  m_vob.SetWritten();
}

}  // namespace NmPellory
