// The courseware manager through its table: the index file, look-ups, adds, rescans, workers
// and the manager of old material.
#include <gtest/gtest.h>
#include <csignal>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <chrono>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>

#include "QuendelIntf.h"
#include "base/CFilesAside.h"
#include "base/tests/RecordingLog.h"
#include "manager/tests/StavikTestSupport.h"
#include "platform/FsCall.h"
#include "platform/SaveLock.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/HeldCalls.h"
#include "platform/tests/Privileges.h"
#include "xmlstore/IXmlParser.h"

using namespace StavikTest;
using NiDll::NiStavik::ICwTreeItem;
using NiDll::NiStavik::IStavik;

namespace {

// The exit code of step run in a forked child (as user nobody when asNobody; 9 when the rights
// could not be dropped), or -1 when the child did not end by itself. The fork waits until this
// process has no other thread (a worker of an earlier round may still be ending). kChildHung:
// the child had not ended after waitMs (then it is killed), told as a failure naming what.
constexpr int kChildHung = -2;
int ExitOfChild(const std::function<int()>& step, bool asNobody = false, int waitMs = 120000,
                const char* what = "the test's child") {
  std::string why;
  const pid_t child = NmTestChild::ForkAlone(&why);
  if (child < 0) {
    ADD_FAILURE() << "no child for " << what << ": " << why;
    return -1;
  }
  if (child == 0) {
    if (asNobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(NmTestPriv::kNobody) != 0 || ::setuid(NmTestPriv::kNobody) != 0))
      ::_exit(9);
    ::_exit(step());
  }
  int status = 0;
  if (!NmTestChild::WaitChild(child, &status, waitMs / 1000.0, what, &why)) {
    ADD_FAILURE() << why;
    return kChildHung;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StavikLib : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    ASSERT_NE(Table(), nullptr);
    ASSERT_NE(Norvel(), nullptr);
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    ASSERT_NE(m_pStavik, nullptr);
    ASSERT_TRUE(m_Tmp.isValid());
    R = m_Tmp.path() + "/R";
    ASSERT_TRUE(QDir().mkpath(R));
  }
  void TearDown() override { Table()->UninitDll(); }

  void MakeLibTree() {
    ASSERT_TRUE(QDir().mkpath(R + "/Lib/Sub"));
    ASSERT_TRUE(MakeCw(R + "/Lib/cwA", {HashOf(0xA), "A", {}, {}, true}));
    ASSERT_TRUE(MakeCw(R + "/Lib/Sub/cwB", {HashOf(0xB), "B", {}, {}, false}));
    ASSERT_TRUE(MakeCw(R + "/cwC", {HashOf(0xC), "C", {}, {}, true}));
  }
  // The parse worker has stored a hash in every courseware of the index file.
  bool IndexHashed(int count) {
    const QString outline = XmlOutline(R + "/Stavik.dat", true);
    return outline.count("Hash=") == count;
  }
  ICwTreeItem* Rel(const char* rel) { return m_pStavik->iGetItemByRelFullName(W(QString(rel)).c_str()); }

  CTestAppDirs m_Dirs;
  NmTest::CRecordingLog m_Log;
  QTemporaryDir m_Tmp;
  QString R;
  IStavik* m_pStavik = nullptr;
};

TEST_F(StavikLib, TableAnswersItsFixedEntries) {
  EXPECT_EQ(Table()->GetIntfVersion(), 1);
  EXPECT_EQ(Table()->NewListAllNetMain(nullptr, 0), nullptr);
  EXPECT_EQ(Table()->NewListAllNetMain(nullptr, 7), nullptr);
  EXPECT_EQ(Table()->GetStavik(), m_pStavik);
  // A second initialisation keeps the manager.
  EXPECT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  EXPECT_EQ(Table()->GetStavik(), m_pStavik);
  std::unique_ptr<NiDll::NiQuendel::IQuendel> q(Table()->NewMtrlLibMgr());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->iGetRootCount(), 0);
}

TEST_F(StavikLib, IndexFileHoldsTheTreeAndTheParsedHashes) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(Q(m_pStavik->iGetRootDir()), R);
  // Written once, when the parse worker has read every courseware: never without the hashes.
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(R + "/Stavik.dat"); }));
  EXPECT_TRUE(IndexHashed(3)) << XmlOutline(R + "/Stavik.dat", true).toStdString();
  const QString parsed = XmlOutline(R + "/Stavik.dat", true);
  EXPECT_TRUE(parsed.contains("Name=cwA)[NdUp(Cw=true,Tg=true,Ts=true),"
                              "HvNw(Mn=false,Ts=false,DfMn=false,DfTs=false,Tm=0),Hash=" + HashOf(0xA) + "]"))
      << parsed.toStdString();
  // cwB has no native script: nothing of it needs uploading.
  EXPECT_TRUE(parsed.contains("Name=cwB)[NdUp(Cw=true,Tg=true,Ts=false),")) << parsed.toStdString();
  EXPECT_TRUE(parsed.contains("Hash=" + HashOf(0xC))) << parsed.toStdString();
  EXPECT_TRUE(ReadFile(R + "/Stavik.dat").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""))
      << ReadFile(R + "/Stavik.dat").left(80).toStdString();
  EXPECT_FALSE(QDir(R).entryList(QDir::Files).join(",").contains("tmp", Qt::CaseInsensitive));

  ICwTreeItem* root = m_pStavik->iGetRootItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->iGetType(), 1);
  EXPECT_EQ(root->iGetCwCount(), 3);
  EXPECT_EQ(Q(root->iGetRelFullName()), "\\");
  EXPECT_EQ(Q(root->iGetFullName()), R);
  EXPECT_EQ(m_pStavik->iGetRootItem(1), nullptr);
  EXPECT_EQ(m_pStavik->iGetRootItem(-1), nullptr);
}

// Many courseware are parsed by several threads: each is parsed, none is missed.
TEST_F(StavikLib, ManyCoursewareAreAllParsed) {
  ASSERT_TRUE(MakeCw(m_Tmp.path() + "/one", {HashOf(7), "One", {}, {}, true}));
  ASSERT_TRUE(MakeCw(m_Tmp.path() + "/two", {HashOf(8), "Two", {}, {}, false}));
  const QByteArray one = ReadFile(m_Tmp.path() + "/one.mt1"), oneN = ReadFile(m_Tmp.path() + "/one.mn1");
  const QByteArray two = ReadFile(m_Tmp.path() + "/two.mt1");
  const int count = 700;
  for (int i = 0; i < count; ++i) {
    const QString base = R + QString::asprintf("/L%d/c%03d", i % 7, i);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(base).path()));
    ASSERT_TRUE(WriteFile(base + ".mt1", i % 2 ? two : one));
    if (i % 2 == 0) {
      ASSERT_TRUE(WriteFile(base + ".mn1", oneN));
    }
  }
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(R + "/Stavik.dat"); }));
  const QByteArray index = ReadFile(R + "/Stavik.dat");
  EXPECT_EQ(index.count(HashOf(7).toLatin1()), count / 2);
  EXPECT_EQ(index.count(HashOf(8).toLatin1()), count / 2);
  for (int i = 0; i < count; i += 97) {
    ICwTreeItem* c = m_pStavik->iGetItemByFullName(W(R + QString::asprintf("/L%d/c%03d", i % 7, i)).c_str());
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(Q(c->iGetHash()), HashOf(i % 2 ? 8 : 7)) << i;
  }
}

// The index is printed as the XML store prints the same tree: a file read and saved again by
// the store keeps its bytes, odd names included.
TEST_F(StavikLib, IndexBytesAreThoseOfTheXmlStore) {
  const QStringList names = {"a&b", "<x>", "q\"uote", "it's", QString::fromUtf8("\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb6" "d\xc3\xa9")};
  int n = 0;
  for (const QString& name : names) {
    ASSERT_TRUE(QDir().mkpath(R + "/" + name));
    ASSERT_TRUE(MakeCw(R + "/" + name + "/" + name, {HashOf(0x100 + n++), "c", {}, {}, n % 2 == 0}));
  }
  ASSERT_TRUE(QDir().mkpath(R + "/Empty"));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  // Every hash parsed (an empty text would read back as an empty element, printed otherwise).
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(names.size()); }, 5000))
      << ReadFile(R + "/Stavik.dat").toStdString();
  ICwTreeItem* first = m_pStavik->iGetItemByRelFullName(W("\\a&b\\a&b").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->iSetHaveNewMain(true), 0);
  Table()->UninitDll();  // saves the index
  const QString index = R + "/Stavik.dat";
  const QByteArray written = ReadFile(index);
  ASSERT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Root>\r\n"))
      << written.toStdString();
  EXPECT_TRUE(written.contains("Name=\"a&amp;b\""));
  EXPECT_TRUE(written.contains("Mn=\"true\""));
  std::unique_ptr<NmXml::IXmlDocument> doc(NmXml::CreateXmlDocument());
  ASSERT_TRUE(doc->LoadFile(W(index).c_str()));
  const QString again = m_Tmp.path() + "/again.dat";
  ASSERT_TRUE(doc->SaveFile(W(again).c_str()));
  EXPECT_EQ(ReadFile(again).toStdString(), written.toStdString());
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
}

TEST_F(StavikLib, RootWithoutCoursewareWritesAnEmptyRoot) {
  ASSERT_TRUE(QDir().mkpath(R + "/Empty/Deeper"));
  ASSERT_TRUE(WriteFile(R + "/Empty/notes.MT1", "x"));  // the extension is taken exactly
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetChildCount(), 0);
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(R + "/Stavik.dat"); }));
  EXPECT_EQ(XmlOutline(R + "/Stavik.dat"), "Root");
}

TEST_F(StavikLib, LookUpsByRelativeNameFullNameAndHash) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));

  ICwTreeItem* a = Rel("\\lib\\CWA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Q(a->iGetName()), "cwA");
  EXPECT_EQ(Q(a->iGetRelFullName()), "\\Lib\\cwA");
  EXPECT_EQ(Q(a->iGetFullName()), R + "/Lib/cwA");
  EXPECT_EQ(a->iGetType(), 3);
  EXPECT_EQ(Rel("lib\\sub\\cwb"), m_pStavik->iGetItemByFullName(W(R + "/Lib/Sub/cwB").c_str()));
  EXPECT_EQ(Rel("\\"), m_pStavik->iGetRootItem(0));
  EXPECT_EQ(Rel(""), nullptr);
  EXPECT_EQ(Rel("\\Lib\\"), nullptr);
  EXPECT_EQ(Rel("\\Lib\\cwA\\x"), nullptr);

  EXPECT_EQ(m_pStavik->iGetItemByFullName(W(R + "/Lib").c_str()), Rel("\\Lib"));
  EXPECT_EQ(m_pStavik->iGetItemByFullName(W(R + "/cwC").c_str()), Rel("\\cwC"));
  // Paths outside the root have no name below it, whatever their length.
  for (const QString& outside : {m_Tmp.path() + "/Other/Lib/cwA", m_Tmp.path() + "/X/cwC",
                                 QString("/cwC"), QString("cwC"), m_Tmp.path() + "/R2/cwC"})
    EXPECT_EQ(m_pStavik->iGetItemByFullName(W(outside).c_str()), nullptr) << outside.toStdString();

  const QString lower = HashOf(0xA).toLower();
  EXPECT_EQ(m_pStavik->iGetCwItemByHash(W(lower).c_str()), a);
  EXPECT_EQ(Q(a->iGetHash()), HashOf(0xA));
  EXPECT_EQ(m_pStavik->iGetCwItemByHash(W(HashOf(0xD)).c_str()), nullptr);

  // Case counts in the order: B before a; libraries before courseware.
  ASSERT_TRUE(MakeCw(R + "/B", {HashOf(0xE), "B", {}, {}, false}));
  ASSERT_TRUE(MakeCw(R + "/a", {HashOf(0xF), "a", {}, {}, false}));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ICwTreeItem* root = m_pStavik->iGetRootItem(0);
  QStringList order;
  for (int i = 0; i < root->iGetChildCount(); ++i) order << Q(root->iGetChild(i)->iGetName());
  EXPECT_EQ(order.join(","), "Lib,B,a,cwC");
  EXPECT_EQ(root->iGetChild(root->iGetChildCount()), nullptr);
}

