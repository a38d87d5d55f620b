// The wizard roots, the output place page and the conclusion page, offscreen, over the built
// courseware manager library.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/TDispMsg.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertBase.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WWizardBase.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/TMessageBox.h"

using NmCwCreate::NmCommon::VPageSelOutDir;
using NmCwCreate::NwCommon::WWizardBase;
using NmCwCreate::NwCommon::WWizardBaseV2;

namespace {

// Key of the option that decides whether cancelling the wizard asks first. SetAsk() writes it, and
// init() turns it on before each test, so a test that needs it off has to say so itself.
const char kAskKey[] = "App/Ask Before Close MtrlCreate Wizard";
constexpr int64_t kMiB = 1024 * 1024;

// A conversion page whose state the test sets.
class CFakeConvertPage : public NmCwCreate::NmConvert::VPageConvertBase {
 public:
  using VPageConvertBase::VPageConvertBase;
  // Emits the state signal without converting anything, so a test can lead the wizard through a
  // run step by step, in whatever order of states it wants to check.
  void Report(NmCwCreate::EuConvertStatus s) { emit sigConvertingStateChanged(s); }
  // The wizard is expected to pass this on as one sigMtrlLibChanged.
  void Publish() { emit quendelChanged(); }
};

// Pages 0 plain, 1 conversion, 2 output place, 3 conclusion.
class CTestWizard : public WWizardBase {
 public:
  // QWizard numbers pages from 0 in the order of addPage(), and the tests compare currentId() with
  // those numbers, so the order of these calls must hold.
  CTestWizard() : WWizardBase(nullptr, NmCwCreate::NwCommon::kWizardFlags) {
    addPage(new QWizardPage(this));
    m_pFake = new CFakeConvertPage(this);
    // The base must be told which page converts; adding it as a page is not enough for its reports
    // to drive IsConverting(), the buttons and the page change that the tests look at.
    aSetConvertPage(m_pFake);
    addPage(m_pFake);
    addPage(OutDirPage());
    addPage(ConclusionPage());
  }
  CFakeConvertPage* m_pFake;
};

// This one has no conversion page at all. Its test calls the state slot directly, so only the
// base's reaction to a state is exercised.
class CTestWizardV2 : public WWizardBaseV2 {
 public:
  CTestWizardV2() : WWizardBaseV2(nullptr, NmCwCreate::NwCommon::kWizardFlags) {
    addPage(new QWizardPage(this));
    addPage(new QWizardPage(this));
    addPage(OutDirPage());
  }
};

// Given to each CScriptedPrompt as its way to report a problem. The failure is recorded against
// this line, not the line of the running test, and qFail() does not leave the test function.
void Fail(const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }

bool Enabled(QWizard* w, QWizard::WizardButton b) { return w->button(b)->isEnabled(); }

void PressEscape(QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }

}  // namespace

