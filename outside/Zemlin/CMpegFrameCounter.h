// Counts the playing time of MPEG audio frames in a byte stream that arrives in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NmZemlin {

// The fields of one MPEG audio frame header that the counter uses.
struct SMpegHeader {
  int version = 0;      // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  int layer = 0;        // 1, 2 or 3
  int sampleRate = 0;   // Hz
  int rateIndex = 0;    // 0-8 over all versions
  int bitrateKbps = 0;
  int frameBytes = 0;   // whole frame with its header
  int samples = 0;      // per channel
  bool crc = false;
  bool mono = false;

  bool SameStream(const SMpegHeader& o) const {
    return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
  }
};

// Decodes the 4 header bytes; false for anything that is not a usable frame header
// (free-format bit rates included).
bool ParseMpegHeader(const uint8_t* p, SMpegHeader* out);

class CMpegFrameCounter {
 public:
  void Reset();
  void Add(const uint8_t* data, size_t size);
  int LengthMs() const;

  int64_t FrameCount() const { return m_frames; }
  int64_t SkippedBytes() const { return m_skippedBytes; }

 private:
  size_t Scan(const uint8_t* p, size_t n);
  bool IsTagFrame(const uint8_t* p, const SMpegHeader& h) const;
  void CountFrame(const uint8_t* p, const SMpegHeader& h);

  std::vector<uint8_t> m_pending;  // bytes of a frame (or header) not complete yet
  uint64_t m_skip = 0;             // bytes of a tag still to pass over
  bool m_locked = false;           // the last frame was whole and the next one is expected here
  bool m_atStart = true;           // nothing counted and nothing skipped since the reset
  SMpegHeader m_ref;               // the stream the counter is locked on
  int64_t m_samples[9] = {};       // samples counted per sample rate
  int64_t m_frames = 0;
  int64_t m_skippedBytes = 0;
};

}  // namespace NmZemlin
