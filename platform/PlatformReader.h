// Reading a regular file in parts, through the file layer. Each call returns 0 or an error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NmPlatform {

class CRegularFileReader {
 public:
  CRegularFileReader() = default;
  ~CRegularFileReader();
  CRegularFileReader(const CRegularFileReader&) = delete;
  CRegularFileReader& operator=(const CRegularFileReader&) = delete;

  // Opens a regular file (a link may lead to one) without waiting for a FIFO's writer, and takes
  // its size: ENOENT, EACCES, ..., EISDIR for a folder, EINVAL for a FIFO, device or socket,
  // EFBIG when it is larger than maxBytes (a negative bound: none).
  int Open(const std::string& path, int64_t maxBytes = -1);
  bool IsOpen() const { return m_fd >= 0; }
  // The size found at the open.
  int64_t Size() const { return m_size; }
  // size bytes from offset at: 0, or the error; an early end (the file shrank) gives EIO.
  int ReadAt(int64_t at, void* to, size_t size);
  // The next size bytes from where the last Read ended, the same way.
  int Read(void* to, size_t size);
  // At most size bytes from where the last Read ended; *got receives how many (0 at the end).
  int ReadSome(void* to, size_t size, size_t* got);
  // 0, or the error of the close.
  int Close();

 private:
  int m_fd = -1;
  int64_t m_size = 0;
};

// The first bytes of a regular file, at most maxBytes of them, read as CRegularFileReader reads:
// 0 or the error. A longer file is not refused; what follows is not read.
int ReadFileHead(const std::string& path, size_t maxBytes, std::string* bytes);

}  // namespace NmPlatform
