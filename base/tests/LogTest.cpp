// The global debug log, its level file, line format, log file and writer thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDbgInfo2File.h"
#include "base/CDbgLogMain.h"
#include "base/CFileWin7.h"
#include "base/CThread.h"
#include "base/DbgGlobal.h"
#include "base/tests/LogTestUtil.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"

using namespace NmDbg;
using NmLogTest::CTempDir;
using NmLogTest::ReadAll;
using NmLogTest::WriteAll;

namespace {

// Follows a statement from the level file's thresholds to the bytes in the log file: it is checked
// against its module's level, formatted into a line and put into a ring of bounded size, from
// which a writer thread takes it to the file. Fixture tests go through the one global log, while
// ring and writer tests build their own writer, some with a file object that stalls or records.
// Stop writes out what is queued, so log files on disk are read after it. The flush rules are
// tested on the file class alone.
class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { DeleteGlobalDbgLog(); }
  // Hands out the global log before Init or Open, so each test chooses how to start it. The cast
  // gives access to Internal(). A log that already exists is returned again, so a test that wants
  // a fresh one must delete the old one first.
  CDbgLogMain& MakeLog() {
    IDbgLog* log = CreateGlobalDbgLog();
    EXPECT_NE(log, nullptr);
    return *static_cast<CDbgLogMain*>(log);
  }
  CTempDir m_dir;
};