// A wizard killed in a library folder that cannot be written (read-only media): the scan writes
// nothing there and lists the old courseware under its own name, as the run's record shows it.
TEST_F(StavikLib, ScanOfAFolderThatCannotBeWrittenListsTheCoursewareItsRecordShows) {
  const bool asNobody = ::geteuid() == 0 && NmTestPriv::CanActAsAnotherUser();
  if (!asNobody && !NmTestPriv::ModesBind())
    GTEST_SKIP() << "a folder of mode 0555 does not bind this process, and " << NmTestPriv::kNoOtherUser;
  MakeLibTree();
  const QString cw = R + "/Lib/cwA";
  // The run is killed with its files set aside: the child ends inside it.
  ASSERT_EQ(ExitOfChild([&]() -> int {
              NmUtils::CFilesAside aside;
              if (!aside.SetAside(cw + ".mt1") || !aside.SetAside(cw + ".mn1")) ::_exit(1);
              const QString staged = aside.Stage(cw + ".mt1");
              ::_exit(staged.isEmpty() || !WriteFile(staged, "half a new target script") ? 1 : 0);
            }),
            0);
  ASSERT_FALSE(QFile::exists(cw + ".mt1"));
  const auto entries = [&] {
    return QDir(R + "/Lib").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  };
  const QStringList before = entries();
  if (asNobody) {
    for (const QString& dir : {R, R + "/Lib", R + "/Lib/Sub"})
      for (const QString& e : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ASSERT_EQ(::lchown((dir + "/" + e).toUtf8().constData(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
    ASSERT_EQ(::chown(R.toUtf8().constData(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
    ASSERT_EQ(::chmod(m_Tmp.path().toUtf8().constData(), 0755), 0);
  }
  ASSERT_EQ(::chmod((R + "/Lib").toUtf8().constData(), 0555), 0);
  // 0: listed; 1: not listed; 2: the folder changed; 3: not its hash; 9: the rights could not be dropped.
  const auto scan = [&]() -> int {
    if (m_pStavik->iSetRootDir(W(R).c_str()) != 0) return 1;
    if (!WaitUntil([&] { return Rel("\\Lib\\Sub\\cwB") != nullptr && Rel("\\Lib\\cwA") != nullptr; }, 10000)) return 1;
    // Its hash is read from the old target script the record shows.
    if (!WaitUntil([&] { return Q(Rel("\\Lib\\cwA")->iGetHash()) == HashOf(0xA); }, 10000)) return 3;
    return entries() == before ? 0 : 2;
  };
  const int result = asNobody ? ExitOfChild(scan, true, 120000, "the scan as another user") : scan();
  ::chmod((R + "/Lib").toUtf8().constData(), 0755);
  EXPECT_EQ(result, 0);
}

// A wizard killed in a library folder after it set the old courseware aside and began the new
// one: the library's scan brings the old one back before it lists the folder, so that it is
// listed whole (with its own hash) and the run's new file is not.
TEST_F(StavikLib, ScanListsTheOldCoursewareOfAKilledRunWhole) {
  MakeLibTree();
  const QString cw = R + "/Lib/cwA";
  const QByteArray target = ReadFile(cw + ".mt1");
  // The run is killed with its files set aside: the child ends inside it.
  ASSERT_EQ(ExitOfChild([&]() -> int {
              NmUtils::CFilesAside aside;
              if (!aside.SetAside(cw + ".mt1") || !aside.SetAside(cw + ".mn1") || !aside.AddNew(cw + ".mn1")) ::_exit(1);
              ::_exit(WriteFile(cw + ".mn1", "half a new native script") ? 0 : 1);
            }),
            0);
  ASSERT_FALSE(QFile::exists(cw + ".mt1"));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat", true).toStdString();
  ICwTreeItem* a = Rel("\\Lib\\cwA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Q(a->iGetHash()), HashOf(0xA));
  EXPECT_EQ(ReadFile(cw + ".mt1"), target);
  EXPECT_EQ(QDir(R + "/Lib").entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"cwA.mn1", "cwA.mt1"}));
}

// A run that makes cwA holds the lock of its name while the library scans the folder: the scan
// lists the coursewares and no lock, leaves the held lock alone and removes one that a run that
// ended left.
TEST_F(StavikLib, ScanListsNoRunLockAndLeavesAHeldOneAlone) {
  MakeLibTree();
  NmUtils::CFilesAside run;
  ASSERT_TRUE(run.Claim(R + "/Lib/cwA"));
  ASSERT_TRUE(WriteFile(R + "/Lib/.files-run.cwZ.lock", ""));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat", true).toStdString();
  EXPECT_NE(Rel("\\Lib\\cwA"), nullptr);
  EXPECT_EQ(Rel("\\Lib\\.files-run.cwA"), nullptr);
  EXPECT_EQ(Rel("\\Lib\\.files-run.cwZ"), nullptr);
  EXPECT_EQ(QDir(R + "/Lib").entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({".files-run.cwA.lock", "cwA.mn1", "cwA.mt1"}));
  NmUtils::CFilesAside second;
  EXPECT_FALSE(second.Claim(R + "/Lib/cwA"));
  EXPECT_TRUE(second.Busy());
}

TEST_F(StavikLib, TwoRoots) {
  const QString r2 = m_Tmp.path() + "/R2";
  ASSERT_TRUE(QDir().mkpath(r2));
  ASSERT_TRUE(MakeCw(R + "/one", {HashOf(1), "one", {}, {}, false}));
  ASSERT_TRUE(MakeCw(r2 + "/two", {HashOf(2), "two", {}, {}, false}));
  const int threadsBefore = ThreadCount();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_EQ(m_pStavik->iAddRootDir(W(r2).c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootCount(), 2);
  EXPECT_EQ(Q(m_pStavik->iGetRootDir()), R);
  EXPECT_EQ(Rel("\\"), m_pStavik->iGetRootItem(0));
  ICwTreeItem* two = Rel("\\two");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->iGetParent(), m_pStavik->iGetRootItem(1));
  EXPECT_EQ(m_pStavik->iGetItemByFullName(W(r2 + "/two").c_str()), two);
  ASSERT_TRUE(WaitUntil([&] { return m_pStavik->iGetCwItemByHash(W(HashOf(2)).c_str()) == two; }));

  // A new courseware of the second root is added there, not refused by the first.
  ASSERT_TRUE(MakeCw(r2 + "/three", {HashOf(3), "three", {}, {}, false}));
  EXPECT_EQ(m_pStavik->iAddCwItem(W(r2 + "/three").c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\three") != nullptr; }));
  EXPECT_EQ(Rel("\\three")->iGetParent(), m_pStavik->iGetRootItem(1));

  // A rescan covers the first root only.
  ASSERT_TRUE(MakeCw(R + "/four", {HashOf(4), "four", {}, {}, false}));
  ASSERT_TRUE(MakeCw(r2 + "/five", {HashOf(5), "five", {}, {}, false}));
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\four") != nullptr; }));
  // Every worker of the roots has ended: the rescan is over.
  ASSERT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; }));
  EXPECT_EQ(Rel("\\five"), nullptr);

  ASSERT_EQ(m_pStavik->iSetRootDir(W(r2).c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootCount(), 1);
  EXPECT_NE(Rel("\\five"), nullptr);
}

TEST_F(StavikLib, NoRootsLookUpsAndRefresh) {
  EXPECT_EQ(Rel("\\"), nullptr);
  EXPECT_EQ(m_pStavik->iGetItemByFullName(W(R).c_str()), nullptr);
  EXPECT_EQ(m_pStavik->iRefresh(), -1);
  EXPECT_EQ(m_pStavik->iAddCwItem(W(R + "/none").c_str()), -1);
  EXPECT_EQ(m_pStavik->iRefreshCwUploadStatus(W(R + "/none").c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootCount(), 0);
}

class StavikAdd : public StavikLib {
 protected:
  void SetUp() override {
    StavikLib::SetUp();
    S = m_Tmp.path() + "/src";
    ASSERT_TRUE(QDir().mkpath(S));
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  }
  int Add(const QString& script, const wchar_t* cwName = L"") {
    return m_pStavik->iAddCw(L"", W(script).c_str(), L"", cwName);
  }
  QStringList AllFiles(const QString& dir) {
    QStringList out;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      out << (f.isDir() ? f.fileName() + "/" + AllFiles(f.filePath()).join("|") : f.fileName());
    return out;
  }
  QString S;
};

TEST_F(StavikAdd, SameNameTwiceGetsThreeRandomDigits) {
  ASSERT_TRUE(MakeCw(S + "/in", {HashOf(1), "Song", {}, {}, false}));
  ASSERT_EQ(Add(S + "/in.mt1"), 0);
  ASSERT_EQ(Add(S + "/in.mt1"), 0);
  EXPECT_TRUE(QFile::exists(R + "/Song.mt1"));
  QStringList bases;
  for (const QString& f : QDir(R).entryList({"*.mt1"}, QDir::Files)) bases << QFileInfo(f).completeBaseName();
  ASSERT_EQ(bases.size(), 2) << bases.join(",").toStdString();
  bases.removeAll("Song");
  ASSERT_EQ(bases.size(), 1);
  EXPECT_TRUE(QRegularExpression("^Song_[0-9]{3}$").match(bases[0]).hasMatch()) << bases[0].toStdString();
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Song") && Rel(("\\" + bases[0]).toUtf8().constData()); }));
  EXPECT_EQ(Q(Rel("\\Song")->iGetHash()), HashOf(1));
}

TEST_F(StavikAdd, GroupAndSubgroupBecomeFolders) {
  ASSERT_TRUE(MakeCw(S + "/in", {HashOf(2), "Tune", "Group", "Sub", true}));
  ASSERT_EQ(Add(S + "/in.mt1"), 0);
  EXPECT_TRUE(QFile::exists(R + "/Group/Sub/Tune.mt1"));
  EXPECT_FALSE(QFile::exists(R + "/Group/Sub/Tune.mn1"));  // only the given files are copied
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\group\\sub\\tune") != nullptr; }));
}

TEST_F(StavikAdd, NamesThatLeaveTheirFolderAreNotUsed) {
  struct SCase {
    const char* group;
    const char* sub;
    const char* name;
    const wchar_t* cwName;
    int result;
    const char* expected;  // files below R afterwards
  };
  const SCase cases[] = {
      {"../x", "y", "Song", L"", 0, "Song.mt1"},
      {"g", "..", "Song", L"", 0, "g/Song.mt1"},
      {"a/b", "", "Song", L"", 0, "Song.mt1"},
      {"g", "", "..", L"Fallback", 0, "g/Fallback.mt1"},
      {"g", "", "x\\y", L"../up", -1, ""},
      {"\x01", "", "", L"", -1, ""},
      {"", "", "", L".", -1, ""},
  };
  int n = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + c.sub + " " + c.name);
    QTemporaryDir root;
    const QString r = root.path() + "/R";
    ASSERT_TRUE(QDir().mkpath(r));
    ASSERT_EQ(m_pStavik->iSetRootDir(W(r).c_str()), 0);
    const QString script = S + QString("/s%1").arg(n++);
    ASSERT_TRUE(MakeCw(script, {HashOf(n), QString::fromUtf8(c.name), QString::fromUtf8(c.group),
                                QString::fromUtf8(c.sub), false}));
    m_Log.Clear();
    EXPECT_EQ(m_pStavik->iAddCw(L"", W(script + ".mt1").c_str(), L"", c.cwName), c.result);
    QStringList files = AllFiles(root.path() + "/R");
    files = files.filter(QRegularExpression("^(?!Stavik\\.dat)"));
    EXPECT_EQ(files.join(","), QString(c.expected));
    EXPECT_EQ(AllFiles(root.path()).size(), 1);  // nothing beside R
    EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", ""));
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);  // its workers end before its folder goes
  }
}

// A copy that fails (a folder in the way of the last file) takes back the files copied before
// it and answers -1 with the reason in the log.
TEST_F(StavikAdd, FailedCopyRemovesWhatItCopied) {
  ASSERT_TRUE(MakeCw(S + "/in", {HashOf(7), "Song", {}, {}, false}));
  ASSERT_TRUE(WriteFile(S + "/in.ogg", "audio"));
  ASSERT_TRUE(QDir().mkpath(S + "/in.mh1"));
  m_Log.Clear();
  EXPECT_EQ(m_pStavik->iAddCw(W(S + "/in.ogg").c_str(), W(S + "/in.mt1").c_str(),
                              W(S + "/in.mh1").c_str(), L""),
            -1);
  QStringList files = AllFiles(R).filter(QRegularExpression("^(?!Stavik\\.dat)"));
  EXPECT_EQ(files.join(","), QString());
  EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", "The courseware is not added: cannot copy"));
  // The same courseware without the folder is added under its own name.
  ASSERT_EQ(m_pStavik->iAddCw(W(S + "/in.ogg").c_str(), W(S + "/in.mt1").c_str(), L"", L""), 0);
  EXPECT_EQ(AllFiles(R).filter(QRegularExpression("^Song")).join(","), QString("Song.mt1,Song.ogg"));
}

// The copy of a courseware lands at a name only when nothing stands there at the very move, not
// only at the checks before it: a name made after the folder was listed (the first of two files
// with one suffix), whose own check could not tell (an error of its lstat), is not replaced; and a
// folder that cannot be listed gives no name at all. Either way the add fails, with its reason,
// and nothing of it stays.
TEST_F(StavikAdd, CopyNeverReplacesWhatItsChecksMissed) {
  struct SCase {
    const char* name;
    const char* rule;
    const char* second;  // a second file of the suffix of the first, or none
    const char* logged;
  } cases[] = {
      {"a name made after the checks", "stat:1+:eio:/R/Song.mh1", "/other.mh1", "(File exists)"},
      {"a folder that cannot be listed", "list:1+:eio", nullptr, "cannot list folder"},
  };
  ASSERT_TRUE(MakeCw(S + "/in", {HashOf(8), "Song", {}, {}, false}));
  ASSERT_TRUE(WriteFile(S + "/in.mh1", "first"));
  ASSERT_TRUE(WriteFile(S + "/other.mh1", "second"));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_Log.Clear();
    ASSERT_EQ(::setenv("TELLIMOR_FS_FAULT", c.rule, 1), 0);
    const int result = m_pStavik->iAddCw(W(S + "/in.mh1").c_str(), W(S + "/in.mt1").c_str(),
                                         c.second ? W(S + c.second).c_str() : L"", L"");
    ::unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", c.logged));
    EXPECT_EQ(AllFiles(R).filter(QRegularExpression("^Song")).join(",").toStdString(), "");
    EXPECT_EQ(ReadFile(S + "/in.mh1"), QByteArray("first"));
  }
  // Without the faults the same add lands whole.
  ASSERT_EQ(m_pStavik->iAddCw(W(S + "/in.mh1").c_str(), W(S + "/in.mt1").c_str(), L"", L""), 0);
  EXPECT_EQ(ReadFile(R + "/Song.mh1"), QByteArray("first"));
}

TEST_F(StavikAdd, AllThousandNamesTakenAnswersMinusOne) {
  ASSERT_TRUE(WriteFile(R + "/Song.x", ""));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(WriteFile(R + QString::asprintf("/Song_%03d.x", i), ""));
  ASSERT_TRUE(MakeCw(S + "/in", {HashOf(3), "Song", {}, {}, false}));
  m_Log.Clear();
  EXPECT_EQ(Add(S + "/in.mt1"), -1);
  EXPECT_EQ(QDir(R).entryList({"*.mt1"}, QDir::Files).size(), 0);
  EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", "no free name"));
  // One name left: found in order after the random draws.
  ASSERT_TRUE(QFile::remove(R + "/Song_999.x"));
  EXPECT_EQ(Add(S + "/in.mt1"), 0);
  EXPECT_TRUE(QFile::exists(R + "/Song_999.mt1"));
}

TEST_F(StavikAdd, NoNameAnywhereCopiesNothing) {
  ASSERT_TRUE(MakeCw(S + "/in", {HashOf(4), {}, {}, {}, false}));
  m_Log.Clear();
  EXPECT_EQ(Add(S + "/in.mt1"), -1);
  EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", "Can not get cw_name in the target file.\n"));
  EXPECT_EQ(Add(S + "/in.mt1", L"Named"), 0);
  EXPECT_TRUE(QFile::exists(R + "/Named.mt1"));
  EXPECT_EQ(m_pStavik->iAddCwItem(W(R + "/missing").c_str()), -1);
}

TEST_F(StavikLib, RefreshAfterARenameKeepsTheOldItemAndCarriesItsState) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  Table()->UninitDll();
  // A refresh time from the network library's earlier run.
  QByteArray index = ReadFile(R + "/Stavik.dat");
  const int at = index.indexOf("Name=\"cwA\"");
  ASSERT_GT(at, 0);
  const int tm = index.indexOf("Tm=\"0\"", at);
  ASSERT_GT(tm, at);
  index.replace(tm, 6, "Tm=\"77\"");
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat", index));

  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ICwTreeItem* old = Rel("\\Lib\\cwA");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(Q(old->iGetHash()), HashOf(0xA));  // from the index, not parsed again
  EXPECT_EQ(old->iSetHaveNewMain(true), 0);
  EXPECT_EQ(m_pStavik->iGetRootItem(0)->iSetHaveNewMain(true), -1);
  EXPECT_TRUE(Rel("\\Lib")->iHaveNew());
  for (const char* ext : {".mt1", ".mn1"})
    ASSERT_TRUE(QFile::rename(R + "/Lib/cwA" + ext, R + "/Lib/cwA2" + ext));

  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Lib\\cwA2") != nullptr; }));
  ICwTreeItem* renamed = Rel("\\Lib\\cwA2");
  EXPECT_EQ(Rel("\\Lib\\cwA"), nullptr);
  EXPECT_FALSE(old->iIsExist());
  EXPECT_EQ(Q(old->iGetName()), "cwA");
  EXPECT_EQ(Q(old->iGetFullName()), R + "/Lib/cwA");
  EXPECT_TRUE(renamed->iHaveNew());
  EXPECT_EQ(Q(renamed->iGetHash()), HashOf(0xA));
  EXPECT_EQ(m_pStavik->iGetCwItemByHash(W(HashOf(0xA)).c_str()), renamed);
  ASSERT_TRUE(WaitUntil([&] { return XmlOutline(R + "/Stavik.dat").contains("cwA2"); }));
  const QString outline = XmlOutline(R + "/Stavik.dat");
  EXPECT_TRUE(outline.contains("Name=cwA2)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=true,Ts=false,DfMn=false,"
                               "DfTs=false,Tm=77)"))
      << outline.toStdString();
  EXPECT_FALSE(outline.contains("Name=cwA)"));
}


// Another Tellimor saves the index while this one runs: this one's close saves its own change
// into the file as the other left it, and keeps what the other added or changed.
TEST_F(StavikLib, IndexSaveKeepsWhatAnotherWriterSavedMeanwhile) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  ASSERT_NE(Rel("\\Lib\\cwA"), nullptr);
  EXPECT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);

  // The other one added cwD and changed a refresh time only the index holds.
  ASSERT_TRUE(MakeCw(R + "/cwD", {HashOf(0xD), "D", {}, {}, true}));
  QByteArray index = ReadFile(R + "/Stavik.dat");
  const int at = index.indexOf("Name=\"cwC\"");
  ASSERT_GT(at, 0);
  const int begin = index.lastIndexOf("<Item", at), end = index.indexOf("</Item>", at) + 7;
  ASSERT_GE(begin, 0);
  ASSERT_GT(end, at);
  QByteArray cwD = index.mid(begin, end - begin);
  cwD.replace("Name=\"cwC\"", "Name=\"cwD\"").replace(HashOf(0xC).toLatin1(), HashOf(0xD).toLatin1());
  const int tm = index.indexOf("Tm=\"0\"", at);
  ASSERT_GT(tm, at);
  index.replace(tm, 6, "Tm=\"77\"");
  index.insert(end + 1, cwD);
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat", index));

  Table()->UninitDll();
  const QString outline = XmlOutline(R + "/Stavik.dat", true);
  EXPECT_TRUE(outline.contains("Name=cwA)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=true,")) << outline.toStdString();
  EXPECT_TRUE(outline.contains("Name=cwC)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=false,Ts=false,DfMn=false,"
                               "DfTs=false,Tm=77),Hash=" + HashOf(0xC)))
      << outline.toStdString();
  EXPECT_TRUE(outline.contains("Name=cwD)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=false,Ts=false,DfMn=false,"
                               "DfTs=false,Tm=0),Hash=" + HashOf(0xD)))
      << outline.toStdString();
  EXPECT_TRUE(outline.contains("Name=cwB)")) << outline.toStdString();
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
}
// A Tellimor killed while it wrote the index left its temporary file and its lock: the next save
// of the index removes both and leaves the index whole.
TEST_F(StavikLib, IndexSaveRemovesWhatAKilledWriterLeft) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat.tmpAb12Cd", "<Root><Item Type=\"1\" Name=\"half"));
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat.lock", ""));
  EXPECT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);
  Table()->UninitDll();
  QStringList index = QDir(R).entryList({"Stavik.dat*"}, QDir::Files | QDir::Hidden);
  EXPECT_EQ(index, QStringList({"Stavik.dat"}));
  EXPECT_TRUE(XmlOutline(R + "/Stavik.dat").contains("Name=cwA)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=true,"));
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
}

