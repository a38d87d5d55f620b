// Width meter of VobSub packets: remembers the three largest picture widths and answers a
// reference width that passes over one or two outliers.
#pragma once

#include <cstdint>

namespace NmMtrlCommon {

class CVobSubImgGetW {
 public:
  CVobSubImgGetW() {}
  virtual ~CVobSubImgGetW() {}

  int aSetPalette(bool VsIC, const uint8_t* palette64, const uint8_t* colours16);
  // Measures one packet; a packet that cannot be measured is ignored.
  int aAddPacket(const uint8_t* packet, int packetLen, int dataLen);
  // Records one width directly.
  void aAddWidth(int width);
  // 0 while no packet was added.
  int aGetWidth() const;

 private:
  int m_W[3] = {0, 0, 0};
};

}  // namespace NmMtrlCommon
