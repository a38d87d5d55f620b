// The list widgets of Stavik.so, reached through its table over real library roots on disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "AppServices.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "manager/tests/StavikTestSupport.h"
#include "platform/tests/HeldCalls.h"

using namespace NiDll::NiStavik;

namespace {

// Checks the list widgets from outside: the plugin library is loaded at run time, its function
// table yields the manager and the widgets, and each test compares models, icons, menus and
// signals with small folder trees written to a temporary directory. Helpers build such a tree,
// hand it to the manager and wait until its worker is done, so that the following refresh sees a
// settled tree. Before each test a new parent widget, a new directory and the standard root R are
// set up, while library, table and manager are shared by the whole run. User actions are played by
// emitting the view's signals, and slots are called by name through the meta-object.
class CTestDirs : public IAppDirs {
 public:
  QString GetDllDir() override { return QStringLiteral(TELLIMOR_APP_DIR "/"); }
  QString GetImagesDir() override { return QStringLiteral(TELLIMOR_APP_DIR "/images/"); }
};

// Callers pass W(x).c_str() straight into a call. The temporary string lives to the end of that
// full expression, so the pointer is good for that one call only.
std::wstring W(const QString& s) { return s.toStdWString(); }

// Creates the missing parent folders first, because opening a file for writing does not make them.
// The function returns void because QVERIFY leaves it with a bare return.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("<not a courseware/>\n");
}

// An image of the icon at 16 pixels, to tell icons apart.
QImage IconImage(const QVariant& v) { return v.value<QIcon>().pixmap(16, 16).toImage(); }
// Goes through QIcon and the same 16 pixel pixmap as IconImage, so both sides of a comparison are
// scaled alike and can be compared pixel by pixel.
QImage FileImage(const char* name) {
  return QIcon(QStringLiteral(TELLIMOR_APP_DIR "/images/") + QLatin1String(name)).pixmap(16, 16).toImage();
}

// Counts the index itself and its ancestors: an invalid index gives 0, a top row 1, and a
// courseware at L1/L2/cw below its root 4.
int Depth(QModelIndex idx) {
  int d = 0;
  for (; idx.isValid(); idx = idx.parent()) ++d;
  return d;
}

// The row below parent whose display text is text.
QModelIndex Row(QAbstractItemModel* m, const QModelIndex& parent, const QString& text) {
  // The first match wins, so where a library and a courseware share a name this finds whichever
  // row stands higher. An invalid parent searches the top rows, and the invalid result for no
  // match can be passed on as a parent without a crash.
  for (int r = 0; r < m->rowCount(parent); ++r) {
    QModelIndex i = m->index(r, 0, parent);
    if (i.data().toString() == text) return i;
  }
  return QModelIndex();
}

// Runs the context menu that a right click at idx opens; inMenu sees it before it closes.
void WithContextMenu(QTreeView* view, const QModelIndex& idx, std::function<void(QMenu*)> inMenu) {
  bool seen = false;
  // The timer has to be armed before the request is emitted: the menu runs its own event loop
  // inside that emit, and only a callback fired from that loop can look at the menu and close it.
  // The captured locals are alive then because the emit has not yet returned.
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu) {
      seen = true;
      inMenu(menu);
      menu->close();
    }
  });
  // Scrolling brings the row into the viewport, so the centre of its rectangle is a point where
  // the view finds it again. The row's ancestors must be expanded, since a row in a collapsed
  // branch has an empty rectangle.
  view->scrollTo(idx);
  emit view->customContextMenuRequested(view->visualRect(idx).center());
  // Already settled here, as the emit comes back only after the menu has closed. It stays false if
  // no menu was opened.
  QVERIFY(seen);
}

// Hidden actions are left out and separators become "-". Positions in this list match positions in
// menu->actions() only as long as no hidden action stands before them.
QStringList MenuTexts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

}  // namespace

// Qt Test finds the tests through the private slots and runs them in the order of declaration,
// with init() before each one. The helpers are kept out of the slots section so that they are not
// run as tests.
class ListWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void topRowAndDoubleClick();
  void currentCourseware();
  void oneIconPerFile();
  void contextMenuOfLocalList();
  void expandAllStopsAtForty();
  void networkMenusAndCommands();
  void networkExpandByLevels();
  void stateChainReachesModel();
  void checkableCounts();
  void libraryPicker();
  void sharedListsFromTable();
  void rowsOutliveTheirTree();
  void sameRelativeNameInTwoRoots();
  void listFillsOnceTheIndexIsRead();
  void libraryAndCoursewareOfOneName();
  void screenshots();

 private:
  QString makeRoot(const QString& name, const QStringList& cws);
  void setRoot(const QString& root);
  // The search is recursive, so it also finds the view where it sits in an inner widget of the
  // list. The result is null if there is no tree view.
  QTreeView* viewOf(QWidget* w) { return w->findChild<QTreeView*>(); }

  void* m_lib = nullptr;
  SStavikIntf* m_tbl = nullptr;
  IStavik* m_mgr = nullptr;
  // Handed to the library by address in InitDll, so it is a member and stays alive until after
  // UninitDll.
  CTestDirs m_dirs;
  // Deleting this object removes the folder and the roots in it from disk.
  std::unique_ptr<QTemporaryDir> m_tmp;
  // Parent of most lists the tests make; resetting it deletes them all, so tests do not delete
  // their lists themselves.
  std::unique_ptr<QWidget> m_parent;
  QString m_R;  // R with Lib/cwA, Lib/Sub/cwB and cwC
};

// The names are relative paths without extension, and their folders become libraries:
// "Lib/Sub/cwB" gives the file Lib/Sub/cwB.mt1 and the libraries Lib and Sub. With no names the
// root is an empty folder.
QString ListWidgetsTest::makeRoot(const QString& name, const QStringList& cws) {
  const QString root = m_tmp->path() + "/" + name;
  QDir().mkpath(root);
  for (const QString& cw : cws) Touch(root + "/" + cw + ".mt1");
  return root;
}

