/*
 * Converts a style colour between script text and its four components. The colour is packed into
 * one 32-bit number with red in the lowest byte, then green, blue and alpha in the highest.
 * ParseColourText takes hex and decimal, so it reads back what both text writers print.
 */
#include "subtitles/AssRgbaColour.h"

#include <cstdint>

#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// strtoul on 32 bits: optional '-' negates modulo 2^32, stops at the first misfit, saturates.
uint32_t ToUnsigned32(const std::wstring& s, int base) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && s[i] == L'-') {
    neg = true;
    ++i;
  }
  uint64_t v = 0;
  bool over = false, any = false;
  for (; i < s.size(); ++i) {
    const int d = HexValue(s[i]);
    if (d < 0 || d >= base) break;
    any = true;
    v = v * base + d;
    // Once past 32 bits v is pinned at the maximum, so further digits cannot overflow the 64-bit
    // product.
    if (v > 0xFFFFFFFFull) over = true;
    if (over) v = 0xFFFFFFFFull;
  }
  if (!any) return 0;
  if (over) return 0xFFFFFFFFu;
  uint32_t r = static_cast<uint32_t>(v);
  return neg ? static_cast<uint32_t>(0u - r) : r;
}

}  // namespace

void AssRgbaColour::ParseColourText(const std::wstring& text) {
  std::wstring kept;
  bool hex = false;
  // Walking backwards and inserting in front keeps the last eleven usable characters in order,
  // enough for -2147483648. An H or a digit A-F switches to base 16. &HFF0000& keeps FF0000 and
  // gives blue 255.
  for (size_t i = text.size(); i-- > 0;) {
    const wchar_t c = text[i];
    if (HexValue(c) >= 0 || c == L'-') {
      if (kept.size() < 11) {
        kept.insert(kept.begin(), c);
        if (HexValue(c) >= 10) hex = true;
      }
    } else if (c == L'H' || c == L'h') {
      hex = true;
    }
  }
  const uint32_t v = ToUnsigned32(kept, hex ? 16 : 10);
  red = static_cast<int>(v & 0xFF);
  green = static_cast<int>((v >> 8) & 0xFF);
  blue = static_cast<int>((v >> 16) & 0xFF);
  alpha = static_cast<int>((v >> 24) & 0xFF);
}

std::wstring AssRgbaColour::ToAssStyleColourText() const {
  return Format("&H%02X%02X%02X%02X", alpha & 0xFF, blue & 0xFF, green & 0xFF, red & 0xFF);
}

// The number is signed, so an alpha of 128 or more prints a minus; four components of 255 give -1.
std::wstring AssRgbaColour::ToSsaColourNumber() const {
  const uint32_t v = (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(blue & 0xFF) << 16) |
                     (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(red & 0xFF);
  return Format("%i", static_cast<int32_t>(v));
}

SPlatformColour AssRgbaColour::ToPlatformColour() const {
  SPlatformColour c;
  c.red = red;
  c.green = green;
  c.blue = blue;
  // Script alpha counts transparency and platform alpha opacity, so 0 becomes 255.
  c.alpha = 255 - alpha;
  return c;
}
