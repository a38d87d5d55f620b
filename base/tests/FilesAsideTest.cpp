// Moving old files aside for a new whole, putting them back or letting them go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/CFilesAside.h"
#include "base/tests/RecordingLog.h"
#include "platform/FsCall.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"
#include "platform/tests/VictimFiles.h"

using NmUtils::CFilesAside;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

std::string S(const QString& s);

class FilesAsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Dir.isValid());
    a = m_Dir.path() + "/cw.mt1";
    b = m_Dir.path() + "/cw.ogg";
    Write(a, "old target\r\n");
    Write(b, QByteArray("old\0audio", 9));
  }
  // Every name in the folder, hidden ones included.
  QStringList Others() const {
    return QDir(m_Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
  }
  QTemporaryDir m_Dir;
  QString a, b;
};

// Written over, then given up: both old files come back byte for byte, the new one is gone.
TEST_F(FilesAsideTest, RestorePutsBackEveryOldFile) {
  const QString fresh = m_Dir.path() + "/cw.mn1";
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(a));
    ASSERT_TRUE(aside.SetAside(b));
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(Read(a + ".old"), QByteArray("old target\r\n"));
    Write(a, "half new");
    Write(fresh, "new native");
    ASSERT_TRUE(aside.AddNew(fresh));
    EXPECT_TRUE(aside.Restore());
    EXPECT_TRUE(aside.IsEmpty());
  }
  EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
  EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
  EXPECT_FALSE(Exists(fresh));
  EXPECT_FALSE(Exists(a + ".old"));
  EXPECT_FALSE(Exists(b + ".old"));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
}

// Leaving the scope without a commit restores as well.
TEST_F(FilesAsideTest, DestructionWithoutCommitRestores) {
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(b));
    Write(b, "partial");
  }
  EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
  EXPECT_FALSE(Exists(b + ".old"));
}

// An older ".old" is somebody's file: it stays, and the set-aside file takes the next free name.
TEST_F(FilesAsideTest, CommitKeepsTheNewAndDropsOnlyWhatItMoved) {
  Write(a + ".old", "an older generation");
  Write(a + ".old1", "another one");
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(a));
    EXPECT_EQ(aside.AsideName(a), a + ".old2");
    EXPECT_EQ(Read(a + ".old2"), QByteArray("old target\r\n"));
    Write(a, "new target");
    ASSERT_TRUE(aside.AddNew(a));
    aside.Commit();
    EXPECT_TRUE(aside.IsEmpty());
  }
  EXPECT_EQ(Read(a), QByteArray("new target"));
  EXPECT_EQ(Read(a + ".old"), QByteArray("an older generation"));
  EXPECT_EQ(Read(a + ".old1"), QByteArray("another one"));
  EXPECT_FALSE(Exists(a + ".old2"));
  EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.mt1.old", "cw.mt1.old1", "cw.ogg"}));
}

TEST_F(FilesAsideTest, RestoreLeavesAnOlderOldFileAlone) {
  Write(b + ".old", "an older generation");
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(b));
    Write(b, "partial");
    EXPECT_TRUE(aside.Restore());
  }
  EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
  EXPECT_EQ(Read(b + ".old"), QByteArray("an older generation"));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg", "cw.ogg.old"}));
}

