// The calls that hand their error back instead of leaving it in errno: threads, libraries,
// entries, reads in parts and the debug log's files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/FsCall.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformEntry.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformReader.h"
#include "platform/PlatformThread.h"
#include "platform/tests/FifoGuard.h"

using namespace NmPlatform;

namespace {

// Checks that the platform calls return their error as a value, along with the state they leave in
// their output arguments. Each test sets up real files, links, folders or FIFOs in a temporary
// folder, or asks for threads and libraries that do not exist, and compares the result with the
// expected errno code or text. Errors that are hard to cause for real are injected through fault
// rules, which hold for one block at a time. FIFOs carry a guard that tells whether a call got
// stuck on them.
struct CallsTempDir {
  std::string path;
  CallsTempDir() {
    char tmpl[] = "/tmp/tellimor_callsXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~CallsTempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string File(const std::string& name) const { return path + "/" + name; }
};

// Success needs both a full write and a clean close, since buffered bytes may fail to reach the
// file only at fclose. The close comes first in the last expression, so the file is closed even
// after a short write.
bool PutFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Ties fault rules to a block. The destructor resets them even when an ASSERT leaves the test
// early, so a fault cannot spill into later calls or tests.
struct SFaultScope {
  explicit SFaultScope(const char* rules) { SetFaultRules(rules); }
  ~SFaultScope() { SetFaultRules(""); }
};

// Far above any process id the kernel gives (PID_MAX_LIMIT is 2^22).
const int kNoSuchThread = 0x3fffffff;

}  // namespace

TEST(PlatformCalls, ThreadIdsAndNiceValues) {
  EXPECT_EQ(CurrentProcessId(), static_cast<int>(::getpid()));
  EXPECT_GT(CurrentThreadId(), 0);
  // 99 lies outside the range of nice values, -20 to 19, so a call that succeeds without setting
  // the result would be noticed. Further down the same value shows that a failed call leaves the
  // result alone.
  int nice = 99;
  ASSERT_EQ(GetThreadNice(CurrentThreadId(), &nice), 0);
  EXPECT_EQ(nice, ::getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId())));
  // The same value again is allowed to anyone.
  EXPECT_EQ(SetThreadNice(CurrentThreadId(), nice), 0);
  nice = 99;
  EXPECT_EQ(GetThreadNice(kNoSuchThread, &nice), ESRCH);
  EXPECT_EQ(nice, 99);
  EXPECT_EQ(SetThreadNice(kNoSuchThread, 0), ESRCH);
}

TEST(PlatformCalls, LibraryErrorsComeBackWithTheirText) {
  CallsTempDir dir;
  SLibraryError err;
  const std::string missing = dir.File("Missing.so");
  EXPECT_EQ(OpenLibrary(missing, &err), nullptr);
  EXPECT_NE(err.text.find(missing), std::string::npos) << err.text;
  // Looking for a loaded library must not load one, so a path that was never opened gives null.
  EXPECT_EQ(FindLoadedLibrary(missing), nullptr);
  // A file that is no library.
  ASSERT_TRUE(PutFile(dir.File("Text.so"), "not a library"));
  // Cleared so that text left by the failure before cannot satisfy the check that follows.
  err = SLibraryError();
  EXPECT_EQ(OpenLibrary(dir.File("Text.so"), &err), nullptr);
  EXPECT_FALSE(err.text.empty());

  // This handle is handed back with FreeLibraryFile at the end of the test, so the symbol lookups
  // on it have to stay before that call.
  void* self = FindLoadedLibrary("");
  ASSERT_NE(self, nullptr);
  err = SLibraryError();
  EXPECT_EQ(FindLibrarySymbol(self, "tellimor_no_such_export", &err), nullptr);
  EXPECT_NE(err.text.find("tellimor_no_such_export"), std::string::npos) << err.text;
  err = SLibraryError();
  EXPECT_EQ(FindLibrarySymbol(nullptr, "x", &err), nullptr);
  FreeLibraryFile(self);
}

