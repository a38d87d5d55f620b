// Saves: the in-place rewrite moves the dialogue block only when the paragraph block outgrows
// its room, and a save that fails, is killed or runs out of file size leaves the old file as it
// was.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "material2/CBytesV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"
#include "platform/tests/ChildProcess.h"

using namespace NmPellory;
using Mf2Test::CTempDir;

namespace {

// A written text material with one paragraph and three dialogues.
void WriteText(const std::wstring& path) {
  CMtrlInfoFixedV2 m;
  m.CreateNew(path, 1, 3, L"ogg", 0);
  m.SetTotalMs(30000);
  m.Prgp().SetInfo(0, 0, 30000);
  for (int i = 0; i < 3; ++i) {
    m.Dilg().SetBeginMs(i, 1000 * i);
    m.Dilg().SetEndMs(i, 1000 * i + 500);
    m.Dilg().SetOrigText(i, L"line " + std::to_wstring(i));
  }
  // A failed ASSERT in this helper returns from the helper alone. The calling test goes on, so its
  // own load of the file is the next thing to fail.
  ASSERT_EQ(m.SaveNew(), 0u);
}

// The names come in the order of the directory, unsorted. A folder that can't be opened gives an
// empty list, which the callers' size checks then report as a mismatch.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.push_back(e->d_name);
    ::closedir(d);
  }
  return out;
}

}  // namespace

// The new paragraph block starts at 1024 and is 2100 bytes long, so it would end at 3124, past the
// dialogue block at 3072. The dialogues therefore move to 5120, which leaves the paragraphs 4096
// bytes of room instead of 2048.
TEST(MtrlSave, GrownParagraphBlockMovesTheDialogues) {
  CTempDir dir;
  const std::wstring path = dir.WPath("a.mf2");
  WriteText(path);
  CMtrlInfoFixedV2 m;
  ASSERT_EQ(m.LoadForEdit(path), 0u);
  ASSERT_EQ(m.Header().prgpOffset, 1024);
  ASSERT_EQ(m.Header().dilgOffset, 3072);
  // 16 + 20 + 2064 bytes of strings
  ASSERT_EQ(m.Prgp().SetTexts(0, std::wstring(1000, L'p'), std::wstring(32, L'q')), 0);
  ASSERT_EQ(m.SaveInPlace(), 0u);
  EXPECT_EQ(m.Header().prgpLength, 2100);
  // The open object's header has to follow the move as well, since a later save from the same
  // object starts from these offsets.
  EXPECT_EQ(m.Header().dilgOffset, 5120);

  CMtrlInfoFixedV2 r;
  ASSERT_EQ(r.LoadReadOnly(path), 0u);
  EXPECT_EQ(r.Header().prgpLength, 2100);
  EXPECT_EQ(r.Header().dilgOffset, 5120);
  EXPECT_EQ(r.Prgp().At(0).text1.size(), 1000u);
  ASSERT_EQ(r.Dilg().Count(), 3);
  EXPECT_EQ(r.Dilg().OrigText(2), L"line 2");
  // The dialogue block is the last one, so the file ends exactly where that block does, with
  // nothing from the old layout after it.
  EXPECT_EQ(Mf2Test::ReadAll(dir.Path("a.mf2")).size(), 5120u + static_cast<size_t>(r.Header().dilgLength));
  Mf2Test::KeepForCorpus(dir.Path("a.mf2"), "moved-dialogues.mf2");
}

