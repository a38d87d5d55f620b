// Random-access byte sources under the dictionary data: a file, or bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformReader.h"

namespace NmDict {

class IByteSource {
 public:
  virtual ~IByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly n bytes at offset; false when they are not all there.
  virtual bool ReadAt(uint64_t offset, size_t n, void* out) = 0;
};

// A regular file opened for reading through the file layer; the path is UTF-8. Only parts are
// read (an article, a chunk), each bounded by its reader; a file that shrank since the open
// fails the reads past its end.
class CFileByteSource : public IByteSource {
 public:
  // False with the reason when the file cannot be opened as a regular file.
  bool Open(const std::string& path, std::string* err);
  uint64_t Size() const override { return m_Size; }
  bool ReadAt(uint64_t offset, size_t n, void* out) override;

 private:
  NmPlatform::CRegularFileReader m_File;
  uint64_t m_Size = 0;
};

class CMemoryByteSource : public IByteSource {
 public:
  CMemoryByteSource(const void* data, size_t size);
  explicit CMemoryByteSource(std::vector<uint8_t> bytes);
  uint64_t Size() const override { return m_Size; }
  bool ReadAt(uint64_t offset, size_t n, void* out) override;

 private:
  std::vector<uint8_t> m_Owned;
  const uint8_t* m_pData;
  size_t m_Size;
};

}  // namespace NmDict