TEST_F(StavikLib, LibraryWhoseCoursewareVanishedGoesButStaysReachable) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ICwTreeItem* sub = Rel("\\Lib\\Sub");
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(QDir(R + "/Lib/Sub").removeRecursively());
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Lib\\Sub") == nullptr; }));
  EXPECT_EQ(Q(sub->iGetName()), "Sub");
  EXPECT_EQ(Rel("\\Lib")->iGetChildCount(), 1);
  ASSERT_TRUE(WaitUntil([&] { return !XmlOutline(R + "/Stavik.dat").contains("Sub"); }));
}

TEST_F(StavikLib, UploadStateRefreshFindsTheItem) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  EXPECT_EQ(m_pStavik->iRefreshCwUploadStatus(W(R + "/Lib/cwA").c_str()), 0);
  EXPECT_EQ(m_pStavik->iRefreshCwUploadStatusRel(L"\\Lib"), 0);
  EXPECT_EQ(m_pStavik->iRefreshCwUploadStatusRel(L"\\nothing"), 0);
  EXPECT_EQ(m_pStavik->iAddCwItem(W(R + "/cwC").c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  EXPECT_TRUE(Rel("\\Lib\\cwA")->iNeedUpload());
}

TEST_F(StavikLib, DestroyingDuringAParseOfTwoThousandReturnsAtOnce) {
  // One courseware made by the data library, copied 2,000 times into 20 libraries.
  ASSERT_TRUE(MakeCw(m_Tmp.path() + "/one", {HashOf(9), "One", {}, {}, true}));
  const QByteArray mt1 = ReadFile(m_Tmp.path() + "/one.mt1"), mn1 = ReadFile(m_Tmp.path() + "/one.mn1");
  for (int lib = 0; lib < 20; ++lib) {
    const QString dir = R + QString("/L%1").arg(lib);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(WriteFile(dir + QString("/c%1.mt1").arg(i), mt1));
      ASSERT_TRUE(WriteFile(dir + QString("/c%1.mn1").arg(i), mn1));
    }
  }
  // The close cuts the parse off only when it comes first; where the worker parsed everything
  // before it, the start and the close are made again on a fresh index (a few times at most).
  QByteArray saved;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt) {
      ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
      m_pStavik = Table()->GetStavik();
      ASSERT_TRUE(QFile::remove(R + "/Stavik.dat"));
    }
    const int threadsBefore = ThreadCount();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 2000);
    EXPECT_GT(ThreadCount(), threadsBefore);
    // The close stops the parse, not waits for it: what it saves lacks the hashes not parsed.
    Table()->UninitDll();
    // A joined thread may take a moment to leave the task list.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; })) << ThreadCount();
    saved = ReadFile(R + "/Stavik.dat");
    if (saved.count(HashOf(9).toLatin1()) < 2000) break;
  }
  // What the manager saved on closing; the stopped worker never wrote its complete index.
  EXPECT_LT(saved.count(HashOf(9).toLatin1()), 2000);
  // No worker is left (counted above): the pause only lets a writer left behind show itself.
  QThread::msleep(100);
  EXPECT_EQ(ReadFile(R + "/Stavik.dat"), saved);
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
}

