/*
 * Turns a subtitle packet into a cropped picture, either of colour indices or of 32-bit colours.
 * GetPacketInfo walks the control sequences and builds the four colours; uDecode calls it, checks
 * the area and lets m_Rle decode the two fields and find the box to crop. Decode2PalIndx and
 * GetImage32Diff then have m_Rle write that box through a table of four entries. SetPalette has to
 * come before the decode, because the colours are worked out while the packet is parsed.
 */
#include "cwdata/vobsub/CVobSubImageFast.h"

#include <cstdlib>
#include <cstring>

#include "base/DbgGlobal.h"

namespace NmMtrlCommon {

namespace {

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Byte 0 lands in the low bits and byte 3, the alpha, in the top ones. The casts matter: a byte of
// 0x80 or more shifted by 24 as an int would reach the sign bit.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void LogError(const char* func, const char* fmt, int a = 0, int b = 0) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, fmt, a, b);
}

// The colour with the largest count; ties go to the lower colour.
int MostUsed(const int* counts) {
  int best = 0;
  for (int c = 1; c < 4; ++c)
    if (counts[c] > counts[best]) best = c;
  return best;
}

}  // namespace

// The results are not checked here because a decode that writes a picture asks for its room again
// and reports a failure then.
CVobSubImageFast::CVobSubImageFast() {
  const int w = 720, h = 576;
  m_Rle.Reserve(w, h);
  GrowBuffer(m_Crop, static_cast<size_t>(w + 2) * (h + 2));
  GrowBuffer(m_Rgba, static_cast<size_t>(w + 2) * (h + 2));
}

CVobSubImageFast::~CVobSubImageFast() = default;

void CVobSubImageFast::SetPalette(bool custom, const uint8_t* palette16, const uint8_t* palette4) {
  m_bCustom = custom;
  if (palette16) std::memcpy(m_Palette16, palette16, sizeof m_Palette16);
  if (palette4) std::memcpy(m_Palette4, palette4, sizeof m_Palette4);
}

void CVobSubImageFast::GetArea(int* x1, int* y1, int* x2End, int* y2End) const {
  if (x1) *x1 = m_nX1;
  if (y1) *y1 = m_nY1;
  if (x2End) *x2End = m_nX2End;
  if (y2End) *y2End = m_nY2End;
}

int CVobSubImageFast::GetPixelCount(int colour) const {
  return (colour >= 0 && colour < 4) ? m_PixelCount[colour] : 0;
}

// Commands are optional in a packet, so without this reset one that lacks an area or offsets would
// inherit those of the packet before.
void CVobSubImageFast::uClearPacket() {
  m_bForced = false;
  m_nDisplayEndMs = 0;
  m_nX1 = m_nY1 = m_nX2End = m_nY2End = 0;
  m_nTopOffset = m_nBottomOffset = 0;
  m_nColourIndices = 0;
  m_nContrasts = 0;
  m_bHasArea = false;
  m_bHasOffsets = false;
}

bool CVobSubImageFast::GetPacketInfo(const uint8_t* packet, int packetSize, int dataSize) {
  static const char* kFunc = "NmMtrlCommon::CVobSubImageFast::GetPacketInfo";
  uClearPacket();
  // Pixel data from byte 4 up to dataSize, then at least one control sequence header.
  if (!packet || dataSize < 4 || packetSize < 8 || dataSize > packetSize - 4) {
    LogError(kFunc, "Bad packet size %d, data size %d!\n", packetSize, dataSize);
    return false;
  }
  // A 4-byte header always fits at pos: the size check above ensures it for the first sequence,
  // the check on next for later ones.
  int pos = dataSize;
  for (;;) {
    // The delay counts units of 1024 ticks of a 90 kHz clock: 100 gives 102400 / 90 = 1137 ms.
    const int delayMs = static_cast<int>(static_cast<int64_t>(Be16(packet + pos)) * 1024 / 90);
    const int next = Be16(packet + pos + 2);
    if (next > packetSize || next < dataSize) {
      LogError(kFunc, "nextctrlblk > packetsize || nextctrlblk < datasize\n");
      return false;
    }
    // A sequence that points to itself is the last. Any other link must go forward, which also
    // guarantees that the loop ends.
    if (next != pos && (next < pos || next > packetSize - 4)) {
      LogError(kFunc, "Control sequence at %d points back or past the packet (%d)!\n", pos, next);
      return false;
    }
    int p = pos + 4;
    bool end = false;
    while (!end && p < packetSize) {
      const int cmd = packet[p++];
      static const int kParamLen[7] = {0, 0, 0, 2, 2, 6, 4};
      // The length of an unknown command is not known, so the rest of this sequence is skipped;
      // values already read stay, and the walk goes on with the next sequence.
      if (cmd > 6) break;
      if (p + kParamLen[cmd] > packetSize) break;
      const uint8_t* a = packet + p;
      switch (cmd) {
        case 0x00:
          m_bForced = true;
          break;
        case 0x01:
          m_bForced = false;
          break;
        case 0x02:
          m_nDisplayEndMs = delayMs;
          break;
        case 0x03:
          m_nColourIndices = Be16(a);
          break;
        case 0x04:
          m_nContrasts = Be16(a);
          break;
        case 0x05: {
          // Coordinates are 12 bits wide, two in three bytes: 00 A0 13 gives x1 = 0x00A = 10 and
          // x2 = 0x013 = 19, so m_nX2End becomes 20.
          const int x1 = (a[0] << 4) | (a[1] >> 4);
          const int x2 = ((a[1] & 0x0f) << 8) | a[2];
          const int y1 = (a[3] << 4) | (a[4] >> 4);
          const int y2 = ((a[4] & 0x0f) << 8) | a[5];
          m_nX1 = x1;
          m_nY1 = y1;
          m_nX2End = x2 + 1;
          m_nY2End = y2 + 1;
          m_bHasArea = true;
          break;
        }
        case 0x06:
          m_nTopOffset = Be16(a);
          m_nBottomOffset = Be16(a + 2);
          m_bHasOffsets = true;
          break;
        default:
          end = true;
          break;
      }
      p += kParamLen[cmd];
    }
    // Tested after the commands have run, so that those of the last sequence count too.
    if (next == pos) break;
    pos = next;
  }
  // A packet without offsets passes here, since its other values can still be asked for; uDecode
  // is what turns it down.
  if (m_bHasOffsets &&
      (m_nTopOffset < 4 || m_nBottomOffset < m_nTopOffset || m_nBottomOffset > dataSize)) {
    LogError(kFunc, "Field offsets %d, %d lie outside the pixel data!\n", m_nTopOffset, m_nBottomOffset);
    return false;
  }
  uBuildPalette();
  return true;
}

