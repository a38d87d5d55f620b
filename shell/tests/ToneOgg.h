// Generated Ogg Vorbis files for tests: a sine tone over given spans, silence elsewhere,
// encoded by the installed ffmpeg.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace NmToneOgg {

struct SToneOgg {
  int lenMs = 6000;
  std::vector<std::pair<int, int>> spans;  // [begin, end) ms where the tone sounds, in order
  int rate = 44100;
  int channels = 2;
  double toneHz = 440;
  double amplitude = 0.5;
};

// Writes the file at path; false when ffmpeg cannot be run or fails.
bool WriteToneOgg(const SToneOgg& tone, const std::string& path);

}  // namespace NmToneOgg
