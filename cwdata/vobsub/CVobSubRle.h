// The run-length pixel data of a DVD sub-picture packet: decodes the two interlaced fields of a
// display area into colour numbers, keeping per row the span each colour covers, picks the
// background and finds the box of the other colours from those spans, then writes the box with
// a one-pixel border of the background straight from the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace NmMtrlCommon {

// Grows v to at least n elements; false when the memory cannot be had (v stays as it was).
template <class T>
bool GrowBuffer(std::vector<T>& v, std::size_t n) {
  if (v.size() >= n) return true;
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

class CVobSubRle {
 public:
  struct SRules {
    // A field that ends before its next row is complete ends the picture there (else -1).
    bool fieldEndEndsPicture;
    // The picture's last row may be part of the box.
    bool lastRowInBox;
  };

  // Buffers for w x h; false when they cannot grow (they stay as they were).
  bool Reserve(int w, int h);

  // w x h pixels: even rows from [top, bottom), odd rows from [bottom, end) of packet, which the
  // caller has checked. 0 (with or without a box), -1 for data that ends early under the rules or
  // buffers that cannot grow.
  int Decode(const uint8_t* packet, int top, int bottom, int end, int w, int h, const SRules& rules);

  // Of the last decode: the background (-1 when no pixel was drawn), the pixels drawn in each
  // colour (rows of one run not counted), whether a non-background pixel was found, and the
  // output size with its border.
  int Background() const { return m_bg; }
  // The row whose data ended early when the decode gave -1 for it, else -1.
  int ShortRow() const { return m_shortRow; }
  int Drawn(int colour) const { return colour >= 0 && colour < 4 ? m_drawn[colour] : 0; }
  bool HasBox() const { return m_right >= m_left; }
  int OutWidth() const { return HasBox() ? m_right - m_left + 1 + 2 : 0; }
  int OutHeight() const { return HasBox() ? m_lastRow - m_firstRow + 1 + 2 : 0; }

  // The box with its border into out (OutWidth() x OutHeight()), each colour number c written as
  // table[c].
  template <class T>
  void Write(T* out, const T* table) const;

 private:
  struct SRow {
    int8_t solid;  // -1 drawn, else the colour of a row of one run
    int16_t lo[4];  // leftmost and rightmost column of each colour; lo > hi when absent
    int16_t hi[4];
  };

  std::vector<uint8_t> m_index;  // w x h
  std::vector<SRow> m_rows;      // h
  int m_w = 0;
  int m_bg = -1;
  int m_shortRow = -1;
  int m_drawn[4] = {};
  int m_firstRow = 0, m_lastRow = -1;
  int m_left = 0, m_right = -1;
};

extern template void CVobSubRle::Write<uint8_t>(uint8_t*, const uint8_t*) const;
extern template void CVobSubRle::Write<uint32_t>(uint32_t*, const uint32_t*) const;

}  // namespace NmMtrlCommon
