// The courseware manager on a library that holds hostile entries: huge sparse files, FIFOs and
// links that lead out of it. A fake home folder beside the library must stay as it was, and every
// step ends within its time bound.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "base/tests/RecordingLog.h"
#include "base/tests/Watchdog.h"
#include "manager/tests/StavikTestSupport.h"
#include "platform/tests/VictimFiles.h"

using namespace StavikTest;
using NiDll::NiStavik::ICwTreeItem;
using NiDll::NiStavik::IStavik;
using NmTest::CWatchdog;
using NmTestVictims::CFakeHome;

namespace {

const off_t kTeraByte = off_t(1) << 40;

std::string Fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool IsPlainFile(const QString& path) {
  struct stat st;
  return ::lstat(Fs(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class StavikHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    ASSERT_NE(Table(), nullptr);
    ASSERT_NE(Norvel(), nullptr);
    ASSERT_TRUE(m_Tmp.isValid());
    m_pHome.reset(new CFakeHome(Fs(m_Tmp.path())));
    R = m_Tmp.path() + "/R";
    ASSERT_TRUE(QDir().mkpath(R));
    Open();
  }
  void TearDown() override {
    Table()->UninitDll();
    if (m_pHome) {
      EXPECT_EQ(m_pHome->Changes(), "");
    }
  }

  void Open() {
    ASSERT_EQ(Table()->InitDll(&m_Dirs, &m_Log, Norvel()), 0);
    m_pStavik = Table()->GetStavik();
    ASSERT_NE(m_pStavik, nullptr);
  }
  // Closes the manager (which saves the index) and opens a new one.
  void Reopen() {
    Table()->UninitDll();
    Open();
  }
  void MakeLibTree() {
    ASSERT_TRUE(QDir().mkpath(R + "/Lib"));
    ASSERT_TRUE(MakeCw(R + "/Lib/cwA", {HashOf(0xA), "A", {}, {}, true}));
    ASSERT_TRUE(MakeCw(R + "/Lib/cwB", {HashOf(0xB), "B", {}, {}, false}));
    ASSERT_TRUE(MakeCw(R + "/cwC", {HashOf(0xC), "C", {}, {}, true}));
  }
  // The index file is a file of its own holding count parsed hashes.
  bool IndexHashed(int count) {
    return IsPlainFile(Index()) && XmlOutline(Index(), true).count("Hash=") == count;
  }
  QString Index() const { return R + "/Stavik.dat"; }
  ICwTreeItem* Rel(const QString& rel) { return m_pStavik->iGetItemByRelFullName(W(rel).c_str()); }
  // Full names of every courseware of the first root, sorted.
  QStringList ListedCw() {
    QStringList out;
    std::function<void(ICwTreeItem*)> walk = [&](ICwTreeItem* item) {
      for (int i = 0; i < item->iGetChildCount(); ++i) {
        ICwTreeItem* c = item->iGetChild(i);
        if (c->iGetType() == 3)
          out << Q(c->iGetFullName());
        else
          walk(c);
      }
    };
    if (ICwTreeItem* root = m_pStavik->iGetRootItem(0)) walk(root);
    out.sort();
    return out;
  }
  CFakeHome& Home() { return *m_pHome; }
  QString HomePath() const { return QString::fromStdString(m_pHome->Path()); }

  CTestAppDirs m_Dirs;
  NmTest::CRecordingLog m_Log;
  QTemporaryDir m_Tmp;
  std::unique_ptr<CFakeHome> m_pHome;
  QString R;
  IStavik* m_pStavik = nullptr;
};

// A script of 1 TB (sparse) is refused by the readers; the scan, the rescan and the add list it
// without a hash, as any unreadable courseware, and parse the others.
TEST_F(StavikHostile, HugeSparseScriptIsUnreadableAndTheOthersAreListed) {
  CWatchdog dog(120, "the scan of a library with a 1 TB script");
  MakeLibTree();
  ASSERT_TRUE(QDir().mkpath(R + "/Big"));
  ASSERT_TRUE(NmTestVictims::MakeSparse(Fs(R + "/Big/huge.mt1"), kTeraByte));
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 4);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(Index(), true).toStdString();
  ICwTreeItem* huge = Rel("\\Big\\huge");
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(Q(huge->iGetHash()), "");
  EXPECT_EQ(Q(Rel("\\Lib\\cwA")->iGetHash()), HashOf(0xA));

  ASSERT_TRUE(NmTestVictims::MakeSparse(Fs(R + "/Big/rescanned.mt1"), kTeraByte));
  EXPECT_EQ(m_pStavik->iRefresh(), 0);
  ASSERT_TRUE(WaitUntil([&] { return XmlOutline(Index()).contains("rescanned"); }))
      << XmlOutline(Index()).toStdString();
  ASSERT_TRUE(NmTestVictims::MakeSparse(Fs(R + "/Big/added.mt1"), kTeraByte));
  EXPECT_EQ(m_pStavik->iAddCwItem(W(R + "/Big/added").c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return XmlOutline(Index()).contains("added"); }))
      << XmlOutline(Index()).toStdString();
  EXPECT_TRUE(IndexHashed(3)) << XmlOutline(Index(), true).toStdString();
  EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 6);
}

