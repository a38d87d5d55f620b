/*
 * Checks the codecs that turn bytes into hex and into text of 32 or 64 different characters, and
 * the decoder for the 64-character form. Encodings are compared with fixed results, among them an
 * MD4 digest, and by their lengths. Decoding is checked as the inverse of encoding and at its
 * edges: output larger or smaller than the text needs, null pointers, and characters outside the
 * alphabet.
 */
#include "base/CBaseNCodec.h"
#include "base/Md4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace NmUtils::NmHash;

namespace {

// A linear congruential generator on wrapping unsigned arithmetic, so a seed gives the same bytes
// on every run. The top byte is used because the low bits of such a generator repeat soon.
std::vector<unsigned char> Bytes(size_t n, unsigned seed) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    v[i] = static_cast<unsigned char>(seed >> 24);
  }
  return v;
}

}  // namespace

// Bits are taken from the high end, the last group is filled with zeros, and no padding follows.
// 'a' is 01100001: groups of five give 12 and 4, "ME"; groups of six give 24 and 16, "YQ".
TEST(Codec, EncodingsTable) {
  const struct {
    std::vector<unsigned char> bytes;
    const char* hex;
    const char* t32;
    const char* t64;
  } cases[] = {
      {{}, "", "", ""},
      {{'a'}, "61", "ME", "YQ"},
      {{'a', 'b', 'c'}, "616263", "MFSGG", "YWJj"},
      {{'a', 'b', 'c', 'd'}, "61626364", "MFSGG2A", "YWJjZA"},
      {{0x00, 0xAB}, "00AB", "ACWR", "AKs"},
      {{0xFF, 0xFF, 0xFF}, "FFFFFF", "88887", "----"},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.bytes.size());
    EXPECT_EQ(EncodeHex(c.bytes.data(), n), c.hex);
    EXPECT_EQ(EncodeTxt32(c.bytes.data(), n), c.t32);
    EXPECT_EQ(EncodeTxt64(c.bytes.data(), n), c.t64);
  }
}

TEST(Codec, DigestOfAbcInEveryForm) {
  unsigned char d[kMd4DigestSize];
  Md4Digest("abc", 3, d);
  EXPECT_EQ(EncodeHex(d, 16), "A448017AAF21D8525FC10AE87AA6729D");
  EXPECT_EQ(EncodeTxt32(d, 16), "VSEAC7WQEHMFEY7BBLVHWJUTUV");
  EXPECT_EQ(EncodeTxt64(d, 16), "pEgBeq8h2FJfwQroeqZynQ");
}

TEST(Codec, AlphabetsAndLengths) {
  EXPECT_EQ(std::set<char>(kTxt32Alphabet, kTxt32Alphabet + 32).size(), 32u);
  EXPECT_EQ(std::set<char>(kTxt64Alphabet, kTxt64Alphabet + 64).size(), 64u);
  for (char c : {'O', '0', '1', '9'}) EXPECT_EQ(std::strchr(kTxt32Alphabet, c), nullptr) << c;
  EXPECT_EQ(kTxt64Alphabet[62], '+');
  EXPECT_EQ(kTxt64Alphabet[63], '-');
  const auto data = Bytes(40, 1);
  for (int n = 0; n <= 40; ++n) {
    EXPECT_EQ(EncodeHex(data.data(), n).size(), static_cast<size_t>(2 * n));
    // Both lengths are rounded up: one byte gives (8 + 4) / 5 = 2 and (8 + 5) / 6 = 2 characters.
    EXPECT_EQ(EncodeTxt32(data.data(), n).size(), static_cast<size_t>((8 * n + 4) / 5));
    EXPECT_EQ(EncodeTxt64(data.data(), n).size(), static_cast<size_t>((8 * n + 5) / 6));
  }
}

TEST(Codec, DecodeInvertsEncodeAndZeroFills) {
  for (size_t n = 0; n <= 70; ++n) {
    const auto data = Bytes(n, static_cast<unsigned>(n) + 3);
    const std::string text = EncodeTxt64(data.data(), static_cast<int>(n));
    // Eight bytes too many, preset to a value other than zero, make the zero filling visible.
    std::vector<unsigned char> out(n + 8, 0xEE);
    EXPECT_EQ(DecodeTxt64(text.data(), static_cast<unsigned>(text.size()), out.data(),
                          static_cast<unsigned>(out.size())), 0);
    ASSERT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << n;
    for (size_t i = n; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << n << " " << i;
  }
  unsigned char abc[5];
  std::memset(abc, 0xEE, sizeof abc);
  DecodeTxt64("YWJj", 4, abc, 5);
  const unsigned char want[5] = {'a', 'b', 'c', 0, 0};
  EXPECT_EQ(std::memcmp(abc, want, 5), 0);
}

TEST(Codec, DecodeNeverWritesPastCapacity) {
  const auto data = Bytes(48, 9);
  // 48 bytes are exactly 64 characters, so the added text starts on a byte border and leaves the
  // first 48 bytes as they were.
  const std::string text = EncodeTxt64(data.data(), 48) + "QQQQ";  // more text than bytes asked for
  for (unsigned cap = 0; cap <= 60; ++cap) {
    // The 16 bytes behind the capacity are guards and must keep their preset value.
    std::vector<unsigned char> out(cap + 16, 0xEE);
    DecodeTxt64(text.data(), static_cast<unsigned>(text.size()), out.data(), cap);
    const size_t same = std::min<size_t>(cap, 48);
    ASSERT_TRUE(std::equal(data.begin(), data.begin() + same, out.begin())) << cap;
    for (size_t i = cap; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << cap << " " << i;
  }
  // A leftover of fewer than 8 bits is one more byte only when room remains.
  unsigned char one[2] = {0xEE, 0xEE};
  // The two characters carry 12 bits: eight make 'a' and four are left over, for which a capacity
  // of one has no room.
  DecodeTxt64("YW", 2, one, 1);
  EXPECT_EQ(one[0], 'a');
  EXPECT_EQ(one[1], 0xEE);
  DecodeTxt64("YW", 2, one, 2);
  EXPECT_EQ(one[1], 0x60);  // the four bits 0110, high end first
  // Null text zero-fills, null output writes nothing.
  DecodeTxt64(nullptr, 10, one, 2);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(one[1], 0);
  EXPECT_EQ(DecodeTxt64("YWJj", 4, nullptr, 4), 0);
}

TEST(Codec, CharactersOutsideAlphabetCountAsZero) {
  unsigned char a[3], b[3];
  InitTxt64Table();
  DecodeTxt64("A*/=", 4, a, 3);
  DecodeTxt64("AAAA", 4, b, 3);
  EXPECT_EQ(std::memcmp(a, b, 3), 0);
  // Where char is signed this character is negative, so it must not be used as a table index as it
  // stands.
  DecodeTxt64("Y\x80Jj", 4, a, 3);
  DecodeTxt64("YAJj", 4, b, 3);
  EXPECT_EQ(std::memcmp(a, b, 3), 0);
}