void ListWidgetsTest::setRoot(const QString& root) {
  // Counted before the call, because the call starts the worker. Counted afterwards, the baseline
  // could include that worker and the wait below would end at once.
  const int threads = StavikTest::ThreadCount();
  QCOMPARE(m_mgr->iSetRootDir(W(root).c_str()), 0);
  // The parse worker of the new root has ended (the fixture's scripts do not parse), and what it
  // sent the lists has come.
  QVERIFY(StavikTest::WaitUntil([&] { return StavikTest::ThreadCount() <= threads; }));
  // Delivers what the worker has queued for the GUI thread. Without it a test could get a late
  // layout change in the middle of its checks and lose the rows it holds.
  QCoreApplication::processEvents();
}

// The list shows a root once its index has been read on the root's worker; the window that
// holds it does not wait for that, and the GUI thread never opens it. The index is a named pipe whose writer opens it only when
// released (or after ten seconds); the worker refuses it without waiting for the writer, and the
// scan fills the list.
void ListWidgetsTest::listFillsOnceTheIndexIsRead() {
  const QString root = makeRoot("F", {"Lib/cwA", "cwC"});
  const std::string index = QFile::encodeName(root + "/Stavik.dat").toStdString();
  // The pipe must exist before the manager is given the root, so that the worker meets it at its
  // very first open.
  QCOMPARE(::mkfifo(index.c_str(), 0600), 0);
  std::atomic<bool> release{false}, opening{false};
  std::thread writer([&] {
    const auto hold = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!release.load() && std::chrono::steady_clock::now() < hold)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Set before the writer tries to open, so a reader that had waited for this writer could not
    // have come back with the flag still false. The check after iSetRootDir relies on this.
    opening.store(true);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int fd = -1;
    // A non-blocking open of a pipe for writing fails with ENXIO while nobody has it open for
    // reading. The loop repeats on that error alone and ends on success, on another error or after
    // 30 seconds, so the thread can always be joined.
    while ((fd = ::open(index.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fd >= 0) ::close(fd);
  });
  // The worker's first open of the index waits, on the file layer's seam, for a byte on a pipe:
  // until then the list cannot have been filled, however the machine schedules. Made on the GUI
  // thread, it is let through and told.
  NmTestVictims::CHeldCalls held("open:1:hold:Stavik.dat", -1, NmTestVictims::kOffTheMainThread);
  QVERIFY(held.Ok());
  // Cleans up on every way out, including the early return of a failed check. It is declared after
  // the thread and the hold and is therefore destroyed before them; destroying a thread that is
  // still joinable would end the process. The release comes first, or the join would sit out the
  // writer's ten seconds.
  struct SJoin {
    std::atomic<bool>* release;
    std::thread* t;
    NmTestVictims::CHeldCalls* held;
    ~SJoin() {
      release->store(true);
      held->LetGo();  // a worker still held goes on
      t->join();
    }
  } join{&release, &writer, &held};

  IListAllLrn* list = m_tbl->NewListAllLrn(m_parent.get());
  QVERIFY(list);
  QCOMPARE(m_mgr->iSetRootDir(W(root).c_str()), 0);
  // Had this thread waited in the open for the writer, the call would have returned only after the
  // writer had set the flag.
  QVERIFY2(!opening.load(), "the index was read on the calling thread");
  list->iRefresh();
  QAbstractItemModel* m = viewOf(list)->model();
  // The refresh ran while the index was still unread, so even the row of the root is missing.
  QCOMPARE(m->rowCount(), 0);
  // The worker comes to its open and waits there while the loop turns.
  QTRY_VERIFY_WITH_TIMEOUT(!held.Calls().empty(), 20000);
  QVERIFY2(held.OnTheMainThread().empty(), held.MainThreadCalls().c_str());
  QCoreApplication::processEvents();
  // Checked again after the loop has turned with the worker held at its open: nothing delivered so
  // far may have filled the list.
  QCOMPARE(m->rowCount(), 0);
  release.store(true);
  held.LetGo();
  // The test does not call iRefresh again; the rows have to arrive through the event loop once the
  // worker goes on.
  QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(), 1, 20000);
  std::string calls;
  for (const std::string& c : held.Calls()) calls += "[" + c + "] ";
  // The whole record is compared, so a second open of the index fails the test as well. The joined
  // text is there for the failure message.
  QVERIFY2(held.Calls() == std::vector<std::string>{"other open " + index}, calls.c_str());
  const QModelIndex top = m->index(0, 0);
  // The space after the bracket is part of the label.
  QCOMPARE(top.data().toString(), QString("root (" + root + ") "));
  QCOMPARE(m->rowCount(top), 2);
  QVERIFY(Row(m, top, "Lib").isValid());
  QVERIFY(Row(m, top, "cwC").isValid());
}

