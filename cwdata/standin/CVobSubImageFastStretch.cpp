/*
 * Decodes DVD subpicture packets, as VobSub files hold them, into scaled images. Parse walks the
 * control blocks behind the pixel data for colours, area and field offsets; uDecode then expands
 * the two interlaced run-length fields into m_Index, one colour number from 0 to 3 per pixel.
 * aGetImage32 and aGetImage8 both start with that decode and scale the result by nearest
 * neighbour, the first through the colour tables, the second as bare numbers. The returned pixels
 * belong to the object and are overwritten by the next call of the same method.
 */
#include "cwdata/standin/CVobSubImageFastStretch.h"

#include <algorithm>
#include <cstring>

namespace NmMtrlCommon {

namespace {

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Reads the run-length codes of one field nibble by nibble.
class CNibbleReader {
 public:
  // Positions count nibbles, so the byte offsets are doubled; the high nibble of a byte comes
  // first.
  CNibbleReader(const uint8_t* data, int begin, int end) : m_data(data), m_pos(begin * 2), m_end(end * 2) {}
  bool AtEnd() const { return m_pos >= m_end; }
  int Next() {
    // Reading past the end yields 0, so a code cut off by the end of the data still completes.
    if (m_pos >= m_end) return 0;
    const uint8_t byte = m_data[m_pos / 2];
    const int v = (m_pos % 2) ? (byte & 0x0f) : (byte >> 4);
    ++m_pos;
    return v;
  }
  // Rounds up to an even nibble: 5 becomes 6, and 6 stays 6.
  void AlignByte() { m_pos = (m_pos + 1) & ~1; }

