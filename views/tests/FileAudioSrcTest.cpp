// The byte source of the audio splitter over a real file: reading, the three seek origins, a file
// that cannot be opened, what is no regular file, refused without blocking, and a read that fails
// told from the end of the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/FsCall.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/HostileInputs.h"
#include "platform/tests/VictimFiles.h"
#include "views/CFileAudioSrc.h"

using NiDll::NiAudioSplitter::CFileAudioSrc;

namespace {

class FileAudioSrcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tellimor_src_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_Dir = tmpl;
    // A name outside ASCII: the path reaches the file system as UTF-8.
    m_Path = m_Dir + "/Lied \xc3\xbc\xe2\x82\xac.ogg";
    FILE* f = std::fopen(m_Path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 100; ++i) std::fputc(i, f);
    std::fclose(f);
  }
  void TearDown() override {
    NmPlatform::SetFaultRules("");
    std::remove(m_Path.c_str());
    rmdir(m_Dir.c_str());
  }
  std::string m_Dir, m_Path;
};

}  // namespace

TEST_F(FileAudioSrcTest, ReadsAndSeeksFromEachOrigin) {
  const std::wstring path = std::wstring(m_Dir.begin(), m_Dir.end()) + L"/Lied \u00fc\u20ac.ogg";
  CFileAudioSrc src;
  ASSERT_EQ(src.Open(path.c_str()), 0);
  unsigned char buf[16] = {};
  EXPECT_EQ(src.Read(buf, 10), 10u);
  EXPECT_EQ(buf[9], 9);
  EXPECT_EQ(src.Tell(), 10);
  struct SCase {
    int offset, origin, tell;
  };
  const SCase cases[] = {
      {20, 0, 20},   // from the start
      {5, 1, 25},    // from the current position
      {-10, 2, 90},  // from the end
      {3, 7, 3},     // any other origin counts as the start
      {-1, 1, 2},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(src.Seek(c.offset, c.origin), 0) << c.offset << " " << c.origin;
    EXPECT_EQ(src.Tell(), c.tell) << c.offset << " " << c.origin;
    ASSERT_EQ(src.Read(buf, 1), 1u);
    EXPECT_EQ(buf[0], c.tell) << c.offset << " " << c.origin;
    src.Seek(-1, 1);
  }
  // Reading over the end gives what is left.
  EXPECT_EQ(src.Seek(-4, 2), 0);
  EXPECT_EQ(src.Read(buf, 16), 4u);
  EXPECT_EQ(buf[3], 99);
  EXPECT_EQ(src.Read(buf, 16), 0u);
  // A seek before the start fails.
  EXPECT_NE(src.Seek(-1, 0), 0);
  src.Close();
  EXPECT_FALSE(src.IsOpen());
  EXPECT_EQ(src.Read(buf, 4), 0u);
}

TEST_F(FileAudioSrcTest, MissingFileDoesNotOpen) {
  const std::wstring missing = std::wstring(m_Dir.begin(), m_Dir.end()) + L"/none.ogg";
  CFileAudioSrc src;
  EXPECT_EQ(src.Open(missing.c_str()), ENOENT);
  EXPECT_EQ(src.OpenError(), ENOENT);
  EXPECT_EQ(src.Open(nullptr), ENOENT);
  EXPECT_FALSE(src.IsOpen());
  EXPECT_EQ(src.Tell(), -1);
  EXPECT_NE(src.Seek(0, 0), 0);
}

class FileAudioSrcHostile : public FileAudioSrcTest,
                            public ::testing::WithParamInterface<NmTestVictims::EnHostile> {};

