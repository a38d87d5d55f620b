// Builds sub-picture packets for the decoder tests from a picture of colour numbers.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace SpuTest {

struct SPicture {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;  // w x h colour numbers 0 to 3
  SPicture(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  void Set(int x, int y, uint8_t c) { px[static_cast<size_t>(y) * w + x] = c; }
  uint8_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

struct SOptions {
  int x1 = 100, y1 = 400;         // display area origin
  int colourIndices = 0x0123;     // palette index of colours 3, 2, 1, 0 (high to low nibble)
  int contrasts = 0xfff0;         // alpha nibble of colours 3, 2, 1, 0
  int stopDelay = 900;            // 90 kHz / 1024 units: 10240 ms
  bool endRuns = true;            // end each row with a run to the end of the row
  int dropTopBytes = 0;           // bytes cut from the end of the top field's data
  int nextOfFirst = -1;           // overrides the first sequence's next offset
  int nextOfSecond = -1;          // overrides the second sequence's next offset
  int topOffset = -1, bottomOffset = -1;  // override the field offsets
  bool withOffsets = true;
  int areaX2 = -1, areaY2 = -1;   // override the area's far corner
};

class CNibbleWriter {
 public:
  void Put(int nibble) {
    if (m_half) {
      m_bytes.back() |= static_cast<uint8_t>(nibble & 0xf);
    } else {
      m_bytes.push_back(static_cast<uint8_t>((nibble & 0xf) << 4));
    }
    m_half = !m_half;
  }
  void Code(int run, int colour) {
    const int v = (run << 2) | colour;
    int nibbles = 4;
    if (run >= 1 && run <= 3) nibbles = 1;
    else if (run >= 4 && run <= 15) nibbles = 2;
    else if (run >= 16 && run <= 63) nibbles = 3;
    for (int k = nibbles - 1; k >= 0; --k) Put(v >> (4 * k));
  }
  void Align() { m_half = false; }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
  bool m_half = false;
};

inline void EncodeRow(CNibbleWriter& out, const SPicture& pic, int y, bool endRuns) {
  int x = 0;
  while (x < pic.w) {
    const uint8_t c = pic.At(x, y);
    int run = 1;
    while (x + run < pic.w && pic.At(x + run, y) == c && run < 255) ++run;
    if (x + run == pic.w && endRuns)
      out.Code(0, c);
    else
      out.Code(run, c);
    x += run;
  }
  out.Align();
}

inline void Put16(std::vector<uint8_t>& v, size_t at, int value) {
  v[at] = static_cast<uint8_t>(value >> 8);
  v[at + 1] = static_cast<uint8_t>(value);
}

struct SPacket {
  std::vector<uint8_t> bytes;
  int dataSize = 0;
  int size() const { return static_cast<int>(bytes.size()); }
  // A heap copy of exactly the packet's bytes, so that any read past them is caught.
  std::unique_ptr<uint8_t[]> Exact() const {
    std::unique_ptr<uint8_t[]> p(new uint8_t[bytes.size()]);
    std::memcpy(p.get(), bytes.data(), bytes.size());
    return p;
  }
};

inline SPacket BuildPacket(const SPicture& pic, const SOptions& o = SOptions()) {
  CNibbleWriter top, bottom;
  for (int y = 0; y < pic.h; ++y) EncodeRow((y & 1) ? bottom : top, pic, y, o.endRuns);
  std::vector<uint8_t> topBytes = top.Bytes();
  topBytes.resize(topBytes.size() - std::min<size_t>(topBytes.size(), static_cast<size_t>(o.dropTopBytes)));

  std::vector<uint8_t> p(4, 0);
  const int topOff = 4;
  p.insert(p.end(), topBytes.begin(), topBytes.end());
  const int bottomOff = static_cast<int>(p.size());
  p.insert(p.end(), bottom.Bytes().begin(), bottom.Bytes().end());
  const int dataSize = static_cast<int>(p.size());

  // First sequence: start, colours, contrasts, area, field offsets.
  const size_t seq1 = p.size();
  p.resize(p.size() + 4);
  p.push_back(0x01);
  p.push_back(0x03);
  p.push_back(static_cast<uint8_t>(o.colourIndices >> 8));
  p.push_back(static_cast<uint8_t>(o.colourIndices));
  p.push_back(0x04);
  p.push_back(static_cast<uint8_t>(o.contrasts >> 8));
  p.push_back(static_cast<uint8_t>(o.contrasts));
  const int x2 = o.areaX2 >= 0 ? o.areaX2 : o.x1 + pic.w - 1;
  const int y2 = o.areaY2 >= 0 ? o.areaY2 : o.y1 + pic.h - 1;
  p.push_back(0x05);
  p.push_back(static_cast<uint8_t>(o.x1 >> 4));
  p.push_back(static_cast<uint8_t>(((o.x1 & 0xf) << 4) | (x2 >> 8)));
  p.push_back(static_cast<uint8_t>(x2));
  p.push_back(static_cast<uint8_t>(o.y1 >> 4));
  p.push_back(static_cast<uint8_t>(((o.y1 & 0xf) << 4) | (y2 >> 8)));
  p.push_back(static_cast<uint8_t>(y2));
  if (o.withOffsets) {
    p.push_back(0x06);
    const int t = o.topOffset >= 0 ? o.topOffset : topOff;
    const int b = o.bottomOffset >= 0 ? o.bottomOffset : bottomOff;
    p.push_back(static_cast<uint8_t>(t >> 8));
    p.push_back(static_cast<uint8_t>(t));
    p.push_back(static_cast<uint8_t>(b >> 8));
    p.push_back(static_cast<uint8_t>(b));
  }
  p.push_back(0xff);
  // Second sequence: stop, pointing at itself.
  const size_t seq2 = p.size();
  p.resize(p.size() + 4);
  p.push_back(0x02);
  p.push_back(0xff);
  Put16(p, seq1, 0);
  Put16(p, seq1 + 2, o.nextOfFirst >= 0 ? o.nextOfFirst : static_cast<int>(seq2));
  Put16(p, seq2, o.stopDelay);
  Put16(p, seq2 + 2, o.nextOfSecond >= 0 ? o.nextOfSecond : static_cast<int>(seq2));
  Put16(p, 0, static_cast<int>(p.size()));
  Put16(p, 2, dataSize);
  SPacket out;
  out.bytes = p;
  out.dataSize = dataSize;
  return out;
}

}  // namespace SpuTest
