#include "material2/CBytesV2.h"

namespace NmPellory {

std::u16string WideToUnits(const std::wstring& s) {
  std::u16string out;
  out.reserve(s.size());
  for (wchar_t wc : s) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (c > 0x10FFFF) c = 0xFFFD;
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

size_t UnitsToWideInto(const uint8_t* le, size_t units, wchar_t* out) {
  // most strings hold no surrogate: a check and a plain widening, both without branches per unit
  uint32_t surrogates = 0;
  for (size_t i = 0; i < units; ++i) surrogates |= (Le16(le + 2 * i) & 0xF800u) == 0xD800u;
  if (!surrogates) {
    for (size_t i = 0; i < units; ++i) out[i] = static_cast<wchar_t>(Le16(le + 2 * i));
    return units;
  }
  size_t n = 0;
  for (size_t i = 0; i < units; ++i) {
    const uint32_t u = Le16(le + 2 * i);
    if (u - 0xD800u < 0x400u && i + 1 < units) {
      const uint32_t lo = Le16(le + 2 * (i + 1));
      if (lo - 0xDC00u < 0x400u) {
        out[n++] = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    out[n++] = static_cast<wchar_t>(u);
  }
  return n;
}

std::wstring UnitsToWide(const uint8_t* le, size_t units) {
  // converted into a scratch buffer, then copied once: no per-character growth, no zero fill
  thread_local std::vector<wchar_t> scratch;
  if (scratch.size() < units) scratch.resize(units);
  return std::wstring(scratch.data(), UnitsToWideInto(le, units, scratch.data()));
}

std::u16string RecordUnits(const std::wstring& s) {
  std::u16string units = WideToUnits(s);
  if (units.size() > kMaxStringUnits) ThrowMtrlErr(kMtrlV2Err_Unknown);
  return units;
}

}  // namespace NmPellory
