/*
 * Scales the decoder's cropped picture by the ratio of a wanted width to a reference width, the
 * same for both directions. GetStretchImage32Diff takes the colours from GetImage32Diff, gets the
 * size from uScaledSize and has StretchBlt smooth them into m_Stretch. aGetImage8 takes the
 * indices from Decode2PalIndx and picks the nearest one into m_Stretch8, because a mean of two
 * palette indices is no meaningful colour. The results stay in these buffers, which later calls
 * reuse.
 */
#include "cwdata/vobsub/CVobSubImageFastStretch.h"

#include <algorithm>
#include <cmath>

#include "base/DbgGlobal.h"

namespace NmMtrlCommon {

namespace {

// Wider than a byte so that four samples can be added before the sum is divided.
struct SSample {
  uint32_t c[3];
  uint32_t a;
};

// Bilinear sample at (x, y) in 16.16 fixed point; the right and lower neighbours are clamped to
// the last column and row. The colours come out premultiplied by alpha.
SSample Bilinear(const uint32_t* src, int srcW, int srcH, int64_t x, int64_t y) {
  int ix = static_cast<int>(x >> 16);
  int iy = static_cast<int>(y >> 16);
  const uint64_t fx = static_cast<uint64_t>(x & 0xffff);
  const uint64_t fy = static_cast<uint64_t>(y & 0xffff);
  ix = std::min(std::max(ix, 0), srcW - 1);
  iy = std::min(std::max(iy, 0), srcH - 1);
  // In the last column both neighbours are the same pixel, so the fraction no longer matters
  // there.
  const int ix1 = std::min(ix + 1, srcW - 1);
  const int iy1 = std::min(iy + 1, srcH - 1);
  const uint32_t p[4] = {src[static_cast<size_t>(iy) * srcW + ix], src[static_cast<size_t>(iy) * srcW + ix1],
                         src[static_cast<size_t>(iy1) * srcW + ix], src[static_cast<size_t>(iy1) * srcW + ix1]};
  // The weights add up to at most 65536: halfway in both directions each is 32768 * 32768 >> 16 =
  // 16384.
  const uint64_t weight[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                              ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
  uint64_t sum[3] = {0, 0, 0};
  uint64_t alpha = 0;
  for (int k = 0; k < 4; ++k) {
    // Weighting by alpha keeps the colour of transparent pixels out of the edges of the text.
    const uint64_t wa = weight[k] * (p[k] >> 24);
    for (int ch = 0; ch < 3; ++ch) sum[ch] += ((p[k] >> (8 * ch)) & 0xff) * wa;
    alpha += wa;
  }
  SSample s;
  // The shift removes 16 bits of weight and divides by 256 for the alpha, so an opaque 22 comes
  // out as 22 * 255 / 256 = 21.
  for (int ch = 0; ch < 3; ++ch) s.c[ch] = static_cast<uint32_t>(sum[ch] >> 24);
  s.a = static_cast<uint32_t>(alpha >> 16);
  return s;
}

}  // namespace

// Each target pixel is the mean of four bilinear samples half a step apart. Rows in both pictures
// are packed without padding, and dst needs room for dstW * dstH pixels.
void CVobSubImageFastStretch::StretchBlt(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW,
                                         int dstH) {
  if (srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1 || !src || !dst) {
    NM_LOG(NmDbg::kDbgLvl_Vrb, NmDbg::kDbgMod_Nrv, 1, "NmMtrlCommon::CVobSubImageFastStretch::StretchBlt",
           "srcW: %d, srcH: %d; dstW: %d, dstH: %d\n", srcW, srcH, dstW, dstH);
    return;
  }
  // The step is made even so that its half is exact: 12 to 7 columns gives 112347, cut to 112346.
  // At equal size the step is 65536 and the half-step samples still mix in the right and lower
  // neighbours.
  const int64_t xStep = ((static_cast<int64_t>(srcW) << 16) / dstW) & ~static_cast<int64_t>(1);
  const int64_t yStep = (((static_cast<int64_t>(srcH) << 16) / dstH) >> 1) * 2;
  const int64_t xHalf = xStep / 2;
  const int64_t yHalf = yStep / 2;
  for (int dy = 0; dy < dstH; ++dy) {
    const int64_t y = dy * yStep;
    uint32_t* out = dst + static_cast<size_t>(dy) * dstW;
    for (int dx = 0; dx < dstW; ++dx) {
      const int64_t x = dx * xStep;
      const SSample s[4] = {Bilinear(src, srcW, srcH, x, y), Bilinear(src, srcW, srcH, x + xHalf, y),
                            Bilinear(src, srcW, srcH, x, y + yHalf),
                            Bilinear(src, srcW, srcH, x + xHalf, y + yHalf)};
      // Four values of at most 255 add up to 1020, so the mean fits its byte and cannot spill into
      // the next channel.
      uint32_t pixel = ((s[0].a + s[1].a + s[2].a + s[3].a) >> 2) << 24;
      for (int ch = 0; ch < 3; ++ch)
        pixel |= ((s[0].c[ch] + s[1].c[ch] + s[2].c[ch] + s[3].c[ch]) >> 2) << (8 * ch);
      out[dx] = pixel;
    }
  }
}

bool CVobSubImageFastStretch::uScaledSize(int srcW, int srcH, int scaleWidth, int refWidth, int* dstW,
                                           int* dstH, const char* func) {
  *dstW = *dstH = 0;
  // The reference is never less than the picture's own width, so the result is never wider than
  // scaleWidth.
  const int ref = std::max(refWidth, srcW);
  // Nothing to scale gives 0 x 0 and true; false is kept for a picture that is too large.
  if (srcW < 1 || srcH < 1 || ref < 1 || scaleWidth < 1) return true;
  // The 0.99 guards an exact quotient against rounding down but is too small to reach the next
  // whole number. For 12 x 6, scale 100 and reference 200, 1200.99 / 200 gives 6 and 600.99 / 200
  // gives 3.
  const double w = std::floor((static_cast<double>(srcW) * scaleWidth + 0.99) / ref);
  const double h = std::floor((static_cast<double>(srcH) * scaleWidth + 0.99) / ref);
  // Compared as doubles, before the casts, so that a huge size cannot overflow an int.
  if (w * h > kMaxStretchArea || w > 8192 || h > 8192) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "Scaled picture of %.0f x %.0f is too large!\n", w,
           h);
    return false;
  }
  *dstW = static_cast<int>(w);
  *dstH = static_cast<int>(h);
  return true;
}

