// A string of a text dialogue record: a view into its list's pool of loaded text until it is
// set, its own copy after that. Either way zero-terminated, so it can be handed out as is.
#pragma once

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <ostream>
#include <string>

namespace NmPellory {

class CRecStrV2 {
 public:
  CRecStrV2() = default;
  CRecStrV2(const CRecStrV2& o) { *this = o; }
  CRecStrV2(CRecStrV2&&) noexcept = default;
  CRecStrV2& operator=(CRecStrV2&&) noexcept = default;
  CRecStrV2& operator=(const CRecStrV2& o) {
    if (this == &o) return *this;
    m_view = o.m_view;
    m_len = o.m_len;
    m_own.reset(o.m_own ? new std::wstring(*o.m_own) : nullptr);
    return *this;
  }
  CRecStrV2& operator=(const std::wstring& s) {
    m_own.reset(new std::wstring(s));
    return *this;
  }

  // Points at len characters of a pool that outlives the record, followed by a zero.
  void View(const wchar_t* p, uint32_t len) {
    m_own.reset();
    m_view = p;
    m_len = len;
  }

  const wchar_t* c_str() const { return m_own ? m_own->c_str() : m_view; }
  size_t size() const { return m_own ? m_own->size() : m_len; }
  bool empty() const { return size() == 0; }
  std::wstring str() const { return std::wstring(c_str(), size()); }

  friend bool operator==(const CRecStrV2& a, const std::wstring& b) {
    return a.size() == b.size() && std::wmemcmp(a.c_str(), b.data(), b.size()) == 0;
  }
  friend bool operator==(const CRecStrV2& a, const wchar_t* b) { return a == std::wstring(b ? b : L""); }
  friend bool operator!=(const CRecStrV2& a, const std::wstring& b) { return !(a == b); }
  // UTF-8, for test messages
  friend std::ostream& operator<<(std::ostream& out, const CRecStrV2& s);

 private:
  const wchar_t* m_view = L"";
  uint32_t m_len = 0;
  std::unique_ptr<std::wstring> m_own;
};

}  // namespace NmPellory
