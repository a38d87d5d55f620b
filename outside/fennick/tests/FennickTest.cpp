// Fennick.so through dlopen of the program folder's file: its table, packing and unpacking zip
// archives, names that would leave the folder (in archives the test writes with libarchive), and
// packs that fail part-way (a file-size limit in a child process) leaving no archive behind.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "outside/Fennick.h"
#include "outside/fennick/ZipEntryName.h"
#include "platform/PlatformLibrary.h"
#include "platform/tests/ChildProcess.h"

using namespace NiDll::NiFennick;
namespace fs = std::filesystem;

namespace {

// The library is loaded once per process and stays loaded, as nothing closes the handle. A failed
// load is kept as null as well, and SetUp stops each fixture test on it.
const SFennickIntf* Table() {
  static const SFennickIntf* s_intf = [] {
    const std::string dir = TELLIMOR_APP_DIR;
    void* h = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Fennick.dll", dir));
    if (!h) return static_cast<const SFennickIntf*>(nullptr);
    auto get = reinterpret_cast<PFnGetFennickIntf>(NmPlatform::LibrarySymbol(h, "GetIntf"));
    return get ? get() : nullptr;
  }();
  return s_intf;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A fixed seed gives the same bytes on every run, and noise hardly deflates, so archive sizes stay
// close to the input's.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(gen());
  return s;
}

// Every file below dir, as relative names.
std::vector<std::string> Tree(const fs::path& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(fs::relative(e.path(), dir).string() + (e.is_directory() ? "/" : ""));
  // The directory iterator promises no order; sorting lets the tests compare with a literal list.
  std::sort(out.begin(), out.end());
  return out;
}

// data counts only for a regular file and linkTarget only for a link; the defaults let a case give
// just a name and its bytes.
struct SRawEntry {
  std::string name;
  std::string data;
  mode_t type = AE_IFREG;
  std::string linkTarget = std::string();
};

// A zip archive written with libarchive directly, names as given.
void WriteRawZip(const fs::path& path, const std::vector<SRawEntry>& entries) {
  archive* a = archive_write_new();
  // ASSERT_* returns from this function only, which is why it is void: the calling test goes on
  // after a failure here, with the failure recorded.
  ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const SRawEntry& r : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, r.name.c_str());
    archive_entry_set_filetype(e, r.type);
    archive_entry_set_perm(e, 0644);
    if (r.type == AE_IFLNK) archive_entry_set_symlink(e, r.linkTarget.c_str());
    // The size belongs to the header and so is set ahead of the data; links and folders declare 0
    // because no data is written for them below.
    archive_entry_set_size(e, r.type == AE_IFREG ? la_int64_t(r.data.size()) : 0);
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
    if (r.type == AE_IFREG) {
      ASSERT_EQ(archive_write_data(a, r.data.data(), r.data.size()), la_ssize_t(r.data.size()));
    }
    archive_entry_free(e);
  }
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

class FennickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests use Table() without
    // checking it for null.
    ASSERT_NE(Table(), nullptr) << NmPlatform::LastLibraryError();
    // Process id and test name together keep runs side by side out of each other's folders; the
    // remove_all clears what a crashed run with the same id may have left.
    m_Dir = fs::temp_directory_path() / ("fennick_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
  }
  void TearDown() override { fs::remove_all(m_Dir); }

  std::unique_ptr<IPacker> Packer() { return std::unique_ptr<IPacker>(Table()->NewPacker()); }
  std::unique_ptr<IUnpacker> Unpacker() { return std::unique_ptr<IUnpacker>(Table()->NewUnpacker()); }

  fs::path m_Dir;
};

