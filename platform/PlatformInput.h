// Outside input read piece by piece: a regular file opened without blocking, read no further
// than the size it had when it was opened. Every call returns its error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NmPlatform {

class CInputFile {
 public:
  enum EnFrom { kFromStart = 0, kFromHere = 1, kFromEnd = 2 };

  CInputFile() = default;
  ~CInputFile();
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;

  // 0, or the error: ENOENT, EACCES, ..., EISDIR for a folder, EINVAL for a FIFO, device or
  // socket (a link may lead to a regular file), EFBIG when the file is larger than maxBytes
  // (negative: no bound). An open file is closed first.
  int Open(const std::string& path, int64_t maxBytes = -1);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  // The size found at the open; the end of what is read.
  int64_t Size() const { return m_size; }
  int64_t Position() const { return m_pos; }
  // Bytes read into buf from the position (0 at the end), or minus the error. A file that ends
  // before the size found at the open gives -EIO.
  int64_t Read(void* buf, size_t size);
  // Moves the position (past the end nothing is read); the new position, or -EINVAL before the
  // start.
  int64_t Seek(int64_t offset, EnFrom from);

 private:
  int m_fd = -1;
  int64_t m_size = 0;
  int64_t m_pos = 0;
};

}  // namespace NmPlatform