void CVobSubImageFast::uBuildPalette() {
  for (int k = 0; k < 4; ++k) {
    if (m_bCustom) {
      m_Colours[k] = Le32(m_Palette4 + 4 * k);
      continue;
    }
    // Four bits for each colour, the lowest four for colour 0: indices 0x3210 give colour 2
    // palette entry 2. Multiplying by 0x11 spreads a contrast of 0 to 15 over 0 to 255, so 8
    // becomes 0x88.
    const int index = (m_nColourIndices >> (4 * k)) & 0x0f;
    const uint32_t alpha = static_cast<uint32_t>((m_nContrasts >> (4 * k)) & 0x0f) * 0x11;
    m_Colours[k] = (Le32(m_Palette16 + 4 * index) & 0x00ffffffu) | (alpha << 24);
  }
}

// The results are reset before anything can fail, so a bad packet leaves a 0 x 0 picture and
// background -1. A return of 0 with m_bHasBox false means a good packet that draws nothing.
int CVobSubImageFast::uDecode(const uint8_t* packet, int packetSize, int dataSize) {
  static const char* kFunc = "NmMtrlCommon::CVobSubImageFast::Decode2PalIndx";
  m_nOutW = m_nOutH = 0;
  m_nBackgroundColorIndx = -1;
  std::memset(m_PixelCount, 0, sizeof m_PixelCount);
  m_bHasBox = false;
  if (!GetPacketInfo(packet, packetSize, dataSize)) return -1;
  if (!m_bHasArea || !m_bHasOffsets) {
    LogError(kFunc, "Packet without display area or field offsets!\n");
    return -1;
  }
  const int w = std::abs(m_nX2End - m_nX1);
  const int h = std::abs(m_nY2End - m_nY1);
  // Checked before any room is reserved: 12-bit coordinates can span up to 4096 x 4096.
  if (static_cast<int64_t>(w) * h > kMaxPictureArea) {
    LogError(kFunc, "Picture of %d x %d is too large!\n", w, h);
    return -1;
  }
  if (w == 0 || h == 0) return 0;
  if (!m_Rle.Reserve(w, h)) {
    LogError(kFunc, "Cannot allocate the picture buffers!\n");
    return -1;
  }
  // a field that ends early spoils the packet; the last row never enters the box
  const CVobSubRle::SRules rules = {false, false};
  if (m_Rle.Decode(packet, m_nTopOffset, m_nBottomOffset, dataSize, w, h, rules) != 0) {
    // Decode fails for two reasons, and a row number of 0 or more tells a short row from a failed
    // allocation. Odd rows belong to field 1.
    const int row = m_Rle.ShortRow();
    if (row >= 0)
      LogError(kFunc, "Run-length data of row %d ends before the row (field %d)!\n", row, row & 1);
    else
      LogError(kFunc, "Cannot allocate the picture buffers!\n");
    return -1;
  }
  for (int c = 0; c < 4; ++c) m_PixelCount[c] = m_Rle.Drawn(c);
  m_nBackgroundColorIndx = m_Rle.Background();
  if (m_nBackgroundColorIndx < 0) return 0;
  // A mismatch is only logged; the background found by m_Rle stays in use.
  if (m_nBackgroundColorIndx != MostUsed(m_PixelCount))
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "m_BackgroundColorIndx must == contBackPalIndx!\n");
  if (!m_Rle.HasBox()) return 0;
  m_bHasBox = true;
  m_nOutW = m_Rle.OutWidth();
  m_nOutH = m_Rle.OutHeight();
  return 0;
}

