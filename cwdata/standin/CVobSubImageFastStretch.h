// VobSub picture decoder: decodes one subtitle packet (DVD sub-picture unit) into pixels scaled
// to a target width. The pixels belong to the decoder and stay valid until its next call.
#pragma once

#include <cstdint>
#include <vector>

namespace NmMtrlCommon {

// The parsed control data of one packet.
struct SVobSubPacketInfo {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // display area, both ends inclusive
  int topOffset = 0;
  int bottomOffset = 0;
  int colourIndex[4] = {0, 0, 0, 0};
  int alpha[4] = {0, 0, 0, 0};
  bool hasArea = false;
  bool hasOffsets = false;

  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  // False when the packet holds no usable control sequence, area or pixel offsets.
  bool Parse(const uint8_t* packet, int packetLen, int dataLen);
};

class CVobSubImageFastStretch {
 public:
  CVobSubImageFastStretch() {}
  virtual ~CVobSubImageFastStretch() {}

  int aSetPalette(bool VsIC, const uint8_t* palette64, const uint8_t* colours16);
  // 0, or -1 when the packet cannot be decoded; the outs are 1 when nothing is drawn.
  int aGetImage32(const uint8_t* packet, int packetLen, int dataLen, int targetWidth,
                  int refWidth, uint32_t** pixels, int* width, int* height);
  // The same with one byte per pixel: the packet's colour number 0 to 3.
  int aGetImage8(const uint8_t* packet, int packetLen, int dataLen, int x, int targetWidth,
                 int refWidth, uint8_t** pixels, int* width, int* height);

 private:
  // Decodes into m_Index at the packet's own size; false when it cannot.
  bool uDecode(const uint8_t* packet, int packetLen, int dataLen, SVobSubPacketInfo* info);
  void uScaledSize(int srcW, int srcH, int targetWidth, int refWidth, int* w, int* h) const;

  bool m_VsIC = false;
  uint8_t m_Palette[64] = {};
  uint8_t m_Colours[16] = {};
  std::vector<uint8_t> m_Index;
  std::vector<uint32_t> m_Pixels32;
  std::vector<uint8_t> m_Pixels8;
};

}  // namespace NmMtrlCommon