// A start and a close that change nothing leave the index file as it was (same bytes, same
// time, same file); any change of the tree, or a file that lacks something, is written.
TEST_F(StavikLib, IndexIsWrittenOnlyWhenTheTreeChanged) {
  MakeLibTree();
  const int threadsBefore = ThreadCount();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  Table()->UninitDll();
  const QString index = R + "/Stavik.dat";
  const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);

  struct SCase {
    const char* what;
    std::function<void()> before;   // on disk, before the start
    std::function<void()> during;   // while the root is open
    bool written;
    const char* holds;              // text the index holds afterwards
  };
  const SCase cases[] = {
      {"nothing changed", [] {}, [] {}, false, "cwA"},
      {"a new courseware on disk", [&] { ASSERT_TRUE(MakeCw(R + "/cwD", {HashOf(0xD), "D", {}, {}, true})); },
       [] {}, true, "Name=\"cwD\""},
      {"nothing changed after that", [] {}, [] {}, false, "cwD"},
      {"a flag set while open", [] {},
       [&] {
         ICwTreeItem* a = Rel("\\Lib\\cwA");
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->iSetHaveNewMain(true), 0);
       },
       true, "Mn=\"true\""},
      {"a courseware removed", [&] { ASSERT_TRUE(QFile::remove(R + "/cwC.mt1")); }, [] {}, true, "cwB"},
      {"an index without a refresh time",
       [&] {
         QByteArray bytes = ReadFile(index);
         ASSERT_TRUE(bytes.contains(" Tm=\"0\""));
         bytes.replace(" Tm=\"0\"", "");
         ASSERT_TRUE(WriteFile(index, bytes));
       },
       [] {}, true, "Tm=\"0\""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    {
      QFile f(index);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray bytes = ReadFile(index);
    struct stat st {};
    ASSERT_EQ(::stat(index.toLocal8Bit().constData(), &st), 0);
    const ino_t inode = st.st_ino;

    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    c.during();
    // The parse worker has ended before the close.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; }, 5000)) << ThreadCount();
    Table()->UninitDll();

    ASSERT_EQ(::stat(index.toLocal8Bit().constData(), &st), 0);
    const QByteArray after = ReadFile(index);
    EXPECT_TRUE(after.contains(c.holds)) << after.toStdString();
    if (c.written) {
      EXPECT_NE(after, bytes);
      EXPECT_NE(QFileInfo(index).lastModified().toUTC(), old);
    } else {
      EXPECT_EQ(after, bytes);
      EXPECT_EQ(QFileInfo(index).lastModified().toUTC(), old);
      EXPECT_EQ(st.st_ino, inode);
    }
  }
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
}

TEST_F(StavikLib, BadIndexItemsAreLeftOut) {
  ASSERT_TRUE(MakeCw(R + "/cwC", {HashOf(0xC), "C", {}, {}, true}));
  ASSERT_TRUE(QDir().mkpath(R + "/a\\b"));
  ASSERT_TRUE(QFile::copy(R + "/cwC.mt1", R + "/a\\b/cwD.mt1"));
  const QByteArray index =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n"
      " <Item Type=\"cw\" Name=\"..\"><Hash>AA</Hash></Item>\n"
      " <Item Type=\"lib\" Name=\"a\\b\"><Item Type=\"cw\" Name=\"cwD\"><Hash>BB</Hash></Item></Item>\n"
      " <Item Type=\"cw\"><Hash>CC</Hash></Item>\n"
      " <Item Type=\"cw\" Name=\"cwC\"><HvNw Ts=\"true\" Tm=\"12\"/><Hash>XYZ</Hash></Item>\n"
      "</Root>\n";
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat", index));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  // Reading the tree waits for the worker that reads the index.
  ICwTreeItem* root = m_pStavik->iGetRootItem(0);
  ASSERT_EQ(root->iGetChildCount(), 1);  // a folder with "\" in its name is no library either
  EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeItem::aLoadFromXmlElem", ".."));
  EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeItem::aLoadFromXmlElem", "a\\b"));
  EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeItem::aLoadFromXmlElem", "Cannot get name xml elem!"));
  EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeItem::aLoadFromXmlElem", "cannot find attr Mn"));
  ICwTreeItem* c = root->iGetChild(0);
  EXPECT_EQ(Q(c->iGetName()), "cwC");
  EXPECT_EQ(Q(c->iGetHash()), "XYZ");  // known: the worker does not parse it again
  EXPECT_TRUE(c->iNeedUpload());
  EXPECT_TRUE(c->iHaveNew());
  EXPECT_EQ(Rel("\\a"), nullptr);
  EXPECT_EQ(Rel("\\.."), nullptr);

  // Not XML at all: logged, the scan fills the tree.
  Table()->UninitDll();
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat", "\xff\xfe garbage <Root"));
  m_Log.Clear();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_NE(Rel("\\cwC"), nullptr);
  EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", "Incorrect xml structure!"));
}

TEST_F(StavikLib, OldMaterialLister) {
  ASSERT_TRUE(WriteFile(R + "/A.mf2", "x"));
  ASSERT_TRUE(WriteFile(R + "/b.MF2", "x"));
  ASSERT_TRUE(WriteFile(R + "/c.txt", "x"));
  std::unique_ptr<NiDll::NiQuendel::IQuendel> q(Table()->NewMtrlLibMgr());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->iSetMtrlFileExt(L"mf2"), 0);
  EXPECT_EQ(q->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(Q(q->iGetRootDir()), R);
  ASSERT_EQ(q->iGetRootCount(), 1);
  NiDll::NiQuendel::IQuendelItem* root = q->iGetRootItem(0);
  auto name = [](NiDll::NiQuendel::IQuendelItem* i) { return QString::fromUtf16(i->iGetName()); };
  auto full = [](NiDll::NiQuendel::IQuendelItem* i) { return QString::fromUtf16(i->iGetFullName()); };
  ASSERT_EQ(root->iGetChildCount(), 2);
  EXPECT_EQ(name(root->iGetChild(0)), "A");
  EXPECT_EQ(name(root->iGetChild(1)), "b");
  EXPECT_EQ(root->iGetChild(1)->iGetType(), 2);
  EXPECT_EQ(full(root->iGetChild(1)), R + "/b");
  EXPECT_EQ(root->iGetChild(1)->iGetParent(), root);
  EXPECT_EQ(root->iGetChild(2), nullptr);
  EXPECT_NE(q->iGetItemByFullName(W(R + "/A.mf2").c_str()), root->iGetChild(0));
  EXPECT_EQ(q->iGetItemByFullName(W(R + "/a").c_str()), root->iGetChild(0));
  EXPECT_EQ(q->iGetItemByFullName(W(m_Tmp.path() + "/X" + "/a").c_str()), nullptr);

  ASSERT_TRUE(QDir().mkpath(R + "/Sub"));
  ASSERT_TRUE(WriteFile(R + "/Sub/New.mf2", "x"));
  m_Log.Clear();
  EXPECT_EQ(q->iAddMtrl(W(R + "/Sub/New.mf2").c_str()), 0);
  NiDll::NiQuendel::IQuendelItem* sub = q->iGetItemByFullName(W(R + "/Sub").c_str());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(name(sub), "Sub");
  EXPECT_EQ(sub->iGetType(), 1);
  ASSERT_EQ(sub->iGetChildCount(), 1);
  EXPECT_EQ(name(sub->iGetChild(0)), "New");
  EXPECT_EQ(q->iAddMtrl(W(R + "/Sub/New.mf2").c_str()), -1);
  EXPECT_EQ(m_Log.Count(4, "courseware already exists in reptory\n"), 1);
  EXPECT_EQ(root->iGetChildCount(), 3);
  EXPECT_EQ(q->iAddMtrl(W(R + "/c.txt").c_str()), -1);
  EXPECT_EQ(q->iAddMtrl(W(R + "/Sub").c_str()), -1);
  EXPECT_EQ(q->iReserved5(nullptr), 0);
  EXPECT_EQ(q->iReserved8(&m_Log), 0);

  ASSERT_TRUE(WriteFile(R + "/Sub/Two.mf2", "x"));
  EXPECT_EQ(q->iRefreshDir(W(R + "/sub").c_str()), 0);
  EXPECT_EQ(sub->iGetChildCount(), 2);
  EXPECT_EQ(q->iRefreshDir(W(m_Tmp.path()).c_str()), -1);
}