// The paragraph block has 2048 bytes of room, from 1024 to 3072. Texts that stay within it must
// leave the dialogue offset alone, however much the dialogue block behind it grows.
TEST(MtrlSave, BlocksThatStillFitStayWhereTheyAre) {
  CTempDir dir;
  const std::wstring path = dir.WPath("a.mf2");
  WriteText(path);
  const std::vector<uint8_t> before = Mf2Test::ReadAll(dir.Path("a.mf2"));
  CMtrlInfoFixedV2 m;
  ASSERT_EQ(m.LoadForEdit(path), 0u);
  // nothing changed: nothing written
  ASSERT_EQ(m.SaveInPlace(), 0u);
  EXPECT_EQ(Mf2Test::ReadAll(dir.Path("a.mf2")), before);
  // a longer text grows only the dialogue block, which is last
  ASSERT_EQ(m.Dilg().SetTranText(1, std::wstring(3000, L't')), 0);
  ASSERT_EQ(m.Prgp().SetTexts(0, L"short", L""), 0);
  ASSERT_EQ(m.SaveInPlace(), 0u);
  CMtrlInfoFixedV2 r;
  ASSERT_EQ(r.LoadReadOnly(path), 0u);
  EXPECT_EQ(r.Header().dilgOffset, 3072);
  EXPECT_EQ(r.Dilg().TranText(1).size(), 3000u);
  EXPECT_EQ(r.Prgp().At(0).text1, L"short");
  // the old paragraph bytes past the new block are not left in the gap
  const std::vector<uint8_t> after = Mf2Test::ReadAll(dir.Path("a.mf2"));
  // The gap runs from the end of the new paragraph block up to the dialogue block. A failure
  // prints the offset of the first byte that is not zero.
  for (size_t k = 1024 + static_cast<size_t>(r.Header().prgpLength); k < 3072; ++k) ASSERT_EQ(after[k], 0) << k;
  EXPECT_EQ(FilesIn(dir.Dir()).size(), 1u);
}

// The limit lies between 16383 and 16384 UTF-16 units for one string. The setter takes the longer
// text and returns 0, so it is the save that has to refuse it.
TEST(MtrlSave, TooLongStringFailsBeforeAnythingIsWritten) {
  CTempDir dir;
  {
    CMtrlInfoFixedV2 m;
    m.CreateNew(dir.WPath("new.mf2"), 1, 1, L"ogg", 0);
    ASSERT_EQ(m.Dilg().SetOrigText(0, std::wstring(16383, L'a')), 0);
    ASSERT_EQ(m.SaveNew(), 0u);  // the longest that fits
    ASSERT_EQ(m.Dilg().SetOrigText(0, std::wstring(16384, L'a')), 0);
    // The same object saved well a moment ago. The refused second save must leave that first file
    // in place, which the reader below confirms by finding 16383 units.
    EXPECT_EQ(m.SaveNew(), kMtrlV2Err_Unknown);
    CMtrlInfoFixedV2 r;
    ASSERT_EQ(r.LoadReadOnly(dir.WPath("new.mf2")), 0u);
    EXPECT_EQ(r.Dilg().OrigText(0).size(), 16383u);
  }
  const std::wstring path = dir.WPath("a.mf2");
  WriteText(path);
  const std::vector<uint8_t> before = Mf2Test::ReadAll(dir.Path("a.mf2"));
  const struct {
    const char* name;
    std::function<void(CMtrlInfoFixedV2&)> edit;
  } table[] = {
      {"dialogue text", [](CMtrlInfoFixedV2& m) { m.Dilg().SetOrigText(0, std::wstring(16384, L'a')); }},
      // 8192 characters beyond the BMP are 16384 units
      {"paragraph string", [](CMtrlInfoFixedV2& m) { m.Prgp().SetTexts(0, L"", std::wstring(8192, L'\U0001F600')); }},
  };
  // Each row loads the file afresh. Because the row before it must have failed to save, all rows
  // start from the same bytes and can share one copy to compare with.
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    CMtrlInfoFixedV2 m;
    ASSERT_EQ(m.LoadForEdit(path), 0u);
    row.edit(m);
    EXPECT_EQ(m.SaveInPlace(), kMtrlV2Err_Unknown);
    EXPECT_EQ(Mf2Test::ReadAll(dir.Path("a.mf2")), before);
    // The two files are new.mf2 from the block above and a.mf2.
    EXPECT_EQ(FilesIn(dir.Dir()).size(), 2u);  // no temporary file left
  }
  CMtrlInfoFixedV2 none;
  // An object without CreateNew or a load has nothing to save and answers an internal error.
  EXPECT_EQ(none.SaveNew(), kMtrlV2Err_Internal);
}

