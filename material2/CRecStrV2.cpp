#include "material2/CRecStrV2.h"

#include <algorithm>

#include "material2/CBytesV2.h"
#include "platform/PlatformText.h"

namespace NmPellory {

wchar_t* CWideArenaV2::Take(size_t n) {
  if (n > m_left) {
    const size_t size = std::max(n, kChunk);
    m_chunks.emplace_back(new wchar_t[size]);
    m_next = m_chunks.back().get();
    m_left = size;
  }
  wchar_t* p = m_next;
  m_next += n;
  m_left -= n;
  return p;
}

void CRecStrV2::uWiden() const {
  // a pair of units becomes one character, so the units and a zero are always room enough
  const uint32_t count = m_units & kMaxUnits;
  wchar_t* out = m_p.arena->Take(static_cast<size_t>(count) + 1);
  const size_t n = UnitsToWideInto(m_p.arena->Base() + m_offset, count, out);
  out[n] = 0;
  m_len = static_cast<uint16_t>(n);
  m_p.view = out;
  m_units = kView;
}

std::ostream& operator<<(std::ostream& out, const CRecStrV2& s) { return out << NmPlatform::WideToUtf8(s.str()); }

}  // namespace NmPellory