// ---------------------------------------------------------------------------------------------
// Names that differ only in case are different files here.

// Every courseware of the first root: full name -> hash.
std::map<QString, QString> CwOfRoot(IStavik* mgr) {
  std::map<QString, QString> out;
  std::function<void(ICwTreeItem*)> walk = [&](ICwTreeItem* item) {
    for (int i = 0; i < item->iGetChildCount(); ++i) {
      ICwTreeItem* c = item->iGetChild(i);
      if (c->iGetType() == 3)
        out[Q(c->iGetFullName())] = Q(c->iGetHash());
      else
        walk(c);
    }
  };
  if (ICwTreeItem* root = mgr->iGetRootItem(0)) walk(root);
  return out;
}

QString Describe(const std::map<QString, QString>& cw) {
  QStringList parts;
  for (const auto& kv : cw) parts << kv.first + "=" + kv.second;
  return parts.join(" ");
}

struct SCaseTwins {
  const char* what;
  const char* first;  // relative to the root, without extension
  const char* second;
};
const SCaseTwins kCaseTwins[] = {
    {"LibraryAndCourseware", "Song/x", "song"},
    {"TwoCourseware", "Two/B", "Two/b"},
    {"TwoLibraries", "Lib/x", "lib/y"},
    // A library folder named as the courseware beside it: both are listed.
    {"LibraryBesideCoursewareOfItsName", "Friends/ep1", "Friends"},
    {"CoursewareBesideLibraryOfItsName", "Friends", "Friends/ep1"},
};

class StavikCase : public StavikLib, public ::testing::WithParamInterface<SCaseTwins> {
 protected:
  void Make(const char* rel, int n) {
    const QString base = R + "/" + rel;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(base).path()));
    ASSERT_TRUE(MakeCw(base, {HashOf(n), "C", {}, {}, false}));
  }
  // Both courseware, each under the name its files have, with the hash that its own file holds
  // (so the parse worker loaded it by that name).
  std::map<QString, QString> Expected() {
    return {{R + "/" + GetParam().first, HashOf(1)}, {R + "/" + GetParam().second, HashOf(2)}};
  }
};

TEST_P(StavikCase, ScanListsBothUnderTheirOwnNames) {
  Make(GetParam().first, 1);
  Make(GetParam().second, 2);
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  WaitUntil([&] { return IndexHashed(2); }, 5000);
  const auto cw = CwOfRoot(m_pStavik);
  EXPECT_EQ(Describe(cw).toStdString(), Describe(Expected()).toStdString());
  for (const auto& kv : cw) {
    EXPECT_TRUE(QFile::exists(kv.first + ".mt1")) << kv.first.toStdString();
    ICwTreeItem* item = m_pStavik->iGetItemByFullName(W(kv.first).c_str());
    ASSERT_NE(item, nullptr) << kv.first.toStdString();
    EXPECT_EQ(Q(item->iGetFullName()), kv.first);
    EXPECT_EQ(item->iGetType(), 3) << kv.first.toStdString();
    const QString rel = "\\" + kv.first.mid(R.size() + 1).replace('/', '\\');
    ICwTreeItem* byRel = m_pStavik->iGetItemByRelFullName(W(rel).c_str());
    ASSERT_NE(byRel, nullptr) << rel.toStdString();
    EXPECT_EQ(byRel, item) << rel.toStdString();
  }
  // Read back from the index file, then scanned again.
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(Describe(CwOfRoot(m_pStavik)).toStdString(), Describe(Expected()).toStdString());
}

TEST_P(StavikCase, AddAndRescanListTheTwinUnderItsOwnName) {
  for (bool rescan : {false, true}) {
    SCOPED_TRACE(rescan ? "rescan" : "add");
    QTemporaryDir tmp;
    R = tmp.path() + "/R";
    Make(GetParam().first, 1);
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    ASSERT_TRUE(WaitUntil([&] { return IndexHashed(1); }, 5000));
    Make(GetParam().second, 2);
    if (rescan)
      ASSERT_EQ(m_pStavik->iRefresh(), 0);
    else
      ASSERT_EQ(m_pStavik->iAddCwItem(W(R + "/" + GetParam().second).c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return CwOfRoot(m_pStavik) == Expected(); }, 5000))
        << Describe(CwOfRoot(m_pStavik)).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return IndexHashed(2); }, 5000)) << XmlOutline(R + "/Stavik.dat").toStdString();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(m_Tmp.path()).c_str()), 0);  // its workers end before tmp goes
  }
}

INSTANTIATE_TEST_SUITE_P(Twins, StavikCase, ::testing::ValuesIn(kCaseTwins),
                         [](const ::testing::TestParamInfo<SCaseTwins>& info) { return info.param.what; });

TEST_F(StavikLib, RememberedNameInAnotherCaseIsFoundWhenNothingMatchesExactly) {
  ASSERT_TRUE(QDir().mkpath(R + "/Lib"));
  ASSERT_TRUE(QDir().mkpath(R + "/lib"));
  ASSERT_TRUE(QDir().mkpath(R + "/Two"));
  ASSERT_TRUE(MakeCw(R + "/Lib/x", {HashOf(1), "x", {}, {}, false}));
  ASSERT_TRUE(MakeCw(R + "/lib/y", {HashOf(2), "y", {}, {}, false}));
  ASSERT_TRUE(MakeCw(R + "/Two/B", {HashOf(3), "B", {}, {}, false}));
  ASSERT_TRUE(MakeCw(R + "/Two/b", {HashOf(4), "b", {}, {}, false}));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  struct SLookUp {
    const char* rel;
    const char* found;  // its full name below R; null: nothing
  };
  const SLookUp cases[] = {
      {"\\Two\\b", "/Two/b"}, {"\\Two\\B", "/Two/B"}, {"\\TWO\\b", "/Two/b"}, {"\\two\\B", "/Two/B"},
      {"\\LIB\\y", "/lib/y"}, {"\\LIB\\X", "/Lib/x"}, {"\\lib\\y", "/lib/y"}, {"\\lib\\X", "/Lib/x"},
      {"\\Lib\\Y", "/lib/y"}, {"\\Two\\c", nullptr},  {"\\Lib\\z", nullptr},
  };
  for (const SLookUp& c : cases) {
    SCOPED_TRACE(c.rel);
    ICwTreeItem* byRel = Rel(c.rel);
    QString full = R + QString(c.rel).replace('\\', '/');
    ICwTreeItem* byFull = m_pStavik->iGetItemByFullName(W(full).c_str());
    if (!c.found) {
      EXPECT_EQ(byRel, nullptr);
      EXPECT_EQ(byFull, nullptr);
      continue;
    }
    ASSERT_NE(byRel, nullptr);
    EXPECT_EQ(Q(byRel->iGetFullName()), R + c.found);
    EXPECT_EQ(byFull, byRel);
    EXPECT_TRUE(QFile::exists(Q(byRel->iGetFullName()) + ".mt1"));
  }
}

// ---------------------------------------------------------------------------------------------

TEST_F(StavikLib, HashTextHandedOutNeverChangesUnderItsReader) {
  ASSERT_TRUE(MakeCw(m_Tmp.path() + "/one", {HashOf(9), "One", {}, {}, false}));
  const QByteArray mt1 = ReadFile(m_Tmp.path() + "/one.mt1");
  const int count = 300;
  ASSERT_TRUE(QDir().mkpath(R + "/L"));
  for (int i = 0; i < count; ++i) ASSERT_TRUE(WriteFile(R + QString::asprintf("/L/c%03d.mt1", i), mt1));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  // The worker parses in child order: the last ones are still unparsed here.
  ICwTreeItem* lib = Rel("\\L");
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(lib->iGetChildCount(), count);
  struct SSeen {
    ICwTreeItem* item;
    const wchar_t* text;
    std::wstring copy;
  };
  std::vector<SSeen> seen;
  for (int i = count - 1; i >= 0; --i) {
    ICwTreeItem* c = lib->iGetChild(i);
    const wchar_t* t = c->iGetHash();
    seen.push_back({c, t, std::wstring(t)});
  }
  int unparsed = 0;
  for (const SSeen& s : seen) unparsed += s.copy.empty() ? 1 : 0;
  ASSERT_GT(unparsed, 0) << "the worker parsed all before the first look";
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(count); }));
  for (const SSeen& s : seen) {
    EXPECT_EQ(std::wstring(s.text), s.copy);
    EXPECT_EQ(Q(s.item->iGetHash()), HashOf(9));
  }
}

// ---------------------------------------------------------------------------------------------