// Returns void because the ASSERT macros need it; a failure leaves only this helper, and the
// calling test runs on.
void SetModTime(const std::string& path, int64_t when) {
  struct timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST_F(LogTest, LevelFileSetsThresholdsByCodeAndPosition) {
  const std::string cfg = m_dir.File("CfgDbgLog");
  WriteAll(cfg, "//c\nOpt: Dbg\nMai: Err\nopt: Dbg\nOpt:Dbg\n");
  CDbgLogMain& log = MakeLog();
  log.Init(m_dir.File("appdbg.log").c_str(), cfg.c_str());
  for (int module = 0; module < kDbgModCount; ++module) {
    // Dbg stands for 0 and Err for 4; modules that the file does not name keep the default of 2.
    const int expected = module == kDbgMod_Opt ? 0 : module == kDbgMod_Mai ? 4 : 2;
    EXPECT_EQ(log.Internal().Module(module).level, expected) << "module " << module;
  }
  EXPECT_TRUE(log.IsEnabled(kDbgLvl_Dbg, kDbgMod_Opt));
  // The threshold itself passes: with Mai at 4, a warning (3) is refused and an error (4) is
  // taken.
  EXPECT_FALSE(log.IsEnabled(kDbgLvl_Wrn, kDbgMod_Mai));
  EXPECT_TRUE(log.IsEnabled(kDbgLvl_Err, kDbgMod_Mai));
  EXPECT_EQ(log.Log(kDbgLvl_Vrb, kDbgMod_Set, 0, "f", "x\n"), -1);
  EXPECT_EQ(log.Log(kDbgLvl_Dbg, kDbgMod_Opt, 0, "f", "x\n"), 0);
}

TEST_F(LogTest, LevelFileCommentsTrailersAndLaterLines) {
  const std::string cfg = m_dir.File("CfgDbgLog");
  // The module code is read at offsets 0 to 2 and the level code at 5 to 7. In the last line that
  // gives Trn and Pnc, hence 6, whereas "Bas: E" ends at offset 5 and leaves the default.
  WriteAll(cfg,
           "//Set: Dbg is a comment\n"
           "Nrv: Dbg and a trailing note\n"
           "Stv: Vrb\nStv: Wrn\n"   // the later line wins
           "Exp: dbg\n"             // level codes are case-sensitive
           "Xyz: Dbg\n"             // no such module
           "Bas: E\n"               // too short
           "Trn\txPnc\n");          // characters 4 and 5 are not examined
  CDbgLogMain& log = MakeLog();
  log.Init(m_dir.File("appdbg.log").c_str(), cfg.c_str());
  EXPECT_EQ(log.Internal().Module(kDbgMod_Set).level, 2);
  EXPECT_EQ(log.Internal().Module(kDbgMod_Nrv).level, 0);
  EXPECT_EQ(log.Internal().Module(kDbgMod_Stv).level, 3);
  EXPECT_EQ(log.Internal().Module(kDbgMod_Exp).level, 2);
  EXPECT_EQ(log.Internal().Module(kDbgMod_Bas).level, 2);
  EXPECT_EQ(log.Internal().Module(kDbgMod_Trn).level, 6);
}

TEST_F(LogTest, NoLevelFileKeepsLevelTwoEverywhere) {
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  // A level file that does not exist is no error: the log starts with its defaults.
  log.Init(file.c_str(), m_dir.File("missing").c_str());
  for (int module = 0; module < kDbgModCount; ++module) {
    EXPECT_TRUE(log.IsEnabled(kDbgLvl_Ifo, module));
    EXPECT_EQ(log.Log(kDbgLvl_Vrb, module, 0, "f", "dropped\n"), -1);
  }
  EXPECT_EQ(log.Log(kDbgLvl_Ifo, kDbgMod_Mai, 0, "f", "kept\n"), 0);
  log.Stop();
  EXPECT_EQ(ReadAll(file), "f:: kept\n");
}

TEST_F(LogTest, LineFormatIsByteExact) {
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  log.Init(file.c_str(), nullptr);
  EXPECT_EQ(log.Log(kDbgLvl_Err, kDbgMod_Set, 1, "NmSetting::CSetting::LoadFromSettingFile", "word\n"), 0);
  log.Stop();
  // The two tabs are the base indent of 1 for module Set plus the 1 passed in the call; the error
  // mark comes before them.
  EXPECT_EQ(ReadAll(file), "Err: \t\tNmSetting::CSetting::LoadFromSettingFile:: word\n");
}

TEST_F(LogTest, LineFormatTable) {
  // The tabs are the module's base indent plus the call's, which may be negative: Aud has 4, so -1
  // leaves three. Levels 5 and 6 get the same mark as an error, a warning gets none, and a null or
  // an empty function name leaves out the "::" part.
  struct Case {
    int level, module, indent;
    const char* func;
    const char* text;
    const char* line;
  } cases[] = {
      {2, kDbgMod_Mai, 0, nullptr, "\n\n", "\n\n"},
      {2, kDbgMod_Mai, 0, "logInitialize", "Tellimor start!\n", "logInitialize:: Tellimor start!\n"},
      {2, kDbgMod_Mai, 1, "logInitialize", "Ver: 1.3.0\n", "\tlogInitialize:: Ver: 1.3.0\n"},
      {3, kDbgMod_Aud, -1, "", "warn ", "\t\t\twarn "},  // no line break: runs on
      {5, kDbgMod_Unk, -3, "F", "fatal %d\n", "Err: F:: fatal 7\n"},
      {6, kDbgMod_Msc, 0, nullptr, "%s|%03d\n", "Err: \t\tab|042\n"},
  };
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  log.Open(file.c_str());
  std::string expected;
  for (const Case& c : cases) {
    // The arguments follow the conversions in the text. "%s|%03d" does not contain "%d" as a
    // substring, so it falls to the second branch and gets both its arguments. Texts without a
    // conversion go through "%s".
    if (std::strstr(c.text, "%d"))
      log.Log(c.level, c.module, c.indent, c.func, c.text, 7);
    else if (std::strstr(c.text, "%s"))
      log.Log(c.level, c.module, c.indent, c.func, c.text, "ab", 42);
    else
      log.Log(c.level, c.module, c.indent, c.func, "%s", c.text);
    expected += c.line;
  }
  log.LogNoFunc(kDbgLvl_Ifo, kDbgMod_Stv, "nofunc %s\n", "x");
  // LogNoFunc takes no indent of its own, so the one tab is the base indent of Stv.
  expected += "\tnofunc x\n";
  log.Stop();
  EXPECT_EQ(ReadAll(file), expected);
}

TEST_F(LogTest, LongNamesAndTextsAreCut) {
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  log.Open(file.c_str());
  const std::string func(300, 'f');
  const std::string text(3000, 't');
  log.Log(kDbgLvl_Ifo, kDbgMod_Mai, 0, func.c_str(), "%s", text.c_str());
  log.Stop();
  // The cut is made after ":: " has been joined to the name, so a name that fills the limit loses
  // its separator as well. The cut text gets no line break either.
  const std::string prefix = (func + ":: ").substr(0, kDbgPrefixMaxLen);
  EXPECT_EQ(ReadAll(file), prefix + std::string(kDbgTextMaxLenLog, 't'));
}

TEST_F(LogTest, LogTextSplitsIntoRecordsOf1791) {
  std::string text;
  // The running alphabet makes a lost or misplaced piece show in the comparison below.
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  {
    // Without a running writer the pieces are dropped and take no room.
    CDbgLogMain& log = MakeLog();
    EXPECT_EQ(log.LogText(text.c_str()), 0);
    EXPECT_EQ(log.Internal().Writer().GetPendingBytes(), 0u);
    // The next MakeLog must return a new log, not this one that was never opened.
    DeleteGlobalDbgLog();
  }
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  log.Open(file.c_str());
  // The counter is shared by the whole process and earlier tests have moved it, so only the
  // difference counts.
  const int flushesBefore = CFileWin7::FlushCallCount();
  EXPECT_EQ(log.LogText(""), 0);
  EXPECT_EQ(log.LogText(text.c_str()), 0);
  log.Stop();
  // 2000 characters make one record of 1791 and one of 209; the empty text makes none.
  EXPECT_EQ(CFileWin7::FlushCallCount() - flushesBefore, 2);  // one write per record
  EXPECT_EQ(ReadAll(file), text);
}

TEST_F(LogTest, OldLogIsStartedAfreshRecentOneAppended) {
  // The ages 21590 and 21610 lie on either side of the limit of about six hours, each 10 seconds
  // away so that a slow run does not tip a case over. A time in the future counts as recent.
  struct Case {
    int64_t age;  // seconds before now; negative is in the future
    bool appended;
  } cases[] = {{21610, false}, {100000, false}, {21590, true}, {0, true}, {-3600, true}};
  for (const Case& c : cases) {
    const std::string file = m_dir.File("age.log");
    WriteAll(file, "old\n");
    SetModTime(file, NmPlatform::NowSeconds() - c.age);
    CDbgLogMain& log = MakeLog();
    log.Open(file.c_str());
    log.Log(kDbgLvl_Ifo, kDbgMod_Mai, 0, nullptr, "new\n");
    log.Stop();
    // Each case needs a log of its own, because MakeLog would otherwise return the stopped one.
    DeleteGlobalDbgLog();
    EXPECT_EQ(ReadAll(file), c.appended ? "old\nnew\n" : "new\n") << "age " << c.age;
  }
  const std::string missing = m_dir.File("missing.log");
  CDbgLogMain& log = MakeLog();
  log.Open(missing.c_str());
  log.Log(kDbgLvl_Ifo, kDbgMod_Mai, 0, nullptr, "first\n");
  log.Stop();
  EXPECT_EQ(ReadAll(missing), "first\n");
}

TEST_F(LogTest, FourThreadsLoseAndInterleaveNoLine) {
  const int kThreads = 4, kLines = 10000;
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  log.Init(file.c_str(), nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread captures no log, as NM_LOG finds the global one by itself; the log must therefore
    // stay alive until the joins.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        NM_LOG(kDbgLvl_Ifo, kDbgMod_Stv, 0, "NmTest::Worker", "thread %d line %05d of the run\n", t, i);
    });
  }
  for (std::thread& th : threads) th.join();
  log.Stop();
  const std::string content = ReadAll(file);
  // The number expected next from each thread. Lines of different threads may mix in any order,
  // but those of one thread must come as 0, 1, 2 and so on.
  std::vector<int> next(kThreads, 0);
  size_t pos = 0;
  int count = 0;
  while (pos < content.size()) {
    const size_t end = content.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    const std::string line = content.substr(pos, end - pos);
    int t = -1, i = -1;
    char tail[32] = {0};
    // The width of 31 leaves room for the closing zero in tail.
    ASSERT_EQ(std::sscanf(line.c_str(), "\tNmTest::Worker:: thread %d line %d of the %31s", &t, &i, tail), 3)
        << line;
    ASSERT_STREQ(tail, "run");
    // sscanf is lax about blanks and leading zeros, so the line is rebuilt and compared whole:
    // number 42 must stand there as 00042.
    ASSERT_EQ(line, "\tNmTest::Worker:: thread " + std::to_string(t) + " line " +
                        (std::string(5 - std::to_string(i).size(), '0') + std::to_string(i)) + " of the run");
    ASSERT_TRUE(t >= 0 && t < kThreads);
    ASSERT_EQ(i, next[t]) << "thread " << t;  // each thread's lines in order, none missing
    ++next[t];
    ++count;
    pos = end + 1;
  }
  EXPECT_EQ(count, kThreads * kLines);
  EXPECT_EQ(log.Internal().Writer().GetPendingBytes(), 0u);
}

