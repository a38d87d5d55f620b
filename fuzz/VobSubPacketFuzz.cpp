// Feeds arbitrary VobSub packets to the picture decoders. Input: one byte of choices, two bytes
// of the data size (big-endian) that the courseware file would give, then the packet.
#include <cstdint>
#include <cstring>
#include <memory>

#include "cwdata/vobsub/CVobSubImageFastStretch.h"
#include "cwdata/vobsub/CVobSubImgGetW.h"

namespace {

// Widths below, at and above the pictures' own: the stretch code is the same at any factor,
// and a picture drawn some thousand times its size only costs time.
const int kScaleWidths[] = {1, 7, 33, 120, 360, 721, 0, -5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t pick = data[0];
  const int dataSize = (data[1] << 8) | data[2];
  const int packetSize = static_cast<int>(size - 3);
  // an exact copy, so that a read past the packet is a read past its allocation
  std::unique_ptr<uint8_t[]> packet(new uint8_t[size - 3]);
  std::memcpy(packet.get(), data + 3, size - 3);
  const uint8_t* p = packet.get();

  uint8_t palette16[16 * 4];
  uint8_t palette4[4 * 4];
  for (int i = 0; i < 64; ++i) palette16[i] = static_cast<uint8_t>(i * 37 + 11);
  for (int i = 0; i < 16; ++i) palette4[i] = static_cast<uint8_t>(255 - i * 13);

  // one decoder for all inputs, as one script keeps one: its buffers only grow
  static NmMtrlCommon::CVobSubImageFastStretch dec;
  dec.SetPalette((pick & 1) != 0, palette16, palette4);
  if (dec.GetPacketInfo(p, packetSize, dataSize)) {
    int x1, y1, x2, y2;
    dec.GetArea(&x1, &y1, &x2, &y2);
  }
  uint8_t* index = nullptr;
  const uint32_t* colours = nullptr;
  uint32_t* pixels = nullptr;
  uint8_t* pixels8 = nullptr;
  int w = 0, h = 0;
  dec.Decode2PalIndx(p, packetSize, dataSize, &index, &colours, &w, &h);
  const uint32_t text = 0xff102030u;
  switch ((pick >> 1) & 3) {
    case 0: dec.GetImage32(p, packetSize, dataSize, &pixels, &w, &h); break;
    case 1: dec.GetImage32Diff(p, packetSize, dataSize, (pick & 8) ? &text : nullptr, &pixels, &w, &h); break;
    case 2:
      dec.GetStretchImage32(p, packetSize, dataSize, kScaleWidths[(pick >> 4) & 7], (pick & 0x80) ? 720 : 0, &pixels,
                            &w, &h);
      break;
    default:
      dec.aGetImage8(p, packetSize, dataSize, 0, kScaleWidths[(pick >> 4) & 7], (pick & 0x80) ? 720 : 0, &pixels8,
                     &w, &h);
      dec.GetStretchImage32Diff(p, packetSize, dataSize, kScaleWidths[(pick >> 5) & 7], 0, &text, &pixels, &w, &h);
      break;
  }
  for (int c = 0; c < 4; ++c) dec.GetPixelCount(c);
  static NmMtrlCommon::CVobSubImgGetW meter;
  meter.SetPalette(false, palette16, nullptr);
  meter.aAddPacket(p, packetSize, dataSize);
  meter.aGetWidth();
  return 0;
}
