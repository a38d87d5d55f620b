// The picture decoder with its outputs scaled to a target width against a reference width, so
// that every picture of a language keeps one scale.
#pragma once

#include <cstdint>
#include <vector>

#include "material2/CVobSubImageFast.h"

namespace NmMtrlInfoCommon {

class CVobSubImageFastStretch : public CVobSubImageFast {
 public:
  // Largest scaled side.
  static constexpr int kMaxScaledSide = 4096;

  // The 32-bit picture (tinted towards rgb when it is not null) scaled by
  // targetWidth / max(refWidth, picture width); a targetWidth of 0 or less leaves it unscaled.
  // 0 with the picture, -1 with a null one and sizes 0.
  int GetImage32Scaled(const uint8_t* packet, int size, int ctrlOffset, int targetWidth, int refWidth,
                       const uint8_t* rgb, const uint32_t** pixels, int* w, int* h);

  // dstW x dstH from srcW x srcH: each pixel the average of four bilinear samples (at its
  // position and half a source step right, down and both), weighted by alpha, so the colour
  // channels come out multiplied by alpha.
  static void Scale(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH);

 private:
  std::vector<uint32_t> m_scaled;
};

}  // namespace NmMtrlInfoCommon
