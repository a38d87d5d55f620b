// The checks of picked input: files and DVD folders of every kind, none opened for long or read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/FsCall.h"
#include "platform/PickedInput.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPlatform;

namespace {

class PickedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tellimor_pickedXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_Dir = tmpl;
  }
  void TearDown() override {
    SetFaultRules("");
    std::system(("rm -rf '" + m_Dir + "'").c_str());
  }
  std::string P(const std::string& name) const { return m_Dir + "/" + name; }
  void File(const std::string& name, const std::string& bytes = "x") const {
    const int fd = ::open(P(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  // A DVD folder "dvd" with VIDEO_TS and AUDIO_TS of regular files.
  void Disc() const {
    ASSERT_EQ(::mkdir(P("dvd").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(P("dvd/VIDEO_TS").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(P("dvd/AUDIO_TS").c_str(), 0755), 0);
    File("dvd/VIDEO_TS/VIDEO_TS.IFO");
    File("dvd/VIDEO_TS/VTS_01_1.VOB");
  }
  std::string m_Dir;
};

}  // namespace

// A picked DVD folder is a folder, not a link, of regular files (one level of folders for the
// disc's root), each within the bound; whatever else stands in it is named in the refusal.
TEST_F(PickedInput, DvdFolderHoldsOnlyRegularFiles) {
  struct SCase {
    const char* what;
    std::function<void()> make;
    const char* path;
    int err;
    const char* entry;  // the refused entry below the folder; "" for none
  };
  NmTestVictims::CFifoGuard* fifo = nullptr;
  const SCase cases[] = {
      {"a disc's root", [] {}, "dvd", 0, ""},
      {"its VIDEO_TS", [] {}, "dvd/VIDEO_TS", 0, ""},
      {"a FIFO among the files", [&] { fifo = new NmTestVictims::CFifoGuard(P("dvd/VIDEO_TS/VTS_01_2.VOB"), 5.0); },
       "dvd", EINVAL, "/VIDEO_TS/VTS_01_2.VOB"},
      {"a link among the files", [&] { ASSERT_EQ(::symlink("/dev/zero", P("dvd/VIDEO_TS/VTS_01_2.VOB").c_str()), 0); },
       "dvd", ELOOP, "/VIDEO_TS/VTS_01_2.VOB"},
      {"a file above the bound", [&] {
         ASSERT_TRUE(NmTestVictims::MakeSparse(P("dvd/VIDEO_TS/VTS_01_2.VOB"), kMaxPickedMediaBytes + 1));
       }, "dvd", EFBIG, "/VIDEO_TS/VTS_01_2.VOB"},
      {"a folder two levels down", [&] { ASSERT_EQ(::mkdir(P("dvd/VIDEO_TS/deeper").c_str(), 0755), 0); }, "dvd",
       EISDIR, "/VIDEO_TS/deeper"},
      {"a link to the folder", [&] { ASSERT_EQ(::symlink(P("dvd").c_str(), P("link").c_str()), 0); }, "link", ELOOP,
       ""},
      {"nothing", [] {}, "absent", ENOENT, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::system(("rm -rf '" + m_Dir + "'/*").c_str());
    Disc();
    c.make();
    std::string entry = "untouched";
    const long long readBefore = NmTestVictims::BytesReadSoFar();
    ASSERT_GE(readBefore, 0);
    EXPECT_EQ(c.err, CheckPickedDvd(P(c.path), &entry));
    EXPECT_EQ(std::string(*c.entry ? P(c.path) + c.entry : ""), entry);
    // No file of it was read (the FIFO's guard tells a wait for one).
    EXPECT_LT(NmTestVictims::BytesReadSoFar() - readBefore, 1 << 20);
    if (fifo) {
      EXPECT_FALSE(fifo->Fired());
      delete fifo;
      fifo = nullptr;
    }
  }
  EXPECT_EQ(ENOTDIR, CheckPickedFolder(P("dvd/VIDEO_TS/VIDEO_TS.IFO"), kMaxPickedMediaBytes, 1));
  // Too many entries to be a disc.
  std::system(("rm -rf '" + m_Dir + "'/*").c_str());
  ASSERT_EQ(::mkdir(P("many").c_str(), 0755), 0);
  for (int i = 0; i <= kMaxPickedFolderEntries; ++i) File("many/" + std::to_string(i));
  EXPECT_EQ(E2BIG, CheckPickedFolder(P("many"), kMaxPickedMediaBytes, 0));
  // A listing that fails is told, not taken for an empty folder.
  Disc();
  SetFaultRules("list:1:eio");
  EXPECT_EQ(EIO, CheckPickedDvd(P("dvd")));
}

// A disc image is a regular file within the bound of media, a drive a block device; a FIFO, a
// character device or a folder of another kind is refused without waiting.
TEST_F(PickedInput, DvdImageOrDrive) {
  NmTestVictims::MakeSparse(P("disc.iso"), off_t(8) << 30);
  EXPECT_EQ(0, CheckPickedDvd(P("disc.iso")));
  ASSERT_TRUE(NmTestVictims::MakeSparse(P("huge.iso"), kMaxPickedMediaBytes + 1));
  EXPECT_EQ(EFBIG, CheckPickedDvd(P("huge.iso")));
  NmTestVictims::CFifoGuard fifo(P("fifo.iso"), 5.0);
  ASSERT_TRUE(fifo.Made());
  EXPECT_EQ(EINVAL, CheckPickedDvd(P("fifo.iso")));
  EXPECT_EQ(EINVAL, CheckPickedDvd("/dev/zero"));
  EXPECT_EQ(ELOOP, (::symlink("/dev/zero", P("zero").c_str()), CheckPickedDvd(P("zero"))));
  EXPECT_FALSE(fifo.Fired());
  // The bound of a picked text file is that of outside input.
  File("a.srt", "1\n");
  EXPECT_EQ(0, CheckRegularFile(P("a.srt"), kMaxPickedTextBytes));
  ASSERT_TRUE(NmTestVictims::MakeSparse(P("b.srt"), kMaxPickedTextBytes + 1));
  EXPECT_EQ(EFBIG, CheckRegularFile(P("b.srt"), kMaxPickedTextBytes));
  EXPECT_EQ(EISDIR, CheckRegularFile(m_Dir, kMaxPickedTextBytes));
}
