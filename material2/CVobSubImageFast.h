// Decoder of one DVD sub-picture packet of a version-2 material into a cropped picture: colour
// numbers 0 to 3 with a one-pixel border of the background colour, and 32-bit pixels
// 0xAARRGGBB. Every offset, run and the display area are checked against the packet; a packet
// that fails a check decodes to -1 and no picture. Pictures stay valid until the next decode.
#pragma once

#include <cstdint>
#include <vector>

#include "cwdata/vobsub/CVobSubRle.h"

namespace NmMtrlInfoCommon {

class CVobSubImageFast {
 public:
  // Largest display area side decoded.
  static constexpr int kMaxSide = 2048;

  // Buffers for a 720 x 576 picture from the first decode on; they only grow.
  CVobSubImageFast();
  virtual ~CVobSubImageFast();
  CVobSubImageFast(const CVobSubImageFast&) = delete;
  CVobSubImageFast& operator=(const CVobSubImageFast&) = delete;

  // The material's 16 palette colours, four custom colours and whether the custom ones are used.
  void SetColours(const uint32_t* palette16, const uint32_t* custom4, bool customOn);

  // 0 with the cropped picture (0 x 0 when nothing is drawn), -1 for a bad packet.
  int Decode(const uint8_t* packet, int size, int ctrlOffset);
  const uint8_t* Indices() const { return m_out.data(); }
  int Width() const { return m_outW; }
  int Height() const { return m_outH; }
  // Of the last decode: the result's four colours, the background number (-1 none), the pixels
  // drawn in each colour (solid rows not counted).
  const uint32_t* Colours() const { return m_table; }
  int Background() const { return m_bg; }
  int DrawnPixels(int colour) const { return colour >= 0 && colour < 4 ? m_drawn[colour] : 0; }

  // The picture in 32-bit colours: the background transparent, any other colour of alpha 0
  // opaque. 0 or -1 as Decode; on -1 the pixels are null and the sizes 0.
  int GetImage32(const uint8_t* packet, int size, int ctrlOffset, const uint32_t** pixels, int* w, int* h);
  // The same with the drawn colours shaded towards rgb (red, green, blue): the darkest becomes
  // rgb, white stays white.
  int GetImage32Tinted(const uint8_t* packet, int size, int ctrlOffset, const uint8_t* rgb,
                       const uint32_t** pixels, int* w, int* h);

 protected:
  std::vector<uint32_t> m_rgba;

 private:
  int uToImage32(uint32_t* colours, const uint32_t** pixels, int* w, int* h);
  bool uFirstBuffers();

  bool m_sized = false;

  uint32_t m_palette[16] = {};
  uint32_t m_custom[4] = {};
  bool m_customOn = false;

  NmMtrlCommon::CVobSubRle m_rle;  // index picture and row spans of the display area
  std::vector<uint8_t> m_out;      // (columns + 2) x (rows + 2)
  int m_outW = 0;
  int m_outH = 0;
  uint32_t m_table[4] = {};
  int m_bg = -1;
  int m_drawn[4] = {};
};

}  // namespace NmMtrlInfoCommon