TEST_F(LogTest, StopWritesQueuedLinesAndLaterOnesAreDropped) {
  CDbgLogMain& log = MakeLog();
  const std::string file = m_dir.File("appdbg.log");
  for (int round = 0; round < 20; ++round) {
    // Start and stop at once: the stop is not lost and nothing queued before it is dropped.
    log.Open(file.c_str());
    for (int i = 0; i < 500; ++i) log.LogNoFunc(kDbgLvl_Ifo, kDbgMod_Mai, "r%d l%d\n", round, i);
    log.Stop();
    EXPECT_EQ(log.Internal().Writer().GetState(), NmUtils::NmThread::kWorkStts_Idle);
    EXPECT_EQ(log.Internal().Writer().GetPendingBytes(), 0u);
  }
  std::string expected;
  for (int round = 0; round < 20; ++round)
    for (int i = 0; i < 500; ++i) expected += "r" + std::to_string(round) + " l" + std::to_string(i) + "\n";
  // The 20 rounds of 500 lines end up in one file because each Open finds a recent log and appends
  // to it.
  EXPECT_EQ(ReadAll(file), expected);

  // The answer is 0 although the line is dropped: it tells that the level let the statement pass,
  // not that it was written.
  EXPECT_EQ(log.LogNoFunc(kDbgLvl_Ifo, kDbgMod_Mai, "after stop\n"), 0);
  EXPECT_EQ(log.Internal().Writer().GetPendingBytes(), 0u);
  log.Stop();  // a second stop does nothing more
  EXPECT_EQ(log.Internal().Writer().GetState(), NmUtils::NmThread::kWorkStts_Idle);
  EXPECT_EQ(ReadAll(file), expected);
}