void ListWidgetsTest::initTestCase() {
  RegisterUiMetaTypes();
  NiDll::NiNorvelDll::IDllNorvel* norvel = StavikTest::Norvel();
  QVERIFY(norvel);
  // RTLD_NOW resolves all functions at load time, so a missing one fails here with a message and
  // not later in some test. RTLD_LOCAL keeps the library's symbols to itself, so its entry point
  // is fetched with dlsym.
  m_lib = dlopen(TELLIMOR_APP_DIR "/Stavik.so", RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(m_lib, dlerror());
  auto get = reinterpret_cast<PfnGetStavikIntf>(dlsym(m_lib, "GetIntf"));
  QVERIFY(get);
  m_tbl = get();
  QCOMPARE(m_tbl->GetIntfVersion(), 1);
  // The table is initialised before the manager is asked for, and the manager is then used by all
  // tests.
  QCOMPARE(m_tbl->InitDll(&m_dirs, nullptr, norvel), 0);
  m_mgr = m_tbl->GetStavik();
  QVERIFY(m_mgr);
}

void ListWidgetsTest::cleanupTestCase() {
  // The widgets go before the library is shut down, since their code and the manager they show
  // belong to it. The table is still null if loading failed, hence the test on the next line.
  m_parent.reset();
  if (m_tbl) m_tbl->UninitDll();
}

void ListWidgetsTest::init() {
  // Replacing the parent deletes the lists of the previous test before its folder is removed and
  // the manager gets a new root, so no old list reacts to the change.
  m_parent.reset(new QWidget);
  m_parent->resize(360, 480);
  m_tmp.reset(new QTemporaryDir);
  QVERIFY(m_tmp->isValid());
  m_R = makeRoot("R", {"Lib/cwA", "Lib/Sub/cwB", "cwC"});
  setRoot(m_R);
}

void ListWidgetsTest::topRowAndDoubleClick() {
  IListAllLrn* list = m_tbl->NewListAllLrn(m_parent.get());
  QVERIFY(list);
  QCOMPARE(list->parentWidget(), m_parent.get());
  list->iRefresh();
  QAbstractItemModel* m = viewOf(list)->model();
  QCOMPARE(m->rowCount(), 1);
  const QModelIndex root = m->index(0, 0);
  QCOMPARE(root.data().toString(), QString("root (" + m_R + ") "));
  const QModelIndex lib = Row(m, root, "Lib");
  // Libraries before courseware: Lib, then cwC; in Lib the library Sub before cwA.
  QCOMPARE(lib.row(), 0);
  QCOMPARE(m->index(1, 0, root).data().toString(), QString("cwC"));
  QCOMPARE(m->index(0, 0, lib).data().toString(), QString("Sub"));
  const QModelIndex cwA = m->index(1, 0, lib);
  QCOMPARE(cwA.data().toString(), QString("cwA"));
  QCOMPARE(cwA.data(Qt::ToolTipRole).toString(), QString("Double click to open this courseware"));
  QVERIFY(!lib.data(Qt::ToolTipRole).isValid());
  QCOMPARE(cwA.parent(), lib);
  QCOMPARE(lib.parent(), root);
  // A row past the end gives an invalid index.
  QVERIFY(!m->index(5, 0).isValid());
  QVERIFY(m->hasChildren(lib));
  QVERIFY(!m->hasChildren(cwA));

  QSignalSpy open(list, SIGNAL(sigOpenNewCw(QString)));
  // Double clicks on a library and on the root must stay silent; only the courseware opens, with
  // its full path and without the .mt1 extension.
  emit viewOf(list)->doubleClicked(lib);
  emit viewOf(list)->doubleClicked(root);
  QCOMPARE(open.count(), 0);
  emit viewOf(list)->doubleClicked(cwA);
  QCOMPARE(open.count(), 1);
  QCOMPARE(open.at(0).at(0).toString(), QString(m_R + "/Lib/cwA"));
}

void ListWidgetsTest::currentCourseware() {
  IListAllLrn* list = m_tbl->NewListAllLrn(m_parent.get());
  list->iRefresh();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  const QModelIndex root = m->index(0, 0);
  const QModelIndex lib = Row(m, root, "Lib");
  const QModelIndex sub = Row(m, lib, "Sub");
  const QModelIndex cwB = Row(m, sub, "cwB");
  const QModelIndex cwA = Row(m, lib, "cwA");
  QVERIFY(cwB.isValid());
  QCOMPARE(IconImage(cwB.data(Qt::DecorationRole)), FileImage("list_book.png"));

  list->iSetCurCw(W(m_R + "/Lib/Sub/cwB").c_str());
  // The mark covers the whole way down: root, Lib and Sub get the open library icon and are
  // expanded so that cwB can be seen.
  for (const QModelIndex& i : {root, lib, sub}) {
    QCOMPARE(IconImage(i.data(Qt::DecorationRole)), FileImage("list_libopen.png"));
    QVERIFY(view->isExpanded(i));
  }
  QCOMPARE(IconImage(cwB.data(Qt::DecorationRole)), FileImage("list_bookopen"));
  QCOMPARE(IconImage(cwA.data(Qt::DecorationRole)), FileImage("list_book.png"));
  // The complete selection is compared, so a leftover second row would fail too.
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{cwB});

  list->iClearCurCw();
  QCOMPARE(IconImage(cwB.data(Qt::DecorationRole)), FileImage("list_book.png"));
  QCOMPARE(IconImage(root.data(Qt::DecorationRole)), FileImage("list_lib.png"));
  // Cleared, it stays cleared: a layout change marks nothing again.
  QVERIFY(QMetaObject::invokeMethod(list, "mData_sigLayoutChanged"));
  // The row is looked up again from the top, because an index taken before a layout change may not
  // be used after it.
  const QModelIndex cwB1 = Row(m, Row(m, Row(m, m->index(0, 0), "Lib"), "Sub"), "cwB");
  QCOMPARE(IconImage(cwB1.data(Qt::DecorationRole)), FileImage("list_book.png"));
  QCOMPARE(IconImage(m->index(0, 0).data(Qt::DecorationRole)), FileImage("list_lib.png"));
  // A layout change marks the courseware that is current again.
  list->iSetCurCw(W(m_R + "/Lib/Sub/cwB").c_str());
  QVERIFY(QMetaObject::invokeMethod(list, "mData_sigLayoutChanged"));
  const QModelIndex cwB2 = Row(m, Row(m, Row(m, m->index(0, 0), "Lib"), "Sub"), "cwB");
  QCOMPARE(IconImage(cwB2.data(Qt::DecorationRole)), FileImage("list_bookopen"));
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{cwB2});

  // A courseware the tree does not hold, inside Lib: the way down is marked, Lib selected.
  list->iSetCurCw(W(m_R + "/Lib/cwX").c_str());
  // Lib/cwX does not exist on disk, so the deepest row on its path is Lib, and that one is
  // selected in its place.
  const QModelIndex lib2 = Row(m, m->index(0, 0), "Lib");
  QCOMPARE(IconImage(lib2.data(Qt::DecorationRole)), FileImage("list_libopen.png"));
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{lib2});
  // A folder below no root, even one that holds R's path further in, marks nothing.
  list->iSetCurCw(W("/a" + m_R + "/Lib/cwA").c_str());
  // The path has to match from its start: "/a" followed by R's path contains R but lies elsewhere.
  // The open marks go away while the selection stays on Lib.
  QCOMPARE(IconImage(lib2.data(Qt::DecorationRole)), FileImage("list_lib.png"));
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{lib2});
}

