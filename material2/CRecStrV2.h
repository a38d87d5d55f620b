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

// The loaded bytes that records' strings lie in and the room they are widened into, handed out
// in chunks that never move.
class CWideArenaV2 {
 public:
  explicit CWideArenaV2(const uint8_t* base) : m_base(base) {}
  const uint8_t* Base() const { return m_base; }
  // Room for n characters.
  wchar_t* Take(size_t n);

 private:
  const uint8_t* m_base;
  static constexpr size_t kChunk = 64 * 1024;
  std::vector<std::unique_ptr<wchar_t[]>> m_chunks;
  wchar_t* m_next = nullptr;
  size_t m_left = 0;
};

class CRecStrV2 {
 public:
  CRecStrV2() = default;
  CRecStrV2(const CRecStrV2& o) { *this = o; }
  CRecStrV2(CRecStrV2&&) noexcept = default;
  CRecStrV2& operator=(CRecStrV2&&) noexcept = default;
  CRecStrV2& operator=(const CRecStrV2& o) {
    if (this == &o) return *this;
    m_view = o.m_view;
    m_arena = o.m_arena;
    m_offset = o.m_offset;
    m_unitCount = o.m_unitCount;
    m_len = o.m_len;
    m_own.reset(o.m_own ? new std::wstring(*o.m_own) : nullptr);
    return *this;
  }
  CRecStrV2& operator=(const std::wstring& s) {
    m_own.reset(new std::wstring(s));
    return *this;
  }

  // Longest loaded string in units.
  static constexpr uint32_t kMaxUnits = 0xffff;

  // count (up to kMaxUnits) UTF-16LE units at offset of the arena's bytes, widened into the
  // arena when first read; the arena outlives the record.
  void Lazy(CWideArenaV2* arena, uint32_t offset, uint32_t count) {
    m_own.reset();
    m_view = nullptr;
    m_arena = arena;
    m_offset = offset;
    m_unitCount = static_cast<uint16_t>(count);
    m_len = 0;
  }

  const wchar_t* c_str() const {
    if (m_own) return m_own->c_str();
    if (!m_view) uWiden();
    return m_view;
  }
  size_t size() const {
    if (m_own) return m_own->size();
    if (!m_view) uWiden();
    return m_len;
  }
  bool empty() const {
    if (m_own) return m_own->empty();
    return m_view ? m_len == 0 : m_unitCount == 0;
  }
  std::wstring str() const { return std::wstring(c_str(), size()); }
  // The stored units when the string was loaded and not set since, else null.
  const uint8_t* LoadedUnits(uint32_t* count) const {
    if (m_own || !m_arena) return nullptr;
    *count = m_unitCount;
    return m_arena->Base() + m_offset;
  }

  friend bool operator==(const CRecStrV2& a, const std::wstring& b) {
    return a.size() == b.size() && std::wmemcmp(a.c_str(), b.data(), b.size()) == 0;
  }
  friend bool operator==(const CRecStrV2& a, const wchar_t* b) { return a == std::wstring(b ? b : L""); }
  friend bool operator!=(const CRecStrV2& a, const std::wstring& b) { return !(a == b); }
  // UTF-8, for test messages
  friend std::ostream& operator<<(std::ostream& out, const CRecStrV2& s);

 private:
  void uWiden() const;

  mutable const wchar_t* m_view = L"";  // null until a loaded string is widened
  CWideArenaV2* m_arena = nullptr;      // of a loaded string
  uint32_t m_offset = 0;
  uint16_t m_unitCount = 0;
  mutable uint16_t m_len = 0;
  std::unique_ptr<std::wstring> m_own;
};

}  // namespace NmPellory