TEST_F(FennickTest, TableAndObjects) {
  EXPECT_EQ(Table()->GetIntfVersion(), 1);
  NmTest::CRecordingLog log;
  EXPECT_EQ(Table()->InitDll(&log), 0);
  // One reference is the log's own, the second the library's. Handing in null gives the library's
  // back, so the count falls from 2 to 1 before the log goes out of scope.
  EXPECT_EQ(log.Refs(), 2);
  EXPECT_EQ(Table()->InitDll(nullptr), 0);
  EXPECT_EQ(log.Refs(), 1);
  // No sink is set any more, so this covers UninitDll with nothing to release.
  EXPECT_EQ(Table()->UninitDll(), 0);
  auto p = Packer();
  auto u = Unpacker();
  ASSERT_TRUE(p && u);
  // On objects that were never opened, the calls that need an archive report an error, while the
  // getters answer 0, null and -1.
  EXPECT_EQ(p->iAddFile("x", "x"), kFennickErr_NotOpen);
  EXPECT_EQ(p->iClose(), kFennickErr_NotOpen);
  EXPECT_EQ(p->iOpen(nullptr), kFennickErr_BadArgument);
  EXPECT_EQ(u->iGetCount(), 0);
  EXPECT_EQ(u->iGetName(0), nullptr);
  EXPECT_EQ(u->iGetSize(0), -1);
  EXPECT_EQ(u->iExtractAll(m_Dir.c_str()), kFennickErr_NotOpen);
  EXPECT_EQ(u->iOpen(""), kFennickErr_BadArgument);
}

TEST_F(FennickTest, PackedFilesUnpackToTheSameBytes) {
  const std::string big = RandomBytes(300000, 1);
  // Mixed line ends and UTF-8 bytes would show up a newline or character conversion on the way.
  // The literal is split before the "e" because a hex escape takes in every hex digit that follows
  // it.
  const std::string text = "Zeile eins\r\nZeile zwei\nGr\xC3\xBC\xC3\x9F" "e \xC2\xA5\r\n";
  WriteAll(m_Dir / "in/big.bin", big);
  WriteAll(m_Dir / "in/text.txt", text);
  WriteAll(m_Dir / "in/empty", "");
  const fs::path zip = m_Dir / "out.zip";
  {
    auto p = Packer();
    ASSERT_EQ(p->iOpen(zip.c_str()), 0);
    // The refused second iOpen must leave the first archive usable, as the adds after it show.
    EXPECT_EQ(p->iOpen(zip.c_str()), kFennickErr_AlreadyOpen);
    EXPECT_EQ(p->iAddFile((m_Dir / "in/big.bin").c_str(), "data/big.bin"), 0);
    EXPECT_EQ(p->iAddFile((m_Dir / "in/text.txt").c_str(), "Gr\xC3\xBC\xC3\x9F" "e.txt"), 0);
    EXPECT_EQ(p->iAddFile((m_Dir / "in/empty").c_str(), "empty"), 0);
    // This add and the three after it are refused without spoiling the archive: it still closes
    // well and holds just the three good entries.
    EXPECT_EQ(p->iAddFile((m_Dir / "in/text.txt").c_str(), "empty"), kFennickErr_DuplicateName);
    EXPECT_EQ(p->iAddFile((m_Dir / "in/missing").c_str(), "missing"), kFennickErr_OpenFile);
    EXPECT_EQ(p->iAddFile((m_Dir / "in").c_str(), "folder"), kFennickErr_OpenFile);
    EXPECT_EQ(p->iAddFile((m_Dir / "in/empty").c_str(), "../up"), kFennickErr_BadEntryName);
    EXPECT_FALSE(fs::exists(zip));  // written under another name until closed
    ASSERT_EQ(p->iClose(), 0);
  }
  // out.zip is the only new file, so the name used while writing is gone too.
  EXPECT_EQ(Tree(m_Dir), std::vector<std::string>({"in/", "in/big.bin", "in/empty", "in/text.txt", "out.zip"}));
  EXPECT_LT(fs::file_size(zip), big.size() + 1000);  // the text compresses, the noise does not grow much

  auto u = Unpacker();
  ASSERT_EQ(u->iOpen(zip.c_str()), 0);
  ASSERT_EQ(u->iGetCount(), 3);
  EXPECT_STREQ(u->iGetName(0), "data/big.bin");
  EXPECT_STREQ(u->iGetName(1), "Gr\xC3\xBC\xC3\x9F" "e.txt");
  EXPECT_STREQ(u->iGetName(2), "empty");
  EXPECT_EQ(u->iGetSize(0), (long long)big.size());
  EXPECT_EQ(u->iGetSize(1), (long long)text.size());
  EXPECT_EQ(u->iGetName(3), nullptr);
  EXPECT_EQ(u->iExtract(3, m_Dir.c_str()), kFennickErr_BadArgument);

  ASSERT_EQ(u->iExtractAll((m_Dir / "all").c_str()), 0);
  EXPECT_EQ(ReadAll(m_Dir / "all/data/big.bin"), big);
  EXPECT_EQ(ReadAll(m_Dir / "all/Gr\xC3\xBC\xC3\x9F" "e.txt"), text);
  // ReadAll gives an empty string for a missing file as well, so existence and size are checked
  // instead.
  EXPECT_TRUE(fs::exists(m_Dir / "all/empty"));
  EXPECT_EQ(fs::file_size(m_Dir / "all/empty"), 0u);

  // one entry alone, over an older file of that name
  WriteAll(m_Dir / "one/Gr\xC3\xBC\xC3\x9F" "e.txt", "old");
  ASSERT_EQ(u->iExtract(1, (m_Dir / "one").c_str()), 0);
  EXPECT_EQ(Tree(m_Dir / "one"), std::vector<std::string>({"Gr\xC3\xBC\xC3\x9F" "e.txt"}));
  EXPECT_EQ(ReadAll(m_Dir / "one/Gr\xC3\xBC\xC3\x9F" "e.txt"), text);
  EXPECT_EQ(u->iClose(), 0);
  EXPECT_EQ(u->iGetCount(), 0);
}