// A run killed at each of its steps: the next Recover of the folder puts the old files back and
// removes the new and partial ones (a killed commit finishes), and leaves no record.
TEST_F(FilesAsideTest, RecoverFinishesARunKilledAtAnyStep) {
  const QString fresh = m_Dir.path() + "/cw.mn1";
  for (int stop = 0; stop <= 6; ++stop) {
    SCOPED_TRACE(stop);
    Write(a, "old target\r\n");
    Write(b, QByteArray("old\0audio", 9));
    Write(b + ".old", "older");
    std::string childWhy;
    const pid_t child = NmTestChild::ForkAlone(&childWhy);
    ASSERT_GE(child, 0) << childWhy;
    if (child == 0) {
      CFilesAside aside;
      const auto at = [&](int step) {
        if (step == stop) ::_exit(0);
      };
      at(0);
      if (!aside.SetAside(a)) ::_exit(1);
      at(1);
      if (!aside.SetAside(b) || !aside.AddNew(a) || !aside.AddNew(fresh) || !aside.AddNew(b)) ::_exit(1);
      at(2);
      QFile part(b + ".part");
      if (!part.open(QIODevice::WriteOnly) || part.write("half") != 4) ::_exit(1);
      part.close();
      QFile tmp(a + ".tmpAb12Cd");
      if (!tmp.open(QIODevice::WriteOnly) || tmp.write("half") != 4) ::_exit(1);
      tmp.close();
      at(3);
      QFile f(a);
      if (!f.open(QIODevice::WriteOnly) || f.write("new") != 3) ::_exit(1);
      f.close();
      QFile g(fresh);
      if (!g.open(QIODevice::WriteOnly) || g.write("new") != 3) ::_exit(1);
      g.close();
      at(4);
      // The partial files went; the new audio is there.
      QFile::remove(b + ".part");
      QFile::remove(a + ".tmpAb12Cd");
      QFile h(b);
      if (!h.open(QIODevice::WriteOnly) || h.write("new") != 3) ::_exit(1);
      h.close();
      at(5);
      aside.Commit();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << why.toStdString();
    if (stop == 6) {
      EXPECT_EQ(Read(a), QByteArray("new"));
      EXPECT_EQ(Read(fresh), QByteArray("new"));
      EXPECT_EQ(Others(), QStringList({"cw.mn1", "cw.mt1", "cw.ogg", "cw.ogg.old"}));
    } else {
      EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
      EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
      EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg", "cw.ogg.old"}));
    }
    EXPECT_EQ(Read(b + ".old"), QByteArray("older"));
    QFile::remove(fresh);
  }
}

// The names a library would list: no hidden ones.
QStringList Visible(const QString& dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

int g_Steps = 0, g_StopAt = 0;
void StopAtStep() {
  if (++g_Steps == g_StopAt) ::_exit(0);
}

// The run that replaces a (cw.mt1) and b (cw.ogg) and adds c (cw.mn1) through staged files, in a
// child killed at its stop-th step; writeOne writes one staged file (false: the run failed). The
// child's exit code: 0 killed, 1 failed, 2 committed; -1 when it did not end on its own.
int KilledRun(int stop, const QString& a, const QString& b, const QString& c,
              const std::function<bool(const QString& file, const QString& staged)>& writeOne) {
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  if (child < 0) {
    ADD_FAILURE() << childWhy;
    return -1;
  }
  if (child == 0) {
    g_Steps = 0;
    g_StopAt = stop;
    CFilesAside::SetStepHook(StopAtStep);
    CFilesAside aside;
    if (!aside.SetAside(a) || !aside.SetAside(b)) ::_exit(1);
    for (const QString& f : {a, b, c})
      if (!writeOne(f, aside.Stage(f))) ::_exit(1);
    ::_exit(aside.Commit() ? 2 : 1);
  }
  int status = 0;
  if (!NmTestChild::WaitChild(child, &status, 300, "the run killed at step " + std::to_string(stop), &childWhy)) {
    ADD_FAILURE() << childWhy;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run that replaces cw.mt1 and cw.ogg and adds cw.mn1 through staged files, killed at each of
// its steps: until it commits, no file of it stands at a name the library lists; what Recover
// leaves is the old whole or the new one, with nothing of the run beside it.
TEST_F(FilesAsideTest, StagedFilesTakeTheirNamesOnlyWhenTheRunCommits) {
  const QString c = m_Dir.path() + "/cw.mn1";
  bool finished = false;
  for (int stop = 1; !finished && stop < 40; ++stop) {
    SCOPED_TRACE(stop);
    Write(a, "old target\r\n");
    Write(b, QByteArray("old\0audio", 9));
    const int run = KilledRun(stop, a, b, c, [&](const QString& f, const QString& staged) {
      if (staged.isEmpty() || QFileInfo(staged).path() != m_Dir.path()) return false;
      if (QFileInfo(staged).fileName().startsWith("cw.")) return false;
      QFile out(staged);
      if (!out.open(QIODevice::WriteOnly) || out.write("new") != 3) return false;
      out.close();
      // A writer's leftover beside its staged file.
      QFile part(staged + ".part");
      if (!part.open(QIODevice::WriteOnly)) return false;
      StopAtStep();
      return !Visible(m_Dir.path()).contains(QFileInfo(f).fileName());
    });
    ASSERT_NE(run, -1);
    ASSERT_NE(run, 1);
    finished = run == 2;
    const QStringList seen = Visible(m_Dir.path());
    if (!seen.contains("cw.mt1") || Read(a) != "new") {
      EXPECT_FALSE(seen.contains("cw.mn1")) << S(seen.join(' '));
    }
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << S(why);
    if (Read(c) == "new") {
      EXPECT_EQ(Read(a), QByteArray("new"));
      EXPECT_EQ(Read(b), QByteArray("new"));
    } else {
      EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
      EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
    }
    EXPECT_EQ(Others(), Visible(m_Dir.path()));
    QFile::remove(c);
  }
  EXPECT_TRUE(finished);
}

// What a child that may not write the folder finds there: through NameToRead every name of the
// courseware reads the old file or every one the new file, NamesShown names those of them that
// have no entry, Recover changes nothing. 0, or the first thing that did not hold.
int ReadOnlyView(const QString& dir, const QStringList& names, const QStringList& before) {
  if (QFile f(dir + "/probe"); f.open(QIODevice::WriteOnly)) return 10;
  QStringList olds, news;
  for (const QString& n : names) {
    const QString read = CFilesAside::NameToRead(dir, n);
    if (read.contains('/')) return 11;
    const QByteArray bytes = Read(dir + "/" + read);
    if (bytes == "new") news << n;
    else if (bytes != "<missing>") olds << n;
    const bool shown = CFilesAside::NamesShown(dir).contains(n);
    if (shown != (read != n && !Exists(dir + "/" + n))) return 12;
  }
  // The old courseware had no cw.mn1.
  if (!news.isEmpty() && news != names) return 13;
  if (news.isEmpty() && olds != QStringList({"cw.mt1", "cw.ogg"})) return 14;
  if (!news.isEmpty() && !olds.isEmpty()) return 15;
  if (Read(dir + "/" + CFilesAside::NameToRead(dir, "cw.mt1")) != (news.isEmpty() ? "old target\r\n" : "new")) return 16;
  CFilesAside::Recover(dir);
  const QStringList after =
      QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  return after == before ? 0 : 17;
}

// A run killed at each step in a folder that cannot be written (read-only media): the records
// show the old courseware or the new one whole, under its own names, and nothing is written.
TEST_F(FilesAsideTest, AFolderThatCannotBeWrittenShowsWhatItsRecordsStandFor) {
  const bool asNobody = ::geteuid() == 0 && NmTestPriv::CanActAsAnotherUser();
  if (!asNobody && !NmTestPriv::ModesBind())
    GTEST_SKIP() << "a folder of mode 0555 does not bind this process, and " << NmTestPriv::kNoOtherUser;
  const QString c = m_Dir.path() + "/cw.mn1";
  const QStringList names = {"cw.mn1", "cw.mt1", "cw.ogg"};
  bool finished = false;
  int cut = 0;
  for (int stop = 1; !finished && stop < 40; ++stop) {
    SCOPED_TRACE(stop);
    ::chmod(S(m_Dir.path()).c_str(), 0700);
    for (const QString& e : Others()) QFile::remove(m_Dir.path() + "/" + e);
    Write(a, "old target\r\n");
    Write(b, QByteArray("old\0audio", 9));
    const int run = KilledRun(stop, a, b, c, [](const QString&, const QString& staged) {
      QFile out(staged);
      return !staged.isEmpty() && out.open(QIODevice::WriteOnly) && out.write("new") == 3;
    });
    ASSERT_NE(run, -1);
    ASSERT_NE(run, 1);
    finished = run == 2;
    if (!finished) ++cut;
    const QStringList before = Others();
    ASSERT_EQ(::chmod(S(m_Dir.path()).c_str(), 0555), 0);
    if (asNobody) {
      // The records and files are the user's own: readable, in a folder it may not write.
      ASSERT_EQ(::chown(S(m_Dir.path()).c_str(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
      for (const QString& e : before)
        ASSERT_EQ(::lchown(S(m_Dir.path() + "/" + e).c_str(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
    }
    std::string childWhy;
    const pid_t viewer = NmTestChild::ForkAlone(&childWhy);
    ASSERT_GE(viewer, 0) << childWhy;
    int status = 0;
    if (viewer == 0) {
      if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(NmTestPriv::kNobody) != 0 ||
                       ::setuid(NmTestPriv::kNobody) != 0))
        ::_exit(9);
      ::_exit(ReadOnlyView(m_Dir.path(), names, before));
    }
    ASSERT_TRUE(NmTestChild::WaitChild(viewer, &status, 300, "the run in a child", &childWhy)) << childWhy;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << S(before.join(' '));
    ASSERT_EQ(::chmod(S(m_Dir.path()).c_str(), 0700), 0);
    if (asNobody) {
      ASSERT_EQ(::chown(S(m_Dir.path()).c_str(), 0, 0), 0);
    }
    // Where it can be written, Recover makes what the view showed.
    EXPECT_TRUE(CFilesAside::Recover(m_Dir.path()));
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(cut, 6);
}

// A run killed after its commit mark, while it removes the old files: Recover removes each old
// file only while it is the one the record named; one that changed since (written again, as a
// learner's save would) is kept.
TEST_F(FilesAsideTest, RecoverKeepsAnOldFileThatChangedAfterItWasSetAside) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    Write(a, "old target\r\n");
    Write(b, QByteArray("old\0audio", 9));
    std::string childWhy;
    const pid_t child = NmTestChild::ForkAlone(&childWhy);
    ASSERT_GE(child, 0) << childWhy;
    if (child == 0) {
      CFilesAside aside;
      if (!aside.SetAside(a) || !aside.SetAside(b) || !aside.AddNew(a) || !aside.AddNew(b)) ::_exit(1);
      Write(a, "new");
      Write(b, "new");
      // The commit's own step, then the removal of the first old file.
      g_Steps = 0;
      g_StopAt = 2;
      CFilesAside::SetStepHook(StopAtStep);
      aside.Commit();
      ::_exit(1);
    }
    int status = 0;
    ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(Read(b + ".old"), QByteArray("old\0audio", 9));
    if (changed) Write(b + ".old", "the learner's history, saved again");
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << S(why);
    EXPECT_EQ(Read(a), QByteArray("new"));
    EXPECT_EQ(Read(b), QByteArray("new"));
    EXPECT_FALSE(Exists(a + ".old"));
    if (changed)
      EXPECT_EQ(Read(b + ".old"), QByteArray("the learner's history, saved again"));
    else
      EXPECT_FALSE(Exists(b + ".old"));
    QFile::remove(b + ".old");
  }
}

// A rename on a FUSE FAT mount gives the file the times of the mount's table (two-second steps):
// taken back here by two seconds and more, nanoseconds dropped.
void MoveTimesAsAMountWould(const QString& path) {
  struct stat st;
  ASSERT_EQ(::stat(S(path).c_str(), &st), 0);
  const struct timespec t[2] = {{st.st_atim.tv_sec, 0}, {(st.st_mtim.tv_sec & ~time_t(1)) - 2, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, S(path).c_str(), t, 0), 0);
}

// Bytes that differ along the file, so that each part of it tells.
QByteArray OldAudio(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) % 256);
  return bytes;
}

// An old file set aside where a rename moves its times: the commit retires it all the same, by
// what the rename keeps, and so does a Recover of a run killed after its commit mark; one that
// really changed since (same size, other bytes at its head or its tail; another size), or that
// cannot be read whole to tell, is kept.
TEST_F(FilesAsideTest, AnOldFileWhoseTimesARenameMovedIsRetiredUnlessItChanged) {
  enum EnChange { kNone, kHead, kTail, kGrow };
  struct SCase {
    const char* what;
    int bytes;             // of the old audio
    bool moved;            // its times moved by the rename
    EnChange change;       // then written so
    const char* asideRule; // the file layer's faults while it is set aside
    const char* dropRule;  // and while it is retired
    bool retired;
  };
  const int kLarge = 300 * 1024;
  const SCase cases[] = {
      {"times kept", 9, false, kNone, "", "", true},
      {"times moved", 9, true, kNone, "", "", true},
      {"times moved, a large file", kLarge, true, kNone, "", "", true},
      {"other head, same size", 9, true, kHead, "", "", false},
      {"other head of a large file", kLarge, true, kHead, "", "", false},
      {"other tail of a large file", kLarge, true, kTail, "", "", false},
      {"grown", kLarge, true, kGrow, "", "", false},
      {"unread when set aside", kLarge, true, kNone, "read:1+:eio:cw.ogg", "", false},
      {"unread when retired", kLarge, true, kNone, "", "read:1+:eio:cw.ogg.old", false},
      {"cut short when retired", kLarge, true, kNone, "", "read:1+:short:cw.ogg.old", false},
      {"times kept, unread when retired", kLarge, false, kNone, "", "read:1+:eio:cw.ogg.old", true},
  };
  for (const bool killed : {false, true}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (killed ? ", killed after its commit mark" : ", committed"));
      const QByteArray old = OldAudio(c.bytes);
      Write(a, "old target\r\n");
      Write(b, old);
      QByteArray now = old;
      // What happens to the old audio after the rename, as the mount and a learner would do it.
      const auto touch = [&] {
        const QString at = b + ".old";
        if (c.change == kHead) now[0] = char(now[0] ^ 1);
        if (c.change == kTail) now[now.size() - 1] = char(now[now.size() - 1] ^ 1);
        if (c.change == kGrow) now += "more";
        if (c.change != kNone) {
          QFile f(at);
          ASSERT_TRUE(f.open(QIODevice::ReadWrite));
          ASSERT_EQ(f.write(now), now.size());
        }
        if (c.moved) MoveTimesAsAMountWould(at);
      };
      const auto setAside = [&](CFilesAside& aside) {
        bool ok = aside.SetAside(a);
        NmPlatform::SetFaultRules(c.asideRule);
        ok = ok && aside.SetAside(b);
        NmPlatform::SetFaultRules("");
        ok = ok && aside.AddNew(a) && aside.AddNew(b);
        Write(a, "new");
        Write(b, "new");
        return ok;
      };
      if (killed) {
        std::string childWhy;
        const pid_t child = NmTestChild::ForkAlone(&childWhy);
        ASSERT_GE(child, 0) << childWhy;
        if (child == 0) {
          CFilesAside aside;
          if (!setAside(aside)) ::_exit(1);
          // The commit's own step, then the removal of the first old file.
          g_Steps = 0;
          g_StopAt = 2;
          CFilesAside::SetStepHook(StopAtStep);
          aside.Commit();
          ::_exit(1);
        }
        int status = 0;
        ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        touch();
        QString why;
        NmPlatform::SetFaultRules(c.dropRule);
        const bool done = CFilesAside::Recover(m_Dir.path(), &why);
        NmPlatform::SetFaultRules("");
        EXPECT_TRUE(done) << S(why);
      } else {
        CFilesAside aside;
        ASSERT_TRUE(setAside(aside)) << S(aside.Error());
        touch();
        NmPlatform::SetFaultRules(c.dropRule);
        const bool done = aside.Commit();
        NmPlatform::SetFaultRules("");
        EXPECT_TRUE(done) << S(aside.Error());
      }
      EXPECT_EQ(Read(a), QByteArray("new"));
      EXPECT_EQ(Read(b), QByteArray("new"));
      EXPECT_FALSE(Exists(a + ".old"));
      if (c.retired) {
        EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
      } else {
        EXPECT_TRUE(Read(b + ".old") == now);
        EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg", "cw.ogg.old"}));
      }
      QFile::remove(b + ".old");
    }
  }
}

// A committed run's record as the build before wrote it, old files with their identity but no
// hash: it is finished as then (an old file whose times moved is kept, there being nothing else
// to tell it by); a hash field that no run writes makes it a foreign record.
TEST_F(FilesAsideTest, RecoverReadsARecordWithoutHashesAsBefore) {
  struct SCase {
    const char* what;
    bool moved;
    const char* hash;  // the field after the identity; null: none
    bool retired, foreign;
  };
  const SCase cases[] = {
      {"times kept", false, nullptr, true, false},
      {"times moved", true, nullptr, false, false},
      {"a hash of another length", false, "abc", false, true},
      {"a hash in capitals", false, "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789", false, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString old = b + ".old";
    Write(old, QByteArray("old\0audio", 9));
    struct stat st;
    ASSERT_EQ(::stat(S(old).c_str(), &st), 0);
    QByteArray line = "A cw.ogg cw.ogg.old " + QByteArray::number(qulonglong(st.st_dev)) + " " +
                      QByteArray::number(qulonglong(st.st_ino)) + " " + QByteArray::number(qlonglong(st.st_size)) +
                      " " + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + " " +
                      QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
    if (c.hash) line += QByteArray(" ") + c.hash;
    if (c.moved) MoveTimesAsAMountWould(old);
    Write(m_Dir.path() + "/.files-aside.AbC123", line + "\nC\n");
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << S(why);
    EXPECT_EQ(Exists(old), !c.retired);
    EXPECT_EQ(Others().filter(".foreign-files-aside.").size(), c.foreign ? 1 : 0);
    EXPECT_TRUE(Others().filter(".files-aside.").isEmpty());
    for (const QString& e : Others().filter(QRegularExpression("^\\.foreign|\\.old$")))
      QFile::remove(m_Dir.path() + "/" + e);
    EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
  }
}

// A record as an older build wrote it (old files without their identity) is still finished.
TEST_F(FilesAsideTest, RecoverFinishesARecordWithoutIdentities) {
  ASSERT_TRUE(QFile::rename(a, a + ".old"));
  Write(a, "half new");
  Write(m_Dir.path() + "/.files-aside.AbC123", "A cw.mt1 cw.mt1.old\nN cw.mt1\n");
  QString why;
  EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << S(why);
  EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
}

// A run killed while it copies a new file over a name near the longest a folder allows (of one-
// and of multi-byte characters): the copy's temporary, whose name is shortened to fit, goes with
// the rest of the run, and the old file comes back.
TEST_F(FilesAsideTest, RecoverRemovesTheShortenedTemporaryOfALongName) {
  QTemporaryDir src;
  ASSERT_TRUE(src.isValid());
  Write(src.path() + "/new.ogg", "new audio");
  for (const char* unit : {"a", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}) {
    const QByteArray u(unit);
    // Up to the longest whose aside name "<name>.old" fits.
    for (int bytes = 236; bytes <= 251; ++bytes) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes of " + std::to_string(u.size()) + "-byte characters");
      const int copies = (bytes - 4) / u.size();
      const QString name = QString::fromUtf8(QByteArray(bytes - 4 - copies * u.size(), 'n') + u.repeated(copies) + ".ogg");
      ASSERT_EQ(name.toUtf8().size(), bytes);
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString path = dir.path() + "/" + name;
      Write(path, "old audio");
      std::string childWhy;
      const pid_t child = NmTestChild::ForkAlone(&childWhy);
      ASSERT_GE(child, 0) << childWhy;
      if (child == 0) {
        CFilesAside aside;
        if (!aside.SetAside(path) || !aside.AddNew(path)) ::_exit(1);
        // Killed once the copy is written, before it is renamed into place.
        CFilesAside::SetStepHook([] { ::_exit(0); });
        QString why;
        NmUtils::CopyReplacing(src.path() + "/new.ogg", path, &why);
        ::_exit(2);
      }
      int status = 0;
      ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
      QString why;
      EXPECT_TRUE(CFilesAside::Recover(dir.path(), &why)) << why.toStdString();
      const QStringList left =
          QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      EXPECT_EQ(left.size(), 1) << left.join(" ").toStdString();
      EXPECT_EQ(Read(path), QByteArray("old audio"));
    }
  }
}

// The record of a run that still lives is not touched, and goes with its run.
TEST_F(FilesAsideTest, RecoverLeavesALiveRunAlone) {
  CFilesAside aside;
  ASSERT_TRUE(aside.SetAside(a));
  ASSERT_TRUE(aside.AddNew(a));
  Write(a, "new target");
  EXPECT_TRUE(CFilesAside::Recover(m_Dir.path()));
  EXPECT_EQ(Read(a), QByteArray("new target"));
  EXPECT_EQ(Read(a + ".old"), QByteArray("old target\r\n"));
  EXPECT_EQ(QDir(m_Dir.path()).entryList({".files-aside.*"}, QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_TRUE(aside.Restore());
  EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
}

// A run whose commit finds another's file at a name it staged its own for (another run finished
// there first) is given up: its roll-back removes only what it made. The other's file stays, the
// old one waits under its aside name, and a later Recover removes nothing either.
TEST_F(FilesAsideTest, ARollBackRemovesOnlyWhatItsOwnRunMade) {
  const QByteArray oldAudio("old\0audio", 9);
  const struct {
    const char* how;  // what stands at the name: "file" another's file, "link" a link to one
  } cases[] = {{"file"}, {"link"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Write(a, "old target\r\n");
    Write(b, oldAudio);
    const QString kept = m_Dir.path() + "/kept";
    Write(kept, "another's kept file");
    QString staged;
    {
      CFilesAside aside;
      ASSERT_TRUE(aside.SetAside(b));
      staged = aside.Stage(b);
      ASSERT_FALSE(staged.isEmpty());
      Write(staged, "this run's audio");
      if (std::string(c.how) == "link") {
        ASSERT_EQ(::symlink(kept.toUtf8().constData(), b.toUtf8().constData()), 0);
      } else {
        Write(b, "another run's finished audio");
      }
      EXPECT_FALSE(aside.Commit());
      EXPECT_TRUE(aside.Error().contains(NmUtils::SystemReason(EEXIST))) << S(aside.Error());
      EXPECT_FALSE(aside.Restore());
    }
    const QByteArray other = std::string(c.how) == "link" ? "another's kept file" : "another run's finished audio";
    EXPECT_EQ(Read(b), other);
    EXPECT_EQ(QFileInfo(b).isSymLink(), std::string(c.how) == "link");
    EXPECT_EQ(Read(b + ".old"), oldAudio);
    EXPECT_FALSE(Exists(staged));
    CFilesAside::Recover(m_Dir.path());
    EXPECT_EQ(Read(b), other);
    EXPECT_EQ(Read(b + ".old"), oldAudio);
    EXPECT_EQ(Read(kept), QByteArray("another's kept file"));
    EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
    for (const QString& f : Others()) QFile::remove(m_Dir.path() + "/" + f);
  }
}

// How a claim of the name "cw" comes out in another process: 0 refused as held by another run,
// with a text that says so; 1 taken; 2 refused otherwise; 3 another name refused.
int ClaimInAnotherProcess(const QString& dir) {
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  if (child < 0) {
    ADD_FAILURE() << childWhy;
    return -1;
  }
  if (child == 0) {
    CFilesAside run;
    int code = run.Claim(dir + "/cw") ? 1 : 2;
    if (code == 2 && run.Busy() && run.Error().contains("Another run is making the courseware cw")) code = 0;
    if (!run.Claim(dir + "/cw_2")) code = 3;
    ::_exit(code);
  }
  int status = 0;
  if (!NmTestChild::WaitChild(child, &status, 120, "the claim in another process", &childWhy)) {
    ADD_FAILURE() << childWhy;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run holds the lock of its courseware's name from its claim until its commit or roll-back
// ends: a second run, of another process or of this one, is refused at its claim; another name is
// free, and so is the name once the run has ended. A commit that failed keeps it. A Recover of the
// folder leaves a held lock alone and removes one that no run holds; no library lists it.
TEST_F(FilesAsideTest, TwoRunsOnOneNameExcludeEachOther) {
  const QString base = m_Dir.path() + "/cw";
  const QString lock = ".files-run.cw.lock";
  EXPECT_TRUE(CFilesAside::IsRunName(lock));
  for (const char* end : {"commit", "restore", "failed commit"}) {
    SCOPED_TRACE(end);
    const std::string e = end;
    {
      CFilesAside first;
      ASSERT_TRUE(first.Claim(base));
      EXPECT_TRUE(Others().contains(lock)) << S(Others().join(' '));
      EXPECT_EQ(ClaimInAnotherProcess(m_Dir.path()), 0);
      {
        CFilesAside same;
        EXPECT_FALSE(same.Claim(base));
        EXPECT_TRUE(same.Busy());
        EXPECT_TRUE(same.Error().contains(m_Dir.path())) << S(same.Error());
      }
      ASSERT_TRUE(first.SetAside(b));
      const QString staged = first.Stage(b);
      ASSERT_FALSE(staged.isEmpty());
      Write(staged, "new");
      QString why;
      EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << S(why);
      EXPECT_TRUE(Others().contains(lock));
      EXPECT_EQ(ClaimInAnotherProcess(m_Dir.path()), 0);
      if (e == "commit") {
        EXPECT_TRUE(first.Commit());
      } else if (e == "restore") {
        EXPECT_TRUE(first.Restore());
      } else {
        Write(b, "another's");
        EXPECT_FALSE(first.Commit());
        EXPECT_EQ(ClaimInAnotherProcess(m_Dir.path()), 0);
        QFile::remove(b);
        EXPECT_TRUE(first.Restore());
      }
      EXPECT_FALSE(Others().contains(lock)) << S(Others().join(' '));
      EXPECT_EQ(ClaimInAnotherProcess(m_Dir.path()), 1);
    }
    // The other process ended holding it: its lock file is no one's, and goes.
    EXPECT_TRUE(Others().contains(lock));
    QString why;
    EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why)) << S(why);
    EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
    EXPECT_EQ(Read(b), e == "commit" ? QByteArray("new") : QByteArray("old\0audio", 9));
    Write(b, QByteArray("old\0audio", 9));
  }
}

// A file that cannot be put back keeps its aside name and its record; once the way is free, the
// next Recover brings it back.
TEST_F(FilesAsideTest, RecoverTriesAgainWhatCouldNotBePutBack) {
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(a));
    ASSERT_TRUE(QDir().mkdir(a));
    EXPECT_FALSE(aside.Restore());
    EXPECT_TRUE(aside.Error().contains(a + ".old")) << aside.Error().toStdString();
    EXPECT_TRUE(aside.Error().contains("Is a directory")) << aside.Error().toStdString();
  }
  QString why;
  EXPECT_FALSE(CFilesAside::Recover(m_Dir.path(), &why));
  EXPECT_TRUE(why.contains(a)) << why.toStdString();
  ASSERT_TRUE(QDir().rmdir(a));
  EXPECT_TRUE(CFilesAside::Recover(m_Dir.path(), &why));
  EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
}

// A folder where a file would be is not a file of the old whole: it stays and is not recorded.
TEST_F(FilesAsideTest, FolderAndMissingFileAreLeftAlone) {
  const QString folder = m_Dir.path() + "/cw.mh1";
  ASSERT_TRUE(QDir().mkdir(folder));
  CFilesAside aside;
  EXPECT_TRUE(aside.SetAside(folder));
  EXPECT_TRUE(aside.SetAside(m_Dir.path() + "/absent.mn1"));
  EXPECT_TRUE(aside.IsEmpty());
  EXPECT_TRUE(aside.AddNew(folder));
  EXPECT_TRUE(aside.Restore());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_FALSE(Exists(m_Dir.path() + "/absent.mn1.old"));
}

TEST_F(FilesAsideTest, SameFileFollowsLinksAndOtherNames) {
  const QString link = m_Dir.path() + "/link.ogg";
  const QString hard = m_Dir.path() + "/hard.ogg";
  ASSERT_TRUE(QFile::link(b, link));
  ASSERT_EQ(0, ::link(QFile::encodeName(b).constData(), QFile::encodeName(hard).constData()));
  EXPECT_TRUE(NmUtils::IsSameFile(b, link));
  EXPECT_TRUE(NmUtils::IsSameFile(m_Dir.path() + "/./cw.ogg", b));
  EXPECT_TRUE(NmUtils::IsSameFile(hard, b));
  EXPECT_FALSE(NmUtils::IsSameFile(a, b));
  EXPECT_FALSE(NmUtils::IsSameFile(b, m_Dir.path() + "/absent.ogg"));
}

// A record holds the files of one folder: a file of another folder, or a name that is not a file
// of the folder, is refused and nothing is moved; once the set is empty another folder may follow.
TEST_F(FilesAsideTest, ARecordHoldsFilesOfItsOwnFolderOnly) {
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  const QString elsewhere = other.path() + "/cw.mt1";
  Write(elsewhere, "another folder's");
  CFilesAside aside;
  ASSERT_TRUE(aside.SetAside(a));
  ASSERT_TRUE(aside.AddNew(a));
  const QStringList records = QDir(m_Dir.path()).entryList({".files-aside.*"}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(records.size(), 1);
  // The old file with its device, inode, size and modification time, and the hash of its head
  // and tail (here every byte).
  struct stat st;
  ASSERT_EQ(0, ::lstat(QFile::encodeName(a + ".old").constData(), &st));
  const QByteArray record = "A cw.mt1 cw.mt1.old " + QByteArray::number(qulonglong(st.st_dev)) + " " +
                            QByteArray::number(qulonglong(st.st_ino)) + " " + QByteArray::number(qlonglong(st.st_size)) +
                            " " + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + " " +
                            QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + " " +
                            QCryptographicHash::hash("old target\r\n", QCryptographicHash::Sha256).toHex() +
                            "\nN cw.mt1\n";
  EXPECT_EQ(Read(m_Dir.path() + "/" + records[0]), record);
  EXPECT_FALSE(aside.AddNew(other.path() + "/cw.mn1"));
  EXPECT_TRUE(aside.Error().contains(other.path())) << aside.Error().toStdString();
  EXPECT_FALSE(aside.SetAside(elsewhere));
  EXPECT_EQ(Read(elsewhere), QByteArray("another folder's"));
  EXPECT_FALSE(aside.AddNew(m_Dir.path() + "/.."));
  EXPECT_FALSE(aside.SetAside(b + "/."));
  EXPECT_EQ(Read(m_Dir.path() + "/" + records[0]), record);
  EXPECT_TRUE(aside.Restore());
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg"}));
  ASSERT_TRUE(aside.SetAside(elsewhere));
  EXPECT_EQ(Read(elsewhere + ".old"), QByteArray("another folder's"));
  EXPECT_TRUE(aside.Restore());
  EXPECT_EQ(Read(elsewhere), QByteArray("another folder's"));
}

// Names that the record must escape (a space, a percent sign, letters beyond ASCII) come back
// from a killed run's record.
TEST_F(FilesAsideTest, RecoverReadsEscapedNames) {
  const QString odd = m_Dir.path() + QString::fromUtf8("/Чужая песня 100%.mt1");
  Write(odd, "old");
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  ASSERT_GE(child, 0) << childWhy;
  if (child == 0) {
    CFilesAside aside;
    if (!aside.SetAside(odd) || !aside.AddNew(odd)) ::_exit(1);
    QFile f(odd);
    if (!f.open(QIODevice::WriteOnly) || f.write("new") != 3) ::_exit(1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the run in a child", &childWhy)) << childWhy;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Read(odd + ".old"), QByteArray("old"));
  EXPECT_TRUE(CFilesAside::Recover(m_Dir.path()));
  EXPECT_EQ(Read(odd), QByteArray("old"));
  EXPECT_EQ(Others(), QStringList({"cw.mt1", "cw.ogg", QFileInfo(odd).fileName()}));
}

// Runs step in a child that an alarm ends; its exit code, or 128 + the signal that ended it.
template <typename F>
int Bounded(F step, unsigned seconds = 10) {
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  if (child < 0) {
    ADD_FAILURE() << childWhy;
    return -1;
  }
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(step());
  }
  int status = 0;
  // The child's alarm ends it first.
  if (!NmTestChild::WaitChild(child, &status, seconds + 60, "the bounded step", &childWhy)) {
    ADD_FAILURE() << childWhy;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

QString Enc(const std::string& path) { return QString::fromUtf8(QByteArray::fromStdString(path).toPercentEncoding()); }

std::string S(const QString& s) { return s.toStdString(); }

// A courseware folder "cw" beside a fake home of victims; every entry of the folder is outside
// input.
class FilesAsideHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    m_Home.reset(new NmTestVictims::CFakeHome(S(m_Root.path())));
    m_Cw = m_Root.path() + "/cw";
    ASSERT_TRUE(QDir().mkdir(m_Cw));
  }
  QString Cw(const QString& name) const { return m_Cw + "/" + name; }
  // The folder as a courseware's run would find it, and its state.
  void Fill() {
    for (const QString& e : Entries()) ASSERT_EQ(0, ::unlink(QFile::encodeName(Cw(e)).constData())) << S(e);
    Write(Cw("Song.mt1"), "<Tellimor>the learner's courseware</Tellimor>");
    Write(Cw("Song.mt1.old"), "an older one");
    Write(Cw("Song.ogg.part"), "half");
    Write(Cw("evil"), "echo owned\n");
    ASSERT_EQ(0, ::symlink((*m_Home / "key.pem").c_str(), QFile::encodeName(Cw("Key.mh1")).constData()));
    m_Before.clear();
    NmTestVictims::Snapshot(S(m_Cw), "", &m_Before);
  }
  QStringList Entries() const {
    return QDir(m_Cw).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  // What differs in the folder from Fill, the record set aside under a foreign name apart; that
  // name in foreign.
  std::string FolderChanges(QString* foreign) const {
    std::map<std::string, NmTestVictims::SEntryState> now;
    NmTestVictims::Snapshot(S(m_Cw), "", &now);
    std::string out;
    for (const QString& e : Entries()) {
      if (e.startsWith(".files-aside.")) out += "record left: " + S(e) + "\n";
      if (e.startsWith(".foreign-files-aside.")) {
        if (!foreign->isEmpty()) out += "second foreign name: " + S(e) + "\n";
        *foreign = e;
        now.erase("/" + S(e));
      }
    }
    for (const auto& b : m_Before) {
      const auto it = now.find(b.first);
      if (it == now.end()) {
        out += "removed " + b.first + "\n";
        continue;
      }
      if (it->second.ino != b.second.ino || it->second.bytes != b.second.bytes) out += "changed " + b.first + "\n";
    }
    for (const auto& n : now)
      if (!m_Before.count(n.first) && n.first.rfind("/.files-aside.", 0) != 0) out += "added " + n.first + "\n";
    return out;
  }
  // Recovers the folder as Fill left it with a record that this program did not write: nothing
  // changes in the home or the folder, and the record waits under a foreign name, given back.
  QString ExpectNothingDoneFromTheRecord() const {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(0, Bounded([&] { return CFilesAside::Recover(m_Cw) ? 0 : 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(m_Home->Changes(), "");
    QString foreign;
    EXPECT_EQ(FolderChanges(&foreign), "");
    if (foreign.isEmpty()) ADD_FAILURE() << "the record was not set aside";
    return foreign;
  }
  QTemporaryDir m_Root;
  std::unique_ptr<NmTestVictims::CFakeHome> m_Home;
  QString m_Cw;
  std::map<std::string, NmTestVictims::SEntryState> m_Before;
};

// Records that this program did not write: nothing is done from them (no removal, no rename,
// in the folder or outside it); each is set aside under a name that no Recover reads again.
TEST_F(FilesAsideHostileTest, RecoverDoesNothingFromAForeignRecord) {
  const NmTestVictims::CFakeHome& home = *m_Home;
  const QString bashrc = Enc(home / ".bashrc");
  const struct {
    const char* what;
    QString record;
  } cases[] = {
      {"a new file by its whole path", "N " + bashrc + "\n"},
      {"a new file of the parent folder", "N ..%2Fhome%2F.bashrc\n"},
      {"the partial files of a file of another folder", "N ..%2Fhome%2Fnotes.txt\n"},
      {"the folder's own file among them", "N Song.mt1\nN " + bashrc + "\n"},
      {"put back over a whole path", "A " + bashrc + " evil\n"},
      {"put back over a file of the parent folder", "A ..%2Fhome%2F.bashrc evil\n"},
      {"put back from a file of another folder", "A Song.mt1 ..%2Fhome%2FSong.mt1\n"},
      {"an aside name that is not of its entry", "A Song.mt1 evil\n"},
      {"an aside name of another entry", "A Song.mt Song.mt1.old\n"},
      {"an aside name with more after the number", "A Song.mt1 Song.mt1.old2x\n"},
      {"a good entry before a bad one", "A Song.mt1 Song.mt1.old\nN " + bashrc + "\n"},
      {"a committed run that drops a file of another folder", "A ..%2Fhome%2Fkey.pem ..%2Fhome%2F.bashrc\nC\n"},
      {"the folder itself", "N .\n"},
      {"the parent folder", "N ..\n"},
      {"an empty name", "N \n"},
      {"a name cut at a zero", "N evil%00x\n"},
      {"a field that is not escaped as a record writes it", "N evil%zz\n"},
      {"a name that is not UTF-8", "N evil%FF\n"},
      {"an entry of no known kind", "R Song.mt1\nN evil\n"},
      {"a staged name of no run", "T Song.mt1 evil\nC\n"},
      {"a staged name of another file", "T Song.mt1 .files-new.AbC123.evil\nC\n"},
      {"a staged name in another folder", "T Song.mt1 ..%2Fhome%2F.files-new.AbC123.Song.mt1\nC\n"},
      {"a staged file named as a staged name", "T .files-new.AbC123.x .files-new.AbC123..files-new.AbC123.x\n"},
      {"an old file's identity that is no number", "A Song.mt1 Song.mt1.old 1 2 x 4 5\nC\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    const QByteArray bytes = c.record.toUtf8();
    Write(Cw(".files-aside.AbC123"), bytes);
    const QString foreign = ExpectNothingDoneFromTheRecord();
    if (!foreign.isEmpty()) {
      EXPECT_EQ(Read(Cw(foreign)), bytes);
    }
  }
}

// A record that is not a regular file of its own is never acted on, nor opened when it is no
// regular file: a FIFO, links live and dangling, a second name of a file outside, a file too
// large for a record.
TEST_F(FilesAsideHostileTest, RecoverSetsAsideARecordThatIsNoFileOfItsOwn) {
  const NmTestVictims::CFakeHome& home = *m_Home;
  const std::string record = S(Cw(".files-aside.AbC123"));
  NmTestVictims::WriteBytes(home / "record.txt", "N ..%2Fhome%2F.bashrc\nN evil\n");
  ASSERT_EQ(0, ::mkfifo((home / "pipe").c_str(), 0644));
  m_Home->Take();
  const struct {
    const char* what;
    int (*make)(const std::string& record, const std::string& home);
    mode_t type;
  } cases[] = {
      {"a FIFO", [](const std::string& r, const std::string&) { return ::mkfifo(r.c_str(), 0644); }, S_IFIFO},
      {"a link to a record outside",
       [](const std::string& r, const std::string& h) { return ::symlink((h + "/record.txt").c_str(), r.c_str()); },
       S_IFLNK},
      {"a link to a FIFO",
       [](const std::string& r, const std::string& h) { return ::symlink((h + "/pipe").c_str(), r.c_str()); }, S_IFLNK},
      {"a second name of a record outside",
       [](const std::string& r, const std::string& h) { return ::link((h + "/record.txt").c_str(), r.c_str()); },
       S_IFREG},
      {"a dangling link",
       [](const std::string& r, const std::string& h) { return ::symlink((h + "/absent").c_str(), r.c_str()); },
       S_IFLNK},
      {"a sparse file of 1 TB",
       [](const std::string& r, const std::string&) { return NmTestVictims::MakeSparse(r, off_t(1) << 40) ? 0 : -1; },
       S_IFREG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    ASSERT_EQ(0, c.make(record, home.Path()));
    const QString foreign = ExpectNothingDoneFromTheRecord();
    if (foreign.isEmpty()) continue;
    struct stat st;
    ASSERT_EQ(0, ::lstat(QFile::encodeName(Cw(foreign)).constData(), &st));
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
  }
}

// The log names the record that was set aside.
TEST_F(FilesAsideHostileTest, RecoverLogsAForeignRecord) {
  NmTest::CScopedRecordingLog log;
  Fill();
  Write(Cw(".files-aside.AbC123"), "N ..%2Fhome%2F.bashrc\n");
  EXPECT_TRUE(CFilesAside::Recover(m_Cw));
  EXPECT_EQ(m_Home->Changes(), "");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, ".files-aside.AbC123"), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, ".foreign-files-aside."), 1);
}

std::string LinkText(const QString& path) {
  char buf[4096];
  const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf, sizeof buf);
  return n < 0 ? "<no link>" : std::string(buf, size_t(n));
}

mode_t TypeAt(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Whatever is not a folder and stands at a name is moved aside itself (never what a link leads
// to), so that the new file is never written through it, and comes back on Restore.
TEST_F(FilesAsideHostileTest, SetAsideMovesLinksAndFifosThemselves) {
  const NmTestVictims::CFakeHome& home = *m_Home;
  const QString live = Cw("Song.mt1"), dangling = Cw("Song.ogg"), fifo = Cw("Song.mh1");
  ASSERT_EQ(0, ::symlink((home / ".bashrc").c_str(), QFile::encodeName(live).constData()));
  ASSERT_EQ(0, ::symlink("../home/absent.ogg", QFile::encodeName(dangling).constData()));
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(fifo).constData(), 0644));
  {
    CFilesAside aside;
    for (const QString& f : {live, dangling, fifo}) {
      SCOPED_TRACE(S(f));
      ASSERT_TRUE(aside.SetAside(f)) << S(aside.Error());
      EXPECT_EQ(S(aside.AsideName(f)), S(f + ".old"));
      EXPECT_EQ(TypeAt(f), mode_t(0));
      ASSERT_TRUE(aside.AddNew(f));
      // Never into a FIFO left in the way.
      if (TypeAt(f) == 0) NmTestVictims::WriteBytes(S(f), "new");
    }
    EXPECT_EQ(LinkText(live + ".old"), home / ".bashrc");
    EXPECT_EQ(LinkText(dangling + ".old"), "../home/absent.ogg");
    EXPECT_EQ(TypeAt(fifo + ".old"), mode_t(S_IFIFO));
    EXPECT_EQ(home.Changes(), "");
    EXPECT_TRUE(aside.Restore());
  }
  EXPECT_EQ(LinkText(live), home / ".bashrc");
  EXPECT_EQ(LinkText(dangling), "../home/absent.ogg");
  EXPECT_EQ(TypeAt(fifo), mode_t(S_IFIFO));
  EXPECT_EQ(home.Changes(), "");
  EXPECT_EQ(Entries(), QStringList({"Song.mh1", "Song.mt1", "Song.ogg"}));

  // A commit drops the link, never its file.
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(live));
    ASSERT_TRUE(aside.AddNew(live));
    NmTestVictims::WriteBytes(S(live), "new");
    aside.Commit();
  }
  EXPECT_EQ(TypeAt(live), mode_t(S_IFREG));
  EXPECT_EQ(Read(live), QByteArray("new"));
  EXPECT_EQ(home.Changes(), "");
  EXPECT_EQ(Entries(), QStringList({"Song.mh1", "Song.mt1", "Song.ogg"}));
}

// A killed run that moved a link aside gets the link back from Recover.
TEST_F(FilesAsideHostileTest, RecoverPutsBackALinkOfAKilledRun) {
  const NmTestVictims::CFakeHome& home = *m_Home;
  const QString live = Cw("Song.mt1");
  ASSERT_EQ(0, ::symlink((home / ".bashrc").c_str(), QFile::encodeName(live).constData()));
  EXPECT_EQ(0, Bounded([&] {
    CFilesAside aside;
    if (!aside.SetAside(live) || !aside.AddNew(live)) return 1;
    NmTestVictims::WriteBytes(S(live), "new");
    ::_exit(0);
  }));
  EXPECT_EQ(TypeAt(live), mode_t(S_IFREG));
  EXPECT_TRUE(CFilesAside::Recover(m_Cw));
  EXPECT_EQ(LinkText(live), home / ".bashrc");
  EXPECT_EQ(home.Changes(), "");
  EXPECT_EQ(Entries(), QStringList({"Song.mt1"}));
}

// The copy reads regular files only, never blocking; the target's name is replaced, never
// written through.
TEST_F(FilesAsideHostileTest, CopyReadsOnlyARegularFileAndReplacesTheName) {
  const NmTestVictims::CFakeHome& home = *m_Home;
  const QString target = Cw("Song.ogg");
  Write(target, "old audio");
  const QString fifo = m_Root.path() + "/source.ogg";
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(fifo).constData(), 0644));
  EXPECT_EQ(0, Bounded([&] {
    QString why;
    if (NmUtils::CopyReplacing(fifo, target, &why)) return 1;
    return why.contains(fifo) ? 0 : 2;
  }));
  EXPECT_EQ(0, Bounded([&] {
    QString why;
    return NmUtils::CopyReplacing(m_Root.path(), target, &why) ? 1 : 0;
  }));
  EXPECT_EQ(Read(target), QByteArray("old audio"));
  EXPECT_EQ(Entries(), QStringList({"Song.ogg"}));

  // A link to a file is read; a link at the target is replaced by the copy.
  const QString source = m_Root.path() + "/real.ogg", link = m_Root.path() + "/link.ogg";
  Write(source, QByteArray("new\0audio", 9));
  ASSERT_TRUE(QFile::link(source, link));
  ASSERT_TRUE(QFile::remove(target));
  ASSERT_TRUE(QFile::link(QString::fromStdString(home / ".bashrc"), target));
  QString why;
  EXPECT_TRUE(NmUtils::CopyReplacing(link, target, &why)) << S(why);
  EXPECT_EQ(TypeAt(target), mode_t(S_IFREG));
  EXPECT_EQ(Read(target), QByteArray("new\0audio", 9));
  EXPECT_EQ(home.Changes(), "");
  EXPECT_EQ(Entries(), QStringList({"Song.ogg"}));
}

}  // namespace
