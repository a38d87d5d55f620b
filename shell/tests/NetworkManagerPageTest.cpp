// The network library's courseware page over the program's binding of the courseware manager
// (Stavik.so with Norvel.so) and a courseware root written by the test.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <memory>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/tests/RecordingLog.h"
#include "manager/tests/StavikTestSupport.h"
#include "outside/Network.h"
#include "platform/PlatformLibrary.h"
#include "shell/CStavikDllWrapper.h"

using namespace NiDll::NiNetwork;
using NiDll::NiStavik::CStavikDllWrapper;
using NiDll::NiStavik::IListAllLrn;

// Connected below to the list's own signal. It keeps each path in order of arrival, so one
// comparison with a list checks both the path and that it came exactly once.
class COpenReceiver : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public slots:
  void onOpen(QString cw) { opened << cw; }
};

// The program's folders, with the trailing separator the manager appends icon names to.
class CTestDirs : public NiDll::NiStavik::IAppDirs {
 public:
  QString GetDllDir() override { return QStringLiteral(TELLIMOR_APP_DIR "/"); }
  QString GetImagesDir() override { return QStringLiteral(TELLIMOR_APP_DIR "/images/"); }
};

// Qt Test runs initTestCase first and cleanupTestCase last, so the interface table and the
// courseware root made at the start are there for the page test. The folders and the log are
// members because the libraries get plain pointers to them, which must outlive the calls that pass
// them.
class NetworkManagerPageTest : public QObject {
  Q_OBJECT

 private:
  const SNetworkIntf* m_pIntf = nullptr;
  CTestDirs m_Dirs;
  NmTest::CRecordingLog m_Log;
  QTemporaryDir m_Tmp;
  QString m_Root;

  // Searches only the direct children of parent, by exact text in column 0, and gives an invalid
  // index when none matches. An invalid parent means the top level of the model, so in a nested
  // call a missing "Lib" makes the outer search look through the top rows.
  static QModelIndex Row(QAbstractItemModel* m, const QModelIndex& parent, const QString& text) {
    for (int r = 0; r < m->rowCount(parent); ++r)
      if (m->index(r, 0, parent).data().toString() == text) return m->index(r, 0, parent);
    return QModelIndex();
  }

