// Files set aside on a failing disk: an error at each flush, a power cut at each call of the
// file layer, the leftovers of a save cut off inside a run, and copies that do not fit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/CFilesAside.h"
#include "base/tests/SmallDisk.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/SaveLock.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/CrashStates.h"

using NmUtils::CFilesAside;

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// Written past the file layer, so that the seam counts none of it.
void WritePlain(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << S(path);
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Written through the file layer, unflushed, as a writer of the run would before the commit.
bool WriteThroughLayer(const QString& path, const std::string& bytes) {
  const int fd =
      NmPlatform::FsOpen(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = NmPlatform::FsWrite(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  return NmPlatform::FsClose(fd) == 0 && ok;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList Records(const QString& dir) { return Entries(dir).filter(QRegularExpression("^\\.files-aside\\.")); }

const QByteArray kOldTarget = "old target\r\n", kOldAudio("old\0audio", 9);

// A run that replaces a courseware of two files and adds a third.
struct SRunFiles {
  QString dir, a, b, fresh;
  explicit SRunFiles(const QString& d) : dir(d), a(d + "/cw.mt1"), b(d + "/cw.ogg"), fresh(d + "/cw.mn1") {}
  void MakeOld() const {
    QFile::remove(fresh);
    WritePlain(a, kOldTarget);
    WritePlain(b, kOldAudio);
  }
  bool IsOld() const {
    return Read(a) == kOldTarget && Read(b) == kOldAudio && Entries(dir) == QStringList({"cw.mt1", "cw.ogg"});
  }
  bool IsNew() const {
    return Read(a) == "new target" && Read(b) == "new audio" && Read(fresh) == "new native" &&
           Entries(dir) == QStringList({"cw.mn1", "cw.mt1", "cw.ogg"});
  }
  // The run up to its commit; false at the first step that failed.
  bool Run(CFilesAside& aside, bool throughLayer) const {
    if (!aside.SetAside(a) || !aside.SetAside(b) || !aside.AddNew(a) || !aside.AddNew(b) || !aside.AddNew(fresh))
      return false;
    if (throughLayer) {
      if (!WriteThroughLayer(a, "new target") || !WriteThroughLayer(b, "new audio") ||
          !WriteThroughLayer(fresh, "new native"))
        return false;
    } else {
      WritePlain(a, "new target");
      WritePlain(b, "new audio");
      WritePlain(fresh, "new native");
    }
    return aside.Commit();
  }
};

class FilesAsideFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_Dir.isValid()); }
  void TearDown() override { NmPlatform::SetFaultRules(""); }
  QTemporaryDir m_Dir;
};

// An error at a flush of a run (the record's, a moved file's folder, a new file's, the commit
// mark's): the run fails and says why, the record stays while an old file is away from its name,
// and giving the run up brings the old files back whole with nothing else left. An error at the
// flush after the old files went (the run is committed) keeps the record for Recover. Once N
// passes the flushes the run makes, it commits.
TEST_F(FilesAsideFaultTest, AFailedFlushFailsTheRunAndKeepsTheOldFiles) {
  const SRunFiles files(m_Dir.path());
  const std::string reason = S(NmUtils::SystemReason(EIO));
  struct SCase {
    std::string match;  // only flushes of a path with this in it; empty: every flush
    int atLeast;        // how many of them fail the run at least
  };
  const SCase cases[] = {{"", 12}, {"cw.mn1", 1}, {".files-aside.", 6}};
  // A run under rule: whether it committed; a failed one is checked.
  const auto run = [&](const std::string& rule) {
    SCOPED_TRACE(rule);
    files.MakeOld();
    bool ok = false;
    {
      NmPlatform::SetFaultRules(rule);
      CFilesAside aside;
      ok = files.Run(aside, false);
      if (!ok) {
        EXPECT_NE(S(aside.Error()).find(reason), std::string::npos) << S(aside.Error());
        const bool away = Read(files.a) != kOldTarget || Read(files.b) != kOldAudio;
        if (away) {
          EXPECT_EQ(Records(files.dir).size(), 1) << S(Entries(files.dir).join(' '));
        }
      }
    }
    NmPlatform::SetFaultRules("");
    if (!ok) {
      EXPECT_TRUE(files.IsOld()) << S(Entries(files.dir).join(' '));
      return false;
    }
    EXPECT_EQ(Read(files.fresh), QByteArray("new native"));
    const bool recordLeft = !Records(files.dir).isEmpty();
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(files.dir, &why)) << S(why);
    EXPECT_TRUE(files.IsNew()) << S(Entries(files.dir).join(' '));
    // Committed with the old files left to Recover: a flush after the commit failed.
    return !recordLeft;
  };
  for (const SCase& c : cases) {
    const std::string tail = c.match.empty() ? "" : ":" + c.match;
    int failed = 0;
    bool committed = false;
    for (int n = 1; n <= 200 && !committed; ++n) {
      if (!run("sync:" + std::to_string(n) + ":eio" + tail)) {
        ++failed;
        continue;
      }
      // Past every flush of the run only when failing all flushes from n on changes nothing.
      EXPECT_TRUE(run("sync:" + std::to_string(n) + "+:eio" + tail)) << "a flush from the " << n << "th on";
      committed = true;
    }
    EXPECT_TRUE(committed) << c.match;
    EXPECT_GE(failed, c.atLeast) << c.match;
  }
}