TEST_F(LogTest, StatementsBeforeInitAreNotWrittenAndTakeNoRoom) {
  CDbgLogMain& log = MakeLog();
  // Before Init the writer does not run, so nothing would empty the ring; statements kept there
  // would pile up, and they would also appear in the file ahead of "late".
  for (int i = 0; i < 150; ++i) EXPECT_EQ(log.LogNoFunc(kDbgLvl_Ifo, kDbgMod_Mai, "early %d\n", i), 0);
  EXPECT_EQ(log.Internal().Writer().GetPendingBytes(), 0u);
  const std::string file = m_dir.File("appdbg.log");
  log.Init(file.c_str(), nullptr);
  log.LogNoFunc(kDbgLvl_Ifo, kDbgMod_Mai, "late\n");
  log.Stop();
  EXPECT_EQ(ReadAll(file), "late\n");
}

// LogLine wants a va_list, which this wrapper makes from a plain call. It goes straight to a
// writer without a module, so neither thresholds nor base indents apply.
int WriteLine(CDbgInfo2File& writer, int level, int indent, const char* func, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int result = writer.LogLine(level, indent, func, fmt, args);
  va_end(args);
  return result;
}

// The line depends on t and i alone, so the check can rebuild it from the file. The thread number
// must stay a single digit, because the check reads just one character of it.
std::string ThreadLine(int t, int i) {
  // Lengths change from line to line, so that lines end at every offset of a small ring.
  return "t" + std::to_string(t) + " n" + std::to_string(i) + " " + std::string(i % 397, static_cast<char>('a' + t)) + "\n";
}

TEST(LogRingTest, SmallRingWrapsAndThreadsLoseNoLine) {
  CTempDir dir;
  const std::string file = dir.File("ring.log");
  const int kThreads = 3, kLines = 3000;
  {
    CDbgInfo2File writer(8192);
    writer.Start(file.c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&writer, t] {
        for (int i = 0; i < kLines; ++i) WriteLine(writer, 2, 0, nullptr, "%s", ThreadLine(t, i).c_str());
      });
    for (std::thread& th : threads) th.join();
    // All loggers have ended by now, so Stop faces a fixed amount of queued bytes and the ring
    // must be empty after it.
    writer.Stop();
    EXPECT_EQ(writer.GetPendingBytes(), 0u);
  }
  const std::string content = ReadAll(file);
  std::vector<int> next(kThreads, 0);
  size_t pos = 0, total = 0;
  while (pos < content.size()) {
    const size_t end = content.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    // The character after the leading 't' is the thread number. A line torn or mixed with another
    // fails here or in the full comparison that follows.
    const int t = content[pos + 1] - '0';
    ASSERT_TRUE(t >= 0 && t < kThreads) << content.substr(pos, 40);
    ASSERT_EQ(content.substr(pos, end + 1 - pos), ThreadLine(t, next[t])) << "thread " << t;
    ++next[t];
    total += end + 1 - pos;
    pos = end + 1;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLines) << "thread " << t;
  // The 9000 lines come to about 1.8 MB, against the 819200 bytes asked for here.
  EXPECT_GT(total, 100u * 8192u);  // the ring went round many times
}

