// The debug log's own files: the file it appends to and its level file. They stay outside the
// file layer's calls and its fault seam: the log's writes come from a thread of their own at any
// time and would shift the calls that a test counts. Each call returns 0 or an error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace NmPlatform {

// The log's file, written through a buffer of its own; one thread at a time.
class CLogFile {
 public:
  CLogFile() = default;
  ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // Continues the file at path only when it is a regular file of one name (no link, no second
  // name), started afresh (emptied) when it was last modified more than maxAgeSec ago (a time in
  // the future counts as recent). Whatever else stands at the name (a link, live or dangling, a
  // FIFO, a device, a file with a second name) gives way to a new file and is never written
  // through. A folder at the name gives EISDIR.
  int Open(const std::string& path, int64_t maxAgeSec);
  bool IsOpen() const { return m_file != nullptr; }
  // Into the buffer; 0, or the error of a write the full buffer needed.
  int Write(const char* data, size_t size);
  // The buffer to the system; with toDisk also the file's data to the disk.
  int Flush(bool toDisk);
  // Flushes the buffer and closes; 0 when there was nothing open.
  int Close();

 private:
  FILE* m_file = nullptr;
  char* m_buffer = nullptr;
};

// The level file read whole: a regular file (a link may lead to one), opened without waiting for a
// FIFO's writer, of at most maxBytes (EFBIG) and read no further than the size it had. EISDIR for
// a folder, EINVAL for a FIFO, device or socket, EIO for a file that changed size while read.
int ReadLogLevelFile(const std::string& path, int64_t maxBytes, std::string* bytes);

}  // namespace NmPlatform
