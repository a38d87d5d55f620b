// Moving old files aside for a new whole, putting them back or letting them go.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/CFilesAside.h"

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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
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
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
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

}  // namespace