// Rows of one kind share one icon (one file read and decoded), in one list and across lists.
void ListWidgetsTest::oneIconPerFile() {
  // Copies of one QIcon share a cache key, while two icons built separately from the same file
  // have different ones. Equal keys therefore prove sharing, which equal pixels would not.
  auto keyOf = [](const QModelIndex& i) { return i.data(Qt::DecorationRole).value<QIcon>().cacheKey(); };
  IListAllLrn* first = m_tbl->NewListAllLrn(m_parent.get());
  IListAllLrn* second = m_tbl->NewListAllLrn(m_parent.get());
  first->iRefresh();
  second->iRefresh();
  QAbstractItemModel* m = viewOf(first)->model();
  QAbstractItemModel* m2 = viewOf(second)->model();
  const QModelIndex root = m->index(0, 0);
  const QModelIndex lib = Row(m, root, "Lib");
  const QModelIndex sub = Row(m, lib, "Sub");
  const QModelIndex cwA = Row(m, lib, "cwA");
  const QModelIndex cwB = Row(m, sub, "cwB");
  const QModelIndex cwC = Row(m, root, "cwC");
  QVERIFY(cwA.isValid() && cwB.isValid() && cwC.isValid() && sub.isValid());
  // Null icons have equal keys as well, so without this check the comparisons below would pass
  // with no icon loaded at all.
  QVERIFY(!IconImage(cwA.data(Qt::DecorationRole)).isNull());
  QCOMPARE(keyOf(cwB), keyOf(cwA));
  QCOMPARE(keyOf(cwC), keyOf(cwA));
  QCOMPARE(keyOf(sub), keyOf(lib));
  QCOMPARE(keyOf(root), keyOf(lib));
  QVERIFY(keyOf(cwA) != keyOf(lib));
  const QModelIndex otherCwA = Row(m2, Row(m2, m2->index(0, 0), "Lib"), "cwA");
  QCOMPARE(keyOf(otherCwA), keyOf(cwA));
}

void ListWidgetsTest::contextMenuOfLocalList() {
  IListAllLrn* list = m_tbl->NewListAllLrn(m_parent.get());
  // The view needs a visible widget with a size, and below also expanded branches, for its rows to
  // have rectangles that a right click can hit.
  m_parent->show();
  list->resize(m_parent->size());
  list->show();
  list->iRefresh();
  list->iExpandAll();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  const QModelIndex lib = Row(m, m->index(0, 0), "Lib");
  const QModelIndex cwA = Row(m, lib, "cwA");
  QSignalSpy open(list, SIGNAL(sigOpenNewCw(QString)));
  QSignalSpy expt(list, SIGNAL(sigExptCws(NiDll::NiStavik::ICwTreeItem*)));

  WithContextMenu(view, cwA, [&](QMenu* menu) {
    QCOMPARE(MenuTexts(menu), QStringList{"Open"});
    menu->actions().at(0)->trigger();
  });
  QCOMPARE(open.count(), 1);
  QCOMPARE(open.at(0).at(0).toString(), QString(m_R + "/Lib/cwA"));

  WithContextMenu(view, lib, [&](QMenu* menu) {
    QCOMPARE(MenuTexts(menu), QStringList{"Export Mp3..."});
    menu->actions().at(0)->trigger();
  });
  QCOMPARE(expt.count(), 1);
  // The signal carries the tree item itself, not a path. It is read here, before the root is
  // replaced further down, because that deletes the item.
  auto* item = expt.at(0).at(0).value<ICwTreeItem*>();
  QVERIFY(item);
  // Relative names start at the root and use backslashes, whereas the open signal gives a full
  // path with slashes.
  QCOMPARE(QString::fromWCharArray(item->iGetRelFullName()), QString("\\Lib"));

  // A root without courseware offers no visible entry.
  setRoot(makeRoot("Empty", {}));
  QVERIFY(QMetaObject::invokeMethod(list, "mData_sigLayoutChanged"));
  // The menu still has to open, or the helper's own check fails; it merely shows no entry.
  WithContextMenu(view, m->index(0, 0), [&](QMenu* menu) { QCOMPARE(MenuTexts(menu), QStringList{}); });
}

void ListWidgetsTest::expandAllStopsAtForty() {
  QStringList cws;
  // Two digits with leading zeros, a00 to a29, so sorting by name equals sorting by number.
  for (int i = 0; i < 30; ++i) cws << QString("L1/a%1").arg(i, 2, 10, QChar('0'));
  for (int i = 0; i < 20; ++i) cws << QString("L2/b%1").arg(i, 2, 10, QChar('0'));
  setRoot(makeRoot("Big", cws));
  IListAllLrn* list = m_tbl->NewListAllLrn(m_parent.get());
  list->iRefresh();
  list->iExpandAll();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  const QModelIndex root = m->index(0, 0);
  QVERIFY(view->isExpanded(root));
  QVERIFY(view->isExpanded(Row(m, root, "L1")));
  // The root's two libraries and the 30 rows of L1 make 32 rows, still below forty. The 20 rows of
  // L2 would bring them to 52, so L2 stays closed.
  QVERIFY(!view->isExpanded(Row(m, root, "L2")));
}

