// Makes a spoken courseware for tests, demos and benchmarks: each target sentence spoken by
// espeak-ng, the sentences joined with known gaps of silence by sox and encoded as 22050 Hz mono
// Ogg Vorbis by ffmpeg; the measured times written as SRT, read back through the subtitle library,
// and the courseware files written through the courseware data library's creators.
#pragma once

#include <QString>
#include <vector>

namespace NmTestCw {

struct SSpokenLine {
  const char* target;
  const char* native;
};

struct SSpokenCwPlan {
  QString libDir;  // the program folder with the libraries
  QString outDir;
  QString baseName;  // files <outDir>/<baseName>.mt1/.mn1/.mh1/.ogg
  QString cwName;
  QString groupName;
  std::vector<SSpokenLine> lines;
  double gapS = 0.6;     // silence before each sentence and after the last
  double minTotalS = 0;  // the lines are spoken again in turn until the audio is this long
  const char* targetLang = "en";
  const char* nativeLang = "de";
};

struct SSpokenDilg {
  int beginMs;
  int endMs;
};

// Empty on success (the dialogues' times in *dilgs when given), else what failed.
QString MakeSpokenCw(const SSpokenCwPlan& plan, std::vector<SSpokenDilg>* dilgs = nullptr);

}  // namespace NmTestCw
