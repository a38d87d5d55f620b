#include "cwdata/vobsub/CVobSubImageFast.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/DbgGlobal.h"

namespace NmMtrlCommon {

namespace {

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void LogError(const char* func, const char* fmt, int a = 0, int b = 0) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, fmt, a, b);
}

// Reads the run-length codes of one field nibble by nibble, never past its end.
class CFieldReader {
 public:
  CFieldReader(const uint8_t* packet, int begin, int end)
      : m_packet(packet), m_pos(2 * static_cast<int64_t>(begin)), m_end(2 * static_cast<int64_t>(end)) {}

  // One code of 1 to 4 nibbles; false when the field ends inside it.
  bool ReadCode(int* code) {
    int v = 0;
    if (!Nibble(&v)) return false;
    if (v >= 0x4) return Done(v, code);
    int n = 0;
    if (!Nibble(&n)) return false;
    v = (v << 4) | n;
    if (v >= 0x10) return Done(v, code);
    if (!Nibble(&n)) return false;
    v = (v << 4) | n;
    if (v >= 0x40) return Done(v, code);
    if (!Nibble(&n)) return false;
    return Done((v << 4) | n, code);
  }

  void AlignByte() { m_pos = (m_pos + 1) & ~static_cast<int64_t>(1); }

 private:
  static bool Done(int v, int* code) {
    *code = v;
    return true;
  }
  bool Nibble(int* out) {
    if (m_pos >= m_end) return false;
    const uint8_t byte = m_packet[m_pos >> 1];
    *out = (m_pos & 1) ? (byte & 0x0f) : (byte >> 4);
    ++m_pos;
    return true;
  }

  const uint8_t* m_packet;
  int64_t m_pos;
  int64_t m_end;
};

// The colour with the largest count; ties go to the lower colour.
int MostUsed(const int* counts) {
  int best = 0;
  for (int c = 1; c < 4; ++c)
    if (counts[c] > counts[best]) best = c;
  return best;
}

}  // namespace

template <class T>
bool CVobSubImageFast::uGrow(std::vector<T>& buffer, size_t size) {
  if (buffer.size() >= size) return true;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

template bool CVobSubImageFast::uGrow<uint32_t>(std::vector<uint32_t>&, size_t);
template bool CVobSubImageFast::uGrow<uint8_t>(std::vector<uint8_t>&, size_t);

CVobSubImageFast::CVobSubImageFast() {
  const int w = 720, h = 576;
  uGrow(m_Index, static_cast<size_t>(w) * h);
  uGrow(m_Crop, static_cast<size_t>(w + 2) * (h + 2));
  uGrow(m_Rows, static_cast<size_t>(h + 2));
  uGrow(m_Rgba, static_cast<size_t>(w + 2) * (h + 2));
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
  int pos = dataSize;
  for (;;) {
    const int delayMs = static_cast<int>(static_cast<int64_t>(Be16(packet + pos)) * 1024 / 90);
    const int next = Be16(packet + pos + 2);
    if (next > packetSize || next < dataSize) {
      LogError(kFunc, "nextctrlblk > packetsize || nextctrlblk < datasize\n");
      return false;
    }
    if (next != pos && (next < pos || next > packetSize - 4)) {
      LogError(kFunc, "Control sequence at %d points back or past the packet (%d)!\n", pos, next);
      return false;
    }
    int p = pos + 4;
    bool end = false;
    while (!end && p < packetSize) {
      const int cmd = packet[p++];
      static const int kParamLen[7] = {0, 0, 0, 2, 2, 6, 4};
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
    if (next == pos) break;
    pos = next;
  }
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
    const int index = (m_nColourIndices >> (4 * k)) & 0x0f;
    const uint32_t alpha = static_cast<uint32_t>((m_nContrasts >> (4 * k)) & 0x0f) * 0x11;
    m_Colours[k] = (Le32(m_Palette16 + 4 * index) & 0x00ffffffu) | (alpha << 24);
  }
}

int CVobSubImageFast::Decode2PalIndx(const uint8_t* packet, int packetSize, int dataSize,
                                     uint8_t** indexPicture, const uint32_t** palette, int* width,
                                     int* height) {
  static const char* kFunc = "NmMtrlCommon::CVobSubImageFast::Decode2PalIndx";
  m_nOutW = m_nOutH = 0;
  m_nBackgroundColorIndx = -1;
  std::memset(m_PixelCount, 0, sizeof m_PixelCount);
  if (width) *width = 0;
  if (height) *height = 0;
  if (indexPicture) *indexPicture = nullptr;
  if (palette) *palette = m_Colours;
  if (!GetPacketInfo(packet, packetSize, dataSize)) return -1;
  if (!m_bHasArea || !m_bHasOffsets) {
    LogError(kFunc, "Packet without display area or field offsets!\n");
    return -1;
  }
  const int w = std::abs(m_nX2End - m_nX1);
  const int h = std::abs(m_nY2End - m_nY1);
  if (static_cast<int64_t>(w) * h > kMaxPictureArea) {
    LogError(kFunc, "Picture of %d x %d is too large!\n", w, h);
    return -1;
  }
  if (w == 0 || h == 0) {
    if (indexPicture) *indexPicture = m_Crop.data();
    return 0;
  }
  if (!uGrow(m_Index, static_cast<size_t>(w) * h) ||
      !uGrow(m_Crop, static_cast<size_t>(w + 2) * (h + 2)) || !uGrow(m_Rows, static_cast<size_t>(h + 2))) {
    LogError(kFunc, "Cannot allocate the picture buffers!\n");
    return -1;
  }

  // The two interlaced fields, row by row, starting with the top field.
  CFieldReader fields[2] = {CFieldReader(packet, m_nTopOffset, m_nBottomOffset),
                            CFieldReader(packet, m_nBottomOffset, dataSize)};
  int filledRows[4] = {};
  int firstDrawn = -1, lastDrawn = -1;
  for (int y = 0; y < h; ++y) {
    CFieldReader& field = fields[y & 1];
    uint8_t* row = &m_Index[static_cast<size_t>(y) * w];
    SRowInfo& info = m_Rows[static_cast<size_t>(y)];
    info.row = y;
    info.kind = 1;
    info.colour = 0;
    int x = 0;
    while (x < w) {
      int code = 0;
      if (!field.ReadCode(&code)) {
        LogError(kFunc, "Run-length data of row %d ends before the row (field %d)!\n", y, y & 1);
        return -1;
      }
      int run = code >> 2;
      const int colour = code & 3;
      if (run == 0 || run > w - x) run = w - x;
      if (x == 0 && run == w) {
        info.kind = 0;
        info.colour = colour;
        ++filledRows[colour];
        x = w;
        break;
      }
      std::memset(row + x, colour, static_cast<size_t>(run));
      m_PixelCount[colour] += run;
      x += run;
    }
    field.AlignByte();
    if (info.kind == 1) {
      if (firstDrawn < 0) firstDrawn = y;
      lastDrawn = y;
    }
  }
  if (indexPicture) *indexPicture = m_Crop.data();
  if (firstDrawn < 0) return 0;

  const int mostDrawn = MostUsed(m_PixelCount);
  const bool anyFilled = filledRows[0] + filledRows[1] + filledRows[2] + filledRows[3] > 0;
  m_nBackgroundColorIndx = anyFilled ? MostUsed(filledRows) : mostDrawn;
  if (anyFilled && m_nBackgroundColorIndx != mostDrawn)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "m_BackgroundColorIndx must == contBackPalIndx!\n");
  const uint8_t bg = static_cast<uint8_t>(m_nBackgroundColorIndx);

  // Rows from the one before the first drawn row up to the last drawn one, never the last row.
  const int first = firstDrawn > 0 ? firstDrawn - 1 : 0;
  const int last = lastDrawn < h - 1 ? lastDrawn : h - 2;
  if (last < first) return 0;
  int left = w, right = -1;
  for (int y = first; y <= last; ++y) {
    uint8_t* row = &m_Index[static_cast<size_t>(y) * w];
    const SRowInfo& info = m_Rows[static_cast<size_t>(y)];
    if (info.kind == 0) std::memset(row, info.colour, static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
      if (row[x] == bg) continue;
      if (x < left) left = x;
      if (x > right) right = x;
    }
  }
  if (right < 0) return 0;

  const int outW = right - left + 2;
  const int outH = last - first + 1 + 2;
  std::memset(m_Crop.data(), bg, static_cast<size_t>(outW) * outH);
  for (int y = first; y <= last; ++y)
    std::memcpy(&m_Crop[static_cast<size_t>(y - first + 1) * outW + 1],
                &m_Index[static_cast<size_t>(y) * w + left], static_cast<size_t>(right - left));
  m_nOutW = outW;
  m_nOutH = outH;
  if (width) *width = outW;
  if (height) *height = outH;
  return 0;
}

