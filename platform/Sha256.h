// SHA-256 of bytes handed in parts: what a save's journal knows a file by on any medium.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NmPlatform {

class CSha256 {
 public:
  CSha256();
  void Update(const void* data, size_t size);
  // The digest of everything handed in, as 64 lower-case hex digits; the object starts afresh.
  std::string HexDigest();

 private:
  void Block(const unsigned char* p);

  uint32_t m_h[8];
  unsigned char m_buf[64];
  size_t m_fill = 0;
  uint64_t m_bytes = 0;
};

}  // namespace NmPlatform
