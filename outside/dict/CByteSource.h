// Random-access byte sources under the dictionary data: a file, or bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NmDict {

class IByteSource {
 public:
  virtual ~IByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly n bytes at offset; false when they are not all there.
  virtual bool ReadAt(uint64_t offset, size_t n, void* out) = 0;
};

// A file opened for reading; the path is UTF-8.
class CFileByteSource : public IByteSource {
 public:
  CFileByteSource() = default;
  ~CFileByteSource() override;
  CFileByteSource(const CFileByteSource&) = delete;
  CFileByteSource& operator=(const CFileByteSource&) = delete;

  // False with the reason when the file cannot be opened as a regular file.
  bool Open(const std::string& path, std::string* err);
  uint64_t Size() const override { return m_Size; }
  bool ReadAt(uint64_t offset, size_t n, void* out) override;

 private:
  int m_Fd = -1;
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
