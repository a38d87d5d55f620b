/*
 * Turns two nibble-coded fields into rows of colour numbers with the column span of each colour,
 * then finds the background and the box from the spans alone, without looking at the pixels again.
 * Decode first clears the results of the call before, so a failed call leaves no box and Write
 * then does nothing. A row of one run is kept only as its colour: its bytes in the index buffer
 * are stale, so the solid mark must be checked before they are read.
 */
#include "cwdata/vobsub/CVobSubRle.h"

#include <algorithm>
#include <cstring>

namespace NmMtrlCommon {

namespace {

// The codes of one field, nibble by nibble, never past its end.
class CNibbles {
 public:
  CNibbles(const uint8_t* packet, int begin, int end)
      : m_p(packet), m_pos(2 * static_cast<int64_t>(begin)), m_end(2 * static_cast<int64_t>(end)) {}
  bool Empty() const { return m_pos >= m_end; }
  // One code of 1 to 4 nibbles; false when the field ends inside it.
  bool Code(int* code) {
    int v = 0;
    if (!Nibble(&v)) return false;
    // The value itself tells when a code is complete: it grows by a nibble while it is below 0x4,
    // 0x10 and then 0x40. A run of 20 in colour 1 is 0x51, stored as 0, 5, 1 and complete at the
    // third nibble.
    if (v >= 0x4) return Done(v, code);
    int n = 0;
    if (!Nibble(&n)) return false;
    v = (v << 4) | n;
    if (v >= 0x10) return Done(v, code);
    if (!Nibble(&n)) return false;
    v = (v << 4) | n;
    if (v >= 0x40) return Done(v, code);
    if (!Nibble(&n)) return false;
    return Done((v << 4) | n, code);
  }
  // An odd position moves up to the next whole byte, where the next row of the field starts; an
  // even one stays.
  void Align() { m_pos = (m_pos + 1) & ~static_cast<int64_t>(1); }

 private:
  static bool Done(int v, int* code) {
    *code = v;
    return true;
  }
  bool Nibble(int* out) {
    if (m_pos >= m_end) return false;
    const uint8_t b = m_p[m_pos >> 1];
    *out = (m_pos & 1) ? (b & 0x0f) : (b >> 4);
    ++m_pos;
    return true;
  }

