#include "material2/CRecStrV2.h"

#include <algorithm>

#include "material2/WidenUnitsV2.h"
#include "platform/PlatformText.h"

namespace NmPellory {

void CWideArenaV2::uGrow(size_t n) {
  // the whole room at the first widening, chunks after it
  const size_t size = std::max(n, m_chunks.empty() && m_room ? m_room : kChunk);
  m_chunks.emplace_back(new wchar_t[size]);
  m_next = m_chunks.back().get();
  m_left = size;
}

void CRecStrV2::uWiden() const {
  // a pair of units becomes one character, so the units and a zero are always room enough
  const uint32_t count = m_units & kMaxUnits;
  wchar_t* out = m_p.arena->Take(static_cast<size_t>(count) + 1);
  const size_t n = WidenUnitsV2(m_p.arena->Base() + m_offset, count, out);
  out[n] = 0;
  m_len = static_cast<uint16_t>(n);
  m_p.view = out;
  m_units = kView;
}

std::ostream& operator<<(std::ostream& out, const CRecStrV2& s) { return out << NmPlatform::WideToUtf8(s.str()); }

}  // namespace NmPellory
