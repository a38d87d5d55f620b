// The text dialogue list of a version-2 material and its part of the dialogue block ("MTTH" and
// one record with five strings per dialogue).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "material2/CBytesV2.h"
#include "material2/CRecStrV2.h"

namespace NmPellory {

struct SDilgTxtV2 {
  SDilgTxtV2() = default;
  // A record read from its checked 32-byte head at head; its strings follow it at offset first
  // of the arena's bytes, their byte lengths in the head.
  SDilgTxtV2(const uint8_t* head, CWideArenaV2* arena, uint32_t first)
      : index(Le16(head + 4)),
        reserved(Le16(head + 6)),
        beginMs(Le32s(head + 8)),
        endMs(Le32s(head + 12)),
        origText(arena, first, Le16(head + 16) / 2u),
        tranText(arena, first + Le16(head + 16), Le16(head + 18) / 2u),
        extra1(arena, first + Le16(head + 16) + Le16(head + 18), Le16(head + 20) / 2u),
        extra2(arena, first + Le16(head + 16) + Le16(head + 18) + Le16(head + 20), Le16(head + 22) / 2u),
        extra3(arena, first + Le16(head + 16) + Le16(head + 18) + Le16(head + 20) + Le16(head + 22),
               Le16(head + 24) / 2u) {}
  uint16_t index = 0;     // position when inserted; written, never relied on
  uint16_t reserved = 0;  // kept as read
  int32_t beginMs = 0;
  int32_t endMs = 0;
  CRecStrV2 origText;  // target language
  CRecStrV2 tranText;
  CRecStrV2 extra1, extra2, extra3;  // stored and reloaded only
};

class CDilgInfoTxtV2 {
 public:
  static constexpr size_t kHeaderSize = 16;
  static constexpr size_t kRecordHead = 32;
  static constexpr size_t kMaxList = 0x1000000;  // 16 MiB

  int Count() const { return static_cast<int>(m_list.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  const SDilgTxtV2& At(int i) const { return m_list[static_cast<size_t>(i)]; }
  size_t Capacity() const { return m_capacity; }

  // The bytes after the dialogue block's head; throws the codes of a load. Only the record heads
  // are read here; the strings stay in a copy of the bytes until they are first read.
  void Parse(const uint8_t* data, size_t size);
  // The same over size bytes at offset of block, which the list keeps instead of a copy.
  void Parse(std::unique_ptr<uint8_t[]> block, size_t offset, size_t size);
  // Over 16 MiB or a string too long throws the general code.
  const std::vector<uint8_t>& Build();

  void Clear();
  // count empty dialogues with room for 10 more (a new material).
  void CreateNew(int count);

  // i clamped to 0..count; the new dialogue carries index i and the times.
  int Insert(int i, int beginMs, int endMs);
  // -1 out of range (nothing deleted); later dialogues move down and take their new index.
  int Delete(int i);
  int SetBeginMs(int i, int ms);
  int SetEndMs(int i, int ms);
  int SetOrigText(int i, const std::wstring& text);
  int SetTranText(int i, const std::wstring& text);
  int SetExtra(int i, const std::wstring& e1, const std::wstring& e2, const std::wstring& e3);

  bool HasOrig() const;
  bool HasTran() const;
  bool HasExtra() const;

  bool Changed() const { return m_changed; }
  void SetWritten() { m_changed = false; }

 private:
  SDilgTxtV2* Mut(int i) {
    if (!Valid(i)) return nullptr;
    Touch();
    return &m_list[static_cast<size_t>(i)];
  }
  void Touch() {
    m_changed = true;
    m_serialised = false;
  }

  std::vector<SDilgTxtV2> m_list;
  size_t m_capacity = 0;
  // the loaded bytes and the room their strings are widened into; records point into both
  // until they are set
  std::unique_ptr<uint8_t[]> m_bytes;
  std::unique_ptr<CWideArenaV2> m_arena;
  std::vector<uint8_t> m_block;
  bool m_changed = false;
  bool m_serialised = false;
};

}  // namespace NmPellory