void ListWidgetsTest::networkMenusAndCommands() {
  IListAllNetwork* list = m_tbl->NewListAllNetwork(m_parent.get());
  QVERIFY(list);
  m_parent->show();
  list->resize(m_parent->size());
  list->show();
  list->iRefresh();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  QCOMPARE(m->columnCount(), 3);
  QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Name"));
  QCOMPARE(IconImage(m->headerData(1, Qt::Horizontal, Qt::DecorationRole)), FileImage("net_upload.png"));
  QCOMPARE(IconImage(m->headerData(2, Qt::Horizontal, Qt::DecorationRole)), FileImage("net_download.png"));
  const QModelIndex root = m->index(0, 0);
  const QModelIndex lib = Row(m, root, "Lib");
  const QModelIndex cwA = Row(m, lib, "cwA");
  // Unlike the local list, this one has opened its small tree on refresh, without a call to
  // iExpandAll.
  QVERIFY(view->isExpanded(root) && view->isExpanded(lib));
  QCOMPARE(cwA.data(Qt::ToolTipRole).toString(), QString("Right click to upload or download"));
  QCOMPARE(m->index(cwA.row(), 1, lib).data(Qt::SizeHintRole).toSize(), QSize(20, 24));
  QSignalSpy cmd(list, SIGNAL(sigItemCommand(int,QString)));

  const QStringList cwMenu{"Upload", "-", "Download new main target script file", "Download main script ...",
                           "Download new default translation script file", "Download translation script ...",
                           "-", "Check new scripts", "Force Upload"};
  // The actions are triggered again after their menu has closed, so the test relies on the list
  // keeping them from one menu to the next.
  QList<QAction*> downloads;
  WithContextMenu(view, cwA, [&](QMenu* menu) {
    QCOMPARE(MenuTexts(menu), cwMenu);
    downloads = {menu->actions().at(2), menu->actions().at(3)};
    menu->actions().at(0)->trigger();
    menu->actions().at(2)->trigger();
  });
  // Each trigger emits one signal with the command number and the relative name of the clicked
  // item: "Upload" gives 0 and the first download entry 5.
  QCOMPARE(cmd.count(), 2);
  QCOMPARE(cmd.at(0).at(0).toInt(), 0);
  QCOMPARE(cmd.at(0).at(1).toString(), QString("\\Lib\\cwA"));
  QCOMPARE(cmd.at(1).at(0).toInt(), 5);

  cmd.clear();
  WithContextMenu(view, lib, [&](QMenu* menu) {
    QCOMPARE(MenuTexts(menu), (QStringList{"Upload All", "-", "Check new scripts", "Force Upload"}));
    menu->actions().at(0)->trigger();
    menu->actions().at(3)->trigger();
    // A download command on a library emits nothing.
    downloads.at(1)->trigger();
  });
  QCOMPARE(cmd.count(), 2);
  QCOMPARE(cmd.at(0).at(0).toInt(), 0);
  QCOMPARE(cmd.at(0).at(1).toString(), QString("\\Lib"));
  QCOMPARE(cmd.at(1).at(0).toInt(), 8);
  // Outside a menu there is no item to command.
  downloads.at(0)->trigger();
  QCOMPARE(cmd.count(), 2);

  // Double clicks do nothing; a layout change keeps what was expanded.
  emit view->doubleClicked(cwA);
  QCOMPARE(cmd.count(), 2);
  // Collapsed by hand, because a refresh expands this tree by itself. Only a remembered state can
  // leave Lib closed after the layout change.
  view->collapse(lib);
  QObject* body = nullptr;
  // Here the slot belongs to a child widget and not to the list, so the child is found by asking
  // each one's meta-object for it.
  for (QObject* c : list->children())
    if (c->metaObject()->indexOfSlot("mData_sigLayoutChanged()") >= 0) body = c;
  QVERIFY(body);
  QVERIFY(QMetaObject::invokeMethod(body, "mData_sigLayoutChanged"));
  const QModelIndex root2 = m->index(0, 0);
  QVERIFY(view->isExpanded(root2));
  QVERIFY(!view->isExpanded(Row(m, root2, "Lib")));
}

void ListWidgetsTest::networkExpandByLevels() {
  // The two sizes lie on either side of the limit: 39 coursewares open the root, 45 leave it
  // closed.
  for (int n : {45, 39}) {
    QStringList cws;
    for (int i = 0; i < n; ++i) cws << QString("c%1").arg(i, 2, 10, QChar('0'));
    setRoot(makeRoot(QString("Flat%1").arg(n), cws));
    IListAllNetMain* list = m_tbl->GetListAllNetMain(m_parent.get());
    QVERIFY(list);
    list->iRefresh();
    QTreeView* view = viewOf(list);
    QCOMPARE(view->model()->rowCount(view->model()->index(0, 0)), n);
    QCOMPARE(view->isExpanded(view->model()->index(0, 0)), n == 39);
  }
}

