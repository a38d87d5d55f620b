/*
 * Turns bytes into hexadecimal, 32-letter or 64-letter text, and 64-letter text back into bytes.
 * The last two encoders share one bit cutter and differ in group size and alphabet; the decoder
 * looks letters up in a reverse table built once. The text carries no byte count, so a caller
 * wanting the exact bytes back passes their number as capacity.
 */
#include "base/CBaseNCodec.h"

#include <cstring>

namespace NmUtils {
namespace NmHash {

const char kHexAlphabet[17] = "0123456789ABCDEF";
const char kTxt32Alphabet[33] = "ABCDEFGHIJKLMNPQRSTUVWXYZ2345678";
const char kTxt64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

namespace {

// Cuts the bit stream into groups of `bits` bits, each an index into the alphabet.
std::string EncodeBits(const unsigned char* bytes, int count, int bits, const char* alphabet) {
  std::string out;
  if (!bytes || count <= 0) return out;
  const size_t totalBits = static_cast<size_t>(count) * 8;
  out.reserve((totalBits + bits - 1) / bits);
  const unsigned mask = (1u << bits) - 1;
  unsigned acc = 0;
  int have = 0;
  for (int i = 0; i < count; ++i) {
    acc = (acc << 8) | bytes[i];
    have += 8;
    while (have >= bits) {
      have -= bits;
      out += alphabet[(acc >> have) & mask];
    }
    // Drops the bits already written; at most 4 carry over, so acc holds 12 bits at its fullest.
    acc &= (1u << have) - 1;
  }
  // Pads the last group with low zero bits: 0xFF in 5-bit groups gives 31, then 111 becomes 11100
  // = 28, hence "85".
  if (have > 0) out += alphabet[(acc << (bits - have)) & mask];
  return out;
}

struct SReverse64 {
  unsigned char value[256];
  SReverse64() {
    // Characters outside the alphabet keep 0, the value of "A", so decoding cannot tell them
    // apart.
    std::memset(value, 0, sizeof value);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kTxt64Alphabet[i])] = static_cast<unsigned char>(i);
  }
};

const SReverse64& Reverse64() {
  static const SReverse64 table;
  return table;
}

}  // namespace

std::string EncodeHex(const unsigned char* bytes, int count) {
  std::string out;
  if (!bytes || count <= 0) return out;
  out.resize(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    out[2 * i] = kHexAlphabet[bytes[i] >> 4];
    out[2 * i + 1] = kHexAlphabet[bytes[i] & 0x0f];
  }
  return out;
}

std::string EncodeTxt32(const unsigned char* bytes, int count) {
  return EncodeBits(bytes, count, 5, kTxt32Alphabet);
}

std::string EncodeTxt64(const unsigned char* bytes, int count) {
  return EncodeBits(bytes, count, 6, kTxt64Alphabet);
}

void InitTxt64Table() { (void)Reverse64(); }

int DecodeTxt64(const char* text, unsigned int length, unsigned char* out, unsigned int capacity) {
  if (!out) return 0;
  const unsigned char* rev = Reverse64().value;
  unsigned int written = 0;
  unsigned acc = 0;
  int have = 0;
  if (text) {
    for (unsigned int i = 0; i < length && written < capacity; ++i) {
      acc = (acc << 6) | rev[static_cast<unsigned char>(text[i])];
      have += 6;
      if (have >= 8) {
        have -= 8;
        out[written++] = static_cast<unsigned char>(acc >> have);
        acc &= (1u << have) - 1;
      }
    }
    // Bits left over at the end form one more byte, aligned to its high end.
    if (have > 0 && written < capacity)
      out[written++] = static_cast<unsigned char>(acc << (8 - have));
  }
  // Null text leaves written at 0, so the whole buffer is zeroed.
  if (written < capacity) std::memset(out + written, 0, capacity - written);
  return 0;
}

}  // namespace NmHash
}  // namespace NmUtils