TEST_F(StavikLib, OldMaterialListerWalksEachFolderOnceThroughLinks) {
  using NiDll::NiQuendel::IQuendelItem;
  auto name = [](IQuendelItem* i) { return QString::fromUtf16(i->iGetName()); };
  std::function<int(IQuendelItem*)> count = [&](IQuendelItem* i) {
    if (i->iGetType() == NiDll::NiQuendel::kQuendelItem_Mtrl) return 1;
    int n = 0;
    for (int k = 0; k < i->iGetChildCount(); ++k) n += count(i->iGetChild(k));
    return n;
  };
  auto total = [&](NiDll::NiQuendel::IQuendel* q) {
    int n = 0;
    for (int r = 0; r < q->iGetRootCount(); ++r) n += count(q->iGetRootItem(r));
    return n;
  };
  std::function<QString(IQuendelItem*)> outline = [&](IQuendelItem* i) {
    QStringList kids;
    for (int k = 0; k < i->iGetChildCount(); ++k) kids << outline(i->iGetChild(k));
    kids.sort();
    return name(i) + (kids.isEmpty() ? QString() : "[" + kids.join(",") + "]");
  };
  auto lister = [&]() {
    std::unique_ptr<NiDll::NiQuendel::IQuendel> q(Table()->NewMtrlLibMgr());
    q->iSetMtrlFileExt(L"mf2");
    EXPECT_EQ(q->iSetRootDir(W(R).c_str()), 0);
    return q;
  };
  ASSERT_TRUE(WriteFile(R + "/A.mf2", "x"));
  ASSERT_TRUE(symlink(".", (R + "/self").toUtf8().constData()) == 0);
  {
    // One link to its own folder: listed once, not forty levels deep.
    auto q = lister();
    EXPECT_EQ(total(q.get()), 1);
    ASSERT_EQ(outline(q->iGetRootItem(0)), "R[A]");
  }
  // Two links to the folder itself, one to an ancestor, a second way to the same folder.
  ASSERT_TRUE(symlink(".", (R + "/self2").toUtf8().constData()) == 0);
  ASSERT_TRUE(QDir().mkpath(R + "/Sub"));
  ASSERT_TRUE(WriteFile(R + "/Sub/B.mf2", "x"));
  ASSERT_TRUE(symlink("..", (R + "/Sub/up").toUtf8().constData()) == 0);
  ASSERT_TRUE(symlink("Sub", (R + "/Other").toUtf8().constData()) == 0);
  auto q = lister();
  EXPECT_EQ(total(q.get()), 2);
  const QString tree = outline(q->iGetRootItem(0));
  EXPECT_TRUE(tree == "R[A,Sub[B]]" || tree == "R[A,Other[B]]") << tree.toStdString();
  ASSERT_TRUE(WriteFile(R + "/Sub/C.mf2", "x"));
  EXPECT_EQ(q->iRefresh(), 0);
  EXPECT_EQ(total(q.get()), 3);
  IQuendelItem* sub = q->iGetItemByFullName(W(R + "/Sub").c_str());
  if (!sub) sub = q->iGetItemByFullName(W(R + "/Other").c_str());
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(WriteFile(R + "/Sub/D.mf2", "x"));
  const std::wstring subPath = W(QString::fromUtf16(sub->iGetFullName()));
  EXPECT_EQ(q->iRefreshDir(subPath.c_str()), 0);
  EXPECT_EQ(outline(sub), name(sub) + "[B,C,D]");
}

