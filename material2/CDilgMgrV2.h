// The dialogue manager of a version-2 material: the dialogue block's 16-byte head with the
// dialogue type, and the one list that type chooses (0 text, 1 VobSub, any other none). Getters
// answer neutral values on a bad index; setters -1 out of range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "material2/CDilgInfoTxtV2.h"
#include "material2/CDilgInfoVobSubBaseV2.h"

namespace NmPellory {

class CDilgMgrV2 {
 public:
  enum { kType_Txt = 0, kType_VobSub = 1, kType_None = 2 };

  CDilgMgrV2() { Clear(); }

  // The raw type field, and 0, 1 or 2 for anything else.
  int RawType() const { return m_rawType; }
  int Type() const { return m_rawType == 0 ? kType_Txt : m_rawType == 1 ? kType_VobSub : kType_None; }
  CDilgInfoTxtV2& Txt() { return m_txt; }
  const CDilgInfoTxtV2& Txt() const { return m_txt; }
  CDilgInfoVobSubBaseV2& VobSub() { return m_vob; }
  const CDilgInfoVobSubBaseV2& VobSub() const { return m_vob; }

  // The whole dialogue block: its head, then the list of its type. Throws the codes of a load.
  void Parse(const uint8_t* block, size_t size);
  // The same over a block the text list may keep instead of copying its strings.
  void Parse(std::unique_ptr<uint8_t[]> block, size_t size);
  // The whole block as it is written.
  std::vector<uint8_t> Build();

  // A new empty head of type 0 and empty lists.
  void Clear();
  void CreateNew(int type, int count);

  int Count() const {
    if (Type() == kType_Txt) return m_txt.Count();
    if (Type() == kType_VobSub) return m_vob.Count();
    return 0;
  }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // -1 out of range; 0 without list
  int BeginMs(int i) const {
    if (Type() == kType_None) return 0;
    if (!Valid(i)) return -1;
    return Type() == kType_Txt ? m_txt.At(i).beginMs : m_vob.At(i).beginMs;
  }
  int EndMs(int i) const {
    if (Type() == kType_None) return 0;
    if (!Valid(i)) return -1;
    return Type() == kType_Txt ? m_txt.At(i).endMs : m_vob.At(i).endMs;
  }
  // empty unless a text dialogue
  const CRecStrV2& OrigText(int i) const {
    return Type() == kType_Txt && m_txt.Valid(i) ? m_txt.At(i).origText : Empty();
  }
  const CRecStrV2& TranText(int i) const {
    return Type() == kType_Txt && m_txt.Valid(i) ? m_txt.At(i).tranText : Empty();
  }
  bool HasOrig() const;
  bool HasTran() const;
  bool HasExtra() const;

  int Insert(int i, int beginMs, int endMs);
  int Delete(int i);
  int SetBeginMs(int i, int ms);
  int SetEndMs(int i, int ms);
  // Text setters do nothing on a VobSub list (0), bitmap setters nothing on a text list.
  int SetOrigText(int i, const std::wstring& text);
  int SetTranText(int i, const std::wstring& text);
  int SetBtmpIndx(int i, bool orig, int index);

  bool Changed() const;
  void SetWritten();

 private:
  static const CRecStrV2& Empty();

  uint8_t m_hdr[16] = {};
  int m_rawType = 0;
  CDilgInfoTxtV2 m_txt;
  CDilgInfoVobSubBaseV2 m_vob;
  bool m_hdrChanged = false;
};

}  // namespace NmPellory
