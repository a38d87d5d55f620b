// MD4 message digest (RFC 1320) over memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NmUtils {
namespace NmHash {

constexpr int kMd4DigestSize = 16;

class CMd4 {
 public:
  CMd4() { Init(); }
  void Init();
  void Update(const void* data, size_t length);
  // Writes the 16-byte digest; the object must be initialised again before reuse.
  void Final(unsigned char digest[kMd4DigestSize]);

 private:
  void Blocks(const unsigned char* p, size_t count);

  uint32_t m_state[4];
  uint64_t m_length;  // bytes added so far
  unsigned char m_tail[64];
  size_t m_tailSize;
};

// Digest of one buffer.
void Md4Digest(const void* data, size_t length, unsigned char digest[kMd4DigestSize]);

}  // namespace NmHash
}  // namespace NmUtils
