/*
 * Brings decoded pictures to a common scale. GetImage32Scaled decodes and tints through the base
 * class, works out the new sides and lets Scale resample into m_scaled; when the sides do not
 * change it hands out the base class's own buffer. Either way the pixels last only until the next
 * call on the object.
 */
#include "material2/CVobSubImageFastStretch.h"

#include <algorithm>
#include <new>

namespace NmMtrlInfoCommon {

namespace {

struct SAcc {
  uint64_t a = 0, r = 0, g = 0, b = 0;
};

// One bilinear sample at 16.16 source position (fx, fy), neighbours clamped to the last column
// and row; weights sum to 2^32.
void Sample(const uint32_t* src, int w, int h, int64_t fx, int64_t fy, SAcc* acc) {
  // The upper bits are the source column, the low 16 the fraction towards its neighbour: fraction
  // 0x4000 weighs the two columns 49152 and 16384.
  const int x0 = static_cast<int>(std::min<int64_t>(fx >> 16, w - 1));
  const int y0 = static_cast<int>(std::min<int64_t>(fy >> 16, h - 1));
  const int x1 = std::min(x0 + 1, w - 1);
  const int y1 = std::min(y0 + 1, h - 1);
  const uint64_t ux = static_cast<uint64_t>(fx & 0xffff), uy = static_cast<uint64_t>(fy & 0xffff);
  const uint64_t wx[2] = {65536 - ux, ux}, wy[2] = {65536 - uy, uy};
  const int xs[2] = {x0, x1}, ys[2] = {y0, y1};
  SAcc s;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const uint32_t c = src[static_cast<size_t>(ys[j]) * w + xs[i]];
      // Weighting by alpha keeps the colour of transparent pixels out of the edges. The sums stay
      // below 2^48, well inside 64 bits.
      const uint64_t wa = wx[i] * wy[j] * (c >> 24);
      s.a += wa;
      s.r += wa * ((c >> 16) & 0xff);
      s.g += wa * ((c >> 8) & 0xff);
      s.b += wa * (c & 0xff);
    }
  acc->a += s.a >> 32;
  // The shift removes the position weights, the division the alpha range: red 200 at alpha 128
  // adds 200 * 128 / 255 = 100.
  acc->r += (s.r >> 32) / 255;
  acc->g += (s.g >> 32) / 255;
  acc->b += (s.b >> 32) / 255;
}

}  // namespace

void CVobSubImageFastStretch::Scale(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH) {
  if (!src || !dst || srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1) return;
  // Source columns per output column in 16.16: 100 to 50 gives 131072, that is 2.0, and half a
  // step is one column.
  const int64_t stepX = (static_cast<int64_t>(srcW) << 16) / dstW;
  const int64_t stepY = (static_cast<int64_t>(srcH) << 16) / dstH;
  for (int oy = 0; oy < dstH; ++oy) {
    const int64_t fy = oy * stepY;
    for (int ox = 0; ox < dstW; ++ox) {
      const int64_t fx = ox * stepX;
      SAcc acc;
      Sample(src, srcW, srcH, fx, fy, &acc);
      Sample(src, srcW, srcH, fx + stepX / 2, fy, &acc);
      Sample(src, srcW, srcH, fx, fy + stepY / 2, &acc);
      Sample(src, srcW, srcH, fx + stepX / 2, fy + stepY / 2, &acc);
      const uint32_t a = static_cast<uint32_t>(std::min<uint64_t>(acc.a / 4, 255));
      const uint32_t r = static_cast<uint32_t>(std::min<uint64_t>(acc.r / 4, 255));
      const uint32_t g = static_cast<uint32_t>(std::min<uint64_t>(acc.g / 4, 255));
      const uint32_t b = static_cast<uint32_t>(std::min<uint64_t>(acc.b / 4, 255));
      dst[static_cast<size_t>(oy) * dstW + ox] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

int CVobSubImageFastStretch::GetImage32Scaled(const uint8_t* packet, int size, int ctrlOffset, int targetWidth,
                                              int refWidth, const uint8_t* rgb, const uint32_t** pixels, int* w,
                                              int* h) {
  const uint32_t* src = nullptr;
  int sw = 0, sh = 0;
  if (pixels) *pixels = nullptr;
  if (w) *w = 0;
  if (h) *h = 0;
  if (GetImage32Tinted(packet, size, ctrlOffset, rgb, &src, &sw, &sh) != 0) return -1;
  int dw = sw, dh = sh;
  if (targetWidth > 0 && sw > 0 && sh > 0) {
    // The reference is at least the picture's width, so the result never exceeds the target width.
    const double ref = std::max(refWidth, sw);
    // Width 360, target 1440 and reference 720 give 720. The added 0.99 is less than one unit, so
    // the cast still rounds down.
    const double fw = (static_cast<double>(sw) * targetWidth + 0.99) / ref;
    const double fh = (static_cast<double>(sh) * targetWidth + 0.99) / ref;
    // Checked before the cast to int; the outputs are still null and 0 here.
    if (fw > kMaxScaledSide || fh > kMaxScaledSide) return -1;
    dw = static_cast<int>(fw);
    dh = static_cast<int>(fh);
  }
  // A side that rounds down to 0 makes the whole picture 0 x 0, still answered with 0.
  if (dw < 1 || dh < 1) {
    dw = dh = 0;
  } else if (dw != sw || dh != sh) {
    try {
      // Only grows, so it may be larger than the picture; rows lie dw pixels apart from the start.
      if (m_scaled.size() < static_cast<size_t>(dw) * dh) m_scaled.resize(static_cast<size_t>(dw) * dh);
    } catch (const std::bad_alloc&) {
      std::vector<uint32_t>().swap(m_scaled);
      return -1;
    }
    Scale(src, sw, sh, m_scaled.data(), dw, dh);
    src = m_scaled.data();
  }
  if (pixels) *pixels = src;
  if (w) *w = dw;
  if (h) *h = dh;
  return 0;
}

}  // namespace NmMtrlInfoCommon
