// Width meter of the VobSub pictures of one script: keeps the three largest picture widths and
// answers a reference width that passes over one or two outliers.
#pragma once

#include <cstdint>

#include "cwdata/vobsub/CVobSubImageFast.h"

namespace NmMtrlCommon {

class CVobSubImgGetW {
 public:
  CVobSubImgGetW() = default;
  ~CVobSubImgGetW() = default;
  CVobSubImgGetW(const CVobSubImgGetW&) = delete;
  CVobSubImgGetW& operator=(const CVobSubImgGetW&) = delete;

  void SetPalette(bool custom, const uint8_t* palette16, const uint8_t* palette4);
  // Decodes the packet and records its picture width; -1 (nothing recorded) for a bad packet.
  int aAddPacket(const uint8_t* packet, int packetSize, int dataSize);
  // Records one width: it takes the first rank it exceeds, an equal width goes below.
  void aAddWidth(int width);
  // 0 while none was added; the largest when there is no third width or the largest is less
  // than the third + 50; else the second when it is less than the third + 50; else the third.
  int aGetWidth() const;

 private:
  CVobSubImageFast m_Decoder;
  int m_W[3] = {0, 0, 0};  // descending, 0 = none
};

}  // namespace NmMtrlCommon
