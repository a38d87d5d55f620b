/*
 * Checks MD4 digests and the text that CGetHash gives for a file. The digest code is first held
 * against known texts and fed in pieces, after which Md4Hex over the same bytes serves as the
 * reference for larger files. The file tests share a fixture that makes a new folder for each
 * test, writes files into it and turns their paths into the wide form GetFileHash takes. Faulty
 * reads, missing paths and inputs that are no regular file must end in an empty text while the
 * text of an earlier good hash stays readable.
 */
#include "base/CGetHash.h"
#include "base/CBaseNCodec.h"
#include "base/Md4.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FsCall.h"
#include "platform/PlatformText.h"
#include "platform/tests/HostileInputs.h"
#include "platform/tests/VictimFiles.h"

using namespace NmUtils::NmHash;

namespace {

// Hashes the whole text in one call. The length is passed along, so zero bytes inside the text
// count, as the binary files below need.
std::string Md4Hex(const std::string& s) {
  unsigned char d[kMd4DigestSize];
  Md4Digest(s.data(), s.size(), d);
  return EncodeHex(d, kMd4DigestSize);
}

class HashFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tellimor_hash_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    // rm -rf removes links themselves and not what they point to, so links left in the folder do
    // no harm to their targets.
    const std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::wstring Write(const std::string& name, const std::string& bytes) {
    const std::string path = m_dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    // For an empty text the file still exists with zero bytes, because opening with "wb" has
    // created it.
    if (!bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    // The close flushes the stdio buffer, so a hash that opens the path next sees all the bytes.
    std::fclose(f);
    return NmPlatform::Utf8ToWide(path);
  }
  std::string m_dir;
};

}  // namespace

TEST(Md4, Rfc1320Suite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "31D6CFE0D16AE931B73C59D7E0C089C0"},
      {"a", "BDE52CB31DE33E46245E05FBDBD6FB24"},
      {"abc", "A448017AAF21D8525FC10AE87AA6729D"},
      {"message digest", "D9130A8164549FE818874806E1C7014B"},
      {"abcdefghijklmnopqrstuvwxyz", "D79E1C308AA5BBCDEEA8ED63DF412DA9"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "043F8582F241DB351CE627E153E7F0E4"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "E33B4DDC9C38F2199C3E7B164FCC0536"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md4Hex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md4, PiecewiseUpdateEqualsOneBuffer) {
  // Lengths around the 56- and 64-byte padding limits, fed in pieces of every size.
  std::string data;
  // As 37 is odd, the bytes repeat only after 256 steps (11, 48, 85 and so on), so a lost or
  // swapped piece changes the digest.
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 37 + 11);
  // Padding adds one byte and an 8-byte length: 55 + 1 + 8 fills one 64-byte block exactly, while
  // 56 needs a second block. 119 and 120 are the same limit one block later.
  for (size_t len : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
    const std::string s = data.substr(0, len);
    const std::string whole = Md4Hex(s);
    // The piece sizes run 1, 4, 7 up to 70, so a full block of 64 is among them, with smaller and
    // larger ones around it.
    for (size_t piece = 1; piece <= 70; piece += 3) {
      CMd4 md4;
      // The last piece is cut to what is left. For length 0 the loop never runs, so Final on a new
      // object must give the digest of the empty text.
      for (size_t p = 0; p < s.size(); p += piece) md4.Update(s.data() + p, std::min(piece, s.size() - p));
      unsigned char d[kMd4DigestSize];
      md4.Final(d);
      ASSERT_EQ(EncodeHex(d, kMd4DigestSize), whole) << len << " " << piece;
    }
  }
}

TEST_F(HashFile, ModesOfAbcFile) {
  CGetHash h;
  const std::wstring path = Write("abc", "abc");
  // The same 16 bytes in three forms: 32 hex digits for mode 0, 26 characters for mode 1 and 22
  // characters of base64 without padding for mode 2, where the first bytes A4 48 01 read pEgB.
  // Modes 5 and -1 give the form of mode 2.
  EXPECT_STREQ(h.GetFileHash(path.c_str(), 0), "A448017AAF21D8525FC10AE87AA6729D");
  EXPECT_STREQ(h.GetFileHash(path.c_str(), 1), "VSEAC7WQEHMFEY7BBLVHWJUTUV");
  EXPECT_STREQ(h.GetFileHash(path.c_str(), 2), "pEgBeq8h2FJfwQroeqZynQ");
  EXPECT_STREQ(h.GetFileHash(path.c_str(), 5), "pEgBeq8h2FJfwQroeqZynQ");
  EXPECT_STREQ(h.GetFileHash(path.c_str(), -1), "pEgBeq8h2FJfwQroeqZynQ");
}

TEST_F(HashFile, EmptyAndChunkSizedFiles) {
  CGetHash h;
  EXPECT_STREQ(h.GetFileHash(Write("empty", "").c_str(), 0), "31D6CFE0D16AE931B73C59D7E0C089C0");
  // One byte below a chunk of 65536, exactly one, one byte above, and three chunks with a tail of
  // 17 bytes.
  for (size_t size : {65535u, 65536u, 65537u, 3u * 65536u + 17u}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
    const std::wstring path = Write("f" + std::to_string(size), bytes);
    // With a std::string on one side this compares characters. Two char pointers would compare
    // addresses, which is why the literals elsewhere go through EXPECT_STREQ.
    EXPECT_EQ(h.GetFileHash(path.c_str(), 0), Md4Hex(bytes)) << size;
  }
}