// A pipe's writing end as the log's file (a log file by name is never a FIFO): its writes wait
// while the pipe is full.
class CPipeFile : public IFile {
 public:
  // Takes over the descriptor and closes it.
  explicit CPipeFile(int fd) : m_fd(fd) {}
  ~CPipeFile() override { Close(); }
  int Open(const char*) override { return -1; }
  int Close() override {
    if (m_fd >= 0) ::close(m_fd);
    // Marks the descriptor as gone, so that the destructor after an explicit Close does not close
    // the same number twice, when it may already belong to another file.
    m_fd = -1;
    return 0;
  }
  bool IsOpen() override { return m_fd >= 0; }
  int Write(const char* line) override { return Write(line, std::strlen(line)); }
  int Write(const char* line, size_t length) override {
    // A pipe may take only part of the bytes, so the loop goes on with the rest, and a call broken
    // off by a signal is repeated. Any other failure ends the loop, and the answer is still 0.
    while (m_fd >= 0 && length > 0) {
      const ssize_t n = ::write(m_fd, line, length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      line += n;
      length -= static_cast<size_t>(n);
    }
    return 0;
  }
  int Flush() override { return 0; }
  int Commit() override { return 0; }
  double ElapsedUs() override { return 0.0; }
  int FlushAt(double) override { return 0; }

 private:
  int m_fd;
};

TEST(LogRingTest, FullRingHoldsTheCallerUntilTheWriterWrites) {
  CTempDir dir;
  const std::string path = dir.File("pipe.log");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // The reading end is open but not read yet: the writer stalls once the pipe is full.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // Opening a FIFO for writing waits for a reader, so the reading end has to be open first.
  // O_NONBLOCK is left out here: writes to the full pipe must wait, not fail.
  const int out = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(out, 0);
  const size_t kRing = 8192;
  const int kLines = 4000;
  std::string expected;
  for (int i = 0; i < kLines; ++i) expected += "line " + std::to_string(i) + " " + std::string(150, 'x') + "\n";
  CDbgInfo2File writer(kRing);
  // The writer owns the file object from here on, and with it the descriptor.
  writer.Start(std::unique_ptr<IFile>(new CPipeFile(out)));
  std::atomic<bool> done{false};
  std::thread logger([&] {
    for (int i = 0; i < kLines; ++i) WriteLine(writer, 2, 0, nullptr, "line %d %s\n", i, std::string(150, 'x').c_str());
    done = true;
  });
  const int64_t deadline = NmPlatform::NowSeconds() + 60;
  // Waits until less than one full line buffer is free in the ring, the point at which the caller
  // has to be held. The deadline and the done flag end the loop if that never comes.
  while (writer.GetPendingBytes() + kDbgLineSize <= kRing && !done && NmPlatform::NowSeconds() < deadline)
    NmPlatform::SleepMs(5);
  // Gives a logger that is not held the time to go on, which the next checks would then show.
  NmPlatform::SleepMs(100);
  // 600 KB of lines against a pipe of 64 KB and the ring: the caller waits.
  EXPECT_FALSE(done.load());
  EXPECT_LE(writer.GetPendingBytes(), kRing);
  EXPECT_GT(writer.GetPendingBytes() + kDbgLineSize, kRing);
  // Reading lets everything through.
  ASSERT_EQ(::fcntl(fd, F_SETFL, 0), 0);
  std::string got;
  std::thread reader([&] {
    char buffer[65536];
    // Stops at the expected size, since a further read on the now blocking descriptor could wait
    // for as long as the writing end is open.
    while (got.size() < expected.size()) {
      const ssize_t n = ::read(fd, buffer, sizeof(buffer));
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
  });
  // The order matters: the logger ends first, so that every line is in the ring, then Stop writes
  // the rest while the reader still drains the pipe. Joining the reader before Stop would wait for
  // bytes that are still in the ring.
  logger.join();
  writer.Stop();  // writes the rest of the ring
  reader.join();
  ::close(fd);
  EXPECT_TRUE(done.load());
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

TEST(LogRingTest, PendingBytesNeverExceedTheRingWhileLinesFlow) {
  CTempDir dir;
  const size_t kRing = 8192;
  CDbgInfo2File writer(kRing);
  writer.Start(dir.File("pending.log").c_str());
  std::atomic<bool> done{false};
  std::thread logger([&] {
    for (int i = 0; i < 200000; ++i) WriteLine(writer, 2, 0, nullptr, "%d\n", i);
    done = true;
  });
  size_t most = 0, samples = 0;
  while (!done.load() || samples < 100000) {
    // Sampled from a third thread while the logger fills the ring and the writer empties it, so
    // the bound must hold in the middle of a change, not only at rest.
    const size_t pending = writer.GetPendingBytes();
    if (pending > most) most = pending;
    ++samples;
    if (done.load() && samples >= 100000) break;
  }
  logger.join();
  writer.Stop();
  EXPECT_LE(most, kRing);
  EXPECT_EQ(writer.GetPendingBytes(), 0u);
}

// A log file in memory: the bytes written, and how many of them each hand-over to the system
// had.
class CMemLogFile : public IFile {
 public:
  int Open(const char*) override { return -1; }
  int Close() override { return 0; }
  bool IsOpen() override { return true; }
  int Write(const char* line) override { return Write(line, std::strlen(line)); }
  int Write(const char* line, size_t length) override {
    // The writer's thread calls Write and Commit while the test reads, so both lists are touched
    // only under the lock and handed out as copies.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.append(line, length);
    return 0;
  }
  int Flush() override { return 0; }
  int Commit() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Keeps the total written so far, not the size of this one hand-over: "first" and then
    // "second", each with its line break, give 6 and 13.
    m_commits.push_back(m_written.size());
    return 0;
  }
  double ElapsedUs() override { return 0.0; }
  int FlushAt(double) override { return 0; }

  std::string Written() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
  }
  std::vector<size_t> Commits() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commits;
  }

