/*
 * Finds MPEG audio frames in a stream fed in arbitrary pieces and adds up their samples per sample
 * rate, from which the playing time is derived. Add joins held bytes with new ones and passes them
 * to Scan, which steps over tags, junk and whole frames and returns how many bytes are settled.
 * The unsettled rest is presented again with the next piece, so nothing is counted twice. Lock,
 * start and skip state lives in the members between calls, until Reset clears it.
 */
#include "outside/Zemlin/CMpegFrameCounter.h"

#include <algorithm>
#include <cstring>

namespace NmZemlin {

namespace {

// Indexed by rateIndex, three rates per version: MPEG-2 with rate bits 1 gives (2 - 1) * 3 + 1 =
// 4, which is 24000.
const int kRates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

// kbit/s by [MPEG-1 or not][layer - 1][index]
const int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

// Longest frame: MPEG-1 Layer II at 384 kbit/s and 32 kHz is 1729 bytes; a look-ahead of this
// much always holds one frame and the next header.
const size_t kLookAhead = 8192;

}  // namespace

// Reads exactly 4 bytes, so the caller must have them. On false, *out is left untouched.
bool ParseMpegHeader(const uint8_t* p, SMpegHeader* out) {
  const uint32_t h = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  if ((h >> 21) != 0x7FF)
    return false;
  const int versionBits = (h >> 19) & 3;
  const int layerBits = (h >> 17) & 3;
  const int bitrateIndex = (h >> 12) & 0xF;
  const int rateBits = (h >> 10) & 3;
  // These are the reserved field values. Bit rate index 0 (free format) is refused too, because
  // the frame length can't be computed from such a header.
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateBits == 3 || (h & 3) == 2)
    return false;
  SMpegHeader r;
  r.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
  r.layer = 4 - layerBits;
  r.rateIndex = (r.version - 1) * 3 + rateBits;
  r.sampleRate = kRates[r.rateIndex];
  r.bitrateKbps = kBitrates[r.version == 1 ? 0 : 1][r.layer - 1][bitrateIndex];
  r.crc = ((h >> 16) & 1) == 0;
  r.mono = ((h >> 6) & 3) == 3;
  const int padding = (h >> 9) & 1;
  const int bps = r.bitrateKbps * 1000;
  if (r.layer == 1) {
    r.frameBytes = (12 * bps / r.sampleRate + padding) * 4;
    r.samples = 384;
  } else if (r.layer == 2 || r.version == 1) {
    r.frameBytes = 144 * bps / r.sampleRate + padding;
    r.samples = 1152;
  } else {
    r.frameBytes = 72 * bps / r.sampleRate + padding;
    r.samples = 576;
  }
  if (r.frameBytes < 4)
    return false;
  *out = r;
  return true;
}

void CMpegFrameCounter::Reset() {
  m_pending.clear();
  m_skip = 0;
  m_locked = false;
  m_atStart = true;
  m_ref = SMpegHeader();
  std::fill(std::begin(m_samples), std::end(m_samples), 0);
  m_frames = 0;
  m_skippedBytes = 0;
}

void CMpegFrameCounter::Add(const uint8_t* data, size_t size) {
  if (!m_pending.empty()) {
    // Complete the held bytes with the start of the new piece.
    const size_t k = std::min(size, kLookAhead);
    const size_t held = m_pending.size();
    m_pending.insert(m_pending.end(), data, data + k);
    const size_t used = Scan(m_pending.data(), m_pending.size());
    // All held bytes are settled, so scanning goes on directly in the caller's data. With 100 held
    // and 834 used, the first 734 new bytes are done.
    if (used >= held) {
      const size_t off = used - held;
      m_pending.clear();
      data += off;
      size -= off;
    } else {
      m_pending.erase(m_pending.begin(), m_pending.begin() + used);
      data += k;
      size -= k;
      if (size == 0)
        return;
      m_pending.insert(m_pending.end(), data, data + size);
      const size_t more = Scan(m_pending.data(), m_pending.size());
      m_pending.erase(m_pending.begin(), m_pending.begin() + more);
      return;
    }
  }
  const size_t used = Scan(data, size);
  m_pending.assign(data + used, data + size);
}

