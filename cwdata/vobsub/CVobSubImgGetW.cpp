/*
 * Decodes a packet to learn its picture width and ranks that width among the three largest so far,
 * from which a reference width is answered.
 */
#include "cwdata/vobsub/CVobSubImgGetW.h"

namespace NmMtrlCommon {

void CVobSubImgGetW::SetPalette(bool custom, const uint8_t* palette16, const uint8_t* palette4) {
  m_Decoder.SetPalette(custom, palette16, palette4);
}

int CVobSubImgGetW::aAddPacket(const uint8_t* packet, int packetSize, int dataSize) {
  int width = 0, height = 0;
  if (m_Decoder.Decode2PalIndx(packet, packetSize, dataSize, nullptr, nullptr, &width, &height) != 0)
    return -1;
  aAddWidth(width);
  return 0;
}

void CVobSubImgGetW::aAddWidth(int width) {
  for (int rank = 0; rank < 3; ++rank) {
    if (width > m_W[rank]) {
      for (int k = 2; k > rank; --k) m_W[k] = m_W[k - 1];
      m_W[rank] = width;
      return;
    }
  }
}

int CVobSubImgGetW::aGetWidth() const {
  // With 700, 300 and 290 the limit is 340: 700 misses it, 300 meets it and is answered.
  if (m_W[2] == 0 || m_W[0] < m_W[2] + 50) return m_W[0];
  if (m_W[1] < m_W[2] + 50) return m_W[1];
  return m_W[2];
}

}  // namespace NmMtrlCommon
