// Network.so through dlopen of the program folder's file: its table, the offline pages and status
// widget, and the courseware page without a manager.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/tests/RecordingLog.h"
#include "outside/Network.h"
#include "platform/PlatformLibrary.h"

using namespace NiDll::NiNetwork;

// The test slots share the one function table that initTestCase fetches, and QtTest runs them in
// the order they are declared.
class NetworkLibTest : public QObject {
  Q_OBJECT

 private:
  // Points into the loaded library, which stays loaded because the handle is not closed here.
  const SNetworkIntf* m_pIntf = nullptr;
  // A member, so that it is still alive when cleanupTestCase calls UninitDll and the library lets
  // go of its sink.
  NmTest::CRecordingLog m_Log;

  // Does nothing unless the environment variable names a folder. A failed QVERIFY in here returns
  // from this helper, not from the calling test, though the test is still marked as failed.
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
    QCOMPARE(m_pIntf->GetIntfVersion(), 2);
  }

  // Runs even when initTestCase failed, hence the null check.
  void cleanupTestCase() {
    if (m_pIntf) QCOMPARE(m_pIntf->UninitDll(), 0);
  }

  // Tries both ways of having no manager: a null record, then a record that carries just the log.
  // The second is needed for the last check, which looks for the constructor's warning in that
  // log.
  void withoutManager() {
    QCOMPARE(m_pIntf->InitDll(nullptr), 0);
    SNetworkInit empty = {&m_Log, nullptr, nullptr, nullptr, nullptr};
    QCOMPARE(m_pIntf->InitDll(&empty), 0);
    QWidget host;
    IWNetCw* page = m_pIntf->NewWNetCw(&host);
    QVERIFY(page);
    QCOMPARE(page->parent(), &host);
    QVERIFY(!page->iGetListAllLrn());
    auto* label = page->findChild<QLabel*>("labelNoList");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("The courseware list is not available."));
    // Without a list these calls have to return quietly.
    page->iSetCurCw(L"/nowhere/cw");
    page->iSetCurCw(nullptr);
    page->iRefresh();
    QVERIFY(m_Log.Has("no courseware manager"));
  }

  void onlinePageAndStatus() {
    QWidget host;
    IWNetMain* page = m_pIntf->NewWNetMain(&host);
    QVERIFY(page);
    QCOMPARE(page->parent(), &host);
    QVERIFY(page->inherits("NiDll::NiNetwork::IWNetMain"));
    auto* label = page->findChild<QLabel*>("labelNotAvailable");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Online courseware exchange is not available."));
    QSignalSpy spy(page, SIGNAL(sigReturn()));
    QTest::mouseClick(page->findChild<QPushButton*>("btnReturn"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    page->resize(480, 240);
    SaveShot(page, "network-page.png");

    IWNetStatusBar* status = m_pIntf->GetNetStatusBar();
    QVERIFY(status);
    QCOMPARE(m_pIntf->GetNetStatusBar(), status);
    QCOMPARE(status->findChild<QLabel*>()->text(), QString("Offline"));
    // Deleting the widget clears the library's guarded pointer, so the next call must build a new
    // one instead of returning a dangling address.
    delete status;  // the program's status bar owned it
    QVERIFY(m_pIntf->GetNetStatusBar());
    delete m_pIntf->GetNetStatusBar();
  }

};

// Supplies the QApplication that the library's widget factories look for; without it they return
// null.
QTEST_MAIN(NetworkLibTest)
#include "NetworkLibTest.moc"