  const uint8_t* m_p;
  int64_t m_pos;
  int64_t m_end;
};

// The colour with the largest count; ties go to the lower colour.
int MostOf(const int* counts) {
  int best = 0;
  for (int c = 1; c < 4; ++c)
    if (counts[c] > counts[best]) best = c;
  return best;
}

}  // namespace

bool CVobSubRle::Reserve(int w, int h) {
  return GrowBuffer(m_index, static_cast<size_t>(w) * h) && GrowBuffer(m_rows, static_cast<size_t>(h));
}

int CVobSubRle::Decode(const uint8_t* packet, int top, int bottom, int end, int w, int h, const SRules& rules) {
  m_w = w;
  m_bg = -1;
  m_shortRow = -1;
  std::memset(m_drawn, 0, sizeof m_drawn);
  m_firstRow = 0;
  m_lastRow = -1;
  m_left = 0;
  m_right = -1;
  if (w <= 0 || h <= 0) return 0;
  if (!Reserve(w, h)) return -1;

  CNibbles fields[2] = {CNibbles(packet, top, bottom), CNibbles(packet, bottom, end)};
  int solidRows[4] = {};
  int rows = 0;
  int firstMixed = -1, lastMixed = -1;
  for (; rows < h; ++rows) {
    CNibbles& f = fields[rows & 1];
    if (rules.fieldEndEndsPicture && f.Empty()) break;
    uint8_t* line = &m_index[static_cast<size_t>(rows) * w];
    SRow& r = m_rows[static_cast<size_t>(rows)];
    r.solid = -1;
    for (int c = 0; c < 4; ++c) {
      r.lo[c] = INT16_MAX;
      r.hi[c] = -1;
    }
    int drawn[4] = {};
    bool whole = true;
    for (int x = 0; x < w;) {
      int code = 0;
      if (!f.Code(&code)) {
        whole = false;
        break;
      }
      int run = code >> 2;
      const int colour = code & 3;
      // A count of 0 means the rest of the row, and a longer count is cut: at column 20 of 24,
      // both 0 and 9 become 4.
      if (run == 0 || run > w - x) run = w - x;
      if (x == 0 && run == w) {
        r.solid = static_cast<int8_t>(colour);
        break;
      }
      std::memset(line + x, colour, static_cast<size_t>(run));
      drawn[colour] += run;
      if (x < r.lo[colour]) r.lo[colour] = static_cast<int16_t>(x);
      r.hi[colour] = static_cast<int16_t>(x + run - 1);
      x += run;
    }
    // The counts are merged only after this check, so a row that was cut short adds nothing to
    // them.
    if (!whole) {
      if (!rules.fieldEndEndsPicture) {
        m_shortRow = rows;
        return -1;
      }
      break;  // the picture ends before the row its field could not finish
    }
    f.Align();
    for (int c = 0; c < 4; ++c) m_drawn[c] += drawn[c];
    if (r.solid >= 0) {
      ++solidRows[r.solid];
    } else {
      if (firstMixed < 0) firstMixed = rows;
      lastMixed = rows;
    }
  }
  if (firstMixed < 0) return 0;

  const bool anySolid = solidRows[0] + solidRows[1] + solidRows[2] + solidRows[3] > 0;
  // Rows of one run outvote the drawn pixels, however many those are.
  m_bg = anySolid ? MostOf(solidRows) : MostOf(m_drawn);

  // from the row above the first drawn row to the last drawn one
  const int first = firstMixed > 0 ? firstMixed - 1 : 0;
  // With 4 rows, all of them mixed, the last row is 2 unless the rules admit row 3; a single-row
  // picture gives -1 and so no box.
  const int last = rules.lastRowInBox || lastMixed < h - 1 ? lastMixed : h - 2;
  if (last < first) return 0;
  int left = w, right = -1;
  for (int y = first; y <= last; ++y) {
    const SRow& r = m_rows[static_cast<size_t>(y)];
    if (r.solid >= 0) {
      // A filled row of another colour has no spans, so it widens the box to the full width.
      if (r.solid != m_bg) {
        left = 0;
        right = w - 1;
      }
      continue;
    }
    for (int c = 0; c < 4; ++c) {
      if (c == m_bg || r.hi[c] < 0) continue;
      left = std::min(left, static_cast<int>(r.lo[c]));
      right = std::max(right, static_cast<int>(r.hi[c]));
    }
  }
  if (right < 0) return 0;
  m_firstRow = first;
  m_lastRow = last;
  m_left = left;
  m_right = right;
  return 0;
}

template <class T>
void CVobSubRle::Write(T* out, const T* table) const {
  if (!HasBox()) return;
  const int cols = m_right - m_left + 1;
  const int outW = cols + 2;
  const T bg = table[m_bg];
  std::fill(out, out + outW, bg);
  T* o = out + outW;
  for (int y = m_firstRow; y <= m_lastRow; ++y, o += outW) {
    const SRow& r = m_rows[static_cast<size_t>(y)];
    o[0] = bg;
    o[outW - 1] = bg;
    if (r.solid >= 0) {
      std::fill(o + 1, o + 1 + cols, table[r.solid]);
      continue;
    }
    const uint8_t* src = &m_index[static_cast<size_t>(y) * m_w + m_left];
    for (int x = 0; x < cols; ++x) o[1 + x] = table[src[x] & 3];
  }
  std::fill(o, o + outW, bg);
}

// The body of Write is in this file, so a further element type needs its instantiation here and an
// extern line in the header.
template void CVobSubRle::Write<uint8_t>(uint8_t*, const uint8_t*) const;
template void CVobSubRle::Write<uint32_t>(uint32_t*, const uint32_t*) const;

}  // namespace NmMtrlCommon