// What a library folder holds besides coursewares: a FIFO, a link into home to nothing, a hidden
// script and a folder named like a script are no coursewares; the scan ends at once and changes
// nothing in home.
TEST_F(StavikHostile, OnlyScriptsThatAreFilesAreListed) {
  CWatchdog dog(30, "the scan of a library with odd entries");
  MakeLibTree();
  ASSERT_EQ(::mkfifo(Fs(R + "/Lib/fifo.mt1").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(Fs(HomePath() + "/none.mt1").c_str(), Fs(R + "/Lib/dangling.mt1").c_str()), 0);
  ASSERT_TRUE(MakeCw(R + "/Lib/.hidden", {HashOf(0x1), "hidden", {}, {}, false}));
  ASSERT_TRUE(QDir().mkpath(R + "/Lib/folder.mt1"));
  Home().Take();
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(ListedCw(), QStringList({R + "/Lib/cwA", R + "/Lib/cwB", R + "/cwC"}));
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(Index(), true).toStdString();
}

// An index of 1 TB (sparse) is refused as too large and left as it is: the scan fills the tree,
// and no save writes over it.
TEST_F(StavikHostile, HugeSparseIndexIsRefusedAndLeft) {
  CWatchdog dog(120, "the scan of a library with a 1 TB index");
  MakeLibTree();
  ASSERT_TRUE(NmTestVictims::MakeSparse(Fs(Index()), kTeraByte));
  struct stat before;
  ASSERT_EQ(::stat(Fs(Index()).c_str(), &before), 0);
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
  EXPECT_EQ(ListedCw(), QStringList({R + "/Lib/cwA", R + "/Lib/cwB", R + "/cwC"}));
  EXPECT_TRUE(m_Log.Has("NmStavik::CCwTreeRootItem::aLoadXml", "could not be read: File too large"));
  EXPECT_EQ(m_pStavik->iSave(), 0);
  Reopen();
  struct stat after;
  ASSERT_EQ(::stat(Fs(Index()).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, kTeraByte);
  EXPECT_FALSE(QFile::exists(Index() + ".bad"));
}

// A FIFO as the index: the scan does not wait for a writer, the saves replace it by a file, and
// the close does not wait for it either.
TEST_F(StavikHostile, FifoIndexNeitherHangsTheScanNorTheSaveNorTheClose) {
  CWatchdog dog(60, "the scan, save and close of a library whose index is a FIFO");
  MakeLibTree();
  ASSERT_EQ(::mkfifo(Fs(Index()).c_str(), 0600), 0);
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); })) << XmlOutline(Index(), true).toStdString();

  // Put back while the library is open and nothing in it changed: the save replaces it all the same.
  ASSERT_EQ(::unlink(Fs(Index()).c_str()), 0);
  ASSERT_EQ(::mkfifo(Fs(Index()).c_str(), 0600), 0);
  EXPECT_EQ(m_pStavik->iSave(), 0);
  EXPECT_TRUE(IndexHashed(3));
  ASSERT_EQ(::unlink(Fs(Index()).c_str()), 0);
  ASSERT_EQ(::mkfifo(Fs(Index()).c_str(), 0600), 0);
  QElapsedTimer t;
  t.start();
  Reopen();
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(IndexHashed(3));
}

