// Writes the LRC file beside an exported MP3: a UTF-8 byte-order mark, then one time-stamped
// line per call. Every write is checked.
#pragma once

#include <cstdio>
#include <string>

namespace NmExptMp3 {
namespace NsExptTxt {

// "[mm:ss.hh]", "[mmm:ss.hh]" past 99 minutes.
std::string LrcStamp(int ms);

class CWriteLrc {
 public:
  // Creates (replaces) the file and writes the mark; 0, or -1 when it cannot be created.
  int aOpen(const char* path);
  // 0, or -1 when the line could not be written.
  int aWriteLine(int ms, const char* text);
  // 0, or -1 when the file could not be completed.
  int aClose();
  bool IsOpen() const { return m_pFile != nullptr; }

 private:
  FILE* m_pFile = nullptr;
};

}  // namespace NsExptTxt
}  // namespace NmExptMp3