void ListWidgetsTest::stateChainReachesModel() {
  // The extra entries move rows away from 0, so that a wrong row number shows: aa stands before
  // cw, and L0 before L1. L2 stays at 0 because libraries come before the courseware zz.
  setRoot(makeRoot("Deep", {"L1/L2/cw", "L1/L2/aa", "L1/zz", "L0/x"}));
  IListAllNetwork* list = m_tbl->NewListAllNetwork(m_parent.get());
  list->iRefresh();
  QAbstractItemModel* m = viewOf(list)->model();
  QSignalSpy changed(m, SIGNAL(dataChanged(QModelIndex,QModelIndex,QVector<int>)));
  ICwTreeItem* cw = m_mgr->iGetItemByRelFullName(L"\\L1\\L2\\cw");
  QVERIFY(cw);
  QCOMPARE(cw->iSetHaveNewMain(true), 0);
  // The change reaches the model through the event loop, so it is waited for. The courseware's own
  // cell comes first, in column 2, the download column.
  QTRY_VERIFY(changed.count() >= 1);
  const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
  QCOMPARE(Depth(first), 4);
  QCOMPARE(first.column(), 2);
  QCOMPARE(first.sibling(first.row(), 0).data().toString(), QString("cw"));
  // Rows: the root, L1 (after L0), L2, cw (after aa).
  QCOMPARE(first.row(), 1);
  QCOMPARE(first.parent().row(), 0);
  QCOMPARE(first.parent().parent().row(), 1);
  // Every ancestor whose answer changed repaints its own cell too.
  QTRY_COMPARE(changed.count(), 4);
  // Four signals for cw, L2, L1 and the root; the last one has depth 1, which is the root.
  QCOMPARE(Depth(changed.at(3).at(0).value<QModelIndex>()), 1);
}