// The index linked out of the library: read through the link where it leads to a file, never
// written through it. The save replaces the link by a file of its own; home is unchanged.
TEST_F(StavikHostile, IndexLinkedOutOfTheLibraryIsReplacedNotWrittenThrough) {
  CWatchdog dog(120, "the index links");
  MakeLibTree();
  // An index of this very library, kept in home: the tree read through the link is the scan's.
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return IndexHashed(3); }));
  Reopen();
  ASSERT_TRUE(QFile::copy(Index(), HomePath() + "/index.dat"));
  Home().Take();
  struct SCase {
    const char* what;
    std::string target;
  };
  const SCase cases[] = {
      {"a victim XML", Home() / "Song.mt1"},
      {"a victim text", Home() / ".bashrc"},
      {"an unwritable victim", Home() / "key.pem"},
      {"an index of this library", Home() / "index.dat"},
      {"dangling into home", Home() / "Stavik.dat"},
      {"a device", "/dev/null"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QFile::remove(Index()));
    ASSERT_EQ(::symlink(c.target.c_str(), Fs(Index()).c_str()), 0);
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    EXPECT_TRUE(WaitUntil([&] { return IndexHashed(3); }, 5000)) << XmlOutline(Index(), true).toStdString();
    Reopen();
    EXPECT_TRUE(IndexHashed(3)) << XmlOutline(Index(), true).toStdString();
    EXPECT_EQ(Home().Changes(), "");
  }
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A damaged index is renamed aside; a link or FIFO standing at the aside name is replaced by
// the rename, and what the link led to stays as it was.
TEST_F(StavikHostile, AsideNameHeldByALinkOrFifoIsReplaced) {
  CWatchdog dog(60, "the index put aside");
  MakeLibTree();
  const QString aside = Index() + ".bad";
  const std::function<void()> makers[] = {
      [&] { ASSERT_EQ(::symlink((Home() / ".bashrc").c_str(), Fs(aside).c_str()), 0); },
      [&] { ASSERT_EQ(::symlink((Home() / "none.dat").c_str(), Fs(aside).c_str()), 0); },
      [&] { ASSERT_EQ(::mkfifo(Fs(aside).c_str(), 0600), 0); },
  };
  const QByteArray damaged = "<Root><Item Type=\"lib\" Name=\"Lib\">";
  int n = 0;
  for (const auto& make : makers) {
    SCOPED_TRACE(n++);
    ::unlink(Fs(aside).c_str());
    make();
    ASSERT_TRUE(WriteFile(Index(), damaged));
    m_Log.Clear();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    EXPECT_EQ(m_pStavik->iGetRootItem(0)->iGetCwCount(), 3);
    EXPECT_TRUE(IsPlainFile(aside));
    EXPECT_EQ(ReadFile(aside), damaged);
    EXPECT_TRUE(WaitUntil([&] { return IndexHashed(3); }, 5000));
    Reopen();
    EXPECT_EQ(Home().Changes(), "");
  }
}

