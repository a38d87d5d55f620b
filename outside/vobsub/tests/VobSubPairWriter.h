// Writes VobSub pairs for the tests and benchmarks: sub-picture packets in 2048-byte MPEG-2
// program-stream packs with PTS, and the index file that points at them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace VobSubTest {

class CPsWriter {
 public:
  static constexpr size_t kPack = 2048;

  // Splits the packet over as many packs as it needs (a padding pack between two of them when
  // asked); answers the position of its first pack.
  uint64_t AddPacket(const std::vector<uint8_t>& packet, int subStream, int64_t pts90k, bool padBetween = false) {
    const uint64_t first = bytes.size();
    size_t at = 0;
    bool firstPiece = true;
    while (at < packet.size()) {
      if (!firstPiece && padBetween) AddPaddingPack();
      const size_t head = 14 + 9 + (firstPiece ? 5 : 0) + 1;  // pack, PES header, PTS, sub-stream
      size_t piece = std::min(packet.size() - at, kPack - head);
      size_t stuffing = 0;
      const size_t left = kPack - head - piece;
      if (left > 0 && left < 6) stuffing = left;  // too little room for a padding packet
      const size_t start = bytes.size();
      PackHeader();
      const size_t pesLen = 3 + (firstPiece ? 5 : 0) + stuffing + 1 + piece;
      Put({0x00, 0x00, 0x01, 0xBD, uint8_t(pesLen >> 8), uint8_t(pesLen), 0x81, uint8_t(firstPiece ? 0x80 : 0x00),
           uint8_t((firstPiece ? 5 : 0) + stuffing)});
      if (firstPiece) PutPts(pts90k);
      bytes.insert(bytes.end(), stuffing, 0xFF);
      bytes.push_back(uint8_t(0x20 + subStream));
      bytes.insert(bytes.end(), packet.begin() + long(at), packet.begin() + long(at + piece));
      Pad(start);
      at += piece;
      firstPiece = false;
    }
    return first;
  }

  void AddPaddingPack() {
    const size_t start = bytes.size();
    PackHeader();
    Pad(start);
  }

  bool Save(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }

  std::vector<uint8_t> bytes;

 private:
  void Put(std::initializer_list<uint8_t> b) { bytes.insert(bytes.end(), b); }
  void PackHeader() { Put({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8}); }
  void PutPts(int64_t pts) {
    Put({uint8_t(0x21 | ((pts >> 29) & 0x0E)), uint8_t(pts >> 22), uint8_t(0x01 | ((pts >> 14) & 0xFE)),
         uint8_t(pts >> 7), uint8_t(0x01 | ((pts << 1) & 0xFE))});
  }
  // Fills the pack that starts at start up to 2048 bytes with a padding packet.
  void Pad(size_t start) {
    const size_t used = bytes.size() - start;
    if (used >= kPack) return;
    const size_t len = kPack - used - 6;
    Put({0x00, 0x00, 0x01, 0xBE, uint8_t(len >> 8), uint8_t(len)});
    bytes.insert(bytes.end(), len, 0xFF);
  }
};

// "hh:mm:ss:mmm" of a time in ms.
inline std::string IdxTime(int64_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%03d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60),
                int(ms % 1000));
  return buf;
}

inline std::string IdxTimestamp(int64_t ms, uint64_t filePos) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%09llx", static_cast<unsigned long long>(filePos));
  return "timestamp: " + IdxTime(ms) + ", filepos: " + buf + "\n";
}

// Sixteen distinct colours 0x00RRGGBB and their palette line.
inline uint32_t PaletteColour(int i) { return uint32_t(0x101010 * i + 0x030201 * (i % 3)) & 0xFFFFFF; }

inline std::string PaletteLine() {
  std::string s = "palette: ";
  for (int i = 0; i < 16; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%06x", i ? ", " : "", PaletteColour(i));
    s += buf;
  }
  return s + "\n";
}

inline bool SaveText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace VobSubTest