TEST(PlatformCalls, EntriesAndTheirModes) {
  CallsTempDir dir;
  const std::string file = dir.File("f"), link = dir.File("l");
  ASSERT_TRUE(PutFile(file, "12345"));
  // The mode is set outright because the one a new file gets depends on the umask.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("f", link.c_str()), 0);

  SEntryInfo e;
  // The second argument decides whether a link is followed. With true the result describes the
  // file of 5 bytes behind it, with false the link itself.
  ASSERT_EQ(ProbeEntry(link, true, &e), 0);
  EXPECT_TRUE(e.regular);
  EXPECT_FALSE(e.link);
  EXPECT_EQ(e.size, 5);
  EXPECT_EQ(e.mode, 0640u);
  EXPECT_EQ(e.uid, EffectiveUserId());
  ASSERT_EQ(ProbeEntry(link, false, &e), 0);
  EXPECT_TRUE(e.link);
  EXPECT_FALSE(e.regular);
  EXPECT_EQ(ProbeEntry(dir.File("none"), true, &e), ENOENT);
  // A regular file used as a folder in the path gives ENOTDIR, which is kept apart from the ENOENT
  // of a name that is missing.
  EXPECT_EQ(ProbeEntry(file + "/below", true, &e), ENOTDIR);
  EXPECT_EQ(AccessError(file, kAccessRead | kAccessWrite), 0);
  EXPECT_EQ(AccessError(dir.File("none"), kAccessRead), ENOENT);

  // Never through the link: what it leads to keeps its mode.
  EXPECT_NE(ChangeEntryMode(link, 0600), 0);
  ASSERT_EQ(ProbeEntry(file, false, &e), 0);
  EXPECT_EQ(e.mode, 0640u);
  EXPECT_EQ(ChangeEntryMode(file, 0600), 0);
  ASSERT_EQ(ProbeEntry(file, false, &e), 0);
  EXPECT_EQ(e.mode, 0600u);
  {
    SFaultScope fault("mode:1:eperm");
    EXPECT_EQ(ChangeEntryMode(file, 0644), EPERM);
  }
  {
    SFaultScope fault("stat:1:eio");
    EXPECT_EQ(ProbeEntry(file, true, &e), EIO);
  }
}

