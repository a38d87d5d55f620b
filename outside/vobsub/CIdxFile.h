// The index file of a VobSub pair: picture size, palettes, the language streams and the time and
// file position of each of their pictures. Every number read is checked against its range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NmVobSub {

struct SIdxPicture {
  int beginMs = 0;       // after the stream's delays
  uint64_t filePos = 0;  // in the .sub file
};

struct SIdxStream {
  std::string code;      // as written, at most 31 bytes
  int subStream = -1;    // the "index:" value, 0 to 31, or -1 when it has none
  std::vector<SIdxPicture> pictures;
};

class CIdxFile {
 public:
  // Parses the text; false for a file without a palette or with a line of a known key that does
  // not parse (the reason is kept). Unknown lines are skipped.
  bool Parse(const char* text, size_t size);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const uint32_t* Palette() const { return m_palette; }  // 0x00RRGGBB
  bool CustomOn() const { return m_customOn; }
  const uint32_t* Custom() const { return m_custom; }
  int LangIdx() const { return m_langIdx; }
  const std::vector<SIdxStream>& Streams() const { return m_streams; }
  const std::string& Error() const { return m_error; }

  // Largest count of streams and of pictures per stream kept.
  static constexpr size_t kMaxStreams = 256;
  static constexpr size_t kMaxPictures = 1000000;

 private:
  bool ParseLine(const std::string& line, int lineNo);
  bool Fail(int lineNo, const char* what);

  int m_width = 720;
  int m_height = 480;
  bool m_hasPalette = false;
  uint32_t m_palette[16] = {};
  bool m_customOn = false;
  uint32_t m_custom[4] = {};
  int m_langIdx = 0;
  int64_t m_delayMs = 0;  // of the current stream
  std::vector<SIdxStream> m_streams;
  std::string m_error;
};

}  // namespace NmVobSub
