// Writes the LRC file beside an exported MP3: a UTF-8 byte-order mark, then one time-stamped
// line per call. The file is written beside its name and takes it only when it was written and
// flushed whole; every write, the flush and the close are checked.
#pragma once

#include <memory>
#include <string>

namespace NmPlatform {
class CReplaceFile;
}

namespace NmExptMp3 {
namespace NsExptTxt {

// "[mm:ss.hh]", "[mmm:ss.hh]" past 99 minutes.
std::string LrcStamp(int ms);

class CWriteLrc {
 public:
  CWriteLrc();
  ~CWriteLrc();
  // Starts the file that replaces path (what was open is dropped) with the mark; 0, or -1 when it
  // cannot be created.
  // tmp: the temporary file's path, as a journal names it; none: one of its own.
  int aOpen(const char* path, const std::string& tmp = std::string());
  // 0, or -1 when the line could not be written.
  int aWriteLine(int ms, const char* text);
  // Writes what is left, flushes and closes: the file takes its name then, or with the others of
  // the set of files open on this thread. 0, or -1 when the file could not be completed.
  int aClose();
  // Drops the file being written; what stands at its name stays.
  void aDiscard();
  bool IsOpen() const { return m_pFile != nullptr; }
  // The system's reason of the last failure; 0 when it gave none.
  int Error() const { return m_Err; }

 private:
  bool uWritePending();

  std::unique_ptr<NmPlatform::CReplaceFile> m_pFile;
  std::string m_Pending;  // lines not yet handed to the file
  int m_Err = 0;
};

}  // namespace NsExptTxt
}  // namespace NmExptMp3