// An index that cannot be read (an error or a short read of the medium, an open or a read this
// user is refused) is not damage: it is neither set aside nor written over, however the tree
// changes, and the log says why; a read fault met once reads the index whole the second time.
TEST_F(StavikLib, IndexReadErrorKeepsTheIndexAsItIs) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  ASSERT_NE(Rel("\\Lib\\cwA"), nullptr);
  ASSERT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);
  Table()->UninitDll();  // saves the index
  const QString index = R + "/Stavik.dat";
  const QByteArray bytes = ReadFile(index);
  ASSERT_TRUE(bytes.contains("Mn=\"true\""));
  struct stat st;
  ASSERT_EQ(stat(index.toUtf8().constData(), &st), 0);
  const ino_t inode = st.st_ino;

  const struct {
    const char* rules;
    bool once;
    const char* reason;
  } cases[] = {
      {"read:1:eio:Stavik.dat", true, nullptr},
      {"read:1:short:Stavik.dat", true, nullptr},
      {"read:1:eagain:Stavik.dat", true, nullptr},
      {"read:1+:eio:Stavik.dat", false, "Input/output error"},
      {"read:1+:short:Stavik.dat", false, "Input/output error"},
      {"read:1+:eagain:Stavik.dat", false, "Resource temporarily unavailable"},
      {"open:1:eacces:Stavik.dat", false, "Permission denied"},
      {"open:1:eperm:Stavik.dat", false, "Operation not permitted"},
      {"open:1:enametoolong:Stavik.dat", false, "File name too long"},
      {"read:1:eacces:Stavik.dat", false, "Permission denied"},
      {"read:2:enosys:Stavik.dat", false, "Function not implemented"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    m_Log.Clear();
    setenv("TELLIMOR_FS_FAULT", c.rules, 1);
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    // Reading the tree waits for the worker that reads the index; the scan fills it either way.
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    ICwTreeItem* cw = Rel("\\Lib\\cwA");
    ASSERT_NE(cw, nullptr);
    // Read whole, the index gives what only it holds.
    EXPECT_EQ(cw->iHaveNew(), c.once);
    EXPECT_EQ(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", "could not be read"), !c.once);
    if (c.reason) {
      EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", index.toStdString() + " could not be read: " + c.reason));
    }
    // A change and the saves that follow it do not reach an index that was not read.
    if (!c.once) {
      EXPECT_EQ(cw->iSetHaveNewTran(true), 0);
    }
    EXPECT_EQ(m_pStavik->iSave(), 0);
    Table()->UninitDll();
    unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_EQ(ReadFile(index), bytes);
    ASSERT_EQ(stat(index.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_FALSE(QFile::exists(index + ".bad"));
  }
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
}

// The save reads the index again under its lock: when that read fails, whatever the reason, the
// index stays as it is and the log says why; read whole again, the next save writes the change.
TEST_F(StavikLib, IndexThatCannotBeReadAgainAtTheSaveIsNotWritten) {
  MakeLibTree();
  const int threadsBefore = ThreadCount();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  const QString index = R + "/Stavik.dat";
  ASSERT_NE(Rel("\\Lib\\cwA"), nullptr);
  ASSERT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);
  // The workers have ended: none reads the environment while it changes.
  EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; }, 10000)) << ThreadCount();
  const struct {
    const char* rules;
    const char* reason;
  } cases[] = {
      {"read:1:eacces:Stavik.dat", "Permission denied"},
      {"read:1+:eperm:Stavik.dat", "Operation not permitted"},
      {"read:2:enosys:Stavik.dat", "Function not implemented"},
      {"read:1+:eio:Stavik.dat", "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    const QByteArray bytes = ReadFile(index);
    ASSERT_FALSE(bytes.contains("Mn=\"true\""));
    struct stat st;
    ASSERT_EQ(::stat(index.toUtf8().constData(), &st), 0);
    const ino_t inode = st.st_ino;
    m_Log.Clear();
    setenv("TELLIMOR_FS_FAULT", c.rules, 1);
    EXPECT_EQ(m_pStavik->iSave(), 0);
    unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aSaveXml",
                          index.toStdString() + " could not be read again: " + c.reason));
    EXPECT_EQ(ReadFile(index), bytes);
    ASSERT_EQ(::stat(index.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(QDir(R).entryList({"Stavik.dat*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList({"Stavik.dat"}));
  }
  EXPECT_EQ(m_pStavik->iSave(), 0);
  EXPECT_TRUE(XmlOutline(index).contains("Name=cwA)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=true,"));
}

// A save of the index cut off at each of its calls: the next reading of the library settles what
// it left before anything else (no temporary file, no lock file that no one holds) and reads the
// index whole, old or new.
TEST_F(StavikLib, ReadingAfterACutOffIndexSaveLeavesNothingOfIt) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  Table()->UninitDll();
  const QStringList whole({"Stavik.dat"});
  const auto indexFiles = [&] {
    return QDir(R).entryList({"Stavik.dat*"}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
  };
  bool ended = false;
  int cuts = 0;
  for (int n = 1; n < 80 && !ended; ++n) {
    SCOPED_TRACE(n);
    // 0: the save ran to its end; kCrashExitCode: cut off at call n; else a step failed. The child
    // is forked once the readers of the round before have ended.
    const int exit = ExitOfChild([&]() -> int {
      const int threads = ThreadCount();
      if (Table()->InitDll(&m_Dirs, &m_Log, Norvel()) != 0) return 1;
      IStavik* stavik = Table()->GetStavik();
      if (stavik->iSetRootDir(W(R).c_str()) != 0) return 2;
      ICwTreeItem* a = stavik->iGetItemByRelFullName(L"\\Lib\\cwA");
      // The workers have ended: none reads the environment while it changes, none saves.
      if (!a || !WaitUntil([&] { return ThreadCount() <= threads; }, 10000)) return 4;
      if (a->iSetHaveNewMain(!a->iHaveNew()) != 0) return 3;
      const std::string rules = "any:" + std::to_string(n) + ":crash:Stavik.dat";
      setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
      stavik->iSave();
      ::_exit(0);
    }, false, 120000, "the index save cut off at call n");
    ASSERT_TRUE(exit == 0 || exit == NmPlatform::kCrashExitCode) << exit;
    ended = exit == 0;
    if (!ended) ++cuts;
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    // Reading the tree waits for the worker that reads the index.
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    EXPECT_EQ(indexFiles(), whole);
    EXPECT_TRUE(XmlOutline(R + "/Stavik.dat").contains("Name=cwA)")) << XmlOutline(R + "/Stavik.dat").toStdString();
    Table()->UninitDll();
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(cuts, 5);
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
}

// Another Tellimor holds the index's lock in the middle of its save: the reading of the library
// neither waits for it nor removes its lock file or its temporary file, and lists the library.
TEST_F(StavikLib, ReadingLeavesTheIndexSaveOfAnotherProcessAlone) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  Table()->UninitDll();
  const QString tmp = R + "/Stavik.dat.tmpQw34Er";
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  std::string why;
  const pid_t child = NmTestChild::ForkAlone(&why);
  ASSERT_GE(child, 0) << why;
  if (child == 0) {
    int code = 1;
    {
      NmPlatform::CSaveLock lock((R + "/Stavik.dat").toStdString());
      if (lock.Held() && WriteFile(tmp, "<Root><Item Type=\"lib\" Na")) code = 0;
      char b = char(code);
      if (::write(toParent[1], &b, 1) != 1) ::_exit(2);
      if (::read(toChild[0], &b, 1) != 1) code = 3;
    }
    ::_exit(code);
  }
  char b = 9;
  ASSERT_EQ(::read(toParent[0], &b, 1), 1);
  ASSERT_EQ(b, 0);
  {
    // One try of the held lock and no wait: a second try of it would be held here.
    NmTestVictims::CHeldCalls held("lock:2+:hold:Stavik.dat.lock", 20000, NmTestVictims::kOffTheMainThread);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    EXPECT_TRUE(held.Calls().empty()) << "the index's lock was tried again: " << held.Calls().front();
    EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", "is not settled now"));
  }
  EXPECT_TRUE(QFile::exists(R + "/Stavik.dat.lock"));
  EXPECT_TRUE(QFile::exists(tmp));
  ASSERT_EQ(::write(toChild[1], &b, 1), 1);
  EXPECT_EQ(NmTestChild::ExitCodeOf(child, 120, "the child holding the index's lock", &why), 0) << why;
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
  QFile::remove(tmp);
}

// An index that this user may not read (mode 0000, another user's of mode 0600) or that is
// above the input bound is neither set aside nor written: the library is listed from its
// folders, and the log says why.
struct SIndexRightsCase {
  const char* what;
  enum EKind { kNoMode, kOtherUser, kAboveBound } kind;
  const char* reason;
};

class StavikIndexRights : public StavikLib, public ::testing::WithParamInterface<SIndexRightsCase> {};

TEST_P(StavikIndexRights, IndexIsLeftAsItIsAndTheLibraryListed) {
  const SIndexRightsCase& c = GetParam();
  const bool root = ::geteuid() == 0;
  // As root, the reading runs in a child that acts as the user nobody.
  const bool asNobody = root && c.kind != SIndexRightsCase::kAboveBound;
  if (asNobody && !NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  if (!root && c.kind == SIndexRightsCase::kOtherUser) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  ASSERT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);
  Table()->UninitDll();
  const QString index = R + "/Stavik.dat";
  const std::string file = index.toStdString();
  if (c.kind == SIndexRightsCase::kAboveBound) {
    ASSERT_EQ(::truncate(file.c_str(), off_t(64) << 20 | 1), 0);
  }
  if (asNobody) {
    for (const QString& dir : {R, R + "/Lib", R + "/Lib/Sub"})
      for (const QString& e : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (dir + "/" + e != index || c.kind == SIndexRightsCase::kNoMode) {
          ASSERT_EQ(::lchown((dir + "/" + e).toUtf8().constData(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
        }
    ASSERT_EQ(::chown(R.toUtf8().constData(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
    ASSERT_EQ(::chmod(m_Tmp.path().toUtf8().constData(), 0755), 0);
  }
  // Read while the file is still readable to this user: mode 0000 keeps out all but root.
  const QByteArray bytes = c.kind == SIndexRightsCase::kAboveBound ? QByteArray() : ReadFile(index);
  ASSERT_EQ(bytes.isEmpty(), c.kind == SIndexRightsCase::kAboveBound);
  ASSERT_EQ(::chmod(file.c_str(), c.kind == SIndexRightsCase::kNoMode ? 0000 : 0600), 0);
  struct stat before;
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  // 0: listed as asked; 1: a step failed; 2: not listed; 3: the log does not say why; 4: the
  // index's flag came through; 9: the rights could not be dropped.
  const auto session = [&]() -> int {
    m_Log.Clear();
    if (Table()->InitDll(&m_Dirs, &m_Log, Norvel()) != 0) return 1;
    IStavik* stavik = Table()->GetStavik();
    if (stavik->iSetRootDir(W(R).c_str()) != 0) return 1;
    if (stavik->iGetRootItem(0)->iGetCwCount() != 3) return 2;
    ICwTreeItem* a = stavik->iGetItemByRelFullName(L"\\Lib\\cwA");
    if (!a || !stavik->iGetItemByRelFullName(L"\\Lib\\Sub\\cwB") || !stavik->iGetItemByRelFullName(L"\\cwC")) return 2;
    if (!m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", file + " could not be read: " + c.reason)) return 3;
    if (a->iHaveNew()) return 4;
    a->iSetHaveNewTran(true);
    stavik->iSave();
    Table()->UninitDll();
    return 0;
  };
  const int result = asNobody ? ExitOfChild(session, true, 120000, "the session as another user") : session();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  struct stat after;
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  if (c.kind != SIndexRightsCase::kAboveBound) {
    EXPECT_EQ(ReadFile(index), bytes);
  }
  EXPECT_EQ(QDir(R).entryList({"Stavik.dat*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList({"Stavik.dat"}));
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
}

const SIndexRightsCase kIndexRightsCases[] = {
    {"ModeNone", SIndexRightsCase::kNoMode, "Permission denied"},
    {"OtherUser", SIndexRightsCase::kOtherUser, "Permission denied"},
    {"AboveTheBound", SIndexRightsCase::kAboveBound, "File too large"},
};
INSTANTIATE_TEST_SUITE_P(Index, StavikIndexRights, ::testing::ValuesIn(kIndexRightsCases),
                         [](const ::testing::TestParamInfo<SIndexRightsCase>& info) { return std::string(info.param.what); });

// After the scan has sorted the tree (libraries first, then by name), and after a rescan that
// removed an item, each item tells its own place among its parent's children.
TEST_F(StavikLib, EachItemKnowsItsPlaceAfterTheSort) {
  ASSERT_TRUE(QDir().mkpath(R + "/Lib"));
  for (const char* name : {"zeta", "alpha", "mid"})
    ASSERT_TRUE(MakeCw(R + "/Lib/" + name, {HashOf(name[0]), name, {}, {}, false}));
  ASSERT_TRUE(QDir().mkpath(R + "/Lib/Sub"));
  ASSERT_TRUE(MakeCw(R + "/Lib/Sub/cw", {HashOf(0x5), "cw", {}, {}, false}));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  const auto placesRight = [&](const QStringList& names) {
    ICwTreeItem* lib = Rel("\\Lib");
    if (!lib || lib->iGetChildCount() != names.size()) return false;
    for (int i = 0; i < lib->iGetChildCount(); ++i)
      if (lib->iGetChild(i)->iGetIndex() != i || Q(lib->iGetChild(i)->iGetName()) != names[i]) return false;
    return true;
  };
  EXPECT_TRUE(placesRight({"Sub", "alpha", "mid", "zeta"}));
  ASSERT_TRUE(QFile::remove(R + "/Lib/alpha.mt1"));
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Lib\\alpha") == nullptr; }, 10000));
  EXPECT_TRUE(placesRight({"Sub", "mid", "zeta"}));
}

// A library folder whose listing fails (an error of the medium) is not an empty folder: neither
// the first reading nor a rescan drops what the tree knows below it, and the index keeps it; a
// folder that is gone still takes its coursewares with it.
TEST_F(StavikLib, AFolderThatCannotBeListedKeepsItsCoursewares) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  ASSERT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);
  Table()->UninitDll();  // saves the index
  const auto known = [&] {
    return Rel("\\Lib\\cwA") && Rel("\\Lib\\Sub\\cwB") && Rel("\\cwC") && Rel("\\Lib\\cwA")->iHaveNew();
  };
  for (const char* folder : {"/Lib", ""}) {
    SCOPED_TRACE(*folder ? folder : "the root");
    const std::string rules = "list:1+:eio:" + (R + folder).toStdString();
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    m_Log.Clear();
    setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
    // The first reading.
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    EXPECT_TRUE(known());
    EXPECT_TRUE(m_Log.Has("NmStavik::ListCwFiles", "Input/output error"));
    // A rescan, waited for through a courseware it adds where it can list (the save of which
    // lists its folder too).
    unsetenv("TELLIMOR_FS_FAULT");
    setenv("TELLIMOR_FS_FAULT", ("list:1+:eio:" + (R + "/Lib").toStdString()).c_str(), 1);
    ASSERT_TRUE(QDir().mkpath(R + "/Other"));
    ASSERT_TRUE(MakeCw(R + "/Other/cwD", {HashOf(0xD), "D", {}, {}, false}));
    EXPECT_EQ(m_pStavik->iRefresh(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Rel("\\Other\\cwD") != nullptr; }, 10000));
    EXPECT_TRUE(known());
    EXPECT_EQ(m_pStavik->iSave(), 0);
    Table()->UninitDll();
    unsetenv("TELLIMOR_FS_FAULT");
    const QString outline = XmlOutline(R + "/Stavik.dat", true);
    EXPECT_TRUE(outline.contains("cwA") && outline.contains("cwB")) << outline.toStdString();
    ASSERT_TRUE(QDir(R + "/Other").removeRecursively());
  }
  // Gone is gone.
  ASSERT_TRUE(QDir(R + "/Lib/Sub").removeRecursively());
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_NE(Rel("\\Lib\\cwA"), nullptr);
  EXPECT_EQ(Rel("\\Lib\\Sub\\cwB"), nullptr);
}

// A run killed in a library folder left its courseware under its aside names, and the listing
// that would settle it fails: the folder is taken as one that could not be read, so that the
// courseware stays in the tree and in the index with what the index held of it; a later scan
// that can list settles the run.
TEST_F(StavikLib, AFolderWhoseRunsCannotBeListedKeepsItsCoursewares) {
  MakeLibTree();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
  ASSERT_EQ(Rel("\\Lib\\cwA")->iSetHaveNewMain(true), 0);
  Table()->UninitDll();  // saves the index
  const QString cw = R + "/Lib/cwA";
  const QByteArray target = ReadFile(cw + ".mt1");
  ASSERT_EQ(ExitOfChild([&]() -> int {
              NmUtils::CFilesAside aside;
              ::_exit(aside.SetAside(cw + ".mt1") && aside.SetAside(cw + ".mn1") ? 0 : 1);
            }),
            0);
  ASSERT_FALSE(QFile::exists(cw + ".mt1"));
  for (const char* rules : {"list:1:eio:/R/Lib", "list:1+:eacces:/R/Lib"}) {
    SCOPED_TRACE(rules);
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    m_Log.Clear();
    setenv("TELLIMOR_FS_FAULT", rules, 1);
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    // Reading the tree waits for the worker that scans.
    ICwTreeItem* a = Rel("\\Lib\\cwA");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(m_Log.Has("NmStavik::ListCwFiles", (R + "/Lib").toStdString() + " cannot be read: "));
    EXPECT_TRUE(a->iHaveNew());
    EXPECT_NE(Rel("\\Lib\\Sub\\cwB"), nullptr);
    EXPECT_EQ(m_pStavik->iSave(), 0);
    Table()->UninitDll();
    unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_TRUE(XmlOutline(R + "/Stavik.dat").contains("Name=cwA)[NdUp(Cw=true,Tg=true,Ts=true),HvNw(Mn=true,"))
        << XmlOutline(R + "/Stavik.dat").toStdString();
    EXPECT_FALSE(QFile::exists(cw + ".mt1"));
  }
  ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
  m_pStavik = Table()->GetStavik();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_NE(Rel("\\Lib\\cwA"), nullptr);
  EXPECT_TRUE(Rel("\\Lib\\cwA")->iHaveNew());
  EXPECT_EQ(ReadFile(cw + ".mt1"), target);
}

// The courseware after another among the existing children of its library, in child order and
// round to the first, past a sub-library; the name a copy that outlives the rescan removing that
// courseware. Without waiting, a root whose first reading is held answers nothing at once.
TEST_F(StavikLib, NextCwLookUpAnswersACopyInTheListsOrder) {
  MakeLibTree();
  ASSERT_TRUE(MakeCw(R + "/Lib/cwD", {HashOf(0xD), "D", {}, {}, true}));
  {
    NmTestVictims::CHeldCalls held("open:1:hold:Stavik.dat", 20000, NmTestVictims::kOffTheMainThread);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    QString next = "x";
    EXPECT_EQ(m_pStavik->iCopyNextCw(W(R + "/Lib/cwA").c_str(), false, &next), -1);
    EXPECT_TRUE(next.isEmpty());
    // The held reading was never this thread's: it answered without it.
    EXPECT_EQ(held.MainThreadCalls(), "");
    held.LetGo();
  }
  struct {
    const char* open;
    int type;
    const char* next;
  } cases[] = {
      {"/Lib/cwA", 3, "/Lib/cwD"},
      {"/Lib/cwD", 3, "/Lib/cwA"},
      {"/LIB/cwd", 3, "/Lib/cwA"},
      {"/Lib/Sub/cwB", 3, "/Lib/Sub/cwB"},
      {"/cwC", 3, "/cwC"},
      {"/Lib/gone", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    QString next;
    EXPECT_EQ(m_pStavik->iCopyNextCw(W(R + c.open).c_str(), true, &next), c.type);
    EXPECT_EQ(next, *c.next ? R + c.next : QString());
  }
  QString next;
  ASSERT_EQ(m_pStavik->iCopyNextCw(W(R + "/Lib/cwA").c_str(), false, &next), 3);
  ASSERT_TRUE(QFile::remove(R + "/Lib/cwD.mt1"));
  ASSERT_TRUE(QFile::remove(R + "/Lib/cwD.mn1"));
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Lib\\cwD") == nullptr; }, 10000));
  EXPECT_EQ(next, R + "/Lib/cwD");
  EXPECT_EQ(m_pStavik->iCopyNextCw(W(R + "/Lib/cwA").c_str(), false, &next), 3);
  EXPECT_EQ(next, R + "/Lib/cwA");
}

// The look-ups that answer copies of an item's names: found as the item look-ups find them (exact
// before case-blind, the root by "\"), the names the item gives, and still there once a rescan
// removed the item. Without waiting, a root whose first reading is held answers nothing at once.
TEST_F(StavikLib, NameLookUpsAnswerCopiesAndWaitOnlyWhenAsked) {
  MakeLibTree();
  {
    NmTestVictims::CHeldCalls held("open:1:hold:Stavik.dat", 20000, NmTestVictims::kOffTheMainThread);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    QString full = "x", rel = "x";
    EXPECT_EQ(m_pStavik->iCopyItemNames(L"\\Lib\\cwA", true, false, &full, &rel), -1);
    EXPECT_TRUE(full.isEmpty() && rel.isEmpty());
    EXPECT_EQ(m_pStavik->iCopyItemNames(W(R + "/Lib/cwA").c_str(), false, false, &full, nullptr), -1);
    EXPECT_EQ(m_pStavik->iCopyFirstCw(false, &full), 0);
    EXPECT_TRUE(full.isEmpty());
    // The held reading was never this thread's: it answered without it.
    EXPECT_EQ(held.MainThreadCalls(), "");
    held.LetGo();
  }
  struct {
    const char* name;
    bool relative;
    int type;
    QString full, rel;
  } cases[] = {
      {"\\Lib\\cwA", true, 3, R + "/Lib/cwA", "\\Lib\\cwA"},
      {"\\lib\\SUB\\cwb", true, 3, R + "/Lib/Sub/cwB", "\\Lib\\Sub\\cwB"},
      {"\\Lib", true, 2, R + "/Lib", "\\Lib"},
      {"\\", true, 1, R, ""},
      {"/Lib/Sub/cwB", false, 3, R + "/Lib/Sub/cwB", "\\Lib\\Sub\\cwB"},
      {"/LIB/cwa", false, 3, R + "/Lib/cwA", "\\Lib\\cwA"},
      {"\\Lib\\gone", true, -1, "", ""},
      {"/gone", false, -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = c.relative ? QString(c.name) : R + c.name;
    QString full, rel;
    EXPECT_EQ(m_pStavik->iCopyItemNames(W(name).c_str(), c.relative, true, &full, &rel), c.type);
    EXPECT_EQ(full, c.full);
    if (c.type >= 0) {
      ICwTreeItem* item = c.relative ? Rel(c.name) : m_pStavik->iGetItemByFullName(W(name).c_str());
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(full, Q(item->iGetFullName()));
      EXPECT_EQ(rel, Q(item->iGetRelFullName()));
    }
  }
  QString first;
  EXPECT_EQ(m_pStavik->iCopyFirstCw(true, &first), 2);
  EXPECT_EQ(first, R + "/Lib/Sub/cwB");
  // The copy outlives the item.
  QString full;
  ASSERT_EQ(m_pStavik->iCopyItemNames(L"\\cwC", true, false, &full, nullptr), 3);
  ASSERT_TRUE(QFile::remove(R + "/cwC.mt1"));
  ASSERT_TRUE(QFile::remove(R + "/cwC.mn1"));
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\cwC") == nullptr; }, 10000));
  EXPECT_EQ(full, R + "/cwC");
  EXPECT_EQ(m_pStavik->iCopyItemNames(L"\\cwC", true, false, &full, nullptr), -1);
}

// Told by iWhenRead: counts its calls and whether the manager answered read then.
class CReadReceiver : public QObject {
  Q_OBJECT
 public:
  explicit CReadReceiver(IStavik* mgr) : m_pMgr(mgr) {}
  int calls = 0;
  bool readWhenCalled = false;
 public slots:
  void mRead() {
    ++calls;
    readWhenCalled = m_pMgr->iWhenRead(nullptr, nullptr);
  }

 private:
  IStavik* m_pMgr;
};

// Two roots, the second one's index read held: the manager answers unread without waiting, and
// calls each receiver once, queued, when both are read; not while only the first is read and
// changes, not one that is gone, and not again for a receiver told twice. Read, it answers so.
TEST_F(StavikLib, WhenReadCallsEachReceiverOnceAfterEveryRootIsRead) {
  MakeLibTree();
  const QString r2 = m_Tmp.path() + "/R2";
  ASSERT_TRUE(QDir().mkpath(r2));
  ASSERT_TRUE(MakeCw(r2 + "/cwD", {HashOf(0xD), "D", {}, {}, true}));
  CReadReceiver a(m_pStavik), b(m_pStavik);
  QPointer<CReadReceiver> gone(new CReadReceiver(m_pStavik));
  {
    NmTestVictims::CHeldCalls held("open:1+:hold:" + (r2 + "/Stavik.dat").toStdString(), 20000,
                                   NmTestVictims::kOffTheMainThread);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    ASSERT_EQ(m_pStavik->iAddRootDir(W(r2).c_str()), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pStavik->iCopyItemNames(L"\\Lib\\cwA", true, false, nullptr, nullptr) == 3; }));
    EXPECT_FALSE(m_pStavik->iWhenRead(nullptr, nullptr));
    EXPECT_FALSE(m_pStavik->iWhenRead(&a, "mRead"));
    EXPECT_FALSE(m_pStavik->iWhenRead(&a, "mRead"));
    EXPECT_FALSE(m_pStavik->iWhenRead(&b, "mRead"));
    EXPECT_FALSE(m_pStavik->iWhenRead(gone.data(), "mRead"));
    delete gone.data();
    // The first root changes (its layout-changed signal delivered) while the second is held.
    ASSERT_TRUE(MakeCw(R + "/Lib/cwE", {HashOf(0xE), "E", {}, {}, true}));
    ASSERT_EQ(m_pStavik->iAddCwItem(W(R + "/Lib/cwE").c_str()), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pStavik->iCopyItemNames(L"\\Lib\\cwE", true, false, nullptr, nullptr) == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(b.calls, 0);
    EXPECT_FALSE(m_pStavik->iWhenRead(nullptr, nullptr));
    EXPECT_EQ(held.MainThreadCalls(), "");
    EXPECT_FALSE(held.OffTheMainThread().empty());
    held.LetGo();
  }
  ASSERT_TRUE(WaitUntil([&] { return a.calls > 0 && b.calls > 0; }));
  EXPECT_EQ(m_pStavik->iCopyItemNames(L"\\cwD", true, false, nullptr, nullptr), 3);
  EXPECT_TRUE(a.readWhenCalled);
  EXPECT_TRUE(b.readWhenCalled);
  // Once: a later change of a tree calls nobody again, nor does a question once read.
  ASSERT_TRUE(QFile::remove(R + "/Lib/cwE.mt1"));
  ASSERT_TRUE(QFile::remove(R + "/Lib/cwE.mn1"));
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Lib\\cwE") == nullptr; }, 10000));
  EXPECT_TRUE(m_pStavik->iWhenRead(&a, "mRead"));
  QCoreApplication::processEvents();
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
}

// ---------------------------------------------------------------------------------------------
// An index file that the XML store refuses is kept aside and the scan rebuilds the library.

class StavikBadIndex : public StavikLib {
 protected:
  void Check(const QByteArray& index, bool keptAside) {
    ASSERT_TRUE(WriteFile(R + "/Stavik.dat", index));
    m_Log.Clear();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    // Reading the tree waits for the worker that reads the index.
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", "Incorrect xml structure!"));
    if (keptAside) {
      EXPECT_EQ(ReadFile(R + "/Stavik.dat.bad"), index);
      EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", "Stavik.dat.bad"));
    } else {
      EXPECT_FALSE(QFile::exists(R + "/Stavik.dat.bad"));
    }
    // The library is rebuilt and its new index written.
    ICwTreeItem* cw = Rel("\\Lib\\cwA");
    ASSERT_NE(cw, nullptr);
    EXPECT_EQ(Q(cw->iGetFullName()), R + "/Lib/cwA");
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    EXPECT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(R + "/Stavik.dat").toStdString();
    EXPECT_EQ(Q(cw->iGetHash()), HashOf(0xA));
  }
};

TEST_F(StavikBadIndex, UnparsableIndexIsRenamedAsideAndTheLibraryRebuilt) {
  MakeLibTree();
  struct SCase {
    const char* what;
    QByteArray bytes;
    bool keptAside;
  };
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const SCase cases[] = {
      {"cut short", head + "<Root>\r\n <Item Type=\"lib\" Name=\"Lib\">\r\n  <Item Type=\"cw\" Na", true},
      {"tags crossed", head + "<Root><Item Type=\"lib\" Name=\"Lib\"></Root></Item>", true},
      {"not XML", "\xff\xfe garbage <Root", true},
      {"empty", "", true},
      {"a NUL byte", head + QByteArray("<Root>\0</Root>", 14), true},
      {"well-formed, no Root", head + "<Other/>\r\n", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(R + "/Stavik.dat.bad");
    Check(c.bytes, c.keptAside);
  }
  // An earlier one kept aside is replaced by the newer.
  ASSERT_TRUE(WriteFile(R + "/Stavik.dat.bad", "older"));
  Check("<Root><Item", true);
}

// Parsing this file would overflow the stack; the XML store refuses it at its depth limit.
TEST_F(StavikBadIndex, IndexNestedDeeperThanTheXmlStoreDepthLimitIsRenamedAside) {
  MakeLibTree();
  const int depth = 100000;
  QByteArray deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root>";
  for (int i = 0; i < depth; ++i) deep += "<Item Type=\"lib\" Name=\"d\">";
  for (int i = 0; i < depth; ++i) deep += "</Item>";
  deep += "</Root>\r\n";
  Check(deep, true);
}

}  // namespace

#include "StavikTest.moc"