// A power cut before each call of the file layer in a run and its commit, with any number of
// the entries not yet flushed dropped and unflushed data lost or kept: Recover leaves the old
// courseware or the new one, whole, and nothing else. A run that got to its end is new.
TEST_F(FilesAsideFaultTest, APowerCutAtEveryCallLeavesWhatRecoverMakesWhole) {
  const QString cw = m_Dir.path() + "/cw", work = m_Dir.path() + "/work";
  ASSERT_TRUE(QDir().mkpath(cw));
  const SRunFiles files(cw);
  int olds = 0, news = 0;
  const int states = NmTestCrash::ForEachCrashState(
      S(work), S(cw), [&] { files.MakeOld(); },
      [&] {
        CFilesAside aside;
        return files.Run(aside, true);
      },
      [&](const NmTestCrash::SCrashState& st) {
        SCOPED_TRACE(st.Describe());
        QString why;
        EXPECT_TRUE(CFilesAside::Recover(cw, &why)) << S(why);
        const bool isOld = files.IsOld(), isNew = files.IsNew();
        EXPECT_TRUE(isOld || isNew) << S(Entries(cw).join(' '));
        if (st.call == 0 && st.succeeded && st.undone == 0) {
          EXPECT_TRUE(isNew);
        }
        olds += isOld;
        news += isNew;
      });
  EXPECT_GT(states, 40);
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

// A save of the run's new files cut off inside the run, before the rename of each of its two
// files (its lock file, its journal, its temporary files and the second names of the files it
// replaces stand beside them): Recover puts the old courseware back and leaves none of it, so
// that no later save turns it into ".bak". A second name that stood there before the run stays.
TEST_F(FilesAsideFaultTest, RecoverLeavesNothingOfASaveCutOffInsideARun) {
  const SRunFiles files(m_Dir.path());
  const QString before = files.a + ".tmpKeep01.old";
  for (int rename = 1; rename <= 2; ++rename) {
    SCOPED_TRACE(rename);
    files.MakeOld();
    WritePlain(before, "older target");
    std::string childWhy;
    const pid_t child = NmTestChild::ForkAlone(&childWhy);
    ASSERT_GE(child, 0) << childWhy;
    if (child == 0) {
      CFilesAside aside;
      if (!aside.SetAside(files.a) || !aside.AddNew(files.a) || !aside.AddNew(files.fresh)) ::_exit(1);
      const std::string a = S(files.a), fresh = S(files.fresh);
      if (!NmPlatform::WriteFileReplace(a, "first", 5) || !NmPlatform::WriteFileReplace(fresh, "first", 5)) ::_exit(2);
      const NmPlatform::CSaveLock lock(fresh);
      if (!lock.Held()) ::_exit(3);
      NmPlatform::CReplaceFileSet set(lock);
      NmPlatform::CReplaceFile target(a), native(fresh);
      if (!target.Write("new target", 10) || !target.Commit() || !native.Write("new native", 10) || !native.Commit())
        ::_exit(4);
      NmPlatform::SetFaultRules("rename:" + std::to_string(rename) + ":crash");
      set.Commit();
      ::_exit(5);
    }
    int status = 0;
    ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), int(NmPlatform::kCrashExitCode));
    const QStringList cutOff = Entries(files.dir);
    EXPECT_TRUE(cutOff.contains("cw.mn1.journal")) << S(cutOff.join(' '));
    EXPECT_TRUE(cutOff.contains("cw.mn1.lock")) << S(cutOff.join(' '));
    const int temporaries = cutOff.filter(QRegularExpression("\\.tmp[A-Za-z0-9]{6}$")).size();
    const int seconds = cutOff.filter(QRegularExpression("\\.tmp[A-Za-z0-9]{6}\\.old$")).size();
    EXPECT_EQ(temporaries, 3 - rename) << S(cutOff.join(' '));
    EXPECT_EQ(seconds, 1 + rename) << S(cutOff.join(' '));
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(files.dir, &why)) << S(why);
    EXPECT_EQ(Read(files.a), kOldTarget);
    EXPECT_EQ(Read(files.b), kOldAudio);
    EXPECT_EQ(Read(before), QByteArray("older target"));
    EXPECT_EQ(Entries(files.dir), QStringList({"cw.mt1", "cw.mt1.tmpKeep01.old", "cw.ogg"}));
    QFile::remove(before);
  }
}

