#include "material2/CBytesV2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  size_t i = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && __SIZEOF_WCHAR_T__ == 4
  // eight units at a time while none of them is a surrogate
  const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= units; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(le + 2 * i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(v, zero));
  }
#endif
  // the rest, from the first group that holds a surrogate; no pair starts before i
  size_t n = i;
  for (; i < units; ++i) {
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
