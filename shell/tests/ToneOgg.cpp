/*
 * Computes a signal of tone and silence frame by frame and streams it as raw samples into an
 * ffmpeg child process, which encodes it to the given path. The frames and the spans are walked
 * side by side in one pass, so the spans must come in order.
 */
#include "shell/tests/ToneOgg.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace NmToneOgg {

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  // A quote closes the string, adds an escaped quote and reopens it, so a'b becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// 16-bit PCM piped into ffmpeg's Vorbis encoder.
bool WriteToneOgg(const SToneOgg& tone, const std::string& path) {
  const std::string cmd = "ffmpeg -v error -y -f s16le -ar " + std::to_string(tone.rate) + " -ac " +
                          std::to_string(tone.channels) + " -i - -c:a libvorbis -q:a 6 " + Quote(path);
  FILE* p = ::popen(cmd.c_str(), "w");
  if (!p) return false;
  const long long frames = static_cast<long long>(tone.lenMs) * tone.rate / 1000;
  std::vector<int16_t> block;
  block.reserve(4096 * size_t(tone.channels));
  size_t next = 0;  // the first span that may still hold the frame
  bool ok = true;
  for (long long f = 0; f < frames && ok; ++f) {
    const double ms = f * 1000.0 / tone.rate;
    while (next < tone.spans.size() && tone.spans[next].second <= ms) ++next;
    const bool loud = next < tone.spans.size() && tone.spans[next].first <= ms;
    const double v = loud ? tone.amplitude * std::sin(2 * M_PI * tone.toneHz * f / tone.rate) : 0.0;
    for (int c = 0; c < tone.channels; ++c) block.push_back(static_cast<int16_t>(std::lround(v * 32767)));
    // The last frame flushes a block that is not full.
    if (block.size() >= 4096 * size_t(tone.channels) || f + 1 == frames) {
      ok = std::fwrite(block.data(), sizeof(int16_t), block.size(), p) == block.size();
      block.clear();
    }
  }
  // Closes the pipe even after a failed write, so ffmpeg is always waited for.
  return ::pclose(p) == 0 && ok;
}

}  // namespace NmToneOgg
