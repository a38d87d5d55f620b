/*
 * Converts record strings between wide characters and UTF-16 units, leaving the widening itself to
 * WidenUnitsV2.
 */
#include "material2/CBytesV2.h"

#include "material2/WidenUnitsV2.h"

namespace NmPellory {

std::u16string WideToUnits(const std::wstring& s) {
  std::u16string out;
  out.reserve(s.size());
  for (wchar_t wc : s) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (c > 0x10FFFF) c = 0xFFFD;
    // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

size_t UnitsToWideInto(const uint8_t* le, size_t units, wchar_t* out) { return WidenUnitsV2(le, units, out); }

std::wstring UnitsToWide(const uint8_t* le, size_t units) {
  // converted into a scratch buffer, then copied once: no per-character growth, no zero fill
  thread_local std::vector<wchar_t> scratch;
  // The buffer only grows and is reused by later calls on the same thread.
  if (scratch.size() < units) scratch.resize(units);
  return std::wstring(scratch.data(), UnitsToWideInto(le, units, scratch.data()));
}

std::u16string RecordUnits(const std::wstring& s) {
  std::u16string units = WideToUnits(s);
  // 16383 units make 32766 bytes, the largest even length an int16 holds.
  if (units.size() > kMaxStringUnits) ThrowMtrlErr(kMtrlV2Err_Unknown);
  return units;
}

}  // namespace NmPellory