void CVobSubImageFast::uPrepareColours(uint32_t* colours) const {
  for (int k = 0; k < 4; ++k) {
    colours[k] = m_Colours[k];
    if (k == m_nBackgroundColorIndx)
      colours[k] = 0;
    else if ((colours[k] >> 24) == 0)
      colours[k] |= 0xff000000u;
  }
}

int CVobSubImageFast::uToColours(const uint32_t* colours, uint32_t** pixels) {
  const size_t count = static_cast<size_t>(m_nOutW) * m_nOutH;
  if (!uGrow(m_Rgba, count)) {
    LogError("NmMtrlCommon::CVobSubImageFast::uToColours", "Cannot allocate the picture buffer!\n");
    m_nOutW = m_nOutH = 0;
    return -1;
  }
  for (size_t i = 0; i < count; ++i) m_Rgba[i] = colours[m_Crop[i] & 3];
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
  if (Decode2PalIndx(packet, packetSize, dataSize, nullptr, nullptr, nullptr, nullptr) != 0) return -1;
  uint32_t colours[4];
  uPrepareColours(colours);
  if (textColour) {
    int darkness[4] = {};
    int darkest = 0;
    for (int k = 0; k < 4; ++k) {
      if (k == m_nBackgroundColorIndx || m_PixelCount[k] == 0) continue;
      const uint32_t c = colours[k];
      darkness[k] = 765 - static_cast<int>((c & 0xff) + ((c >> 8) & 0xff) + ((c >> 16) & 0xff));
      if (darkness[k] > darkest) darkest = darkness[k];
    }
    if (darkest > 0) {
      for (int k = 0; k < 4; ++k) {
        if (k == m_nBackgroundColorIndx || m_PixelCount[k] == 0) continue;
        uint32_t c = colours[k] & 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const int t = static_cast<int>((*textColour >> shift) & 0xff);
          const int v = 255 - (255 - t) * darkness[k] / darkest;
          c |= static_cast<uint32_t>(v) << shift;
        }
        colours[k] = c;
      }
    }
  }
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
