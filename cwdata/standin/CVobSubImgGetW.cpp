/*
 * Parses packets for the width of their area alone and keeps the three largest widths in m_W,
 * sorted downwards, for aGetWidth to choose from.
 */
#include "cwdata/standin/CVobSubImgGetW.h"

#include "cwdata/standin/CVobSubImageFastStretch.h"

namespace NmMtrlCommon {

int CVobSubImgGetW::aSetPalette(bool, const uint8_t*, const uint8_t*) { return 0; }

int CVobSubImgGetW::aAddPacket(const uint8_t* packet, int packetLen, int dataLen) {
  SVobSubPacketInfo info;
  if (!info.Parse(packet, packetLen, dataLen)) return -1;
  aAddWidth(info.Width());
  return 0;
}

void CVobSubImgGetW::aAddWidth(int width) {
  for (int r = 0; r < 3; ++r) {
    if (width > m_W[r]) {
      for (int k = 2; k > r; --k) m_W[k] = m_W[k - 1];
      m_W[r] = width;
      return;
    }
  }
}

int CVobSubImgGetW::aGetWidth() const {
  // Widths 720, 400 and 390 give 400: 720 is not below 390 + 50, 400 is.
  if (m_W[2] == 0 || m_W[0] < m_W[2] + 50) return m_W[0];
  if (m_W[1] < m_W[2] + 50) return m_W[1];
  return m_W[2];
}

}  // namespace NmMtrlCommon