 private:
  std::mutex m_mutex;
  std::string m_written;
  std::vector<size_t> m_commits;
};

// The writer's waits as its hook tells them: true for a timed one.
class CWriterWaits {
 public:
  void Add(bool timed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waits.push_back(timed);
    m_changed.notify_all();
  }
  std::vector<bool> Waits() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waits;
  }
  // The waits once there are n of them; the bound only ends a test whose writer never waits.
  std::vector<bool> WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is checked under the lock, so a wait added just before is not missed. After a
    // time-out the list is shorter than n, which callers notice by its size.
    m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_waits.size() >= n; });
    return m_waits;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<bool> m_waits;
};

// At rest the writer waits without a time-out: a line wakes it, it waits once for quiet, hands
// the line to the system and waits again without one; over a held stretch with nothing logged
// it makes no wait at all. A stop still writes everything taken.
TEST(LogWriterTest, WriterAtRestWaitsWithoutATimeOutAndEachLineIsHandedOver) {
  CDbgInfo2File writer(8192);
  // The writer owns the object after Start. This plain pointer serves to look inside and is good
  // only while the writer keeps the file, here also after Stop.
  auto* file = new CMemLogFile;
  CWriterWaits waits;
  // Set before Start, so that the very first wait is already recorded.
  writer.SetWaitHook([&waits](bool timed) { waits.Add(timed); });
  writer.Start(std::unique_ptr<IFile>(file));
  const std::vector<bool> asleep = {false};
  EXPECT_EQ(waits.WaitFor(1), asleep);
  std::vector<bool> expected = asleep;
  std::string lines;
  for (const char* line : {"first\n", "second\n"}) {
    WriteLine(writer, 2, 0, nullptr, "%s", line);
    lines += line;
    // Each line adds a timed wait for quiet and then one without a time-out: after two lines the
    // list reads false, true, false, true, false.
    expected.push_back(true);
    expected.push_back(false);
    EXPECT_EQ(waits.WaitFor(expected.size()), expected) << line;
    EXPECT_EQ(file->Written(), lines);
    ASSERT_FALSE(file->Commits().empty());
    EXPECT_EQ(file->Commits().back(), lines.size());
    // Held with nothing to write: not woken once.
    const size_t commits = file->Commits().size();
    NmPlatform::SleepMs(300);
    EXPECT_EQ(waits.Waits().size(), expected.size()) << line;
    EXPECT_EQ(file->Commits().size(), commits);
  }
  for (int i = 0; i < 500; ++i) {
    WriteLine(writer, 2, 0, nullptr, "l%d\n", i);
    lines += "l" + std::to_string(i) + "\n";
  }
  writer.Stop();
  EXPECT_EQ(file->Written(), lines);
  // The last hand-over covers every byte, so nothing was written without being passed on to the
  // system.
  EXPECT_EQ(file->Commits().back(), lines.size());
  EXPECT_EQ(writer.GetPendingBytes(), 0u);
}

