// Moving old files aside for a new whole, putting them back or letting them go.
#include <gtest/gtest.h>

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
    aside.AddNew(fresh);
    EXPECT_TRUE(aside.Restore());
    EXPECT_TRUE(aside.IsEmpty());
  }
  EXPECT_EQ(Read(a), QByteArray("old target\r\n"));
  EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
  EXPECT_FALSE(Exists(fresh));
  EXPECT_FALSE(Exists(a + ".old"));
  EXPECT_FALSE(Exists(b + ".old"));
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

TEST_F(FilesAsideTest, CommitKeepsTheNewAndDropsTheOld) {
  Write(a + ".old", "an older generation");
  {
    CFilesAside aside;
    ASSERT_TRUE(aside.SetAside(a));
    EXPECT_EQ(Read(a + ".old"), QByteArray("old target\r\n"));
    Write(a, "new target");
    aside.AddNew(a);
    aside.Commit();
    EXPECT_TRUE(aside.IsEmpty());
  }
  EXPECT_EQ(Read(a), QByteArray("new target"));
  EXPECT_FALSE(Exists(a + ".old"));
  EXPECT_EQ(Read(b), QByteArray("old\0audio", 9));
}

// A folder where a file would be is not a file of the old whole: it stays and is not recorded.
TEST_F(FilesAsideTest, FolderAndMissingFileAreLeftAlone) {
  const QString folder = m_Dir.path() + "/cw.mh1";
  ASSERT_TRUE(QDir().mkdir(folder));
  CFilesAside aside;
  EXPECT_TRUE(aside.SetAside(folder));
  EXPECT_TRUE(aside.SetAside(m_Dir.path() + "/absent.mn1"));
  EXPECT_TRUE(aside.IsEmpty());
  aside.AddNew(folder);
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
