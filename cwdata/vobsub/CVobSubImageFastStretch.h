// The VobSub picture decoder with scaling: pictures are scaled against a reference width (the
// widest picture of the script), so that all pictures of a script keep one scale.
#pragma once

#include <cstdint>
#include <vector>

#include "cwdata/vobsub/CVobSubImageFast.h"

namespace NmMtrlCommon {

class CVobSubImageFastStretch : public CVobSubImageFast {
 public:
  // Largest scaled picture, in pixels.
  static constexpr int kMaxStretchArea = 4 * kMaxPictureArea;

  CVobSubImageFastStretch() = default;
  ~CVobSubImageFastStretch() override = default;

  // Scales a picture of 32-bit colours into dstW x dstH pixels, four bilinear samples per
  // pixel, the colours premultiplied by their alpha. Does nothing (and logs) when a size is
  // below 1.
  void StretchBlt(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH);

  // The picture scaled to scaleWidth / max(refWidth, its own width); 0 with the picture (0 x 0
  // when nothing is drawn or the scale leaves no pixel), -1 and no picture for a bad packet.
  int GetStretchImage32(const uint8_t* packet, int packetSize, int dataSize, int scaleWidth,
                        int refWidth, uint32_t** pixels, int* width, int* height);
  // The same over the recoloured picture (GetImage32Diff).
  int GetStretchImage32Diff(const uint8_t* packet, int packetSize, int dataSize, int scaleWidth,
                            int refWidth, const uint32_t* textColour, uint32_t** pixels, int* width,
                            int* height);
  // The cropped index picture (colour numbers 0 to 3) at the size GetStretchImage32 gives,
  // each pixel the nearest source pixel; x is taken for the callers and not used. 0 or -1 as
  // GetStretchImage32.
  int aGetImage8(const uint8_t* packet, int packetSize, int dataSize, int x, int scaleWidth,
                 int refWidth, uint8_t** pixels, int* width, int* height);

 private:
  // The scaled size for GetStretchImage32 and aGetImage8; false (logged) when it is too large.
  static bool uScaledSize(int srcW, int srcH, int scaleWidth, int refWidth, int* dstW, int* dstH,
                          const char* func);

  std::vector<uint32_t> m_Stretch;  // (width + 2) x (height + 2) of the scaled picture
  std::vector<uint8_t> m_Stretch8;  // width x height of the scaled index picture
};

}  // namespace NmMtrlCommon