void ListWidgetsTest::checkableCounts() {
  setRoot(makeRoot("Chk", {"Lib3/a", "Lib3/b", "Lib3/c", "d"}));
  IListCheckable* list = m_tbl->NewListCheckable(m_parent.get());
  QVERIFY(list);
  QCOMPARE(list->iGetCheckedCwCount(), 0);
  ICwTreeItem* lib = m_mgr->iGetItemByRelFullName(L"\\Lib3");
  QVERIFY(lib);
  list->iSetCwTreeItem(lib);
  // Setting an item ticks everything below it: a, b and c count, d lies outside the library.
  QCOMPARE(list->iGetCheckedCwCount(), 3);
  QVERIFY(list->iHaveChecked());
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  const QModelIndex top = m->index(0, 0);
  QCOMPARE(top.data().toString(), QString("Lib3"));
  const QModelIndex a = m->index(0, 0, top);
  QCOMPARE(a.data(Qt::ToolTipRole).toString(), QString("Click  to select/unselect this courseware"));
  QCOMPARE(a.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // The view does not toggle the box by itself; ticks change through the clicked signal. With both
  // at work one click could toggle twice.
  QVERIFY(!(m->flags(a) & Qt::ItemIsUserCheckable));
  QSignalSpy spy(list, SIGNAL(sigCheckChanged(bool)));

  emit view->clicked(a);
  QCOMPARE(list->iGetCheckedCwCount(), 2);
  QCOMPARE(top.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
  // Clicking a partly ticked library clears it, from 2 to 0, and the next click ticks all 3 again.
  emit view->clicked(top);
  QCOMPARE(list->iGetCheckedCwCount(), 0);
  QCOMPARE(m->index(2, 0, top).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  QVERIFY(!list->iHaveChecked());
  emit view->clicked(top);
  QCOMPARE(list->iGetCheckedCwCount(), 3);
  QCOMPARE(a.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // One signal for each click, carrying whether anything is still ticked: true at 2, false at 0,
  // true at 3.
  QCOMPARE(spy.count(), 3);
  QCOMPARE(spy.at(0).at(0).toBool(), true);
  QCOMPARE(spy.at(1).at(0).toBool(), false);
  QCOMPARE(spy.at(2).at(0).toBool(), true);

  const ushort* sentinel = reinterpret_cast<const ushort*>(u"x");
  // The third slot holds a marker that must survive a call with room for two, though three
  // coursewares are ticked.
  const ushort* out[3] = {nullptr, nullptr, sentinel};
  list->iGetCheckedCws(out, 2);
  QVERIFY(out[0] && out[1]);
  QCOMPARE(QString::fromUtf16(out[0]), QString(m_tmp->path() + "/Chk/Lib3/a"));
  QCOMPARE(QString::fromUtf16(out[1]), QString(m_tmp->path() + "/Chk/Lib3/b"));
  QCOMPARE(out[2], sentinel);

  // Unticking b skips it; a courseware alone counts nothing.
  emit view->clicked(m->index(1, 0, top));
  // Room for three but only a and c are ticked, so c moves up to the second slot.
  list->iGetCheckedCws(out, 3);
  QCOMPARE(QString::fromUtf16(out[1]), QString(m_tmp->path() + "/Chk/Lib3/c"));
  IListCheckable* single = m_tbl->NewListCheckable(m_parent.get());
  single->iSetCwTreeItem(m_mgr->iGetItemByRelFullName(L"\\d"));
  QCOMPARE(single->iGetCheckedCwCount(), 0);
  // A whole root: the top row reads like the other lists'.
  IListCheckable* whole = m_tbl->NewListCheckable(m_parent.get());
  whole->iSetCwTreeItem(m_mgr->iGetRootItem(0));
  QCOMPARE(viewOf(whole)->model()->index(0, 0).data().toString(), QString("root (" + m_tmp->path() + "/Chk) "));
  // The three in Lib3 and d, which counts here because it is below the ticked root.
  QCOMPARE(whole->iGetCheckedCwCount(), 4);
}

void ListWidgetsTest::libraryPicker() {
  IListLib* list = m_tbl->NewListLib(m_parent.get());
  QVERIFY(list);
  QCOMPARE(list->iGetSelLibDir(), QString(""));
  // The manager is set before the refresh, which builds the rows from it. Until then the selected
  // folder is empty.
  list->iSetStavik(m_mgr);
  list->iShowHeader(false);
  list->iRefresh();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  const QModelIndex root = m->index(0, 0);
  QVERIFY(view->isExpanded(root));
  // Libraries only: cwC and cwA make no rows; Sub shows no expand mark.
  QCOMPARE(m->rowCount(root), 1);
  const QModelIndex lib = m->index(0, 0, root);
  QCOMPARE(lib.data().toString(), QString("Lib"));
  QVERIFY(!view->isExpanded(lib));
  QCOMPARE(m->rowCount(lib), 1);
  QVERIFY(!m->hasChildren(m->index(0, 0, lib)));
  // With nothing selected the answer is the root's folder.
  QCOMPARE(list->iGetSelLibDir(), m_R);

  list->iSetSelLibDir(m_R + "/Lib");
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{lib});
  QCOMPARE(list->property("selLibDir").toString(), QString(m_R + "/Lib"));
  // setProperty returns true only for a property the class declares, so this proves that selLibDir
  // is a real one and can be written.
  QVERIFY(list->setProperty("selLibDir", m_R + "/Lib/Sub"));
  QCOMPARE(list->iGetSelLibDir(), QString(m_R + "/Lib/Sub"));
  // Selecting Sub has opened Lib, which was closed before.
  QVERIFY(view->isExpanded(lib));

  // A rebuild drops the selection with the rows it named.
  list->iRefresh();
  QCOMPARE(list->iGetSelLibDir(), m_R);

  QSignalSpy valid(list, SIGNAL(sigSelValid()));
  emit view->clicked(m->index(0, 0));
  QCOMPARE(valid.count(), 1);
  // A click beside the rows gives an invalid index and must not report a valid selection.
  emit view->clicked(QModelIndex());
  QCOMPARE(valid.count(), 1);
}

void ListWidgetsTest::sharedListsFromTable() {
  // On the heap, so that it can be destroyed in mid-test while the second parent lives on.
  auto first = std::make_unique<QWidget>();
  QWidget second;
  IListAllLrn* a = m_tbl->GetListAllLrn(first.get());
  IListAllLrn* b = m_tbl->GetListAllLrn(&second);
  QVERIFY(a);
  // The first caller's parent keeps the shared list; a later call with another parent gets the
  // same widget and does not move it.
  QCOMPARE(a, b);
  QCOMPARE(a->parentWidget(), first.get());
  IListAllNetwork* n1 = m_tbl->GetListAllNetwork(first.get());
  QCOMPARE(m_tbl->GetListAllNetwork(&second), n1);
  QVERIFY(m_tbl->NewListAllLrn(&second) != a);
  QVERIFY(!m_tbl->NewListAllNetMain(&second, 0));
  // The shared lists of a parent that died are made anew for the next parent.
  QPointer<IListAllLrn> gone(a);
  // Qt deletes the children with their parent, and the QPointer turns null at that moment.
  first.reset();
  QVERIFY(gone.isNull());
  IListAllLrn* c = m_tbl->GetListAllLrn(&second);
  QVERIFY(c);
  QCOMPARE(c->parentWidget(), &second);
  IListAllNetwork* n2 = m_tbl->GetListAllNetwork(&second);
  QVERIFY(n2);
  QCOMPARE(n2->parentWidget(), &second);
  // The shared list follows the manager's layout changes.
  c->iRefresh();
  QSignalSpy reset(viewOf(c)->model(), SIGNAL(modelReset()));
  QCOMPARE(m_mgr->iRefresh(), 0);
  // The reset follows the manager's refresh through the event loop, so it is waited for.
  QTRY_VERIFY(reset.count() >= 1);
}

void ListWidgetsTest::rowsOutliveTheirTree() {
  // Replacing the root deletes its tree; rows not yet rebuilt must not read the old items.
  m_mgr->iGetItemByRelFullName(L"\\Lib\\cwA")->iSetHaveNewMain(true);
  IListAllNetwork* net = m_tbl->NewListAllNetwork(m_parent.get());
  IListAllLrn* lrn = m_tbl->NewListAllLrn(m_parent.get());
  m_parent->show();
  for (QWidget* w : {static_cast<QWidget*>(net), static_cast<QWidget*>(lrn)}) {
    w->resize(300, 300);
    w->show();
  }
  net->iRefresh();
  lrn->iRefresh();
  lrn->iExpandAll();
  QAbstractItemModel* m = viewOf(lrn)->model();
  const QModelIndex cwA = Row(m, Row(m, m->index(0, 0), "Lib"), "cwA");
  // Calls the manager directly and not setRoot, which would process events and could rebuild the
  // rows. Here the lists must still show the old tree after its items are deleted.
  QCOMPARE(m_mgr->iSetRootDir(W(makeRoot("Other", {"x"})).c_str()), 0);
  // Grabbing paints the stale rows, which would read the deleted items if the rows depended on
  // them.
  QVERIFY(!net->grab().isNull());
  QSignalSpy open(lrn, SIGNAL(sigOpenNewCw(QString)));
  // The old row still opens with the old path, so the row must be able to give it without its
  // item.
  emit viewOf(lrn)->doubleClicked(cwA);
  QCOMPARE(open.count(), 1);
  QCOMPARE(open.at(0).at(0).toString(), QString(m_R + "/Lib/cwA"));
  // No menu for a row whose item is gone.
  bool shown = false;
  // Closes a menu that should not have opened; its loop would otherwise hold the test. The wait
  // below outlasts these 50 milliseconds, so the captured flag is still alive when the timer
  // fires.
  QTimer::singleShot(50, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = true;
      popup->close();
    }
  });
  emit viewOf(net)->customContextMenuRequested(viewOf(net)->visualRect(cwA).center());
  QTest::qWait(100);
  QVERIFY(!shown);
  net->iRefresh();
  // After the refresh the new root is shown, with x as its only row.
  QCOMPARE(viewOf(net)->model()->rowCount(viewOf(net)->model()->index(0, 0)), 1);
}

void ListWidgetsTest::sameRelativeNameInTwoRoots() {
  const QString r2 = makeRoot("R2", {"Lib/cwZ"});
  // The same wait as in setRoot, which cannot be used here because it replaces the root instead of
  // adding one.
  const int threads = StavikTest::ThreadCount();
  QCOMPARE(m_mgr->iAddRootDir(W(r2).c_str()), 0);
  QVERIFY(StavikTest::WaitUntil([&] { return StavikTest::ThreadCount() <= threads; }));
  QCoreApplication::processEvents();
  IListAllNetwork* list = m_tbl->NewListAllNetwork(m_parent.get());
  list->iRefresh();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  QCOMPARE(m->rowCount(), 2);
  QCOMPARE(m->index(1, 0).data().toString(), QString("root (" + r2 + ") "));
  view->expand(m->index(0, 0));
  view->expand(m->index(1, 0));
  // Both roots have a Lib with the same relative name. One is closed and the other open, so a
  // state remembered by relative name alone would treat them alike after the layout change.
  view->collapse(Row(m, m->index(0, 0), "Lib"));
  view->expand(Row(m, m->index(1, 0), "Lib"));
  QObject* body = nullptr;
  for (QObject* c : list->children())
    if (c->metaObject()->indexOfSlot("mData_sigLayoutChanged()") >= 0) body = c;
  QVERIFY(QMetaObject::invokeMethod(body, "mData_sigLayoutChanged"));
  QVERIFY(!view->isExpanded(Row(m, m->index(0, 0), "Lib")));
  QVERIFY(view->isExpanded(Row(m, m->index(1, 0), "Lib")));
}

// A library folder beside a courseware of its name: both rows are there, the courseware opens,
// and marking either as the current one selects that row.
void ListWidgetsTest::libraryAndCoursewareOfOneName() {
  // On disk these are Friends.mt1 and the folder Friends, which get the same name once the
  // extension is dropped.
  const QString root = makeRoot("Twins", {"Friends", "Friends/ep1"});
  setRoot(root);
  IListAllLrn* list = m_tbl->NewListAllLrn(m_parent.get());
  list->iRefresh();
  QTreeView* view = viewOf(list);
  QAbstractItemModel* m = view->model();
  const QModelIndex top = m->index(0, 0);
  QCOMPARE(m->rowCount(top), 2);
  // Taken by position, since a search by text would return the library for both.
  const QModelIndex lib = m->index(0, 0, top);
  const QModelIndex cw = m->index(1, 0, top);
  QCOMPARE(lib.data().toString(), QString("Friends"));
  QCOMPARE(cw.data().toString(), QString("Friends"));
  QVERIFY(m->hasChildren(lib));
  QVERIFY(!m->hasChildren(cw));
  const QModelIndex ep1 = Row(m, lib, "ep1");
  QVERIFY(ep1.isValid());

  QSignalSpy open(list, SIGNAL(sigOpenNewCw(QString)));
  emit view->doubleClicked(cw);
  emit view->doubleClicked(ep1);
  QCOMPARE(open.count(), 2);
  QCOMPARE(open.at(0).at(0).toString(), root + "/Friends");
  QCOMPARE(open.at(1).at(0).toString(), root + "/Friends/ep1");

  list->iSetCurCw(W(root + "/Friends").c_str());
  // The path fits both rows; the courseware is selected and the library of the same name keeps its
  // closed icon.
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{cw});
  QCOMPARE(IconImage(cw.data(Qt::DecorationRole)), FileImage("list_bookopen"));
  QCOMPARE(IconImage(lib.data(Qt::DecorationRole)), FileImage("list_lib.png"));
  list->iSetCurCw(W(root + "/Friends/ep1").c_str());
  QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{ep1});
  QCOMPARE(IconImage(cw.data(Qt::DecorationRole)), FileImage("list_book.png"));
}

