// Makes a small courseware for the export tests and benchmarks through the courseware data
// library's creators: a tone over each dialogue's time in an Ogg Vorbis file (or no audio file),
// the texts and paragraphs given; then loads it back as the program does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppCwIfo.h"

namespace NmExptTest {

struct SToneDilg {
  int beginMs;
  int endMs;
  std::string trgt;
  std::string natv;
  double hz = 0;  // its own pitch, starting at phase 0; 0: the plan's toneHz
};

struct SToneCwPlan {
  std::string libDir;       // the program folder with Norvel.so and Pellory.so
  std::string dirBaseName;  // files <dirBaseName>.mt1/.mn1/.mh1/.ogg
  int lenMs = 6000;
  std::vector<SToneDilg> dilgs;
  std::vector<int> prgpDlmtMs;  // the times between paragraphs; one paragraph more than these
  bool audio = true;            // false: the courseware only names its audio file
  std::vector<SToneDilg> tones;  // where the tones sound when not over the dialogues' times
  int rate = 44100;
  int channels = 2;
  double toneHz = 440;
  double amplitude = 0.5;
};

// The fixture of three loud tones over [0, 1000], [2000, 3000], [4000, 5000] ms, texts "one",
// "two", "three" and "eins", "zwei", "drei", two paragraphs split at 1500 ms.
SToneCwPlan ThreeTonesPlan(const std::string& libDir, const std::string& dirBaseName);

// Empty on success, else what failed.
std::string MakeToneCw(const SToneCwPlan& plan);

// Cuts an Ogg file short, as a broken download leaves it: before its first page whose audio
// reaches past ms. *endMs: where the audio of the pages kept ends. False when nothing was cut.
bool CutOggAt(const std::string& path, int ms, int* endMs);

// The courseware as the study modes load it; null (and *error) when it does not load.
std::unique_ptr<NiCwIfo::ICwIfo> LoadToneCw(const std::string& libDir, const std::string& dirBaseName,
                                            std::string* error = nullptr);

}  // namespace NmExptTest