size_t CMpegFrameCounter::Scan(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    // A tag may be longer than the piece; the remainder stays in m_skip for later calls.
    if (m_skip > 0) {
      const size_t s = size_t(std::min<uint64_t>(m_skip, n - i));
      i += s;
      m_skip -= s;
      continue;
    }
    const size_t left = n - i;
    if (left < 4)
      return i;
    const uint8_t* q = p + i;
    if (q[0] == 'I' && q[1] == 'D' && q[2] == '3') {
      if (left < 10)
        return i;
      // The size has 7 bits per byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so 267 bytes are skipped
      // with the 10-byte header, and 10 more if the footer flag is set. m_atStart stays as it is,
      // so a frame right after a leading tag needs no confirmation.
      if (q[3] != 0xFF && q[4] != 0xFF && !((q[6] | q[7] | q[8] | q[9]) & 0x80)) {
        const uint64_t body = (uint64_t(q[6]) << 21) | (uint64_t(q[7]) << 14) |
                              (uint64_t(q[8]) << 7) | q[9];
        m_skip = 10 + body + ((q[5] & 0x10) ? 10 : 0);
        m_locked = false;
        continue;
      }
    }
    if (m_locked && q[0] == 'T' && q[1] == 'A' && q[2] == 'G') {
      m_skip = 128;  // ID3v1 tag after the last frame
      m_locked = false;
      continue;
    }
    SMpegHeader h;
    if (!ParseMpegHeader(q, &h)) {
      ++i;
      ++m_skippedBytes;
      m_locked = false;
      m_atStart = false;
      continue;
    }
    const size_t len = size_t(h.frameBytes);
    // A frame in sequence, or the very first one, needs only its own bytes. This lets the last
    // frame of a stream count although no header follows.
    if ((m_locked && h.SameStream(m_ref)) || m_atStart) {
      if (left < len)
        return i;
    } else {
      // After lost sync a header counts only when the next frame's header follows it.
      if (left < len + 4)
        return i;
      SMpegHeader next;
      if (!ParseMpegHeader(q + len, &next) || !next.SameStream(h)) {
        ++i;
        ++m_skippedBytes;
        m_locked = false;
        continue;
      }
    }
    CountFrame(q, h);
    i += len;
  }
  return i;
}

// The Xing or Info mark follows the side information: at 4 + 32 = 36 for MPEG-1 stereo without
// CRC. Both length checks keep the comparison inside the frame.
bool CMpegFrameCounter::IsTagFrame(const uint8_t* p, const SMpegHeader& h) const {
  if (h.layer != 3)
    return false;
  const int side = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
  const int at = 4 + (h.crc ? 2 : 0) + side;
  if (at + 4 <= h.frameBytes &&
      (std::memcmp(p + at, "Xing", 4) == 0 || std::memcmp(p + at, "Info", 4) == 0))
    return true;
  return 36 + 4 <= h.frameBytes && std::memcmp(p + 36, "VBRI", 4) == 0;
}

void CMpegFrameCounter::CountFrame(const uint8_t* p, const SMpegHeader& h) {
  // Must be taken before the lock and the frame count change below. A tag frame still counts in
  // m_frames, just not in the samples.
  const bool first = m_frames == 0 && !m_locked;
  m_ref = h;
  m_locked = true;
  m_atStart = false;
  ++m_frames;
  // The header frame of a VBR or LAME tag carries no audio.
  if (first && IsTagFrame(p, h))
    return;
  m_samples[h.rateIndex] += h.samples;
}

int CMpegFrameCounter::LengthMs() const {
  double ms = 0.0;
  for (int r = 0; r < 9; ++r)
    ms += double(m_samples[r]) * 1000.0 / kRates[r];
  // Truncates once, after summing: ten frames of 1152 samples at 44100 Hz give 261 ms, not 10 *
  // 26. The small addend keeps a sum just under a whole millisecond from losing it.
  return int(ms + 1e-6);
}

}  // namespace NmZemlin
