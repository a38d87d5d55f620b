// UTF-16LE units to wide characters: a valid surrogate pair becomes one character, a lone
// surrogate stays as it is. Inline, so that a string's first read widens without a call.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && __SIZEOF_WCHAR_T__ == 4
#include <emmintrin.h>
#define TELLIMOR_WIDEN_SSE2 1
#endif

namespace NmPellory {

// The unit at i of units, which is a surrogate or past the vector part, into out[n]: a pair
// takes two units. Answers the units taken.
inline size_t WidenOneV2(const uint8_t* le, size_t i, size_t units, wchar_t* out) {
  const uint32_t u = static_cast<uint32_t>(le[2 * i] | (le[2 * i + 1] << 8));
  if (u - 0xD800u < 0x400u && i + 1 < units) {
    const uint32_t lo = static_cast<uint32_t>(le[2 * i + 2] | (le[2 * i + 3] << 8));
    if (lo - 0xDC00u < 0x400u) {
      *out = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
      return 2;
    }
  }
  *out = static_cast<wchar_t>(u);
  return 1;
}

// units UTF-16LE units at le into out, which has room for units characters; answers the
// characters written. Nothing is read or written outside those bounds.
__attribute__((always_inline)) inline size_t WidenUnitsV2(const uint8_t* le, size_t units, wchar_t* out) {
  size_t i = 0;  // units read
  size_t n = 0;  // characters written, i less the pairs joined
#if defined(TELLIMOR_WIDEN_SSE2)
  const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i zero = _mm_setzero_si128();
  // eight units at a time; a group is written whole, and from its first surrogate on it is
  // written again after that surrogate (out[n + 8] is never past out[i + 8])
  while (i + 8 <= units) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(le + 2 * i));
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi16(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 4), _mm_unpackhi_epi16(v, zero));
    if (found == 0) {
      i += 8;
      n += 8;
      continue;
    }
    const size_t k = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
    i += k;
    n += k;
    i += WidenOneV2(le, i, units, out + n);
    ++n;
  }
  // fewer than eight left of at least eight: the last eight again when none is a surrogate, so
  // the units already done among them come out as before
  if (i < units && units >= 8) {
    const size_t from = units - 8;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(le + 2 * from));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate)) == 0) {
      wchar_t* at = out + (from - (i - n));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi16(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), _mm_unpackhi_epi16(v, zero));
      return units - (i - n);
    }
  }
#endif
  while (i < units) {
    i += WidenOneV2(le, i, units, out + n);
    ++n;
  }
  return n;
}

}  // namespace NmPellory
