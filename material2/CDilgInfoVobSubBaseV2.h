// The VobSub dialogue list of a version-2 material: the "MTGH" header with its colours, the
// dialogue records, the original and translation packet records, the raw DVD sub-picture
// packets in an in-memory store, and the decoder that turns a dialogue's packet into a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CMemFileV2.h"
#include "material2/CVobSubImageFastStretch.h"
#include "material2/CVobSubWidthTracker.h"

namespace NmPellory {

struct SDilgVobSubV2 {
  uint16_t index = 0;
  uint16_t reserved = 0;
  int32_t beginMs = 0;
  int32_t endMs = 0;
  int32_t origBtmpIndx = -1;  // among the original packets, -1 none
  int32_t tranBtmpIndx = -1;  // among the translation packets
  std::wstring text1, text2, text3;  // stored and returned only
};

struct SVobSubPacketRecV2 {
  static constexpr uint32_t kUnset = 0xffffffffu;
  uint32_t offset = kUnset;  // in the packet data
  int size = 0;
  int ctrlOffset = 0;  // first control sequence inside the packet
};

class CDilgInfoVobSubBaseV2 {
 public:
  static constexpr size_t kHeaderSize = 312;
  static constexpr size_t kRecordHead = 44;
  static constexpr size_t kPacketRecord = 16;
  static constexpr int kMaxPacket = 32767;  // the record's int16 size
  static constexpr int kInfoUnits = 15;

  CDilgInfoVobSubBaseV2();
  ~CDilgInfoVobSubBaseV2();
  CDilgInfoVobSubBaseV2(const CDilgInfoVobSubBaseV2&) = delete;
  CDilgInfoVobSubBaseV2& operator=(const CDilgInfoVobSubBaseV2&) = delete;

  int Count() const { return static_cast<int>(m_list.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  const SDilgVobSubV2& At(int i) const { return m_list[static_cast<size_t>(i)]; }

  // The bytes after the dialogue block's head ("MTGH" at 0); every sub-block, count and packet
  // record is checked against them. Throws the codes of a load.
  void Parse(const uint8_t* data, size_t size);
  // The whole list with its sub-blocks at their header offsets; strings too long or counts that
  // do not fit throw the general code.
  const std::vector<uint8_t>& Build();

  // An empty list, a new header, an empty store.
  void Clear();
  // count empty dialogues without packets (a new material); its reference widths are computed
  // from the added packets when it is built.
  void CreateNew(int count);

  int Insert(int i, int beginMs, int endMs);  // i clamped to 0..count, no packets
  int Delete(int i);                          // -1 out of range
  int SetBeginMs(int i, int ms);
  int SetEndMs(int i, int ms);
  int SetBtmpIndx(int i, bool orig, int index);
  int BtmpIndx(int i, bool orig) const;  // -1 out of range
  int SetTexts(int i, const std::wstring& t1, const std::wstring& t2, const std::wstring& t3);

  // The info strings 1 to 4, each cut to 15 code units.
  void SetInfo(const std::wstring& s1, const std::wstring& s2, const std::wstring& s3, const std::wstring& s4);
  std::wstring Info(int n) const;
  void SetColours(const uint32_t* palette16, bool customOn, const uint32_t* custom4);
  const uint32_t* Palette() const { return m_palette; }
  const uint32_t* Custom() const { return m_custom; }
  bool CustomOn() const { return m_customOn; }
  int RefWidth(bool orig) const { return m_refWidth[orig ? 0 : 1]; }

  int PacketCount(bool orig) const { return static_cast<int>(Packets(orig).size()); }
  const SVobSubPacketRecV2& Packet(bool orig, int k) const { return Packets(orig)[static_cast<size_t>(k)]; }
  // Appends a packet to the store and links it to dialogue i; an invalid i, a null or empty
  // packet, one of 32768 bytes or more or a control offset outside it adds nothing. Always 0.
  int AddPacket(int i, bool orig, const uint8_t* bytes, int size, int ctrlOffset);
  // 0 with dialogue i's packet in the list's buffer (valid until the next packet call); -1 with
  // null and zeros when there is none or it cannot be read whole.
  int ReadPacket(int i, bool orig, const uint8_t** bytes, int* size, int* ctrlOffset);
  // Dialogue i's picture scaled to targetWidth against the language's reference width, tinted
  // towards rgb when it is not null. 0, or -1 with a null picture.
  int GetBitmap(int i, bool orig, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w, int* h);

  bool HasOrig() const;
  bool HasTran() const;
  bool HasExtra() const;  // some dialogue has a first string

  bool Changed() const { return m_changed; }
  void SetWritten() { m_changed = false; }

 private:
  const std::vector<SVobSubPacketRecV2>& Packets(bool orig) const { return orig ? m_orig : m_tran; }
  SDilgVobSubV2* Mut(int i);
  void Touch() {
    m_changed = true;
    m_serialised = false;
  }
  void uNewHeader();

  std::vector<uint8_t> m_hdr;  // 312 bytes as read; counts, offsets and colours rebuilt on write
  uint32_t m_palette[16] = {};
  uint32_t m_custom[4] = {};
  bool m_customOn = false;
  int m_refWidth[2] = {0, 0};
  std::vector<SDilgVobSubV2> m_list;
  size_t m_capacity = 0;
  std::vector<SVobSubPacketRecV2> m_orig;
  std::vector<SVobSubPacketRecV2> m_tran;
  std::unique_ptr<NmDataBuf::CMemFileV2> m_store;
  std::vector<uint8_t> m_packetBuf;
  NmMtrlInfoCommon::CVobSubImageFastStretch m_decoder;
  NmMtrlInfoCommon::CVobSubWidthTracker m_tracker[2];
  bool m_created = false;
  std::vector<uint8_t> m_block;
  bool m_changed = false;
  bool m_serialised = false;
};

}  // namespace NmPellory