// Folder links that lead out of the library (to home, to "/") are not walked, by the scan or the
// rescan, and the walk ends at once; a link to a folder inside the library is walked once. A
// courseware behind such a link is not added, and no copy goes through one.
TEST_F(StavikHostile, FolderLinksOutOfTheLibraryAreNotWalked) {
  ASSERT_TRUE(QDir().mkpath(R + "/Lib"));
  ASSERT_TRUE(MakeCw(R + "/Lib/cwA", {HashOf(0xA), "A", {}, {}, true}));
  ASSERT_TRUE(MakeCw(HomePath() + "/Film", {HashOf(0xF), "Film", {}, {}, true}));
  Home().Take();
  ASSERT_EQ(::symlink(Home().Path().c_str(), Fs(R + "/toHome").c_str()), 0);
  ASSERT_EQ(::symlink("/", Fs(R + "/toRoot").c_str()), 0);
  ASSERT_EQ(::symlink("Lib", Fs(R + "/again").c_str()), 0);
  const QString inLib[] = {R + "/Lib/cwA", R + "/again/cwA"};
  auto onlyTheLibrarys = [&](const QStringList& listed) {
    return listed.size() == 1 && (listed[0] == inLib[0] || listed[0] == inLib[1]);
  };
  {
    CWatchdog dog(30, "the scan of a library with links to home and /");
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
    const QStringList listed = ListedCw();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(onlyTheLibrarys(listed)) << listed.join(" ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return IndexHashed(1); }, 5000)) << XmlOutline(Index()).toStdString();
  }
  {
    CWatchdog dog(30, "the rescan of a library with links to home and /");
    ASSERT_TRUE(MakeCw(R + "/cwC", {HashOf(0xC), "C", {}, {}, false}));
    EXPECT_EQ(m_pStavik->iRefresh(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Rel("\\cwC") != nullptr; }, 10000));
    QStringList listed = ListedCw();
    listed.removeAll(R + "/cwC");
    EXPECT_TRUE(onlyTheLibrarys(listed)) << listed.join(" ").toStdString();
  }
  EXPECT_EQ(m_pStavik->iAddCwItem(W(R + "/toHome/Film").c_str()), -1);
  EXPECT_EQ(m_pStavik->iGetItemByFullName(W(R + "/toHome/Film").c_str()), nullptr);

  // A script whose group names the link: nothing is copied into home.
  const QString src = m_Tmp.path() + "/src";
  ASSERT_TRUE(QDir().mkpath(src));
  ASSERT_TRUE(MakeCw(src + "/in", {HashOf(0xD), "Tune", "toHome", "Sub", false}));
  m_Log.Clear();
  EXPECT_EQ(m_pStavik->iAddCw(L"", W(src + "/in.mt1").c_str(), L"", L""), -1);
  EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", "cannot make folder"));
  ASSERT_TRUE(MakeCw(src + "/in2", {HashOf(0xE), "Tune", "toHome", {}, false}));
  EXPECT_EQ(m_pStavik->iAddCw(L"", W(src + "/in2.mt1").c_str(), L"", L""), -1);
  EXPECT_EQ(Home().Changes(), "");
}

// The files of a courseware added to the library are copied only when regular: a FIFO among them
// fails the add at once and nothing stays; a link to a file is read through, and the copy is a
// file of its own.
TEST_F(StavikHostile, AddCopiesOnlyRegularFilesWithoutWaiting) {
  const QString src = m_Tmp.path() + "/src";
  ASSERT_TRUE(QDir().mkpath(src));
  ASSERT_TRUE(MakeCw(src + "/in", {HashOf(0x5), "Song", {}, {}, false}));
  ASSERT_EQ(::mkfifo(Fs(src + "/in.ogg").c_str(), 0600), 0);
  ASSERT_EQ(m_pStavik->iSetRootDir(W(R).c_str()), 0);
  {
    CWatchdog dog(20, "the add of a courseware whose audio is a FIFO");
    m_Log.Clear();
    EXPECT_EQ(m_pStavik->iAddCw(W(src + "/in.ogg").c_str(), W(src + "/in.mt1").c_str(), L"", L""), -1);
  }
  EXPECT_TRUE(m_Log.Has("NmStavik::CStavik::iAddCw", "The courseware is not added: cannot copy"));
  EXPECT_EQ(QDir(R).entryList({"Song*"}, QDir::AllEntries | QDir::System).join(","), QString());

  ASSERT_EQ(::symlink((Home() / ".bashrc").c_str(), Fs(src + "/linked.ogg").c_str()), 0);
  EXPECT_EQ(m_pStavik->iAddCw(W(src + "/linked.ogg").c_str(), W(src + "/in.mt1").c_str(), L"", L""), 0);
  EXPECT_TRUE(IsPlainFile(R + "/Song.ogg"));
  EXPECT_EQ(ReadFile(R + "/Song.ogg").toStdString(), NmTestVictims::ReadBytes(Home() / ".bashrc"));
  EXPECT_EQ(ReadFile(R + "/Song.mt1"), ReadFile(src + "/in.mt1"));
  ASSERT_TRUE(WaitUntil([&] { return Rel("\\Song") != nullptr; }));
}

}  // namespace