TEST_F(HashFile, UnreadableFileGivesEmptyText) {
  CGetHash h;
  const std::wstring good = Write("abc", "abc");
  // The pointer is kept without a copy on purpose: the failed calls below must return their empty
  // text without touching the characters it points to.
  const char* text = h.GetFileHash(good.c_str(), 0);
  ASSERT_STREQ(text, "A448017AAF21D8525FC10AE87AA6729D");

  const std::wstring missing = NmPlatform::Utf8ToWide(m_dir + "/missing");
  EXPECT_STREQ(h.GetFileHash(missing.c_str(), 0), "");
  // A folder opens but cannot be read: no hash of a partial read.
  const std::wstring folder = NmPlatform::Utf8ToWide(m_dir);
  EXPECT_STREQ(h.GetFileHash(folder.c_str(), 0), "");
  EXPECT_STREQ(h.GetFileHash(nullptr, 0), "");
  // The text of the last good hash is left as it was.
  EXPECT_STREQ(text, "A448017AAF21D8525FC10AE87AA6729D");
}

// A read that fails or ends early at any chunk gives no hash, never the hash of a part; read
// again without the fault, the file gives its hash.
TEST_F(HashFile, ReadErrorAtAnyChunkGivesEmptyText) {
  // Three full chunks and 5 more bytes, so the rule for the fourth read strikes the short tail.
  std::string bytes(3 * 65536 + 5, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const std::wstring path = Write("chunks.ogg", bytes);
  const char* const rules[] = {"read:1:eio:chunks.ogg", "read:3:eio:chunks.ogg", "read:2:short:chunks.ogg",
                               "read:4:short:chunks.ogg", "read:2+:eagain:chunks.ogg"};
  // One object serves all the rules, so whatever a hash that broke off leaves behind must not
  // reach the next one.
  CGetHash h;
  for (const char* r : rules) {
    NmPlatform::SetFaultRules(r);
    // Copied at once, because the second call on the same object may write over the text.
    const std::string got = h.GetFileHash(path.c_str(), 0);
    // The rules outlast a single call, so they are replaced before the file is read again for the
    // comparison with the full hash.
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(got, "") << r;
    EXPECT_EQ(h.GetFileHash(path.c_str(), 0), Md4Hex(bytes)) << r;
  }
}

TEST_F(HashFile, WidePathWithNonAsciiNameAndBackslash) {
  CGetHash h;
  // The bytes are the UTF-8 form of the name spelled in wide characters below, where a backslash
  // stands before it as the separator. A hex escape runs on while hex digits follow, so a letter
  // from a to f right after one would change the name.
  Write("\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5.ogg", "abc");
  const std::wstring path = NmPlatform::Utf8ToWide(m_dir) + L"\\\u00e9t\u00e9 \U0001F3B5.ogg";
  EXPECT_STREQ(h.GetFileHash(path.c_str(), 0), "A448017AAF21D8525FC10AE87AA6729D");
}

// Adds the kind of input as a parameter to the folder fixture, so each kind runs as a test with
// its own folder.
class HashFileHostile : public HashFile, public ::testing::WithParamInterface<NmTestVictims::EnHostile> {};

// What is no regular file gives no hash, leaves the last text as it was and never blocks: checked
// in a child that an alarm ends. A link to a regular file is hashed as the file.
TEST_P(HashFileHostile, NoRegularFileGivesEmptyTextWithoutBlocking) {
  using NmTestVictims::EnHostile;
  // The input is made in this subfolder while the regular file abc lies beside it, which gives a
  // link something outside to point to.
  const std::string cw = m_dir + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  Write("abc", "abc");
  const NmTestVictims::CHostileInput in(GetParam(), cw, "in.ogg", m_dir + "/abc", "abc");
  ASSERT_TRUE(in.Made());
  // Stays empty for the kinds that must give no hash.
  std::string expected;
  if (GetParam() == EnHostile::kLinkOutside) expected = "A448017AAF21D8525FC10AE87AA6729D";
  if (GetParam() == EnHostile::kAboveBound) {
    std::string bytes = "abc";
    // The expected bytes are "abc" filled up with blanks to one byte over the bound, and must
    // match what the input holds. Being a regular file, it is hashed whole.
    bytes.resize(static_cast<size_t>(NmPlatform::kMaxInputFileBytes) + 1, ' ');
    expected = Md4Hex(bytes);
  }
  // The child reports by number: 1 when even the plain file gave a wrong hash, 2 for a wrong
  // result on the input, 4 when the earlier text was changed, and 6 for both of the last two.
  const int bad = NmTestVictims::RunBoundedChild(10, [&] {
    CGetHash h;
    const char* text = h.GetFileHash(NmPlatform::Utf8ToWide(m_dir + "/abc").c_str(), 0);
    if (std::string(text) != "A448017AAF21D8525FC10AE87AA6729D") return 1;
    const std::string got = h.GetFileHash(NmPlatform::Utf8ToWide(in.Path()).c_str(), 0);
    // A failed hash leaves the text of the last good one as it was.
    return int(got != expected) * 2 + int(expected.empty() && std::string(text) != "A448017AAF21D8525FC10AE87AA6729D") * 4;
  });
  ASSERT_GE(bad, 0) << "the hash did not end on its own";
  EXPECT_EQ(bad, 0);
  EXPECT_FALSE(in.Fired());
  EXPECT_TRUE(in.StillThere());
}

// A regular file is hashed whole whatever its size, so the sparse giants are no case here.
INSTANTIATE_TEST_SUITE_P(Kinds, HashFileHostile,
                         ::testing::Values(NmTestVictims::EnHostile::kLinkToZero, NmTestVictims::EnHostile::kLinkToUrandom,
                                           NmTestVictims::EnHostile::kFifo, NmTestVictims::EnHostile::kFolder,
                                           NmTestVictims::EnHostile::kDangling, NmTestVictims::EnHostile::kLinkOutside,
                                           NmTestVictims::EnHostile::kAboveBound),
                         NmTestVictims::HostileParamName());