// Threads logging a line each at the moment the writer goes to sleep: no line is left unwritten
// in a writer asleep, round after round.
TEST(LogWriterTest, LinesAtTheWritersSleepAlwaysWakeIt) {
  CDbgInfo2File writer(8192);
  auto* file = new CMemLogFile;
  CWriterWaits waits;
  writer.SetWaitHook([&waits](bool timed) { waits.Add(timed); });
  writer.Start(std::unique_ptr<IFile>(file));
  size_t bytes = 0;
  // Whether the writer comes to wait without a time-out with every byte handed over, within a
  // hundred waits; a writer asleep with a line unwritten makes no further wait.
  auto asleepWithAll = [&] {
    std::vector<bool> seen = waits.WaitFor(1);
    for (const size_t first = seen.size(); seen.size() < first + 100;) {
      const std::vector<size_t> commits = file->Commits();
      // The last wait has no time-out and the last hand-over reaches the bytes logged so far.
      // Before the first hand-over 0 takes its place, which fits round 0, where nothing has been
      // logged.
      if (!seen.back() && (commits.empty() ? 0 : commits.back()) == bytes) return true;
      const std::vector<bool> next = waits.WaitFor(seen.size() + 1);
      // No further wait came within the bound of WaitFor: the writer sleeps while bytes are still
      // missing.
      if (next.size() == seen.size()) return false;
      seen = next;
    }
    return false;
  };
  for (int round = 0; round < 100; ++round) {
    ASSERT_TRUE(asleepWithAll()) << "round " << round;
    ASSERT_EQ(file->Written().size(), bytes) << "round " << round;
    // Holds the three threads back until all have started, so that their lines arrive together and
    // close to the moment the writer falls asleep.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&, t] {
        ++ready;
        while (ready.load() < 3) std::this_thread::yield();
        WriteLine(writer, 2, 0, nullptr, "r%d t%d\n", round, t);
      });
    for (std::thread& th : threads) th.join();
    // A line is the digits of the round plus 5 more characters: "r10 t0" with its line break has
    // 7, so round 10 adds 21 bytes.
    bytes += 3 * (std::to_string(round).size() + 5);
  }
  EXPECT_TRUE(asleepWithAll());
  EXPECT_EQ(file->Written().size(), bytes);
  writer.Stop();
}

TEST(LogLineTest, StatementFormatInPlaceCutsLikeTheRecordFormat) {
  const std::string longFunc(300, 'f'), func241(241, 'g'), func242(242, 'h'), longText(3000, 't');
  struct Case {
    int level, indent;
    const char* func;
    const char* text;
  } cases[] = {
      {2, 0, nullptr, "plain\n"},       {4, 1, "F", "err\n"},          {6, 3, "", "x"},
      {2, 0, longFunc.c_str(), "y\n"},  {2, 0, func241.c_str(), "z"},  {2, 0, func242.c_str(), "z"},
      {2, 0, "F", longText.c_str()},    {5, 300, longFunc.c_str(), longText.c_str()},
      {4, 5000, "F", "lost"},           {2, 2040, "Func", "cut"},      {2, -4, "F", nullptr},
  };
  for (const Case& c : cases) {
    // Starts out zeroed, so the prefix copied in below needs no closing zero of its own.
    SDbgLogRec rec{};
    rec.level = c.level;
    rec.indent = c.indent;
    if (c.func && *c.func) {
      std::string prefix = std::string(c.func).substr(0, kDbgPrefixMaxLen) + ":: ";
      prefix = prefix.substr(0, kDbgPrefixMaxLen);
      std::memcpy(rec.prefix, prefix.data(), prefix.size());
    }
    if (c.text) std::snprintf(rec.text, kDbgTextMaxLenLog + 1, "%s", c.text);
    std::vector<char> want(kDbgLineSize);
    const size_t wantLength = FormatDbgLine(rec, want.data(), want.size());
    // Filled with a non-zero byte, so that a formatter that counted on a zeroed buffer would give
    // itself away.
    std::vector<char> line(kDbgLineSize, '\x7f');
    // FormatDbgStatement takes a va_list, so a variadic lambda is called on the spot to make one.
    // A null text is passed as a null format, to match a record whose text stays empty.
    const size_t length = [&](const char* fmt, ...) {
      va_list args;
      va_start(args, fmt);
      const size_t n = FormatDbgStatement(line.data(), c.level, c.indent, c.func, fmt, args);
      va_end(args);
      return n;
    }(c.text ? "%s" : nullptr, c.text);
    EXPECT_EQ(std::string(line.data(), length), std::string(want.data(), wantLength))
        << "level " << c.level << " indent " << c.indent << " func " << (c.func ? std::strlen(c.func) : 0);
  }
  // A zero byte made by the format ends the text.
  std::vector<char> line(kDbgLineSize);
  const size_t length = [&](const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const size_t n = FormatDbgStatement(line.data(), 2, 0, "F", fmt, args);
    va_end(args);
    return n;
  }("a%cb\n", 0);
  // The %c puts a zero byte after the 'a', so the 'b' and the line break are lost and five
  // characters remain.
  EXPECT_EQ(std::string(line.data(), length), "F:: a");
}