// What is no regular file is refused at once with its reason and nothing waits on a FIFO; a
// link to a regular file outside the folder, and a regular file of any size, opens and reads
// what the file holds.
TEST_P(FileAudioSrcHostile, OnlyARegularFileOpensAndNothingBlocks) {
  using NmTestVictims::EnHostile;
  const std::string cw = m_Dir + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  {
    const NmTestVictims::CHostileInput in(GetParam(), cw, "in.ogg", m_Path, "OggS");
    ASSERT_TRUE(in.Made());
    int err = 0;
    std::string head;  // the first bytes of what opens
    switch (GetParam()) {
      case EnHostile::kLinkToZero:
      case EnHostile::kLinkToUrandom:
      case EnHostile::kFifo: err = EINVAL; break;
      case EnHostile::kFolder: err = EISDIR; break;
      case EnHostile::kDangling: err = ENOENT; break;
      case EnHostile::kLinkOutside: head = std::string("\0\1\2\3", 4); break;
      case EnHostile::kSparse2GiB:
      case EnHostile::kSparse1TiB: head = std::string(4, '\0'); break;
      case EnHostile::kAboveBound: head = "OggS"; break;
    }
    CFileAudioSrc src;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(src.Open(std::wstring(in.Path().begin(), in.Path().end()).c_str()), err);
    EXPECT_EQ(src.OpenError(), err);
    EXPECT_LT(NmTestVictims::SecondsSince(start), 5.0);
    EXPECT_EQ(src.IsOpen(), err == 0);
    EXPECT_FALSE(in.Fired());
    unsigned char buf[4] = {};
    EXPECT_EQ(src.Read(buf, 4), head.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), head.size()), head);
    src.Close();
    EXPECT_TRUE(in.StillThere());
  }
  EXPECT_EQ(::rmdir(cw.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileAudioSrcHostile, ::testing::ValuesIn(NmTestVictims::kAllHostile),
                         NmTestVictims::HostileParamName());

// A read that fails is tried once more: one that fails again, or a file that ends before the size
// it had at the open, reads nothing and leaves its error; it is not the end of a shorter file.
TEST_F(FileAudioSrcTest, ReadThatFailsIsToldFromTheEnd) {
  const std::wstring path = std::wstring(m_Dir.begin(), m_Dir.end()) + L"/Lied \u00fc\u20ac.ogg";
  struct SCase {
    const char* rule;
    int err;  // 0: read whole when tried again
  } cases[] = {{"read:2:eio", 0},     {"read:2:short", 0},    {"read:2:eagain", 0},
               {"read:2+:eio", EIO}, {"read:2+:short", EIO}, {"read:2+:eagain", EAGAIN}};
  for (const SCase& c : cases) {
    CFileAudioSrc src;
    ASSERT_EQ(src.Open(path.c_str()), 0);
    NmPlatform::SetFaultRules(c.rule);
    unsigned char buf[16] = {};
    EXPECT_EQ(src.Read(buf, 10), 10u) << c.rule;
    EXPECT_EQ(src.LastError(), 0) << c.rule;
    EXPECT_EQ(src.Read(buf, 10), c.err ? 0u : 10u) << c.rule;
    EXPECT_EQ(src.LastError(), c.err) << c.rule;
    EXPECT_EQ(src.Tell(), c.err ? 10 : 20) << c.rule;
    if (!c.err) {
      EXPECT_EQ(buf[9], 19) << c.rule;
    }
    NmPlatform::SetFaultRules("");
    // The next read goes on from where the last one stood.
    EXPECT_EQ(src.Read(buf, 1), 1u) << c.rule;
    EXPECT_EQ(buf[0], c.err ? 10 : 20) << c.rule;
  }
  // A file cut shorter after the open: a read past its new end fails, and what is left still reads.
  CFileAudioSrc src;
  ASSERT_EQ(src.Open(path.c_str()), 0);
  ASSERT_EQ(::truncate(m_Path.c_str(), 50), 0);
  unsigned char buf[100] = {};
  EXPECT_EQ(src.Read(buf, 100), 0u);
  EXPECT_EQ(src.LastError(), EIO);
  EXPECT_EQ(src.Tell(), 0);
  EXPECT_EQ(src.Read(buf, 50), 50u);
  EXPECT_EQ(buf[49], 49);
  // What is added after the open is not read: the size found then is the end.
  NmTestVictims::WriteBytes(m_Path, std::string(200, 'x'));
  EXPECT_EQ(src.Seek(0, 2), 0);
  EXPECT_EQ(src.Tell(), 100);
  EXPECT_EQ(src.Read(buf, 10), 0u);
}