TEST_F(FennickTest, NamesThatWouldLeaveTheFolderAreRefused) {
  struct {
    const char* what;
    std::vector<SRawEntry> entries;
    // iExtract is tried on this index alone; the loop at the end of the case then extracts the
    // regular entries with good names.
    int bad;  // index of the refused entry
  } cases[] = {
      {"parent", {{"ok.txt", "ok"}, {"../x", "evil"}}, 1},
      {"parent inside", {{"a/../../y", "evil"}, {"ok.txt", "ok"}}, 0},
      {"absolute", {{"ok.txt", "ok"}, {(fs::temp_directory_path() / "fennick_abs_evil").string(), "evil"}}, 1},
      {"backslashes", {{"..\\x", "evil"}}, 0},
      {"link", {{"link", "", AE_IFLNK, "/tmp"}, {"link/z", "evil"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path zip = m_Dir / "evil.zip";
    // Two levels down, so that "../x" would come out as deep/x, still inside m_Dir where the Tree
    // check sees it.
    const fs::path out = m_Dir / "deep/out";
    WriteRawZip(zip, c.entries);
    NmTest::CRecordingLog log;
    Table()->InitDll(&log);
    auto u = Unpacker();
    ASSERT_EQ(u->iOpen(zip.c_str()), 0);
    // Opening lists the bad names too; the refusal comes only when something is to be extracted.
    ASSERT_EQ(u->iGetCount(), int(c.entries.size()));
    // the reader lists names as written (a Windows separator comes out as "/")
    for (size_t i = 0; i < c.entries.size(); ++i) {
      std::string name = c.entries[i].name;
      std::replace(name.begin(), name.end(), '\\', '/');
      EXPECT_EQ(u->iGetName(int(i)), name);
    }
    EXPECT_EQ(u->iExtractAll(out.c_str()), kFennickErr_BadEntryName);
    EXPECT_EQ(u->iExtract(c.bad, out.c_str()), kFennickErr_BadEntryName);
    // One line for each of the two refused calls above.
    EXPECT_EQ(log.Count(NmDbg::kDbgLvl_Err, "refused"), 2);
    // nothing was written, here or outside
    EXPECT_EQ(Tree(m_Dir), std::vector<std::string>({"evil.zip"}));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(m_Dir / "deep/x"));
    EXPECT_FALSE(fs::exists(m_Dir / "y"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "fennick_abs_evil"));
    EXPECT_FALSE(fs::exists("/tmp/z"));
    // the good entries still come out one by one
    for (size_t i = 0; i < c.entries.size(); ++i)
      if (int(i) != c.bad && NmFennick::IsSafeEntryName(c.entries[i].name) && c.entries[i].type == AE_IFREG) {
        // In the link case this is link/z: its own name is good, and with the link entry never
        // extracted it lands in a plain folder called link.
        EXPECT_EQ(u->iExtract(int(i), out.c_str()), 0);
        EXPECT_EQ(ReadAll(out / c.entries[i].name), c.entries[i].data);
      }
    // The log dies with this round of the loop, so the library has to give up its reference first.
    // deep goes as well, since the next case expects evil.zip alone.
    Table()->InitDll(nullptr);
    fs::remove_all(m_Dir / "deep");
  }
}

TEST_F(FennickTest, ALinkAlreadyInTheFolderIsNotFollowed) {
  fs::create_directories(m_Dir / "out");
  fs::create_directories(m_Dir / "elsewhere");
  fs::create_directory_symlink(m_Dir / "elsewhere", m_Dir / "out/sub");
  // The target does not exist, so writing through this link would create it and elsewhere would no
  // longer be empty.
  fs::create_symlink(m_Dir / "elsewhere/target", m_Dir / "out/file");
  const fs::path zip = m_Dir / "a.zip";
  WriteRawZip(zip, {{"sub/z", "through the link"}, {"file", "replaces the link"}});
  auto u = Unpacker();
  ASSERT_EQ(u->iOpen(zip.c_str()), 0);
  // A link standing where a folder is needed makes the extraction fail; one standing where the
  // file itself goes is replaced by the file.
  EXPECT_EQ(u->iExtract(0, (m_Dir / "out").c_str()), kFennickErr_WriteFile);
  EXPECT_EQ(u->iExtract(1, (m_Dir / "out").c_str()), 0);
  EXPECT_TRUE(fs::is_empty(m_Dir / "elsewhere"));
  EXPECT_FALSE(fs::is_symlink(m_Dir / "out/file"));
  EXPECT_EQ(ReadAll(m_Dir / "out/file"), "replaces the link");
}

TEST_F(FennickTest, ArchivesThatCannotBeRead) {
  WriteAll(m_Dir / "text.zip", "this is not a zip archive\n");
  std::string cut = [&] {
    WriteRawZip(m_Dir / "good.zip", {{"a", RandomBytes(5000, 2)}});
    return ReadAll(m_Dir / "good.zip");
  }();
  // Half of the file ends inside the 5000 bytes of noise, and the central directory, which a zip
  // keeps at its end, is lost.
  WriteAll(m_Dir / "cut.zip", cut.substr(0, cut.size() / 2));
  // One object serves all the opens: a failed iOpen needs no iClose before the next try.
  auto u = Unpacker();
  EXPECT_EQ(u->iOpen((m_Dir / "missing.zip").c_str()), kFennickErr_OpenArchive);
  EXPECT_EQ(u->iOpen(m_Dir.c_str()), kFennickErr_OpenArchive);
  EXPECT_EQ(u->iOpen((m_Dir / "text.zip").c_str()), kFennickErr_BadArchive);
  EXPECT_EQ(u->iGetCount(), 0);
  // half an archive: listed or refused, but never extracted as if whole
  if (u->iOpen((m_Dir / "cut.zip").c_str()) == 0) {
    EXPECT_NE(u->iExtractAll((m_Dir / "out").c_str()), 0);
    EXPECT_FALSE(fs::exists(m_Dir / "out/a"));
  }
}

// Runs body in a child process; its exit code (or 100 + signal).
int InChild(const std::function<int()>& body) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    ADD_FAILURE() << why;
    return -1;
  }
  // _exit skips the exit handlers and TearDown, which would remove the folder the parent still
  // uses. Checks that fail in the child would not reach the parent's results, so a body reports
  // through its return value.
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 300, "the step in a child", &why)) {
    ADD_FAILURE() << why;
    return -1;
  }
  // A child killed by signal 9 gives 109, apart from the codes 90 to 95 that the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(FennickTest, FailedPackLeavesNoArchive) {
  WriteAll(m_Dir / "in/noise.bin", RandomBytes(2 << 20, 3));
  WriteAll(m_Dir / "in/small.txt", "small\n");
  const fs::path zip = m_Dir / "out/pack.zip";
  fs::create_directories(zip.parent_path());

  // the disk fills up half-way (a file-size limit), over an older archive of that name
  WriteAll(zip, "older archive");
  const int rc = InChild([&] {
    // With the signal ignored, a write past the limit fails with an error, as on a full disk,
    // instead of ending the child.
    std::signal(SIGXFSZ, SIG_IGN);
    // 256 KiB against 2 MiB of noise that deflate cannot shrink, so the archive cannot be
    // finished.
    struct rlimit lim = {256 << 10, 256 << 10};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 90;
    auto p = Packer();
    if (p->iOpen(zip.c_str()) != 0) return 91;
    if (p->iAddFile((m_Dir / "in/small.txt").c_str(), "small.txt") != 0) return 92;
    const int add = p->iAddFile((m_Dir / "in/noise.bin").c_str(), "noise.bin");
    const int close = p->iClose();
    // Buffered bytes may reach the file late, so the failure may show in iAddFile or not before
    // iClose. A successful add is therefore accepted, a successful close is not.
    if (close == 0) return 93;
    return add == 0 || add == kFennickErr_WriteArchive ? 0 : 94;
  });
  EXPECT_EQ(rc, 0);
  // The older archive would give way only to a finished one: it keeps its bytes, and no partial
  // file stays beside it.
  EXPECT_EQ(Tree(zip.parent_path()), std::vector<std::string>({"pack.zip"}));
  EXPECT_EQ(ReadAll(zip), "older archive");

  // the archive's name is taken by a folder: the finished archive cannot be named
  fs::remove(zip);
  // A folder with something in it cannot give way to a file, so the failure comes at iClose, after
  // the entry went in without error.
  fs::create_directories(zip / "keep");
  {
    auto p = Packer();
    ASSERT_EQ(p->iOpen(zip.c_str()), 0);
    ASSERT_EQ(p->iAddFile((m_Dir / "in/small.txt").c_str(), "small.txt"), 0);
    EXPECT_EQ(p->iClose(), kFennickErr_WriteArchive);
  }
  EXPECT_EQ(Tree(zip.parent_path()), std::vector<std::string>({"pack.zip/", "pack.zip/keep/"}));

  // no folder to write in
  auto p = Packer();
  // iOpen makes no missing folders for the archive, unlike extraction, which creates its target.
  EXPECT_EQ(p->iOpen((m_Dir / "nowhere/pack.zip").c_str()), kFennickErr_OpenArchive);
  EXPECT_FALSE(fs::exists(m_Dir / "nowhere"));

  // a read-only folder, for a user who is not root
  fs::create_directories(m_Dir / "ro");
  fs::permissions(m_Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  // The child may run as another user and has to pass through m_Dir to reach ro; without this,
  // iOpen would fail for the wrong reason.
  fs::permissions(m_Dir, fs::perms::others_exec, fs::perm_options::add);
  const int ro = InChild([&] {
    // Permission bits do not hold root back, so the child drops to another user. The group changes
    // first, because after setuid the process may no longer change it.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
    auto q = Packer();
    return q->iOpen((m_Dir / "ro/pack.zip").c_str()) == kFennickErr_OpenArchive ? 0 : 95;
  });
  EXPECT_EQ(ro, 0);
  EXPECT_TRUE(fs::is_empty(m_Dir / "ro"));
}