int CVobSubImageFast::Decode2PalIndx(const uint8_t* packet, int packetSize, int dataSize,
                                     uint8_t** indexPicture, const uint32_t** palette, int* width,
                                     int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (indexPicture) *indexPicture = nullptr;
  // Points at the member array, so the next packet parsed changes the colours the caller sees.
  if (palette) *palette = m_Colours;
  if (uDecode(packet, packetSize, dataSize) != 0) return -1;
  if (m_bHasBox) {
    if (!GrowBuffer(m_Crop, static_cast<size_t>(m_nOutW) * m_nOutH)) {
      LogError("NmMtrlCommon::CVobSubImageFast::Decode2PalIndx", "Cannot allocate the picture buffers!\n");
      m_nOutW = m_nOutH = 0;
      return -1;
    }
    // Maps each index to itself, so Write gives out the indices where uToColours gives colours.
    static const uint8_t kSame[4] = {0, 1, 2, 3};
    m_Rle.Write(m_Crop.data(), kSame);
  }
  // When nothing is drawn, m_Crop still holds older data, so callers must go by the 0 x 0 size and
  // not by the pointer.
  if (indexPicture) *indexPicture = m_Crop.data();
  if (width) *width = m_nOutW;
  if (height) *height = m_nOutH;
  return 0;
}

// Works on a copy, leaving m_Colours as parsed for Decode2PalIndx. A background of -1 matches no
// entry, so then no colour is cleared.
void CVobSubImageFast::uPrepareColours(uint32_t* colours) const {
  for (int k = 0; k < 4; ++k) {
    colours[k] = m_Colours[k];
    if (k == m_nBackgroundColorIndx)
      colours[k] = 0;
    else if ((colours[k] >> 24) == 0)
      colours[k] |= 0xff000000u;
  }
}

// Needs a successful uDecode with a box just before, as both the size and the rows in m_Rle come
// from it.
int CVobSubImageFast::uToColours(const uint32_t* colours, uint32_t** pixels) {
  const size_t count = static_cast<size_t>(m_nOutW) * m_nOutH;
  if (!GrowBuffer(m_Rgba, count)) {
    LogError("NmMtrlCommon::CVobSubImageFast::uToColours", "Cannot allocate the picture buffer!\n");
    m_nOutW = m_nOutH = 0;
    return -1;
  }
  m_Rle.Write(m_Rgba.data(), colours);
  if (pixels) *pixels = m_Rgba.data();
  return 0;
}

int CVobSubImageFast::GetImage32(const uint8_t* packet, int packetSize, int dataSize, uint32_t** pixels,
                                 int* width, int* height) {
  return GetImage32Diff(packet, packetSize, dataSize, nullptr, pixels, width, height);
}

int CVobSubImageFast::GetImage32Diff(const uint8_t* packet, int packetSize, int dataSize,
                                     const uint32_t* textColour, uint32_t** pixels, int* width,
                                     int* height) {
  if (pixels) *pixels = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  if (uDecode(packet, packetSize, dataSize) != 0) return -1;
  uint32_t colours[4];
  uPrepareColours(colours);
  if (textColour) {
    int darkness[4] = {};
    int darkest = 0;
    for (int k = 0; k < 4; ++k) {
      // Colours without pixels are left out, since an unseen dark one would set the scale and make
      // the visible ones too light.
      if (k == m_nBackgroundColorIndx || m_PixelCount[k] == 0) continue;
      const uint32_t c = colours[k];
      darkness[k] = 765 - static_cast<int>((c & 0xff) + ((c >> 8) & 0xff) + ((c >> 16) & 0xff));
      if (darkness[k] > darkest) darkest = darkness[k];
    }
    // When the visible colours are all pure white, darkest is 0: they stay white and the division
    // below is avoided.
    if (darkest > 0) {
      for (int k = 0; k < 4; ++k) {
        if (k == m_nBackgroundColorIndx || m_PixelCount[k] == 0) continue;
        uint32_t c = colours[k] & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const int t = static_cast<int>((*textColour >> shift) & 0xff);
          // With a text channel of 55 and darkness 600 and 300, the darkest colour gets 255 - 200
          // = 55 and the other 255 - 200 * 300 / 600 = 155.
          const int v = 255 - (255 - t) * darkness[k] / darkest;
          c |= static_cast<uint32_t>(v) << shift;
        }
        colours[k] = c;
      }
    }
  }
  // Nothing drawn counts as success, with a size of 0 x 0.
  if (m_nOutW == 0 || m_nOutH == 0) {
    if (pixels) *pixels = m_Rgba.data();
    return 0;
  }
  if (uToColours(colours, pixels) != 0) return -1;
  if (width) *width = m_nOutW;
  if (height) *height = m_nOutH;
  return 0;
}

}  // namespace NmMtrlCommon
