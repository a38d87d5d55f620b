/*
 * Turns one sub-picture packet into a cropped picture. Decode walks the control sequences for
 * colours, area and field offsets, then has m_rle unpack both fields and writes the colour
 * numbers. The 32-bit calls run Decode first, adjust a copy of its colour table and let uToImage32
 * write the pixels from what m_rle still holds. Colours from SetColours therefore take effect at
 * the next decode, and every result lives in members that a later decode overwrites.
 */
#include "material2/CVobSubImageFast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace NmMtrlInfoCommon {

namespace {

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// A buffer that cannot grow is let go as well.
template <class T>
bool Grow(std::vector<T>& v, size_t n) {
  if (NmMtrlCommon::GrowBuffer(v, n)) return true;
  std::vector<T>().swap(v);
  return false;
}

}  // namespace

CVobSubImageFast::CVobSubImageFast() = default;

bool CVobSubImageFast::uFirstBuffers() {
  // sized for the PAL picture at the first decode, so a material without pictures pays nothing
  if (m_sized) return true;
  // 722 x 578 is the 720 x 576 picture with its one-pixel border on each side. If any buffer
  // fails, m_sized stays false and the next decode tries again.
  m_sized = m_rle.Reserve(720, 576) && Grow(m_out, static_cast<size_t>(722) * 578) &&
            Grow(m_rgba, static_cast<size_t>(722) * 578);
  return m_sized;
}

CVobSubImageFast::~CVobSubImageFast() = default;

void CVobSubImageFast::SetColours(const uint32_t* palette16, const uint32_t* custom4, bool customOn) {
  // A null array leaves the colours set before; the flag is taken every time.
  if (palette16) std::memcpy(m_palette, palette16, sizeof m_palette);
  if (custom4) std::memcpy(m_custom, custom4, sizeof m_custom);
  m_customOn = customOn;
}

int CVobSubImageFast::Decode(const uint8_t* p, int size, int ctrl) {
  m_outW = m_outH = 0;
  m_bg = -1;
  std::memset(m_drawn, 0, sizeof m_drawn);
  // A sequence starts with four bytes, delay and next offset, so the last possible start is size -
  // 4. The same bound is applied to each next offset before it is followed.
  if (!p || size <= 0 || ctrl < 0 || ctrl > size - 4) return -1;
  if (!uFirstBuffers()) return -1;

  // Control sequences: each a delay, the offset of the next, then commands up to 0xFF.
  int pal = 0, alpha = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0, top = 0, bottom = 0;
  // These values live across all sequences, so a later command replaces an earlier one of its
  // kind.
  bool haveArea = false, haveFields = false;
  for (int pos = ctrl;;) {
    const int next = Be16(p + pos + 2);
    bool stop = false;
    for (int c = pos + 4; c < size;) {
      const int cmd = p[c++];
      if (cmd == 0xff) break;
      // Argument bytes per command. An unknown command or a cut-off argument ends the reading, but
      // what was gathered up to there is still used.
      const int need = cmd <= 2 ? 0 : (cmd == 3 || cmd == 4) ? 2 : cmd == 5 ? 6 : cmd == 6 ? 4 : -1;
      if (need < 0 || c + need > size) {
        stop = true;
        break;
      }
      const uint8_t* a = p + c;
      if (cmd == 3) pal = Be16(a);
      if (cmd == 4) alpha = Be16(a);
      if (cmd == 5) {
        // Two 12-bit coordinates share three bytes: 00 02 CF gives x1 = 0 and x2 = 0x2CF = 719.
        x1 = (a[0] << 4) | (a[1] >> 4);
        x2 = ((a[1] & 0x0f) << 8) | a[2];
        y1 = (a[3] << 4) | (a[4] >> 4);
        y2 = ((a[4] & 0x0f) << 8) | a[5];
        haveArea = true;
      }
      if (cmd == 6) {
        top = Be16(a);
        bottom = Be16(a + 2);
        haveFields = true;
      }
      c += need;
    }
    // a sequence pointing to itself, back, or past the packet ends the reading
    if (stop || next <= pos || next < ctrl || next > size - 4) break;
    pos = next;
  }
  if (!haveArea || !haveFields) return -1;
  if (top > bottom || bottom > ctrl) return -1;
  // Both ends belong to the area, so 0 to 719 is 720 columns. An end one below its start gives 0,
  // an empty area that is no error.
  const int w = std::abs(x2 + 1 - x1);
  const int h = std::abs(y2 + 1 - y1);
  if (w > kMaxSide || h > kMaxSide) return -1;

  for (int k = 0; k < 4; ++k) {
    if (m_customOn) {
      m_table[k] = m_custom[k];
    } else {
      // Nibble k belongs to colour k. Times 17 spreads 0..15 over 0..255: alpha 0xFFF0 makes
      // colour 0 transparent and the others 255.
      const uint32_t a = static_cast<uint32_t>((alpha >> (4 * k)) & 0x0f) * 17;
      m_table[k] = (m_palette[(pal >> (4 * k)) & 0x0f] & 0x00ffffffu) | (a << 24);
    }
  }
  if (w == 0 || h == 0) return 0;
  // a field that ends early ends the picture before that row; the last row may hold the glyph
  const NmMtrlCommon::CVobSubRle::SRules rules = {true, true};
  if (m_rle.Decode(p, top, bottom, ctrl, w, h, rules) != 0) return -1;
  for (int k = 0; k < 4; ++k) m_drawn[k] = m_rle.Drawn(k);
  m_bg = m_rle.Background();
  if (!m_rle.HasBox()) return 0;
  const int outW = m_rle.OutWidth(), outH = m_rle.OutHeight();
  if (!Grow(m_out, static_cast<size_t>(outW) * outH)) return -1;
  static const uint8_t kSame[4] = {0, 1, 2, 3};
  // The identity table makes Write store the colour numbers themselves.
  m_rle.Write(m_out.data(), kSame);
  // Set only once the buffer is filled, so each failure above leaves a 0 x 0 picture.
  m_outW = outW;
  m_outH = outH;
  return 0;
}

