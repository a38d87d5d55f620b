// Small courseware for the editor's line and time tests, written with the creator of the built
// Norvel.so and loaded for editing through the program's courseware factory.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "AppCwIfo.h"

namespace NmLinesTest {

// One dialogue. A null target text makes a native line without target line; a null native
// text a target line whose native line is empty.
struct SLine {
  int beginMs;
  int endMs;
  const char* trgt;
  const char* natv;
  bool trgtPicture = false;
  // The native line gets a name of its own and starts 100 ms later: a pair that waits for
  // confirmation.
  bool natvUnconfirmed = false;
  // The native line carries a bitmap subtitle.
  bool natvPicture = false;
};

class CLinesCw {
 public:
  // Binds the courseware data library of the built program folder once per process.
  CLinesCw();
  // Writes the courseware (audio length lenMs, paragraphs split at prgpDlmtMs) and loads it for
  // editing; null on failure, with the reason in Error().
  NiCwIfo::ICwIfo* Make(const std::vector<SLine>& lines, int lenMs = 600000, const std::vector<int>& prgpDlmtMs = {});
  // When on, each courseware made gets its audio file: an Ogg of lenMs with a tone over every
  // target line, and the file's hash.
  void SetToneAudio(bool on) { m_bToneAudio = on; }
  // When on, the target script of each courseware made stores -1 as the audio length, as a
  // creator does that cannot read it.
  void SetUnknownLength(bool on) { m_bUnknownLen = on; }
  // n dialogues from (begin, end) pairs, each with the text "d<i>".
  NiCwIfo::ICwIfo* MakeTimes(const std::vector<std::pair<int, int>>& times, int lenMs);
  const std::string& Error() const { return m_Error; }

 private:
  QTemporaryDir m_Dir;
  int m_Count = 0;
  bool m_bToneAudio = false;
  bool m_bUnknownLen = false;
  std::string m_Error;
  std::vector<std::unique_ptr<NiCwIfo::ICwIfo>> m_Cws;
};

// "b-e trgt|natv k<kind>" for every dialogue, one per line.
std::string Dump(NiCwIfo::ICwIfo* cw);

}  // namespace NmLinesTest