 private:
  const uint8_t* m_data;
  int m_pos;
  int m_end;
};

// A code is one to four nibbles long, and its leading zeros tell the length. The low two bits are
// the colour, the rest is the run: nibble 7 is one pixel of colour 3, nibbles 1 and 2 form 0x12,
// four pixels of colour 2. Nibbles 0, 0, 0, 2 give run 0, which uDecode takes as the rest of the
// row.
int ReadCode(CNibbleReader& r) {
  int v = r.Next();
  if (v >= 0x4) return v;
  v = (v << 4) | r.Next();
  if (v >= 0x10) return v;
  v = (v << 4) | r.Next();
  if (v >= 0x40) return v;
  return (v << 4) | r.Next();
}

}  // namespace

// dataLen is the offset where the pixel data ends and the first control block begins. Values from
// later blocks overwrite earlier ones, and the packet counts only if both an area and the field
// offsets were found.
bool SVobSubPacketInfo::Parse(const uint8_t* packet, int packetLen, int dataLen) {
  if (!packet || packetLen < 4 || dataLen < 4 || dataLen + 4 > packetLen) return false;
  int pos = dataLen;
  for (int guard = 0; guard < 64 && pos + 4 <= packetLen; ++guard) {
    // A block starts with a two-byte delay, skipped here, and the offset of the next block; its
    // commands follow from byte 4.
    const int next = Be16(packet + pos + 2);
    int p = pos + 4;
    bool end = false;
    while (!end && p < packetLen) {
      const int cmd = packet[p++];
      switch (cmd) {
        case 0x00:
        case 0x01:
        case 0x02:
          break;
        case 0x03:
        case 0x04: {
          if (p + 2 > packetLen) {
            end = true;
            break;
          }
          const int v = Be16(packet + p);
          for (int k = 0; k < 4; ++k) {
            // The lowest nibble belongs to colour 0: 0x3210 gives the indices 0, 1, 2, 3. For
            // alpha, times 17 stretches 0 to 15 onto 0 to 255.
            const int nib = (v >> (4 * k)) & 0x0f;
            if (cmd == 0x03)
              colourIndex[k] = nib;
            else
              alpha[k] = nib * 17;
          }
          p += 2;
          break;
        }
        case 0x05:
          if (p + 6 > packetLen) {
            end = true;
            break;
          }
          // Four 12-bit coordinates are packed into six bytes: 00 02 CF gives x1 = 0 and x2 =
          // 0x2CF = 719.
          x1 = (packet[p] << 4) | (packet[p + 1] >> 4);
          x2 = ((packet[p + 1] & 0x0f) << 8) | packet[p + 2];
          y1 = (packet[p + 3] << 4) | (packet[p + 4] >> 4);
          y2 = ((packet[p + 4] & 0x0f) << 8) | packet[p + 5];
          hasArea = true;
          p += 6;
          break;
        case 0x06:
          if (p + 4 > packetLen) {
            end = true;
            break;
          }
          topOffset = Be16(packet + p);
          bottomOffset = Be16(packet + p + 2);
          hasOffsets = true;
          p += 4;
          break;
        default:
          // The end command 0xFF arrives here too, as does an unknown command, whose length could
          // not be skipped.
          end = true;
          break;
      }
    }
    // The last block points to itself, so an offset that does not move forward ends the chain.
    if (next <= pos || next > packetLen) break;
    pos = next;
  }
  return hasArea && hasOffsets && x2 >= x1 && y2 >= y1 && topOffset >= 4 && bottomOffset >= 4 &&
         topOffset <= dataLen && bottomOffset <= dataLen;
}

// A null table keeps the one set before.
int CVobSubImageFastStretch::aSetPalette(bool VsIC, const uint8_t* palette64,
                                         const uint8_t* colours16) {
  m_VsIC = VsIC;
  if (palette64) std::memcpy(m_Palette, palette64, sizeof(m_Palette));
  if (colours16) std::memcpy(m_Colours, colours16, sizeof(m_Colours));
  return 0;
}

bool CVobSubImageFastStretch::uDecode(const uint8_t* packet, int packetLen, int dataLen,
                                      SVobSubPacketInfo* info) {
  if (!info->Parse(packet, packetLen, dataLen)) return false;
  const int w = info->Width();
  const int h = info->Height();
  if (w > 4096 || h > 4096) return false;
  // Starts at colour 0, which remains wherever a field runs out before its row is full.
  m_Index.assign(static_cast<size_t>(w) * h, 0);
  const int top = info->topOffset;
  const int bottom = info->bottomOffset;
  // The top field ends where the bottom one starts if it lies first; otherwise it may read up to
  // dataLen.
  CNibbleReader fields[2] = {CNibbleReader(packet, top, top < bottom ? bottom : dataLen),
                             CNibbleReader(packet, bottom, dataLen)};
  for (int y = 0; y < h; ++y) {
    // Even rows come from the top field, odd rows from the bottom one.
    CNibbleReader& r = fields[y & 1];
    uint8_t* row = &m_Index[static_cast<size_t>(y) * w];
    int x = 0;
    while (x < w && !r.AtEnd()) {
      const int code = ReadCode(r);
      int run = code >> 2;
      const uint8_t colour = static_cast<uint8_t>(code & 3);
      // Run 0 means to the end of the row; a longer run is cut there so it cannot spill into the
      // next.
      if (run == 0 || x + run > w) run = w - x;
      std::memset(row + x, colour, run);
      x += run;
    }
    // Each row begins on a byte boundary, so a spare nibble is dropped.
    r.AlignByte();
  }
  return true;
}

void CVobSubImageFastStretch::uScaledSize(int srcW, int srcH, int targetWidth, int refWidth,
                                          int* w, int* h) const {
  // Taking the larger width as reference keeps the result within targetWidth. A 360 by 40 picture
  // with reference 720 and target 1440 becomes 720 by 80.
  const int ref = std::max(refWidth, srcW);
  *w = std::max(1, static_cast<int>((static_cast<long long>(srcW) * targetWidth) / ref));
  *h = std::max(1, static_cast<int>((static_cast<long long>(srcH) * targetWidth) / ref));
}

int CVobSubImageFastStretch::aGetImage32(const uint8_t* packet, int packetLen, int dataLen,
                                         int targetWidth, int refWidth, uint32_t** pixels,
                                         int* width, int* height) {
  // On failure the caller sees a size of 1 by 1, and pixels is left as it was.
  if (width) *width = 1;
  if (height) *height = 1;
  SVobSubPacketInfo info;
  if (!uDecode(packet, packetLen, dataLen, &info)) return -1;
  uint32_t colour[4];
  for (int k = 0; k < 4; ++k) {
    // With m_VsIC set the four colours come straight from m_Colours; otherwise the packet's
    // indices select entries of m_Palette. Alpha comes from the packet in both cases.
    const uint8_t* c = m_VsIC ? m_Colours + 4 * k : m_Palette + 4 * (info.colourIndex[k] & 15);
    const uint32_t rgb = static_cast<uint32_t>(c[0]) | (static_cast<uint32_t>(c[1]) << 8) |
                         (static_cast<uint32_t>(c[2]) << 16);
    colour[k] = rgb | (static_cast<uint32_t>(info.alpha[k]) << 24);
  }
  const int sw = info.Width();
  const int sh = info.Height();
  int w = 0, h = 0;
  uScaledSize(sw, sh, std::max(targetWidth, 1), refWidth, &w, &h);
  m_Pixels32.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // With 40 source rows and 80 target rows, rows 0 and 1 take source row 0 and row 79 takes row
    // 39, so the index stays in range.
    const int sy = static_cast<int>(static_cast<long long>(y) * sh / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * sw / w);
      m_Pixels32[static_cast<size_t>(y) * w + x] = colour[m_Index[static_cast<size_t>(sy) * sw + sx]];
    }
  }
  if (pixels) *pixels = m_Pixels32.data();
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

// Gives the colour numbers 0 to 3 themselves; neither palette nor alpha is applied, and the
// unnamed argument is ignored.
int CVobSubImageFastStretch::aGetImage8(const uint8_t* packet, int packetLen, int dataLen, int,
                                        int targetWidth, int refWidth, uint8_t** pixels,
                                        int* width, int* height) {
  if (width) *width = 1;
  if (height) *height = 1;
  SVobSubPacketInfo info;
  if (!uDecode(packet, packetLen, dataLen, &info)) return -1;
  const int sw = info.Width();
  const int sh = info.Height();
  int w = 0, h = 0;
  uScaledSize(sw, sh, std::max(targetWidth, 1), refWidth, &w, &h);
  m_Pixels8.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * sh / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * sw / w);
      m_Pixels8[static_cast<size_t>(y) * w + x] = m_Index[static_cast<size_t>(sy) * sw + sx];
    }
  }
  if (pixels) *pixels = m_Pixels8.data();
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

}  // namespace NmMtrlCommon
