// Whether bytes given in parts read as UTF-8 text: every sequence well formed (no overlong
// form, no surrogate, nothing past U+10FFFF), some byte outside ASCII, no NUL byte (which tells
// a 16- or 32-bit text). A sequence cut by the end of what was given is no fault.
#pragma once

#include <cstddef>

namespace NmCharsetDet {

class CUtf8Scan {
 public:
  void Add(const char* data, size_t size);
  bool IsUtf8Text() const { return m_valid && m_nonAscii && !m_nul; }

 private:
  bool m_valid = true;
  bool m_nonAscii = false;
  bool m_nul = false;
  int m_left = 0;  // continuation bytes still due
  unsigned char m_low = 0x80, m_high = 0xBF;  // the range of the next continuation byte
};

}  // namespace NmCharsetDet