int CVobSubImageFastStretch::GetStretchImage32(const uint8_t* packet, int packetSize, int dataSize,
                                               int scaleWidth, int refWidth, uint32_t** pixels, int* width,
                                               int* height) {
  return GetStretchImage32Diff(packet, packetSize, dataSize, scaleWidth, refWidth, nullptr, pixels, width,
                               height);
}

int CVobSubImageFastStretch::GetStretchImage32Diff(const uint8_t* packet, int packetSize, int dataSize,
                                                   int scaleWidth, int refWidth, const uint32_t* textColour,
                                                   uint32_t** pixels, int* width, int* height) {
  static const char* kFunc = "NmMtrlCommon::CVobSubImageFastStretch::GetStretchImage32Diff";
  if (pixels) *pixels = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  uint32_t* src = nullptr;
  int srcW = 0, srcH = 0;
  if (GetImage32Diff(packet, packetSize, dataSize, textColour, &src, &srcW, &srcH) != 0) return -1;
  if (srcW < 1 || srcH < 1 || std::max(refWidth, srcW) < 1 || scaleWidth < 1) {
    if (pixels) *pixels = m_Stretch.empty() ? nullptr : m_Stretch.data();
    return 0;
  }
  int dstW = 0, dstH = 0;
  if (!uScaledSize(srcW, srcH, scaleWidth, refWidth, &dstW, &dstH, kFunc)) return -1;
  if (dstW < 1 || dstH < 1) {
    // With no target and a zero size this draws nothing and only logs the sizes.
    StretchBlt(src, srcW, srcH, nullptr, dstW, dstH);
    if (pixels) *pixels = m_Stretch.empty() ? nullptr : m_Stretch.data();
    return 0;
  }
  if (!GrowBuffer(m_Stretch, static_cast<size_t>(dstW + 2) * (dstH + 2))) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot allocate the scaled picture!\n");
    return -1;
  }
  // The source lies in the decoder's own buffer, so reading and writing do not overlap. Rows are
  // written dstW apart, not dstW + 2.
  StretchBlt(src, srcW, srcH, m_Stretch.data(), dstW, dstH);
  if (pixels) *pixels = m_Stretch.data();
  if (width) *width = dstW;
  if (height) *height = dstH;
  return 0;
}

int CVobSubImageFastStretch::aGetImage8(const uint8_t* packet, int packetSize, int dataSize, int /*x*/,
                                        int scaleWidth, int refWidth, uint8_t** pixels, int* width,
                                        int* height) {
  static const char* kFunc = "NmMtrlCommon::CVobSubImageFastStretch::aGetImage8";
  if (pixels) *pixels = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  uint8_t* src = nullptr;
  int srcW = 0, srcH = 0;
  if (Decode2PalIndx(packet, packetSize, dataSize, &src, nullptr, &srcW, &srcH) != 0) return -1;
  int dstW = 0, dstH = 0;
  // Runs before the test for an empty picture, which is fine because uScaledSize accepts empty
  // sizes.
  if (!uScaledSize(srcW, srcH, scaleWidth, refWidth, &dstW, &dstH, kFunc)) return -1;
  if (srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1) {
    if (pixels) *pixels = m_Stretch8.empty() ? nullptr : m_Stretch8.data();
    return 0;
  }
  if (!GrowBuffer(m_Stretch8, static_cast<size_t>(dstW) * dstH)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot allocate the scaled picture!\n");
    return -1;
  }
  for (int dy = 0; dy < dstH; ++dy) {
    // Takes the source row under the middle of the target row: 6 rows to 3 picks 1, 3 and 5. The
    // result stays below srcH, as (2 * dy + 1) is less than 2 * dstH.
    const int sy = static_cast<int>((2 * static_cast<int64_t>(dy) + 1) * srcH / (2 * static_cast<int64_t>(dstH)));
    const uint8_t* in = src + static_cast<size_t>(sy) * srcW;
    uint8_t* out = &m_Stretch8[static_cast<size_t>(dy) * dstW];
    // Columns follow the same rule: 12 to 5 starts at 12 / 10 = 1 and ends at 108 / 10 = 10.
    for (int dx = 0; dx < dstW; ++dx)
      out[dx] = in[(2 * static_cast<int64_t>(dx) + 1) * srcW / (2 * static_cast<int64_t>(dstW))];
  }
  if (pixels) *pixels = m_Stretch8.data();
  if (width) *width = dstW;
  if (height) *height = dstH;
  return 0;
}

}  // namespace NmMtrlCommon