// Each test builds its own wizard, while the application folders, the options and the manager
// library are set up once for the whole run. The free space query is replaced by one that reads
// m_FreeBytes and notes the place in m_Asked, so a test decides what the disk seems to hold and
// can see whether the page asked. Boxes are answered by a CScriptedPrompt, whose answers are
// queued before the call that opens the box.
class WizardBasesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  // Root folder given to the manager. The output place page is expected to hand back exactly this
  // string, as the place it queries and in its fields.
  QString m_Root;
  StavikTest::CTestAppDirs m_Dirs;
  int64_t m_FreeBytes = 500 * kMiB;
  QStringList m_Asked;

  // A failed QCOMPARE here returns from this helper only: the test is marked as failed, but its
  // remaining lines still run.
  void SetAsk(bool ask) { QCOMPARE(g_pOption->iSetBool(kAskKey, ask), 0); }

 private slots:
  // The order matters: GetUsrDir() and GetImagesDir() are used only after SetAppDirs() has pointed
  // the application at the temporary folder, and the manager library must be loaded before its
  // root can be set.
  void initTestCase() {
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QVERIFY(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()) == 0);
    QVERIFY(QDir().mkpath(GetImagesDir()));
    // The banner has to be in place before a wizard is built, as lookAndButtons() expects it to
    // have been loaded.
    QVERIFY(QFile::copy(TELLIMOR_APP_DIR "/images/banner.png", GetImagesDir() + "banner.png"));
    m_Root = m_App.path() + "/Courseware";
    QVERIFY(QDir().mkpath(m_Root + "/Lib"));
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll(TELLIMOR_APP_DIR "/Stavik.dll", &m_Dirs, StavikTest::Norvel()),
             0);
    NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
    QVERIFY(stavik);
    QCOMPARE(stavik->iSetRootDir(StavikTest::W(m_Root).c_str()), 0);
    // The query reads m_FreeBytes at the time of the call, so a test can change the value while a
    // page is open. It captures this, which is why cleanupTestCase() takes it away again.
    VPageSelOutDir::SetFreeSpaceQuery([this](const QString& place) {
      m_Asked << place;
      return m_FreeBytes;
    });
  }

  void cleanupTestCase() { VPageSelOutDir::SetFreeSpaceQuery(nullptr); }

  // Runs before each test function and before each data row, so a changed option, byte count or
  // list of places does not leak into the next one.
  void init() {
    m_FreeBytes = 500 * kMiB;
    m_Asked.clear();
    SetAsk(true);
  }

  void lookAndButtons() {
    CTestWizard w;
    QCOMPARE(w.wizardStyle(), QWizard::ModernStyle);
    QVERIFY(w.minimumWidth() >= 600 && w.minimumHeight() >= 450);
    QVERIFY(!w.pixmap(QWizard::BannerPixmap).isNull());
    QVERIFY(!w.pixmap(QWizard::BackgroundPixmap).isNull());
    QCOMPARE(w.button(QWizard::NextButton)->focusPolicy(), Qt::NoFocus);
    // Masks out both hints and compares with no flags, so either one being set fails the test.
    QCOMPARE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
    // Paths that begin with ":/" are read from the resources built into the program. A missing one
    // gives a null pixmap and no error, so it is checked here by name.
    for (const char* res : {":/images/logo1.png", ":/images/logo2.png", ":/images/logo3.png",
                            ":/images/watermark1.png", ":/images/watermark2.png"})
      QVERIFY2(!QPixmap(res).isNull(), res);
  }

  void escapeNeverCloses() {
    NmTest::CScriptedPrompt prompt(Fail);
    CTestWizard w;
    w.show();
    PressEscape(&w);
    QVERIFY(w.isVisible());
    w.next();
    w.m_pFake->Report(NmCwCreate::kConvStts_Converting);
    // The key is sent to the page as well as to the wizard, because a key press that a page
    // ignores is passed up to its parent.
    PressEscape(w.currentPage());
    PressEscape(&w);
    QVERIFY(w.isVisible());
    QCOMPARE(w.currentId(), 1);
    // The option to ask is on, so an empty list shows that Escape does not even reach the closing
    // question.
    QVERIFY(prompt.Calls().empty());
  }

  void cancelDuringRunWarnsAndKeepsGoing() {
    NmTest::CScriptedPrompt prompt(Fail);
    CTestWizard w;
    w.show();
    w.next();
    w.m_pFake->Report(NmCwCreate::kConvStts_Converting);
    QVERIFY(w.IsConverting());
    QVERIFY(!Enabled(&w, QWizard::BackButton));
    QVERIFY(!Enabled(&w, QWizard::NextButton));
    QVERIFY(!Enabled(&w, QWizard::CancelButton));
    // The answer is queued first because the box opens inside reject(), which does not return
    // until it is answered.
    prompt.QueueButton(QMessageBox::Yes);
    w.reject();
    QCOMPARE(prompt.Calls().size(), size_t(1));
    const NmTest::SPromptCall& box = prompt.Calls()[0];
    QCOMPARE(box.title, QString("Warning"));
    QCOMPARE(box.text, QString("Stop converting first"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
    QVERIFY(w.isVisible());
    QVERIFY(w.IsConverting());
  }

  void cancelAfterStopAsks() {
    NmTest::CScriptedPrompt prompt(Fail);
    CTestWizard w;
    w.show();
    w.next();
    w.m_pFake->Report(NmCwCreate::kConvStts_Converting);
    w.m_pFake->Report(NmCwCreate::kConvStts_Stopped);
    QVERIFY(!w.IsConverting());
    QVERIFY(Enabled(&w, QWizard::BackButton));
    QVERIFY(Enabled(&w, QWizard::CancelButton));
    QString asked;
    // The first question is refused by a function that also reads its text. If another kind of
    // dialog came up, asked would stay empty and the comparison below would fail.
    prompt.QueueDialog([&](QDialog* d) {
      if (auto* box = qobject_cast<UIBase::TMessageBox*>(d)) asked = box->TextLabel()->text();
      return int(QDialog::Rejected);
    });
    w.reject();
    QCOMPARE(asked, QString("Do you really want to close this wizard?"));
    QVERIFY(w.isVisible());
    prompt.QueueDialog(QDialog::Accepted);
    w.reject();
    QVERIFY(!w.isVisible());
    // Accepting the question only confirms the cancel, so the wizard itself still ends as
    // rejected.
    QCOMPARE(w.result(), int(QDialog::Rejected));
  }

  void cancelClosesAtOnceWhenOptionOff() {
    SetAsk(false);
    NmTest::CScriptedPrompt prompt(Fail);
    CTestWizard w;
    w.show();
    w.button(QWizard::CancelButton)->click();
    QVERIFY(!w.isVisible());
    QVERIFY(prompt.Calls().empty());
  }

  void finishedMovesOnePageErrorStays() {
    CTestWizard w;
    QSignalSpy lib(&w, &WWizardBase::sigMtrlLibChanged);
    w.show();
    w.next();
    w.m_pFake->Report(NmCwCreate::kConvStts_Converting);
    // A run that ends in error frees Back and Cancel but leaves Next disabled. A second run can
    // start from the same page, as the next reports do.
    w.m_pFake->Report(NmCwCreate::kConvStts_FinishedErr);
    QCOMPARE(w.currentId(), 1);
    QVERIFY(Enabled(&w, QWizard::BackButton));
    QVERIFY(Enabled(&w, QWizard::CancelButton));
    QVERIFY(!Enabled(&w, QWizard::NextButton));
    w.m_pFake->Report(NmCwCreate::kConvStts_Converting);
    w.m_pFake->Report(NmCwCreate::kConvStts_Finished);
    // Nobody called next(): the Finished state itself moved the wizard from page 1 to page 2.
    QCOMPARE(w.currentId(), 2);
    QVERIFY(!w.IsConverting());
    w.m_pFake->Publish();
    QCOMPARE(lib.count(), 1);
  }

  void v2RunKeepsNext() {
    CTestWizardV2 w;
    w.show();
    w.next();
    QVERIFY(Enabled(&w, QWizard::NextButton));
    // Unlike the first base, a run here locks Back and Cancel but leaves Next enabled.
    w.mConvertPage_sigConvertingStateChanged(NmCwCreate::kConvStts_Converting);
    QVERIFY(w.IsConverting());
    QVERIFY(!Enabled(&w, QWizard::BackButton));
    QVERIFY(!Enabled(&w, QWizard::CancelButton));
    QVERIFY(Enabled(&w, QWizard::NextButton));
    PressEscape(&w);
    QVERIFY(w.isVisible());
  }

  // The bound is inclusive and counted in bytes: 200 * 1048576 = 209715200 is enough, 209715199 is
  // not. A result of -1, for space that could not be found out, counts as too little and shows the
  // same message.
  void outputPlaceFreeSpace_data() {
    QTest::addColumn<int64_t>("bytes");
    QTest::addColumn<bool>("complete");
    QTest::newRow("199 MiB") << int64_t(199 * kMiB) << false;
    QTest::newRow("200 MiB less one byte") << int64_t(200 * kMiB - 1) << false;
    QTest::newRow("200 MiB") << int64_t(200 * kMiB) << true;
    QTest::newRow("unknown") << int64_t(-1) << false;
  }

  void outputPlaceFreeSpace() {
    QFETCH(int64_t, bytes);
    QFETCH(bool, complete);
    m_FreeBytes = bytes;
    CTestWizard w;
    w.show();
    w.next();
    w.next();
    QCOMPARE(w.currentId(), 2);
    VPageSelOutDir* page = w.OutDirPage();
    QVERIFY(page->ListLib());
    QCOMPARE(page->isComplete(), complete);
    QCOMPARE(Enabled(&w, QWizard::NextButton), complete);
    const QString err = page->ErrorLine()->text();
    if (complete)
      QVERIFY(err.isEmpty());
    else
      QCOMPARE(err, QString("Disk space is less than 200 MB.\n Please move some files from this disk to another disk.\n"
                            "Then click \"Check output disk space\" again!"));
    // Nothing selected: the manager's root is the place and the library field.
    QCOMPARE(m_Asked.last(), m_Root);
    QCOMPARE(w.field("bOut2Lib").toBool(), true);
    QCOMPARE(w.field("strSelLibDir").toString(), m_Root);
    QCOMPARE(w.field("strOutDir").toString(), m_Root);
    QVERIFY(!page->OutDirEdit()->isVisible());
    // Freeing space and checking again completes the page.
    m_FreeBytes = 300 * kMiB;
    // The click makes the page query again, and the query now answers 300 MiB. Rows that were
    // already complete must simply stay so.
    page->CheckSpaceButton()->click();
    QVERIFY(page->isComplete());
    QVERIFY(page->ErrorLine()->text().isEmpty());
  }

  void outputPlaceEmptyKeepsFlag() {
    CTestWizard w;
    VPageSelOutDir* page = w.OutDirPage();
    w.show();
    w.next();
    w.next();
    QVERIFY(page->HasFreeSpace());
    // A plain folder left empty: no query, the flag stays, and the page is still incomplete.
    page->findChildren<QRadioButton*>().first()->setChecked(true);
    QVERIFY(page->HasFreeSpace());
    // With 0 bytes a query would clear the flag, so a flag that stays set, together with the empty
    // list, shows that no query was made.
    m_FreeBytes = 0;
    m_Asked.clear();
    page->OutDirEdit()->clear();
    QCOMPARE(page->uCheckDiskSpace(), -1);
    QVERIFY(m_Asked.isEmpty());
    QVERIFY(page->HasFreeSpace());
    // Completeness takes more than the free space flag: the flag is still set here, but there is
    // no folder.
    QVERIFY(!page->isComplete());
  }

  void conclusionDropsAmpersand() {
    CTestWizard w;
    // Set before the conclusion page is entered, since that page puts the button's text into its
    // own without the "&".
    w.setButtonText(QWizard::FinishButton, "&Finish");
    w.show();
    w.next();
    w.m_pFake->Report(NmCwCreate::kConvStts_Finished);
    w.next();
    QCOMPARE(w.currentId(), 3);
    QCOMPARE(w.ConclusionPage()->TextLabel()->text(),
             QString("  Congratulations!\n    Converting process finished successfully.\n\n  Click Finish to exit."));
  }
};

QTEST_MAIN(WizardBasesTest)
#include "WizardBasesTest.moc"
