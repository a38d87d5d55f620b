// Decoder of one VobSub subtitle packet (a DVD sub-picture unit) into a cropped picture of
// palette indices and into 32-bit colours (bytes 0 to 2 the colour channels as the palette
// stores them, byte 3 the alpha). Packets come from courseware files: every offset, every run
// and the picture size are checked against the packet before they are used, and a packet that
// fails a check gives no picture and an error in the log. The pictures returned belong to the
// decoder and stay valid until its next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cwdata/vobsub/CVobSubRle.h"

namespace NmMtrlCommon {

class CVobSubImageFast {
 public:
  // Largest display area decoded, in pixels (a full HD frame).
  static constexpr int kMaxPictureArea = 1920 * 1088;

  // Buffers sized for the PAL DVD picture, 720 x 576.
  CVobSubImageFast();
  virtual ~CVobSubImageFast();
  CVobSubImageFast(const CVobSubImageFast&) = delete;
  CVobSubImageFast& operator=(const CVobSubImageFast&) = delete;

  // The VobSub header's 16-colour palette (16 x 4 bytes) and custom 4-colour palette (4 x 4
  // bytes); with the custom flag set the custom colours are used as stored. Null keeps a palette.
  void SetPalette(bool custom, const uint8_t* palette16, const uint8_t* palette4);

  // Parses the control sequences that start at dataSize; false for a packet whose sizes or
  // control offsets lie outside it or out of order (logged).
  bool GetPacketInfo(const uint8_t* packet, int packetSize, int dataSize);

  // Decodes the run-length data into the cropped index picture (values 0 to 3) and its four
  // colours. 0 with the picture (0 x 0 when nothing is drawn); -1 and no picture for a bad packet
  // or a failed allocation.
  int Decode2PalIndx(const uint8_t* packet, int packetSize, int dataSize, uint8_t** indexPicture,
                     const uint32_t** palette, int* width, int* height);

  // The cropped picture in colours; the background is transparent. 0 or -1 as above.
  int GetImage32(const uint8_t* packet, int packetSize, int dataSize, uint32_t** pixels, int* width,
                 int* height);
  // The same with the non-background colours shaded towards a text colour: the darkest takes
  // the text colour, lighter ones stay proportionally nearer to white. A null colour recolours
  // nothing.
  int GetImage32Diff(const uint8_t* packet, int packetSize, int dataSize, const uint32_t* textColour,
                     uint32_t** pixels, int* width, int* height);

  // Values of the last parsed packet.
  bool IsForced() const { return m_bForced; }
  int64_t GetDisplayEndMs() const { return m_nDisplayEndMs; }
  // Display area: x1, y1, x2 + 1, y2 + 1.
  void GetArea(int* x1, int* y1, int* x2End, int* y2End) const;
  int GetTopFieldOffset() const { return m_nTopOffset; }
  int GetBottomFieldOffset() const { return m_nBottomOffset; }
  // Of the last decoded packet: the background colour (0 to 3, -1 unknown) and the pixels of
  // each colour in the decoded rows.
  int GetBackgroundColorIndx() const { return m_nBackgroundColorIndx; }
  int GetPixelCount(int colour) const;

 protected:
  // Fills the four result colours from the palettes and the parsed indices and contrasts.
  void uBuildPalette();
  // The picture's four colours with the background transparent and any other colour without
  // alpha made opaque.
  void uPrepareColours(uint32_t* colours) const;
  // Decodes the packet without writing a picture; -1 for a bad packet.
  int uDecode(const uint8_t* packet, int packetSize, int dataSize);
  // Writes the decoded picture in colours; -1 when the buffer cannot grow.
  int uToColours(const uint32_t* colours, uint32_t** pixels);

  int m_nOutW = 0;
  int m_nOutH = 0;
  std::vector<uint32_t> m_Rgba;  // (width + 2) x (height + 2)

 private:
  void uClearPacket();

  // Source palette.
  bool m_bCustom = false;
  uint8_t m_Palette16[16 * 4] = {};
  uint8_t m_Palette4[4 * 4] = {};
  // Result palette.
  uint32_t m_Colours[4] = {};
  // Parsed packet.
  bool m_bForced = false;
  int64_t m_nDisplayEndMs = 0;
  int m_nX1 = 0, m_nY1 = 0, m_nX2End = 0, m_nY2End = 0;
  int m_nTopOffset = 0;
  int m_nBottomOffset = 0;
  int m_nColourIndices = 0;
  int m_nContrasts = 0;
  bool m_bHasArea = false;
  bool m_bHasOffsets = false;
  // Working buffers; they only grow.
  CVobSubRle m_Rle;                // index picture and row spans
  bool m_bHasBox = false;          // the last decode found a picture to crop
  std::vector<uint8_t> m_Crop;     // (width + 2) x (height + 2)
  int m_PixelCount[4] = {};
  int m_nBackgroundColorIndx = -1;
};

}  // namespace NmMtrlCommon
