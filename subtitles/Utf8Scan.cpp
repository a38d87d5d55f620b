/*
 * Checks bytes with a small state machine whose count of due bytes and range for the next one live
 * in members, so a sequence may be split between calls to Add.
 */
#include "subtitles/Utf8Scan.h"

namespace NmCharsetDet {

void CUtf8Scan::Add(const char* data, size_t size) {
  for (size_t i = 0; i < size && m_valid; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    if (m_left > 0) {
      if (b < m_low || b > m_high) m_valid = false;
      --m_left;
      // The narrowed range holds for the first continuation byte alone.
      m_low = 0x80;
      m_high = 0xBF;
      continue;
    }
    if (b < 0x80) {
      if (b == 0) m_nul = true;
      continue;
    }
    m_nonAscii = true;
    // the lead byte sets the count and the range of the first continuation byte
    if (b >= 0xC2 && b <= 0xDF) {
      m_left = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      m_left = 2;
      // E0 80 AF would be an overlong form, so A0 is the least second byte.
      if (b == 0xE0) m_low = 0xA0;
      if (b == 0xED) m_high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      m_left = 3;
      if (b == 0xF0) m_low = 0x90;
      if (b == 0xF4) m_high = 0x8F;
    } else {
      m_valid = false;
    }
  }
}

}  // namespace NmCharsetDet