TEST(PlatformCalls, ReadsInPartsTellEveryError) {
  CallsTempDir dir;
  const std::string file = dir.File("data.bin");
  const std::string bytes(300, 'x');
  ASSERT_TRUE(PutFile(file, bytes));
  NmTestVictims::CFifoGuard fifo(dir.File("fifo"), 5.0);
  ASSERT_TRUE(fifo.Made());

  // A bound of -1 sets no limit. The file has 300 bytes, so a bound of 300 lets it open and 299
  // gives EFBIG.
  struct SCase {
    const char* name;
    std::string path;
    int64_t bound;
    int err;
  } opens[] = {
      {"a regular file", file, -1, 0},
      {"within its bound", file, 300, 0},
      {"above its bound", file, 299, EFBIG},
      {"a folder", dir.path, -1, EISDIR},
      {"a FIFO", dir.File("fifo"), -1, EINVAL},
      {"nothing", dir.File("none"), -1, ENOENT},
  };
  for (const SCase& c : opens) {
    CRegularFileReader in;
    EXPECT_EQ(in.Open(c.path, c.bound), c.err) << c.name;
    EXPECT_EQ(in.IsOpen(), c.err == 0) << c.name;
  }
  // Shows that opening the FIFO was refused without waiting for a writer at its other end.
  EXPECT_FALSE(fifo.Fired());

  // An injected error comes back as it is, EAGAIN included, so there is no silent retry. A read
  // that ends short is reported as EIO, because the caller asked for the full count.
  struct SFault {
    const char* rules;
    int err;
  } faults[] = {
      {"", 0}, {"read:1:eio:data.bin", EIO}, {"read:1:eagain:data.bin", EAGAIN}, {"read:1:short:data.bin", EIO},
  };
  for (const SFault& f : faults) {
    SCOPED_TRACE(f.rules);
    // The seam knows a file by its name from an open made while rules are in force.
    SFaultScope fault(f.rules);
    CRegularFileReader in;
    ASSERT_EQ(in.Open(file), 0);
    EXPECT_EQ(in.Size(), 300);
    char buf[100];
    // Bytes 200 to 299 are the last 100 of the file, so without a fault the read fits exactly and
    // any error must come from the rule.
    EXPECT_EQ(in.ReadAt(200, buf, sizeof buf), f.err);
    EXPECT_EQ(in.Close(), 0);
  }
  CRegularFileReader in;
  ASSERT_EQ(in.Open(file), 0);
  char buf[100];
  // Bytes 250 to 349 are asked for but the file ends after 299. Part of the range exists, yet the
  // call fails as a whole.
  EXPECT_EQ(in.ReadAt(250, buf, sizeof buf), EIO);  // past the end
  // Reads in sequence start at byte 0, whatever ReadAt did before. Read, ReadSome and the later
  // Read take 100 bytes each and so use up all 300, which is why one more byte then gives EIO.
  EXPECT_EQ(in.Read(buf, sizeof buf), 0);
  size_t got = 0;
  EXPECT_EQ(in.ReadSome(buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 100u);
  {
    SFaultScope fault("read:1:eio:data.bin");
    CRegularFileReader other;
    ASSERT_EQ(other.Open(file), 0);
    // The count still holds 100 from the call before, so the check for 0 shows that a failed read
    // resets it.
    EXPECT_EQ(other.ReadSome(buf, sizeof buf, &got), EIO);
    EXPECT_EQ(got, 0u);
  }
  EXPECT_EQ(in.Read(buf, sizeof buf), 0);
  EXPECT_EQ(in.Read(buf, 1), EIO);  // at the end

  std::string head;
  // The file is longer than the head asked for, so exactly its first 256 of 300 bytes are expected
  // and the rest is no error.
  EXPECT_EQ(ReadFileHead(file, 256, &head), 0);
  EXPECT_EQ(head, bytes.substr(0, 256));
  // The string holds the head read before, and a refusal must empty it.
  EXPECT_EQ(ReadFileHead(dir.File("fifo"), 256, &head), EINVAL);
  EXPECT_TRUE(head.empty());
  {
    SFaultScope fault("read:1:eio:data.bin");
    EXPECT_EQ(ReadFileHead(file, 256, &head), EIO);
    EXPECT_TRUE(head.empty());
  }
}

TEST(PlatformCalls, LogFilesTellTheirErrors) {
  CallsTempDir dir;
  NmTestVictims::CFifoGuard fifo(dir.File("fifo"), 5.0);
  ASSERT_TRUE(fifo.Made());
  ASSERT_TRUE(PutFile(dir.File("levels"), "Nrv: Dbg\n"));
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);

  std::string bytes;
  EXPECT_EQ(ReadLogLevelFile(dir.File("levels"), 1 << 20, &bytes), 0);
  EXPECT_EQ(bytes, "Nrv: Dbg\n");
  // The file has 9 bytes, so a bound of 4 refuses it as a whole where it could have returned the
  // first 4.
  EXPECT_EQ(ReadLogLevelFile(dir.File("levels"), 4, &bytes), EFBIG);
  EXPECT_EQ(ReadLogLevelFile(dir.File("fifo"), 1 << 20, &bytes), EINVAL);
  EXPECT_EQ(ReadLogLevelFile(dir.File("sub"), 1 << 20, &bytes), EISDIR);
  EXPECT_EQ(ReadLogLevelFile(dir.File("none"), 1 << 20, &bytes), ENOENT);
  EXPECT_TRUE(bytes.empty());

  CLogFile log;
  // The same object is used for the failed opens and the good one, so a failure must leave it
  // closed and ready for another try.
  EXPECT_EQ(log.Open(dir.File("sub"), 3600), EISDIR);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.Open(dir.File("none/app.log"), 3600), ENOENT);
  EXPECT_EQ(log.Open(dir.File("app.log"), 3600), 0);
  EXPECT_EQ(log.Write("line\n", 5), 0);
  EXPECT_EQ(log.Flush(true), 0);
  EXPECT_EQ(log.Close(), 0);
  // Closing a log that is already closed is no error.
  EXPECT_EQ(log.Close(), 0);
  // The log stays outside the seam: a fault for every call does not reach it.
  {
    SFaultScope fault("any:1+:eio");
    EXPECT_EQ(log.Open(dir.File("app.log"), 3600), 0);
    EXPECT_EQ(log.Write("more\n", 5), 0);
    EXPECT_EQ(log.Close(), 0);
    EXPECT_EQ(ReadLogLevelFile(dir.File("levels"), 1 << 20, &bytes), 0);
  }
  // Both lines are there, so the second Open added to the existing file and did not start it
  // afresh.
  EXPECT_EQ(ReadLogLevelFile(dir.File("app.log"), 1 << 20, &bytes), 0);
  EXPECT_EQ(bytes, "line\nmore\n");
  EXPECT_FALSE(fifo.Fired());
}