// The limit is set in a child process because it holds for the whole process, and a lowered hard
// limit can't be raised again without privilege. The child's return value tells which step failed:
// 1 the load, 2 the limit, 3 an unexpected answer from the save.
TEST(MtrlSave, SaveUnderAFileSizeLimitLeavesTheOldFile) {
  CTempDir dir;
  const std::wstring path = dir.WPath("a.mf2");
  WriteText(path);
  ASSERT_TRUE(Mf2Test::GiveToChild(dir.Path("a.mf2")));
  const std::vector<uint8_t> before = Mf2Test::ReadAll(dir.Path("a.mf2"));
  const int child = Mf2Test::RunAsNobody([&] {
    CMtrlInfoFixedV2 m;
    if (m.LoadForEdit(path) != 0) return 1;
    m.Dilg().SetTranText(0, std::wstring(5000, L'x'));
    // By default SIGXFSZ ends the process. Once it is ignored, the write past the limit fails with
    // an error that the save can turn into its own code.
    std::signal(SIGXFSZ, SIG_IGN);
    // The new text alone takes 5000 * 2 = 10000 bytes, so the save must run into the limit of
    // 4096.
    const rlimit lim = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
    return m.SaveInPlace() == kMtrlV2Err_Write ? 0 : 3;
  });
  EXPECT_EQ(child, 0);
  EXPECT_EQ(Mf2Test::ReadAll(dir.Path("a.mf2")), before);
  EXPECT_EQ(FilesIn(dir.Dir()).size(), 1u);
}

TEST(MtrlSave, KilledSaveLeavesTheOldFile) {
  CTempDir dir;
  const std::wstring path = dir.WPath("big.mf2");
  {
    // about 30 MB of packets, so the write takes far longer than the kill
    CMtrlInfoFixedV2 m;
    m.CreateNew(path, 1, 1000, L"ogg", 1);
    std::vector<uint8_t> packet(30000, 0x5a);
    for (int i = 0; i < 1000; ++i) {
      // The first byte differs between neighbouring packets and repeats after 256 of them: packet
      // 256 starts with 0 again.
      packet[0] = static_cast<uint8_t>(i);
      m.Dilg().VobSub().AddPacket(i, true, packet.data(), static_cast<int>(packet.size()), 100);
    }
    ASSERT_EQ(m.SaveNew(), 0u);
  }
  ASSERT_TRUE(Mf2Test::GiveToChild(dir.Path("big.mf2")));
  const bool drop = NmTestPriv::CanActAsAnotherUser();
  const std::vector<uint8_t> before = Mf2Test::ReadAll(dir.Path("big.mf2"));
  // The packets alone make 1000 * 30000 = 30000000 bytes, and the headers and tables come on top.
  ASSERT_GT(before.size(), 30000000u);

  // The watch has to exist before the fork. If it were added later, the child could create its
  // file first and the event would be lost.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.Dir().c_str(), IN_CREATE), 0);
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    // The groups and the group id must go before the user id, because after setuid the process no
    // longer has the right to change them.
    if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(Mf2Test::kNobody) != 0 ||
                 ::setuid(Mf2Test::kNobody) != 0))
      ::_exit(255);
    CMtrlInfoFixedV2 m;
    if (m.LoadForEdit(path) != 0) ::_exit(1);
    // The edit is needed because a save without changes writes nothing. The value 77 would also
    // show up below if the new file had taken the old one's place.
    m.Dilg().SetBeginMs(0, 77);
    m.SaveInPlace();
    ::_exit(0);
  }
  ASSERT_GT(pid, 0);
  // the first file created in the folder is the save's temporary file: kill the child then
  char events[4096];
  // After 60 seconds without an event the result is -1. The child is still killed and waited for,
  // and the test fails on that result only afterwards, so no child is left running.
  pollfd ready = {watch, POLLIN, 0};
  const ssize_t got = ::poll(&ready, 1, 60000) == 1 ? ::read(watch, events, sizeof events) : -1;
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(pid, &status, 60, "the save, killed", &why)) << why;
  ::close(watch);
  ASSERT_GT(got, 0);
  // A child that had got through its save would report a normal exit with status 0 here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Mf2Test::ReadAll(dir.Path("big.mf2")), before);
  CMtrlInfoFixedV2 r;
  ASSERT_EQ(r.LoadReadOnly(path), 0u);
  // The begin time was not set when the file was made, so the old file answers 0 and not 77.
  EXPECT_EQ(r.Dilg().BeginMs(0), 0);
}