// A zip of entries of zeros, deflated, written in pieces: sizes in bytes.
void WriteZerosZip(const fs::path& path, const std::vector<std::pair<std::string, la_int64_t>>& entries) {
  archive* a = archive_write_new();
  ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
  // Deflate shrinks zeros about a thousandfold, which is what lets a small archive hold a very
  // large entry.
  ASSERT_EQ(archive_write_set_options(a, "zip:compression=deflate"), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  const std::string zeros(1 << 20, '\0');
  for (const auto& en : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, en.first.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, en.second);
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
    for (la_int64_t left = en.second; left > 0;) {
      // For 1 GiB + 4096 bytes this gives 1024 full pieces of 1 MiB and a last one of 4096, so the
      // entry is never held in memory whole.
      const size_t n = size_t(std::min<la_int64_t>(left, la_int64_t(zeros.size())));
      ASSERT_EQ(archive_write_data(a, zeros.data(), n), la_ssize_t(n));
      left -= la_int64_t(n);
    }
    archive_entry_free(e);
  }
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

// Sets the uncompressed size that every central-directory record (and local header) declares.
void DeclareSize(const fs::path& path, uint32_t size) {
  std::string b = ReadAll(path);
  // Zip numbers are little-endian: 1000 is 0x3E8 and is stored as E8 03 00 00.
  auto put = [&](size_t at) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char(size >> (8 * k));
  };
  // The uncompressed size stands 24 bytes into a central record and 22 into a local header. A
  // local header that holds 0 there is left alone, since its sizes follow the data in a
  // descriptor.
  for (size_t at = b.find("PK\x01\x02"); at != std::string::npos; at = b.find("PK\x01\x02", at + 4)) put(at + 24);
  for (size_t at = b.find("PK\x03\x04"); at != std::string::npos; at = b.find("PK\x03\x04", at + 4))
    if (b.compare(at + 22, 4, std::string(4, '\0')) != 0) put(at + 22);
  // In the descriptor, the signature, the checksum and the compressed size, 4 bytes each, come
  // before the uncompressed size, hence 12.
  for (size_t at = b.find("PK\x07\x08"); at != std::string::npos; at = b.find("PK\x07\x08", at + 4)) put(at + 12);
  WriteAll(path, b);
}