  // Does nothing unless TELLIMOR_SCREENSHOTS names a folder. A failed QVERIFY here marks the test
  // as failed but returns only from this helper, so the caller goes on.
  static void SaveShot(QWidget* w, const char* name) {
    const QByteArray dir = qgetenv("TELLIMOR_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    w->show();
    QApplication::processEvents();
    QVERIFY(w->grab().save(QString::fromUtf8(dir) + "/" + name));
  }

 private slots:
  void initTestCase() {
    NiDll::NiStavik::RegisterUiMetaTypes();
    const std::string dir = TELLIMOR_APP_DIR;
    void* handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Network.dll", dir));
    QVERIFY2(handle, NmPlatform::LastLibraryError().c_str());
    auto get = reinterpret_cast<PFnGetNetworkIntf>(NmPlatform::LibrarySymbol(handle, "GetIntf"));
    QVERIFY(get);
    m_pIntf = get();
    QVERIFY(m_pIntf);
    // Checked before any other entry of the table is called, since the rest of the test relies on
    // this version's layout.
    QCOMPARE(m_pIntf->GetIntfVersion(), 2);
    // a root with Lib/cwA and cwB, made through the data library
    m_Root = m_Tmp.path() + "/Courseware";
    QVERIFY(QDir().mkpath(m_Root + "/Lib"));
    QVERIFY(StavikTest::MakeCw(m_Root + "/Lib/cwA", {StavikTest::HashOf(1), "cwA", {}, {}, true}));
    QVERIFY(StavikTest::MakeCw(m_Root + "/cwB", {StavikTest::HashOf(2), "cwB", {}, {}, true}));
  }

  void cleanupTestCase() { CStavikDllWrapper::FreeDll(); }

  void coursewarePageOverTheManager() {
    QCOMPARE(CStavikDllWrapper::SetDll((std::string(TELLIMOR_APP_DIR) + "/Stavik.dll").c_str(), &m_Dirs,
                                       StavikTest::Norvel()),
             0);
    NiDll::NiStavik::IDllStavik* stavik = CStavikDllWrapper::GetIDllStavik();
    QVERIFY(stavik);
    QVERIFY(stavik->GetStavik());
    QCOMPARE(stavik->GetStavik()->iSetRootDir(StavikTest::W(m_Root).c_str()), 0);

    // the record lives only during the call: scribbled over and freed right after it
    auto record = std::make_unique<SNetworkInit>(SNetworkInit{&m_Log, nullptr, nullptr, stavik, StavikTest::Norvel()});
    QCOMPARE(m_pIntf->InitDll(record.get()), 0);
    // A pointer still read from the record later would be made of 0xA5 bytes instead of passing by
    // luck on intact memory.
    std::memset(static_cast<void*>(record.get()), 0xA5, sizeof(SNetworkInit));
    record.reset();

    QWidget host;
    host.resize(360, 420);
    IWNetCw* page = m_pIntf->NewWNetCw(&host);
    QVERIFY(page);
    QCOMPARE(page->parent(), &host);
    IListAllLrn* list = page->iGetListAllLrn();
    QVERIFY(list);
    QCOMPARE(list->parent(), page);
    // Compares class names through the meta-object, so it also holds for an object created inside
    // another library.
    QVERIFY(list->inherits("NiDll::NiStavik::IListAllLrn"));
    QVERIFY(!page->findChild<QLabel*>("labelNoList"));

    COpenReceiver receiver;
    // SIGNAL and SLOT are matched as text at run time, so a changed signature would show only in
    // the result of connect.
    QVERIFY(QObject::connect(list, SIGNAL(sigOpenNewCw(QString)), &receiver, SLOT(onOpen(QString))));
    // The receiver listens to the list and this spy to the page, so the two checks tell a silent
    // list from a page that does not pass the signal on.
    QSignalSpy relayed(page, SIGNAL(sigOpenNewCw(QString)));

    page->iRefresh();
    QTreeView* view = list->findChild<QTreeView*>();
    QVERIFY(view);
    QAbstractItemModel* m = view->model();
    // Runs the event loop until the tree has its single top row with Lib/cwA below it, or the time
    // limit fails the test.
    QTRY_VERIFY(m->rowCount() == 1 && Row(m, Row(m, m->index(0, 0), "Lib"), "cwA").isValid());
    page->resize(360, 420);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // An item under a collapsed parent has no visible rectangle, so the tree is expanded and laid
    // out before visualRect is asked.
    view->expandAll();
    QApplication::processEvents();
    const QModelIndex cwA = Row(m, Row(m, m->index(0, 0), "Lib"), "cwA");
    const QRect rect = view->visualRect(cwA);
    QVERIFY(rect.isValid());
    QSignalSpy viewDbl(view, &QTreeView::doubleClicked);
    // press and release first: the view takes a double click on the item it was pressed on
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // visualRect is in viewport coordinates, so the clicks go to the viewport and not to the view.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(viewDbl.count(), 1);
    QCOMPARE(receiver.opened, QStringList({m_Root + "/Lib/cwA"}));
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(0).toString(), m_Root + "/Lib/cwA");

    page->iSetCurCw(StavikTest::W(m_Root + "/cwB").c_str());
    const QModelIndex cwB = Row(m, m->index(0, 0), "cwB");
    QVERIFY(cwB.isValid());
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{cwB});
    page->iSetCurCw(StavikTest::W(m_Root + "/Lib/cwA").c_str());
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{Row(m, Row(m, m->index(0, 0), "Lib"), "cwA")});
    SaveShot(page, "network-courseware-page.png");
    page->iSetCurCw(L"");

    // the list dies with the page; the manager's next shared list goes to the next page
    delete page;
    // The page is deleted before this call, while the library that made it is still initialised.
    QCOMPARE(m_pIntf->UninitDll(), 0);
    // Read only after UninitDll, so a reference to the log that the library failed to release
    // shows as a higher count.
    QCOMPARE(m_Log.Refs(), 1);
  }
};

// The moc output is included below because the Q_OBJECT classes are defined in this source file
// and not in a header.
QTEST_MAIN(NetworkManagerPageTest)
#include "NetworkManagerPageTest.moc"