// A run killed after it set the old files aside and began the new ones: its record, the old files
// under their aside names, a half new file and a writer's temporary file.
void KillARun(const SRunFiles& files) {
  files.MakeOld();
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  ASSERT_GE(child, 0) << childWhy;
  if (child == 0) {
    CFilesAside aside;
    if (!aside.SetAside(files.a) || !aside.SetAside(files.b) || !aside.AddNew(files.a) || !aside.AddNew(files.fresh))
      ::_exit(1);
    if (!WriteThroughLayer(files.a, "half") || !WriteThroughLayer(files.fresh + ".tmpAb12Cd", "half")) ::_exit(2);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(Records(files.dir).size(), 1);
}

// An error at each listing of a folder that Recover makes (of its records, of each sweep): Recover
// fails with the folder and the listing's error and tells the folder unread; the record stays,
// and a Recover that can list finishes the run as if nothing had failed.
TEST_F(FilesAsideFaultTest, AListingErrorFailsRecoverWithItsReason) {
  const SRunFiles files(m_Dir.path());
  int failed = 0;
  bool finished = false;
  for (int n = 1; n < 40 && !finished; ++n) {
    SCOPED_TRACE(n);
    KillARun(files);
    NmPlatform::SetFaultRules("list:" + std::to_string(n) + ":eio");
    QString why;
    int unread = -1;
    finished = CFilesAside::Recover(files.dir, &why, &unread);
    NmPlatform::SetFaultRules("");
    if (!finished) {
      ++failed;
      EXPECT_EQ(unread, EIO);
      EXPECT_EQ(why, "The folder " + files.dir + " cannot be read: Input/output error") << S(why);
      EXPECT_EQ(Records(files.dir).size(), 1);
      if (n == 1) {
        EXPECT_FALSE(QFile::exists(files.b));
      }
      EXPECT_TRUE(CFilesAside::Recover(files.dir, &why, &unread)) << S(why);
      EXPECT_EQ(unread, 0);
    } else {
      EXPECT_EQ(unread, 0);
    }
    EXPECT_TRUE(files.IsOld()) << S(Entries(files.dir).join(' '));
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(failed, 3);
  // A folder that cannot be opened cannot be listed either.
  KillARun(files);
  NmPlatform::SetFaultRules("open:1:eacces:" + S(files.dir));
  QString why;
  int unread = 0;
  EXPECT_FALSE(CFilesAside::Recover(files.dir, &why, &unread));
  NmPlatform::SetFaultRules("");
  EXPECT_EQ(unread, EACCES);
  EXPECT_TRUE(why.contains("cannot be read: Permission denied")) << S(why);
  EXPECT_FALSE(QFile::exists(files.b));
  EXPECT_TRUE(CFilesAside::Recover(files.dir));
  EXPECT_TRUE(files.IsOld());
}

// A run given up, or committed, while its folder cannot be listed: the sweep for what its
// writers left is incomplete, so the record stays for the next Recover, which leaves nothing.
TEST_F(FilesAsideFaultTest, ASweepThatCannotListKeepsTheRecord) {
  const SRunFiles files(m_Dir.path());
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "restore");
    files.MakeOld();
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(files.a));
    ASSERT_TRUE(aside.SetAside(files.b));
    const QString staged = aside.Stage(files.a);
    ASSERT_FALSE(staged.isEmpty());
    ASSERT_TRUE(aside.AddNew(files.b));
    ASSERT_TRUE(aside.AddNew(files.fresh));
    WritePlain(staged, "new target");
    WritePlain(staged + ".tmpAb12Cd", "half");
    WritePlain(files.b, "new audio");
    if (!commit) WritePlain(files.b + ".tmpCd34Ef", "half");
    WritePlain(files.fresh, "new native");
    NmPlatform::SetFaultRules("list:1+:eio");
    if (commit) {
      EXPECT_TRUE(aside.Commit()) << S(aside.Error());
    } else {
      EXPECT_FALSE(aside.Restore());
      EXPECT_EQ(aside.Error(), "The folder " + files.dir + " cannot be read: Input/output error") << S(aside.Error());
    }
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(Records(files.dir).size(), 1) << S(Entries(files.dir).join(' '));
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(files.dir, &why)) << S(why);
    if (commit) {
      EXPECT_EQ(Entries(files.dir), QStringList({"cw.mn1", "cw.mt1", "cw.ogg"}));
      EXPECT_EQ(Read(files.a), "new target");
    } else {
      EXPECT_TRUE(files.IsOld()) << S(Entries(files.dir).join(' '));
    }
  }
}

