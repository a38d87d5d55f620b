// A string of a text dialogue record. A loaded string points at its UTF-16LE units in the list's
// copy of the file and is widened into the list's arena the first time it is read; a set string
// holds its own copy. Either way zero-terminated, so it can be handed out as is. The first read
// writes into the record and the arena: a list is used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace NmPellory {

// The loaded bytes that records' strings lie in and the room they are widened into. The room is
// one block of the size given (the loaded strings' units and their zeros), taken at the first
// widening and never zero-filled; copies of a record widen again and go to further chunks. No
// handed-out room ever moves.
class CWideArenaV2 {
 public:
  explicit CWideArenaV2(const uint8_t* base, size_t room = 0) : m_base(base), m_room(room) {}
  const uint8_t* Base() const { return m_base; }
  // Room for n characters.
  wchar_t* Take(size_t n) {
    if (n > m_left) uGrow(n);
    wchar_t* p = m_next;
    m_next += n;
    m_left -= n;
    return p;
  }

 private:
  void uGrow(size_t n);

  const uint8_t* m_base;
  size_t m_room;
  static constexpr size_t kChunk = 64 * 1024;
  std::vector<std::unique_ptr<wchar_t[]>> m_chunks;
  wchar_t* m_next = nullptr;
  size_t m_left = 0;
};

class CRecStrV2 {
 public:
  CRecStrV2() = default;
  // count (up to kMaxUnits) UTF-16LE units at offset of the arena's bytes, widened into the
  // arena when first read; the arena outlives the string.
  CRecStrV2(CWideArenaV2* arena, uint32_t offset, uint32_t count)
      : m_offset(offset),
        m_units(static_cast<uint16_t>(kLazy | (count & kMaxUnits))),
        m_len(0) {
    m_p.arena = arena;
  }
  CRecStrV2(const CRecStrV2& o) { *this = o; }
  CRecStrV2(CRecStrV2&& o) noexcept { uTakeFrom(o); }
  ~CRecStrV2() { uFree(); }
  CRecStrV2& operator=(CRecStrV2&& o) noexcept {
    if (this != &o) {
      uFree();
      uTakeFrom(o);
    }
    return *this;
  }
  CRecStrV2& operator=(const CRecStrV2& o) {
    if (this == &o) return *this;
    if (o.uKind() == kOwn) return *this = *o.m_p.own;
    uFree();
    m_p = o.m_p;
    m_offset = o.m_offset;
    m_units = o.m_units;
    m_len = o.m_len;
    return *this;
  }
  CRecStrV2& operator=(const std::wstring& s) {
    std::wstring* own = new std::wstring(s);
    uFree();
    m_p.own = own;
    m_units = kOwn;
    m_len = 0;
    return *this;
  }

  // Longest loaded string in units.
  static constexpr uint32_t kMaxUnits = 0x3fff;

  const wchar_t* c_str() const {
    switch (uKind()) {
      case kOwn: return m_p.own->c_str();
      case kLazy: uWiden(); break;
      default: break;
    }
    return m_p.view;
  }
  size_t size() const {
    switch (uKind()) {
      case kOwn: return m_p.own->size();
      case kLazy: uWiden(); break;
      default: break;
    }
    return m_len;
  }
  bool empty() const {
    switch (uKind()) {
      case kOwn: return m_p.own->empty();
      case kLazy: return (m_units & kMaxUnits) == 0;
      default: return m_len == 0;
    }
  }
  std::wstring str() const { return std::wstring(c_str(), size()); }
  // The stored units of a loaded string not read nor set since, else null.
  const uint8_t* LoadedUnits(uint32_t* count) const {
    if (uKind() != kLazy) return nullptr;
    *count = m_units & kMaxUnits;
    return m_p.arena->Base() + m_offset;
  }

  friend bool operator==(const CRecStrV2& a, const std::wstring& b) {
    return a.size() == b.size() && std::wmemcmp(a.c_str(), b.data(), b.size()) == 0;
  }
  friend bool operator==(const CRecStrV2& a, const wchar_t* b) { return a == std::wstring(b ? b : L""); }
  friend bool operator!=(const CRecStrV2& a, const std::wstring& b) { return !(a == b); }
  // UTF-8, for test messages
  friend std::ostream& operator<<(std::ostream& out, const CRecStrV2& s);

 private:
  // the kind in the top bits of m_units: a view of m_len characters, a loaded string not yet
  // widened (the arena in m_p, the count below), or an own copy
  static constexpr uint16_t kView = 0;
  static constexpr uint16_t kLazy = 0x4000;
  static constexpr uint16_t kOwn = 0x8000;
  uint16_t uKind() const { return static_cast<uint16_t>(m_units & 0xc000); }
  void uFree() {
    if (uKind() == kOwn) delete m_p.own;
    m_p.view = L"";
    m_units = kView;
    m_len = 0;
  }
  void uTakeFrom(CRecStrV2& o) {
    m_p = o.m_p;
    m_offset = o.m_offset;
    m_units = o.m_units;
    m_len = o.m_len;
    o.m_p.view = L"";
    o.m_units = kView;
    o.m_len = 0;
  }
  void uWiden() const;

  union UPtr {
    const wchar_t* view;
    CWideArenaV2* arena;
    std::wstring* own;
  };
  mutable UPtr m_p = {L""};
  uint32_t m_offset = 0;
  mutable uint16_t m_units = kView;
  mutable uint16_t m_len = 0;
};

}  // namespace NmPellory