void ListWidgetsTest::screenshots() {
  const QString dir = qEnvironmentVariable("TELLIMOR_SCREENSHOTS");
  // a screenshot maker, not a check: without a folder it has nothing to do
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  m_parent->show();
  auto shoot = [&](QWidget* w, const char* name) {
    w->resize(320, 360);
    w->show();
    // Lets pending layout and paint events run before the widget is grabbed.
    QTest::qWait(50);
    QVERIFY(w->grab().save(dir + "/" + name + ".png"));
  };
  IListAllLrn* lrn = m_tbl->NewListAllLrn(m_parent.get());
  lrn->iRefresh();
  lrn->iSetCurCw(W(m_R + "/Lib/Sub/cwB").c_str());
  shoot(lrn, "list_all_lrn");
  ICwTreeItem* cwA = m_mgr->iGetItemByRelFullName(L"\\Lib\\cwA");
  // Set before the network list is built, so the picture shows a courseware with a new main
  // script.
  cwA->iSetHaveNewMain(true);
  IListAllNetwork* net = m_tbl->NewListAllNetwork(m_parent.get());
  net->iRefresh();
  shoot(net, "list_all_network");
  IListCheckable* chk = m_tbl->NewListCheckable(m_parent.get());
  chk->iSetCwTreeItem(m_mgr->iGetRootItem(0));
  QAbstractItemModel* cm = viewOf(chk)->model();
  // Row 1 in Lib is cwA, after the library Sub. Unticking it gives a picture with ticked, partly
  // ticked and empty boxes.
  emit viewOf(chk)->clicked(cm->index(1, 0, cm->index(0, 0, cm->index(0, 0))));
  shoot(chk, "list_checkable");
  IListLib* picker = m_tbl->NewListLib(m_parent.get());
  picker->iSetStavik(m_mgr);
  picker->iShowHeader(false);
  picker->iRefresh();
  picker->iSetSelLibDir(m_R + "/Lib/Sub");
  shoot(picker, "list_lib");
}

// Creates the QApplication that widgets need and runs the tests. The moc output is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(ListWidgetsTest)
#include "ListWidgetsTest.moc"
