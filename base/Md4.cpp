/*
 * Computes MD4 over data that may arrive in pieces. Update hashes whole 64-byte blocks straight
 * from the caller's memory and keeps the remainder in m_tail, so between calls m_tailSize is 0 to
 * 63. Final pads through Update itself and writes out the state. The order is Init, any number of
 * Update calls, then Final.
 */
#include "base/Md4.h"

#include <cstring>

namespace NmUtils {
namespace NmHash {

namespace {

// Needs s from 1 to 31, since shifting a 32-bit value by 32 is undefined; the rounds use 3 to 19.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// Assembles the word byte by byte, so the result depends neither on the machine's byte order nor
// on the alignment of p.
inline uint32_t LoadLe(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLe(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

void CMd4::Init() {
  m_state[0] = 0x67452301u;
  m_state[1] = 0xefcdab89u;
  m_state[2] = 0x98badcfeu;
  m_state[3] = 0x10325476u;
  m_length = 0;
  m_tailSize = 0;
}

#define MD4_F(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define MD4_G(x, y, z) (((x) & (y)) | ((x) & (z)) | ((y) & (z)))
#define MD4_H(x, y, z) ((x) ^ (y) ^ (z))
// Each step changes only its first argument, so the calls below rotate the four variables instead
// of moving values. The macros read the local array x by name.
#define MD4_R1(a, b, c, d, k, s) a = Rotl(a + MD4_F(b, c, d) + x[k], s)
#define MD4_R2(a, b, c, d, k, s) a = Rotl(a + MD4_G(b, c, d) + x[k] + 0x5a827999u, s)
#define MD4_R3(a, b, c, d, k, s) a = Rotl(a + MD4_H(b, c, d) + x[k] + 0x6ed9eba1u, s)

void CMd4::Blocks(const unsigned char* p, size_t count) {
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  uint32_t x[16];
  for (; count > 0; --count, p += 64) {
    for (int i = 0; i < 16; ++i) x[i] = LoadLe(p + 4 * i);
    // The values from before the block are added back after the three rounds, which chains each
    // block to the previous ones.
    const uint32_t aa = a, bb = b, cc = c, dd = d;

    MD4_R1(a, b, c, d, 0, 3);  MD4_R1(d, a, b, c, 1, 7);
    MD4_R1(c, d, a, b, 2, 11); MD4_R1(b, c, d, a, 3, 19);
    MD4_R1(a, b, c, d, 4, 3);  MD4_R1(d, a, b, c, 5, 7);
    MD4_R1(c, d, a, b, 6, 11); MD4_R1(b, c, d, a, 7, 19);
    MD4_R1(a, b, c, d, 8, 3);  MD4_R1(d, a, b, c, 9, 7);
    MD4_R1(c, d, a, b, 10, 11); MD4_R1(b, c, d, a, 11, 19);
    MD4_R1(a, b, c, d, 12, 3); MD4_R1(d, a, b, c, 13, 7);
    MD4_R1(c, d, a, b, 14, 11); MD4_R1(b, c, d, a, 15, 19);

    MD4_R2(a, b, c, d, 0, 3);  MD4_R2(d, a, b, c, 4, 5);
    MD4_R2(c, d, a, b, 8, 9);  MD4_R2(b, c, d, a, 12, 13);
    MD4_R2(a, b, c, d, 1, 3);  MD4_R2(d, a, b, c, 5, 5);
    MD4_R2(c, d, a, b, 9, 9);  MD4_R2(b, c, d, a, 13, 13);
    MD4_R2(a, b, c, d, 2, 3);  MD4_R2(d, a, b, c, 6, 5);
    MD4_R2(c, d, a, b, 10, 9); MD4_R2(b, c, d, a, 14, 13);
    MD4_R2(a, b, c, d, 3, 3);  MD4_R2(d, a, b, c, 7, 5);
    MD4_R2(c, d, a, b, 11, 9); MD4_R2(b, c, d, a, 15, 13);

    MD4_R3(a, b, c, d, 0, 3);  MD4_R3(d, a, b, c, 8, 9);
    MD4_R3(c, d, a, b, 4, 11); MD4_R3(b, c, d, a, 12, 15);
    MD4_R3(a, b, c, d, 2, 3);  MD4_R3(d, a, b, c, 10, 9);
    MD4_R3(c, d, a, b, 6, 11); MD4_R3(b, c, d, a, 14, 15);
    MD4_R3(a, b, c, d, 1, 3);  MD4_R3(d, a, b, c, 9, 9);
    MD4_R3(c, d, a, b, 5, 11); MD4_R3(b, c, d, a, 13, 15);
    MD4_R3(a, b, c, d, 3, 3);  MD4_R3(d, a, b, c, 11, 9);
    MD4_R3(c, d, a, b, 7, 11); MD4_R3(b, c, d, a, 15, 15);

    a += aa; b += bb; c += cc; d += dd;
  }
  m_state[0] = a; m_state[1] = b; m_state[2] = c; m_state[3] = d;
}

#undef MD4_F
#undef MD4_G
#undef MD4_H
#undef MD4_R1
#undef MD4_R2
#undef MD4_R3

void CMd4::Update(const void* data, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  m_length += length;
  if (m_tailSize > 0) {
    // Takes only what completes the block. With 36 bytes kept and 50 arriving, 28 fill the tail,
    // one block is hashed and 22 become the new tail.
    const size_t take = length < 64 - m_tailSize ? length : 64 - m_tailSize;
    std::memcpy(m_tail + m_tailSize, p, take);
    m_tailSize += take;
    p += take;
    length -= take;
    if (m_tailSize < 64) return;
    Blocks(m_tail, 1);
    m_tailSize = 0;
  }
  const size_t whole = length / 64;
  if (whole > 0) {
    Blocks(p, whole);
    p += whole * 64;
    length -= whole * 64;
  }
  if (length > 0) {
    std::memcpy(m_tail, p, length);
    m_tailSize = length;
  }
}

void CMd4::Final(unsigned char digest[kMd4DigestSize]) {
  // Must be read before the padding, because Update adds the padding to m_length too.
  const uint64_t bits = m_length * 8;
  unsigned char pad[72];
  // Pads to 56 modulo 64, leaving 8 bytes for the bit count. A tail of 22 gives 34, and 22 + 34 +
  // 8 is 64; a tail of 60 gives 60, filling two blocks. The longest case, a tail of 56, needs 64 +
  // 8 bytes, the size of pad.
  const size_t padLen = (m_tailSize < 56 ? 56 : 120) - m_tailSize;
  std::memset(pad, 0, sizeof pad);
  pad[0] = 0x80;
  for (int i = 0; i < 8; ++i) pad[padLen + i] = static_cast<unsigned char>(bits >> (8 * i));
  Update(pad, padLen + 8);
  for (int i = 0; i < 4; ++i) StoreLe(digest + 4 * i, m_state[i]);
}

void Md4Digest(const void* data, size_t length, unsigned char digest[kMd4DigestSize]) {
  CMd4 md4;
  md4.Update(data, length);
  md4.Final(digest);
}

}  // namespace NmHash
}  // namespace NmUtils