// Unpacking runs in a child under a file-size limit: a run that writes more than the entries
// declare, or more than the library's total, is ended by the limit instead of passing.
TEST_F(FennickTest, UnpackingWritesNoMoreThanDeclaredNorThanTheTotal) {
  struct {
    const char* what;
    std::vector<std::pair<std::string, la_int64_t>> entries;
    uint32_t declare;  // 0: as written
  } cases[] = {
      {"8 MiB behind a declared 1000 bytes", {{"small.txt", 1000}, {"big.bin", 8 << 20}}, 1000},
      {"more than the total", {{"a.bin", (la_int64_t(1) << 30) + 4096}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path zip = m_Dir / "bomb.zip";
    const fs::path out = m_Dir / "out";
    WriteZerosZip(zip, c.entries);
    // Every entry gets the same size, so small.txt really has the 1000 bytes it declares and only
    // big.bin holds more.
    if (c.declare) DeclareSize(zip, c.declare);
    ASSERT_LT(fs::file_size(zip), 2u << 20);
    const int rc = InChild([&] {
      // SIGXFSZ keeps its default action here: a file growing past 2 MiB ends the child and rc is
      // not 0. The second case declares 4096 bytes more than kMaxExtractBytes and so must be
      // refused before that much of it is written.
      struct rlimit lim = {2 << 20, 2 << 20};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 90;
      auto u = Unpacker();
      // A false size does not keep the archive from opening; it is found when the entry is
      // extracted.
      if (u->iOpen(zip.c_str()) != 0) return 91;
      const int all = u->iExtractAll(out.c_str());
      return all == kFennickErr_BadArchive ? 0 : 92;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(fs::exists(out)) << "a failed run leaves nothing";
    // Clears the folder even when the check above failed, so the next case starts without it.
    fs::remove_all(out);
  }
}

TEST_F(FennickTest, ANameTwiceIsRefused) {
  const fs::path zip = m_Dir / "twice.zip";
  const fs::path out = m_Dir / "out";
  // "d/" and "d" differ only in the folder mark and would be one path on disk, so they count as a
  // name twice, just like the two a.txt.
  WriteRawZip(zip, {{"a.txt", "first"}, {"b.txt", "other"}, {"a.txt", "second"}, {"d/", "", AE_IFDIR}, {"d", "file"}});
  auto u = Unpacker();
  ASSERT_EQ(u->iOpen(zip.c_str()), 0);
  EXPECT_EQ(u->iExtractAll(out.c_str()), kFennickErr_DuplicateName);
  // A single extraction is held against the whole list, so asking for just one of a pair is
  // refused too, while b.txt, whose name is unique, comes out.
  EXPECT_EQ(u->iExtract(2, out.c_str()), kFennickErr_DuplicateName);
  EXPECT_EQ(u->iExtract(4, out.c_str()), kFennickErr_DuplicateName);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(u->iExtract(1, out.c_str()), 0);
  EXPECT_EQ(Tree(out), std::vector<std::string>({"b.txt"}));
}

TEST_F(FennickTest, AFailedRunRemovesWhatItWrote) {
  const fs::path zip = m_Dir / "damaged.zip";
  // The entry to be damaged stands last, so the two before it have been read without error by the
  // time the run fails.
  WriteRawZip(zip, {{"keep/a.txt", "new a"}, {"sub/deeper/b.txt", RandomBytes(3000, 4)}, {"c.bin", RandomBytes(20000, 5)}});
  {
    // damage the last entry's data, just before the central directory
    std::string b = ReadAll(zip);
    const size_t dir = b.find("PK\x01\x02");
    ASSERT_NE(dir, std::string::npos);
    // Inverts 1000 bytes that start 5000 before the directory. c.bin is 20000 bytes of noise and
    // hardly shrinks, so the range lies well inside its data and the other entries stay whole.
    for (size_t k = dir - 5000; k < dir - 4000; ++k) b[k] = char(~b[k]);
    WriteAll(zip, b);
  }
  // into a new folder below a new folder: none of it stays
  auto u = Unpacker();
  // The central directory is untouched, so opening succeeds and the damage shows only when c.bin
  // is read.
  ASSERT_EQ(u->iOpen(zip.c_str()), 0);
  EXPECT_EQ(u->iExtractAll((m_Dir / "new/out").c_str()), kFennickErr_BadArchive);
  EXPECT_FALSE(fs::exists(m_Dir / "new"));
  // into a folder with files of its own: they stay as they were, and only they
  WriteAll(m_Dir / "have/keep/a.txt", "old a");
  WriteAll(m_Dir / "have/mine.txt", "mine");
  EXPECT_EQ(u->iExtractAll((m_Dir / "have").c_str()), kFennickErr_BadArchive);
  // sub/ came with the run and goes again; keep/ was there before and stays, with the old a.txt in
  // it although the archive holds a good entry of that name.
  EXPECT_EQ(Tree(m_Dir / "have"), std::vector<std::string>({"keep/", "keep/a.txt", "mine.txt"}));
  EXPECT_EQ(ReadAll(m_Dir / "have/keep/a.txt"), "old a");
  // the good entries still come out one by one
  EXPECT_EQ(u->iExtract(0, (m_Dir / "have").c_str()), 0);
  EXPECT_EQ(ReadAll(m_Dir / "have/keep/a.txt"), "new a");
}

// The table does not offer IsSafeEntryName, so it is called directly, and no fixture is needed as
// nothing is loaded or written.
TEST(ZipEntryName, SafeNames) {
  struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"a", true},      {"a/b.txt", true}, {"dir/", true},   {".hidden", true}, {"a..b", true},
      {"./a", true},    {"", false},       {"/a", false},    {"\\a", false},    {"C:a", false},
      {"..", false},    {"../a", false},   {"a/..", false},  {"a/../b", false}, {"a\\..\\b", false},
      {"a//b", false},  {"/", false},      {"a/b//", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NmFennick::IsSafeEntryName(c.name), c.safe) << c.name;
}

}  // namespace