// A lock file that a living save holds is no leftover.
TEST_F(FilesAsideFaultTest, RecoverLeavesAHeldLockAlone) {
  const SRunFiles files(m_Dir.path());
  files.MakeOld();
  const NmPlatform::CSaveLock held(S(files.fresh));
  ASSERT_TRUE(held.Held());
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  ASSERT_GE(child, 0) << childWhy;
  if (child == 0) {
    CFilesAside aside;
    ::_exit(aside.AddNew(files.fresh) ? 0 : 1);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The destructor of the run gave it up: its record is gone; a killed one is left to Recover.
  EXPECT_TRUE(CFilesAside::Recover(files.dir));
  EXPECT_EQ(Entries(files.dir), QStringList({"cw.mn1.lock", "cw.mt1", "cw.ogg"}));
}

// A copy larger than the free space of its folder is refused before a byte is written (a write
// would fail here with an input/output error), and the file it would replace stays.
TEST_F(FilesAsideFaultTest, ACopyThatDoesNotFitIsRefusedBeforeWriting) {
  const QString from = m_Dir.path() + "/big.ogg", to = m_Dir.path() + "/cw.ogg";
  WritePlain(to, kOldAudio);
  const int64_t room = NmPlatform::FreeDiskSpace(S(m_Dir.path()));
  ASSERT_GT(room, 0);
  {
    QFile big(from);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sparse: it takes no room itself.
    ASSERT_TRUE(big.resize(room + (int64_t(1) << 30)));
  }
  NmPlatform::SetFaultRules("write:1+:eio");
  QString why;
  EXPECT_FALSE(NmUtils::CopyReplacing(from, to, &why));
  NmPlatform::SetFaultRules("");
  EXPECT_NE(S(why).find(S(NmUtils::SystemReason(ENOSPC))), std::string::npos) << S(why);
  EXPECT_NE(S(why).find(S(to)), std::string::npos) << S(why);
  EXPECT_EQ(Read(to), kOldAudio);
  EXPECT_EQ(Entries(m_Dir.path()), QStringList({"big.ogg", "cw.ogg"}));
}

// The same on a small disk that is nearly full.
TEST_F(FilesAsideFaultTest, ACopyToAFullDiskIsRefusedBeforeWriting) {
  NmTest::CSmallDisk disk(2);
  if (!disk.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root in a mount namespace that allows it)";
  const QString from = m_Dir.path() + "/song.ogg", to = QString::fromStdString(disk.Dir()) + "/cw.ogg";
  WritePlain(from, QByteArray(256 * 1024, 'a'));
  WritePlain(to, kOldAudio);
  ASSERT_TRUE(disk.LeaveFree(8));
  NmPlatform::SetFaultRules("write:1+:eio");
  QString why;
  EXPECT_FALSE(NmUtils::CopyReplacing(from, to, &why));
  NmPlatform::SetFaultRules("");
  EXPECT_NE(S(why).find(S(NmUtils::SystemReason(ENOSPC))), std::string::npos) << S(why);
  EXPECT_EQ(Read(to), kOldAudio);
  EXPECT_EQ(Entries(QString::fromStdString(disk.Dir())), QStringList({".filler", "cw.ogg"}));
}

}  // namespace
