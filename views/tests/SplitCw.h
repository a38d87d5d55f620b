// Courseware for the splitter's tests and benchmark, written with the courseware data library's
// creator over an Ogg Vorbis file of regular tones and silences made by ffmpeg.
#pragma once

#include <string>
#include <vector>

namespace NmSplitTest {

struct SCwDilg {
  int beginMs;
  int endMs;
  std::string trgt;
  std::string natv;
};

struct SSplitCwPlan {
  std::string dirBaseName;  // <dirBaseName>.ogg / .mt1 / .mn1 / .mh1
  int lenMs = 120000;
  int rate = 22050;
  // The tone sounds for toneMs at the start of every periodMs.
  int periodMs = 2000;
  int toneMs = 1000;
  bool audio = true;
  std::string audioExt = "ogg";  // as the target script names it; made only when "ogg"
  // The target script stores -1 as the audio length, as a creator does that cannot read it.
  bool unknownLen = false;
  std::vector<SCwDilg> dilgs;
  std::vector<int> dlmtMs;  // one paragraph more than these
  std::string group = "Songs";
  std::string subGroup;
  std::string name = "Song";
  bool natv = true;
  bool priv = true;
  // History: level of kind k (1..6) of dialogue i is (i + k) % 6; learning totals of every mode.
  int lrnTotalS = 77;
};

// Binds the courseware data library of the program folder libDir once.
void BindCwLibrary(const std::string& libDir);

// Empty on success, else what failed.
std::string MakeSplitCw(const SSplitCwPlan& plan);

// The ogg alone (also used by the benchmark to make it once).
std::string MakeToneOgg(const std::string& path, int lenMs, int rate, int periodMs, int toneMs);

// One dialogue per tone from the tones' plan: [k * period, k * period + tone].
std::vector<SCwDilg> DilgsOnTones(int lenMs, int periodMs, int toneMs);

}  // namespace NmSplitTest
