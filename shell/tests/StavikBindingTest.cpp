// The program's side of the courseware manager: its binding over the built library, a library
// that is absent or of another version, and the walks that choose the courseware to open.
#include <algorithm>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "manager/tests/StavikTestSupport.h"
#include "shell/CQuendelUtils.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CStavikUtils.h"

using namespace NiDll::NiStavik;
using NiDll::NiQuendel::CQuendelUtils;
using NiDll::NiQuendel::IQuendel;
using NiDll::NiQuendel::IQuendelItem;
using NmTest::CScriptedPrompt;
using StavikTest::EnsureApp;
using StavikTest::Q;

namespace {

// Turns a complaint of the scripted prompt into a non-fatal gtest failure, so the test goes on and
// its remaining checks still report.
CScriptedPrompt::FailHandler GTestFail() {
  return [](const std::string& m) { ADD_FAILURE() << m; };
}

// Every forwarder of the binding, null or not.
std::vector<const void*> AllForwarders() {
  // Each call of this function uses all eleven entries once, in the order written. The New*
  // results survive only as bare pointers that nobody deletes, so it suits tests that expect null
  // throughout. The last entry is called through GetIDllStavik(), so the adapter itself has to be
  // non-null even when no library can be loaded.
  return {CStavikDllWrapper::GetStavik(),
          CStavikDllWrapper::GetListAllLrn(nullptr),
          CStavikDllWrapper::NewListAllLrn(nullptr),
          CStavikDllWrapper::GetListAllNetwork(nullptr),
          CStavikDllWrapper::NewListAllNetwork(nullptr),
          CStavikDllWrapper::GetListAllNetMain(nullptr),
          CStavikDllWrapper::NewListAllNetMain(nullptr, 1),
          CStavikDllWrapper::NewListCheckable(nullptr),
          CStavikDllWrapper::NewListLib(nullptr),
          CStavikDllWrapper::NewMtrlLibMgr(),
          CStavikDllWrapper::GetIDllStavik()->GetStavik()};
}

TEST(StavikBinding, AbsentLibraryShowsOneBoxAndEveryForwarderIsNull) {
  EnsureApp();
  CScriptedPrompt prompt(GTestFail());
  NmTest::CScopedRecordingLog log;
  QTemporaryDir dir;
  // The temporary folder is empty, so the load has to fail. The path is given with the .dll name,
  // while the box below is expected to name Stavik.so: the binding changes the ending to the
  // platform's.
  const std::string path = (dir.path() + "/Stavik.dll").toStdString();
  ASSERT_EQ(CStavikDllWrapper::SetDll(path.c_str(), nullptr, nullptr), 0);
  // SetDll has only taken note of the path. A missing file shows at the first use, so no prompt is
  // due yet.
  EXPECT_EQ(prompt.Calls().size(), 0u);
  for (const void* p : AllForwarders()) EXPECT_EQ(p, nullptr);
  // The second round brings the failed uses to 22, and still only one box and one log line may
  // exist: after the first failure the forwarders answer null without trying again.
  for (const void* p : AllForwarders()) EXPECT_EQ(p, nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_TRUE(prompt.Boxes()[0].text.startsWith("Cannot load dll \"" + dir.path() + "/Stavik.so\"!\n"))
      << prompt.Boxes()[0].text.toStdString();
  EXPECT_EQ(prompt.Boxes()[0].title, "Error");
  EXPECT_EQ(log->Count(4, "Cannot load dll "), 1);
  EXPECT_EQ(CStavikDllWrapper::uLoadDll(), -1);  // asked directly, it tries again
  // Freeing counts as a success even though nothing was ever loaded.
  EXPECT_EQ(CStavikDllWrapper::FreeDll(), 0);
}

TEST(StavikBinding, OtherVersionIsRefusedSilently) {
  EnsureApp();
  CScriptedPrompt prompt(GTestFail());
  NmTest::CScopedRecordingLog log;
  ASSERT_EQ(CStavikDllWrapper::SetDll(FAKE_V2_DIR "/Stavik.dll", nullptr, nullptr), 0);
  // Loading is asked for directly first, so the refusal is seen as a return code and not just as
  // null forwarders.
  EXPECT_EQ(CStavikDllWrapper::uLoadDll(), -1);
  for (const void* p : AllForwarders()) EXPECT_EQ(p, nullptr);
  // A refused version differs from an absent file here: it leaves neither a box nor a log line, so
  // the -1 above is the caller's only sign of it.
  EXPECT_EQ(prompt.Calls().size(), 0u);
  EXPECT_TRUE(log->Lines().empty());
  // Freeing calls no entry of the refused table (the fake aborts on any but the first).
  EXPECT_EQ(CStavikDllWrapper::FreeDll(), 0);
}

TEST(StavikBinding, BuiltLibraryThroughTheBindingAndItsAdapter) {
  EnsureApp();
  CScriptedPrompt prompt(GTestFail());
  StavikTest::CTestAppDirs dirs;
  const std::string path = std::string(TELLIMOR_APP_DIR) + "/Stavik.dll";
  ASSERT_EQ(CStavikDllWrapper::SetDll(path.c_str(), &dirs, StavikTest::Norvel()), 0);
  // Naming the library must not load it. The module appears only with the GetStavik call below.
  EXPECT_FALSE(CStavikDllWrapper::Binding().HasModule());
  IDllStavik* adapter = CStavikDllWrapper::GetIDllStavik();
  ASSERT_NE(adapter, nullptr);
  // The adapter is one object handed out repeatedly, so callers may compare or keep the pointer
  // while the binding stays as it is.
  EXPECT_EQ(CStavikDllWrapper::GetIDllStavik(), adapter);
  IStavik* mgr = adapter->GetStavik();  // loads on first use
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(CStavikDllWrapper::GetStavik(), mgr);
  // This null comes with the library loaded, so a null result of this entry does not by itself
  // mean that the load failed.
  EXPECT_EQ(adapter->NewListAllNetMain(nullptr, 3), nullptr);
  std::unique_ptr<IQuendel> q(CStavikDllWrapper::NewMtrlLibMgr());
  ASSERT_NE(q, nullptr);
  // The object's code lives in the library, so it has to be destroyed before FreeDll takes the
  // library away.
  q.reset();

  QTemporaryDir tmp;
  const QString r = tmp.path() + "/Courseware";
  ASSERT_TRUE(QDir().mkpath(r + "/Lib"));
  ASSERT_TRUE(StavikTest::MakeCw(r + "/Lib/One", {StavikTest::HashOf(1), "One", {}, {}, false}));
  ASSERT_EQ(mgr->iSetRootDir(StavikTest::W(r).c_str()), 0);
  std::wstring out;
  // The manager does not know the wanted folder, but its root holds exactly one courseware. That
  // one is chosen without a question: the result is 0 and out receives its path instead of the
  // given one.
  EXPECT_EQ(CStavikUtils::FindCwToOpen(mgr, L"/nowhere/cw", &out), 0);
  EXPECT_EQ(QString::fromStdWString(out), r + "/Lib/One");
  // Removes an index that may have been written already, so that finding the file after FreeDll
  // proves that the free wrote it.
  QFile::remove(r + "/Stavik.dat");
  // Freeing writes every index before the library goes.
  EXPECT_EQ(CStavikDllWrapper::FreeDll(), 0);
  EXPECT_TRUE(QFile::exists(r + "/Stavik.dat"));
  EXPECT_FALSE(CStavikDllWrapper::Binding().HasModule());
  EXPECT_EQ(prompt.Calls().size(), 0u);
  // A free does not end the binding's life: the adapter can be fetched again afterwards. The
  // closing FreeDll leaves nothing behind for the next test.
  ASSERT_NE(CStavikDllWrapper::GetIDllStavik(), nullptr);
  CStavikDllWrapper::FreeDll();
}

// A fake tree: kind, name and children; full name "/" + name.
class CFakeItem : public ICwTreeItem {
 public:
  // Only the full name is stored. The plain name is the same buffer without its leading slash, so
  // the two cannot drift apart.
  CFakeItem(int kind, const wchar_t* name) : m_Kind(kind), m_Full(std::wstring(L"/") + name) {}
  ~CFakeItem() override {
    // An item owns its children, so deleting a root deletes its whole tree. Children must
    // therefore come from new and belong to one parent only.
    for (CFakeItem* c : m_Children) delete c;
  }
  CFakeItem* Add(CFakeItem* c) {
    // Takes ownership and returns the child rather than this item, so chained calls go deeper:
    // Add(a)->Add(b) puts b below a, not beside it.
    m_Children.push_back(c);
    return c;
  }
  int iGetType() override { return m_Kind; }
  const wchar_t* iGetName() override { return m_Full.c_str() + 1; }
  const wchar_t* iGetRelFullName() override { return m_Full.c_str(); }
  const wchar_t* iGetFullName() override { return m_Full.c_str(); }
  bool iIsExist() override { return true; }
  int iGetChildCount() override {
    // Counts how often a walk asks for children, which lets a test prove that the walk never
    // looked below an item.
    ++childReads;
    return static_cast<int>(m_Children.size());
  }
  // at() throws on a bad index, so a walk that runs past iGetChildCount fails the test instead of
  // reading stray memory.
  ICwTreeItem* iGetChild(int i) override { return m_Children.at(i); }
  ICwTreeItem* iGetParent() override { return nullptr; }
  int iGetIndex() override { return 0; }
  int iGetCwCount() override { return 0; }
  const wchar_t* iGetHash() override { return L""; }
  bool iNeedUpload() override { return false; }
  bool iHaveNew() override { return false; }
  int iGetReserved() override { return 0; }
  int iSetHaveNewDefaultMain(bool) override { return -1; }
  int iSetHaveNewMain(bool) override { return -1; }
  int iSetHaveNewDefaultTran(bool) override { return -1; }
  int iSetHaveNewTran(bool) override { return -1; }
  int childReads = 0;

 private:
  int m_Kind;
  std::wstring m_Full;
  std::vector<CFakeItem*> m_Children;
};

class CFakeStavik : public IStavik {
 public:
  ~CFakeStavik() override {
    // The roots belong to the manager, and their destructors take the trees below them along.
    for (CFakeItem* r : roots) delete r;
  }
  int iSetCwFileExt(const wchar_t*) override { return 0; }
  int iSetRootDir(const wchar_t*) override { return 0; }
  int iAddRootDir(const wchar_t*) override { return 0; }
  const wchar_t* iGetRootDir() override { return L""; }
  int iSave() override { return 0; }
  int iGetRootCount() override { return static_cast<int>(roots.size()); }
  ICwTreeItem* iGetRootItem(int i) override { return roots.at(i); }
  ICwTreeItem* iGetItemByRelFullName(const wchar_t*) override { return nullptr; }
  ICwTreeItem* iGetItemByFullName(const wchar_t* full) override {
    // Compares the text of the names, not the pointers. The first root stands for whatever was
    // found, so a test that sets known must also supply a root.
    return known == full ? roots.at(0) : nullptr;
  }
  ICwTreeItem* iGetCwItemByHash(const wchar_t*) override { return nullptr; }
  int iRefresh() override { return 0; }
  int iRefreshAll() override { return 0; }
  int iAddCw(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return 0; }
  int iAddCwItem(const wchar_t*) override { return 0; }
  int iRefreshCwUploadStatus(const wchar_t*) override { return 0; }
  int iRefreshCwUploadStatusRel(const wchar_t*) override { return 0; }
  int iCopyItemNames(const wchar_t* name, bool relative, bool, QString* fullName, QString*) override {
    // Only the exact absolute name held in known is answered. Relative names and all others give
    // -1, which is how a folder unknown to the manager looks to FindCwToOpen.
    if (relative || known != name) return -1;
    if (fullName) *fullName = QString::fromStdWString(known);
    return kItemType_Cw;
  }
  int iCopyFirstCw(bool, QString* fullName) override {
    ICwTreeItem* first = nullptr;
    int count = 0;
    // The same first is passed for all roots, which relies on CountCw filling it only while it is
    // still null. Otherwise the last root's courseware would win over the first one's.
    for (CFakeItem* r : roots) count += CStavikUtils::CountCw(r, &first);
    if (fullName) *fullName = first ? QString::fromWCharArray(first->iGetFullName()) : QString();
    // The answer distinguishes only none, one and several, so three courseware are reported as 2.
    return std::min(count, 2);
  }
  int iCopyNextCw(const wchar_t*, bool, QString*) override { return -1; }
  bool iWhenRead(QObject*, const char*) override { return true; }
  std::vector<CFakeItem*> roots;
  std::wstring known;
};

TEST(StavikUtils, FindCwToOpenOnFakeTrees) {
  const wchar_t* const given = L"/R/Lib/gone";
  struct SCase {
    const char* what;
    int cws;          // courseware spread over two roots
    bool known;       // the manager knows the given folder
    int result;
    const wchar_t* out;
  };
  // The result is 0 when out can be opened at once, 1 when there is no courseware and 2 when there
  // are several. With 2, out holds the first one found; with 1 it keeps the given name. A known
  // folder wins however many others exist.
  const SCase cases[] = {
      {"known folder", 3, true, 0, given},
      {"unknown, one", 1, false, 0, L"/c0"},
      {"unknown, three", 3, false, 2, L"/c0"},
      {"none", 0, false, 1, given},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeStavik mgr;
    mgr.roots = {new CFakeItem(kItemType_Root, L"R1"), new CFakeItem(kItemType_Root, L"R2")};
    CFakeItem* lib = mgr.roots[0]->Add(new CFakeItem(kItemType_Lib, L"L"));
    // A courseware below an item of kind None must stay uncounted. It is in the tree in all cases,
    // so "none" would not give 1 if the walk went through such items.
    mgr.roots[0]->Add(new CFakeItem(kItemType_None, L"odd"))->Add(new CFakeItem(kItemType_Cw, L"hidden"));
    // Depth-first: the courseware in the library comes before the one beside it.
    for (int i = 0; i < c.cws; ++i) {
      // With three courseware, c0 goes into the library, c1 beside it in the first root and c2
      // into the second root. The item copies its name, so the temporary string may end with the
      // loop's turn.
      const std::wstring n = L"c" + std::to_wstring(i);
      CFakeItem* where = i == 0 ? lib : i == 1 ? mgr.roots[0] : mgr.roots[1];
      where->Add(new CFakeItem(kItemType_Cw, n.c_str()));
    }
    if (c.known) mgr.known = given;
    std::wstring out;
    EXPECT_EQ(CStavikUtils::FindCwToOpen(&mgr, given, &out), c.result);
    EXPECT_EQ(out, std::wstring(c.out));
  }
  // A null manager counts as having no courseware, and a null out is accepted.
  EXPECT_EQ(CStavikUtils::FindCwToOpen(nullptr, given, nullptr), 1);
}

TEST(StavikUtils, CountCwOfACoursewareIsOneWithoutLookingBelow) {
  // The outer item is on the stack and owns the inner one, which is freed with it.
  CFakeItem cw(kItemType_Cw, L"cw");
  cw.Add(new CFakeItem(kItemType_Cw, L"inner"));
  ICwTreeItem* first = nullptr;
  EXPECT_EQ(CStavikUtils::CountCw(&cw, &first), 1);
  EXPECT_EQ(first, &cw);
  // The count of 1 alone would not show why the inner item was left out; the zero shows that the
  // children were never asked for.
  EXPECT_EQ(cw.childReads, 0);
  CFakeItem root(kItemType_Root, L"R");
  // a lies one level deeper than b but in the branch added first, so getting a as the first item
  // proves that the walk goes depth-first and not level by level.
  ICwTreeItem* a = root.Add(new CFakeItem(kItemType_Lib, L"L"))->Add(new CFakeItem(kItemType_Cw, L"a"));
  root.Add(new CFakeItem(kItemType_Cw, L"b"));
  // Cleared so that the pointer left by the walk above cannot pass for the result of the next one.
  first = nullptr;
  EXPECT_EQ(CStavikUtils::CountCw(&root, &first), 2);
  EXPECT_EQ(first, a);
}

// The material tree's counterpart of CFakeItem, with the same ownership: a parent deletes what was
// added to it.
class CFakeMtrl : public IQuendelItem {
 public:
  CFakeMtrl(int kind, const char16_t* full) : m_Kind(kind), m_Full(full) {}
  ~CFakeMtrl() override {
    for (CFakeMtrl* c : m_Children) delete c;
  }
  CFakeMtrl* Add(CFakeMtrl* c) {
    m_Children.push_back(c);
    return c;
  }
  int iGetType() override { return m_Kind; }
  // The interface speaks in ushort, so the 16-bit characters are only viewed as that type, and the
  // pointer is good as long as the item lives. Unlike CFakeItem, the plain name here is the full
  // path too.
  const ushort* iGetName() override { return reinterpret_cast<const ushort*>(m_Full.c_str()); }
  const ushort* iGetFullName() override { return reinterpret_cast<const ushort*>(m_Full.c_str()); }
  int iGetChildCount() override { return static_cast<int>(m_Children.size()); }
  IQuendelItem* iGetChild(int i) override { return m_Children.at(i); }
  IQuendelItem* iGetParent() override { return nullptr; }

 private:
  int m_Kind;
  std::u16string m_Full;
  std::vector<CFakeMtrl*> m_Children;
};

TEST(QuendelUtils, CountsSkipAndLogUnknownKinds) {
  NmTest::CScopedRecordingLog log;
  CFakeMtrl root(0, u"/R");
  CFakeMtrl* dir = root.Add(new CFakeMtrl(1, u"/R/D"));
  // Kinds 7 and 9 are unknown to the walk. The material x below the first of them must not be
  // counted, because an unknown item is skipped together with its children.
  root.Add(new CFakeMtrl(7, u"/R/odd"))->Add(new CFakeMtrl(2, u"/R/odd/x"));
  root.Add(new CFakeMtrl(9, u"/R/odd2"));
  IQuendelItem* deep = dir->Add(new CFakeMtrl(2, u"/R/D/m1"));
  root.Add(new CFakeMtrl(2, u"/R/m2"));
  // Only m1 inside the directory and m2 beside it count. The two log lines checked next come from
  // kinds 7 and 9, one for each, before the other walks run.
  EXPECT_EQ(CQuendelUtils::GetTotalMtrlCount(&root), 2);
  EXPECT_EQ(log->Count(4, "Prog error: incorrect itemType: "), 2);
  EXPECT_TRUE(log->Has("NiDll::NiQuendel::CQuendelUtils::GetTotalMtrlCount", "itemType: 7\n"));
  IQuendelItem* first = nullptr;
  EXPECT_TRUE(CQuendelUtils::GetFirstMtrlItem(&root, &first));
  EXPECT_EQ(first, deep);
  IQuendelItem* counted = nullptr;
  EXPECT_EQ(CQuendelUtils::CountMtrl(&root, &counted), 2);
  EXPECT_EQ(counted, deep);
  // The cast is needed to pick the overload that takes the manager, since a bare nullptr would fit
  // the item overload as well.
  EXPECT_EQ(CQuendelUtils::GetTotalMtrlCount(static_cast<IQuendel*>(nullptr)), 0);
}

TEST(QuendelUtils, FindMtrlToOpenOverTheBuiltLister) {
  EnsureApp();
  StavikTest::CTestAppDirs dirs;
  // These tests go to the library's table directly instead of through the binding, so InitDll has
  // to be paired with the UninitDll at the end by hand.
  ASSERT_EQ(StavikTest::Table()->InitDll(&dirs, nullptr, StavikTest::Norvel()), 0);
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir().mkpath(tmp.path() + "/Old/Sub"));
  ASSERT_TRUE(StavikTest::WriteFile(tmp.path() + "/Old/Sub/first.mf2", "x"));
  // The capital extension is deliberate: the filter is set to "mf2", and the count of 2 below
  // shows that it ignores case.
  ASSERT_TRUE(StavikTest::WriteFile(tmp.path() + "/Old/second.MF2", "x"));
  std::unique_ptr<IQuendel> q(StavikTest::Table()->NewMtrlLibMgr());
  q->iSetMtrlFileExt(L"mf2");
  q->iSetRootDir(StavikTest::W(tmp.path() + "/Old").c_str());
  EXPECT_EQ(CQuendelUtils::GetTotalMtrlCount(q.get()), 2);
  const wchar_t* out = nullptr;
  // The wanted name is unknown and there are two materials, so the answer is 2 with the first one
  // found. The subfolder's file comes before the one beside it, and its name is given without the
  // extension.
  EXPECT_EQ(CQuendelUtils::FindMtrlToOpen(q.get(), L"/gone", &out), 2);
  EXPECT_EQ(Q(out), tmp.path() + "/Old/Sub/first");
  const std::wstring known = StavikTest::W(tmp.path() + "/Old/second");
  EXPECT_EQ(CQuendelUtils::FindMtrlToOpen(q.get(), known.c_str(), &out), 0);
  // Compares pointers, not texts: for a known name the caller's own string comes back, so out is
  // valid only as long as known is.
  EXPECT_EQ(out, known.c_str());
  // The lister has to go while the library is still initialised.
  q.reset();
  StavikTest::Table()->UninitDll();
}

TEST(StavikUtils, RememberedNameInAnotherCaseOpensUnderTheFilesName) {
  EnsureApp();
  StavikTest::CTestAppDirs dirs;
  ASSERT_EQ(StavikTest::Table()->InitDll(&dirs, nullptr, StavikTest::Norvel()), 0);
  IStavik* mgr = StavikTest::Table()->GetStavik();
  ASSERT_NE(mgr, nullptr);
  QTemporaryDir tmp;
  const QString R = tmp.path() + "/R";
  // Needs a file system that tells upper from lower case: /Lib and /lib must be two folders, as
  // must the courseware B and b below.
  for (const char* d : {"/Lib", "/lib", "/Two"}) ASSERT_TRUE(QDir().mkpath(R + d));
  ASSERT_TRUE(StavikTest::MakeCw(R + "/Lib/x", {StavikTest::HashOf(1), "x", {}, {}, false}));
  ASSERT_TRUE(StavikTest::MakeCw(R + "/lib/y", {StavikTest::HashOf(2), "y", {}, {}, false}));
  ASSERT_TRUE(StavikTest::MakeCw(R + "/Two/B", {StavikTest::HashOf(3), "B", {}, {}, false}));
  ASSERT_TRUE(StavikTest::MakeCw(R + "/Two/b", {StavikTest::HashOf(4), "b", {}, {}, false}));
  ASSERT_EQ(mgr->iSetRootDir(StavikTest::W(R).c_str()), 0);
  // An exact match comes first, so /Two/b and /Two/B each find themselves. Otherwise case is
  // ignored in folder and file alike: /Lib/Y gives /lib/y, although a folder spelled /Lib exists,
  // because only /lib holds a y.
  const struct {
    const char* given;
    const char* found;
  } cases[] = {
      {"/Two/b", "/Two/b"}, {"/Two/B", "/Two/B"}, {"/TWO/b", "/Two/b"}, {"/two/B", "/Two/B"},
      {"/LIB/y", "/lib/y"}, {"/LIB/X", "/Lib/x"}, {"/lib/y", "/lib/y"}, {"/lib/X", "/Lib/x"},
      {"/Lib/Y", "/lib/y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::wstring given = StavikTest::W(R + c.given);
    std::wstring out;
    EXPECT_EQ(CStavikUtils::FindCwToOpen(mgr, given.c_str(), &out), 0);
    EXPECT_EQ(QString::fromStdWString(out), R + c.found);
    // The name handed back must be the one on disk. With the given spelling, this file would not
    // be found on a file system that heeds case.
    EXPECT_TRUE(QFile::exists(QString::fromStdWString(out) + ".mt1"));
  }
  ASSERT_EQ(mgr->iSetRootDir(StavikTest::W(tmp.path()).c_str()), 0);  // its workers end before tmp goes
  StavikTest::Table()->UninitDll();
}

}  // namespace