TEST_F(LogTest, UnopenableLogFileWritesNothingAndLosesNoRecord) {
  CDbgLogMain& log = MakeLog();
  // Init answers 0 even when the log file cannot be opened, so a program runs on without its log.
  EXPECT_EQ(log.Init(m_dir.File("no/such/folder/appdbg.log").c_str(), nullptr), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(log.LogNoFunc(kDbgLvl_Ifo, kDbgMod_Mai, "x\n"), 0);
  // Nothing may stay in the ring here: without a file to empty it into, it would fill up and hold
  // the callers.
  EXPECT_EQ(log.Internal().Writer().GetPendingBytes(), 0u);
  log.Stop();
  EXPECT_EQ(log.Internal().Writer().GetState(), NmUtils::NmThread::kWorkStts_Idle);
}

TEST_F(LogTest, GlobalLogLifecycle) {
  EXPECT_EQ(NmDbg::g_pDbgLog, nullptr);
  NM_LOG(kDbgLvl_Err, kDbgMod_Mai, 0, "f", "nothing happens\n");
  DeleteGlobalDbgLog();  // nothing to delete
  IDbgLog* log = CreateGlobalDbgLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(NmDbg::g_pDbgLog, log);
  EXPECT_EQ(CreateGlobalDbgLog(), log);
  // The second create took no further reference, so the single delete below is enough to end the
  // log.
  EXPECT_EQ(static_cast<CDbgLogMain*>(log)->GetRefCount(), 1);
  DeleteGlobalDbgLog();
  EXPECT_EQ(NmDbg::g_pDbgLog, nullptr);
}

TEST(LogFileTest, CountRuleForcesTheHundredthFlushOfEachThousand) {
  CTempDir dir;
  const std::string path = dir.File("flush.log");
  CFileWin7 file;
  ASSERT_EQ(file.Open(path.c_str()), 0);
  const std::string line = "12345678\n";
  size_t written = 0;
  // The count is shared by all files of the process, so the loop goes by its remainder, not by a
  // fixed number of flushes. From 0 it buffers 99 lines of 9 bytes; the next flush is the
  // hundredth and sends all 900 bytes out.
  while (CFileWin7::FlushCallCount() % 1000 != 99) {
    file.Write(line.c_str());
    file.Flush();
    written += line.size();
  }
  // Buffered so far: neither the count nor half a second has forced the lines out.
  EXPECT_EQ(NmPlatform::FileSize(path), 0);
  file.Write(line.c_str());
  file.Flush();
  written += line.size();
  EXPECT_EQ(NmPlatform::FileSize(path), static_cast<int64_t>(written));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // A write to a closed file answers 0 and goes nowhere, as the size read next confirms.
  EXPECT_EQ(file.Write("ignored"), 0);
  EXPECT_EQ(ReadAll(path).size(), written);
}

TEST(LogFileTest, TimeRuleForcesAfterHalfASecond) {
  CTempDir dir;
  const std::string path = dir.File("time.log");
  CFileWin7 file;
  ASSERT_EQ(file.Open(path.c_str()), 0);
  while (CFileWin7::FlushCallCount() % 1000 >= 90) {  // keep clear of the count rule
    // Empty writes move the shared count without leaving bytes in the buffer, so a flush that the
    // count forces on the way does not change the file's size.
    file.Write("");
    file.Flush();
  }
  file.Write("a\n");
  file.Flush();
  EXPECT_EQ(NmPlatform::FileSize(path), 0);
  NmPlatform::SleepMs(520);
  file.Write("b\n");
  file.Flush();
  // The late flush sends both lines, 2 bytes each, not only the one just written.
  EXPECT_EQ(NmPlatform::FileSize(path), 4);
}

TEST(LogLineTest, FormatCutsToTheLineBuffer) {
  SDbgLogRec rec{};
  rec.level = 4;
  rec.indent = 5000;
  std::snprintf(rec.prefix, sizeof(rec.prefix), "F:: ");
  std::snprintf(rec.text, sizeof(rec.text), "text");
  std::vector<char> line(kDbgLineSize, 'x');
  // The mark takes 5 bytes and tabs fill the rest up to the last byte, which is kept for the
  // closing zero; prefix and text no longer fit. The returned length leaves out that zero.
  EXPECT_EQ(FormatDbgLine(rec, line.data(), line.size()), static_cast<size_t>(kDbgLineSize - 1));
  EXPECT_EQ(std::string(line.data(), 5), "Err: ");
  EXPECT_EQ(line[kDbgLineSize - 2], '\t');
  EXPECT_EQ(line[kDbgLineSize - 1], '\0');
}

}  // namespace