// Changes colours in place and needs the m_rle state of the decode just made. A drawn colour
// 0x00102030 becomes 0xFF102030.
int CVobSubImageFast::uToImage32(uint32_t* colours, const uint32_t** pixels, int* w, int* h) {
  for (int k = 0; k < 4; ++k) {
    if (k == m_bg)
      colours[k] = 0;
    else if ((colours[k] >> 24) == 0)
      colours[k] |= 0xff000000u;
  }
  const size_t n = static_cast<size_t>(m_outW) * m_outH;
  if (!Grow(m_rgba, n)) return -1;
  m_rle.Write(m_rgba.data(), colours);
  *pixels = m_rgba.data();
  *w = m_outW;
  *h = m_outH;
  return 0;
}

int CVobSubImageFast::GetImage32(const uint8_t* packet, int size, int ctrlOffset, const uint32_t** pixels,
                                 int* w, int* h) {
  return GetImage32Tinted(packet, size, ctrlOffset, nullptr, pixels, w, h);
}

int CVobSubImageFast::GetImage32Tinted(const uint8_t* packet, int size, int ctrlOffset, const uint8_t* rgb,
                                       const uint32_t** pixels, int* w, int* h) {
  const uint32_t* dummyPx = nullptr;
  int dummyW = 0, dummyH = 0;
  // Outputs the caller leaves out go to locals, so the code below can write without checks.
  if (!pixels) pixels = &dummyPx;
  if (!w) w = &dummyW;
  if (!h) h = &dummyH;
  *pixels = nullptr;
  *w = *h = 0;
  if (Decode(packet, size, ctrlOffset) != 0) return -1;
  uint32_t colours[4];
  // Shading works on a copy; Colours() keeps answering the unshaded table.
  std::memcpy(colours, m_table, sizeof colours);
  if (rgb) {
    int dark[4] = {};
    int most = 0;
    for (int k = 0; k < 4; ++k) {
      if (k == m_bg || m_drawn[k] == 0) continue;
      const uint32_t c = colours[k];
      // Darkness is the distance from white over three channels: white 0, black 765. Background
      // and undrawn colours stay out, so they cannot set the scale.
      dark[k] = 765 - static_cast<int>((c & 0xff) + ((c >> 8) & 0xff) + ((c >> 16) & 0xff));
      most = std::max(most, dark[k]);
    }
    for (int k = 0; k < 4 && most > 0; ++k) {
      if (k == m_bg || m_drawn[k] == 0 || dark[k] <= 0) continue;
      uint32_t c = colours[k] & 0xff000000u;
      for (int ch = 0; ch < 3; ++ch) {  // rgb[0] red in bits 16..23, rgb[2] blue in bits 0..7
        // With rgb[ch] = 55 and most = 600, darkness 600 gives 55 and darkness 300 gives 255 - 200
        // * 300 / 600 = 155. Alpha is kept.
        const int v = 255 - (255 - rgb[ch]) * dark[k] / most;
        c |= static_cast<uint32_t>(v) << (16 - 8 * ch);
      }
      colours[k] = c;
    }
  }
  // Nothing drawn is a success with sizes 0, and no pixel may be read.
  if (m_outW == 0 || m_outH == 0) {
    *pixels = m_rgba.data();
    return 0;
  }
  return uToImage32(colours, pixels, w, h);
}

}  // namespace NmMtrlInfoCommon
