// The DVD wizard's frame offscreen: page order, the report timer draining the real ripper
// callback, the ripping guard, the missing library and what stays on disk when it ends.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "base/AppDirs.h"
#include "base/TDispMsg.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageDVDConclusion.h"
#include "creation/VPageDVDInput.h"
#include "creation/VPageDVDRipping.h"
#include "creation/VPageDVDSelAngle.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "creation/WWizardDVD.h"
#include "creation/tests/FakeDVDRipper.h"
#include "options/IOption.h"
#include "shell/CDVDRipperCallback.h"

using namespace NmCwCreate::NwDVD;
using NmCwCreate::NmCommon::VPageSelOutDir;
using NmTest::CFakeDVDRipper;

namespace {

constexpr int64_t kMiB = 1024 * 1024;
// Page ids in the order the wizard adds its pages. pagesInOrder() spells out the same order, so a
// moved or added page has to be changed in both places.
enum { kIntro, kSearch, kAngle, kRipping, kAudio, kLang, kName, kOutDir, kConvert, kConclusion };

void Fail(const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }

bool Enabled(QWizard* w, QWizard::WizardButton b) { return w->button(b)->isEnabled(); }

// Writes a one-byte file, emptying an existing one first; the tests only look at whether it
// exists. A failed open returns from this helper, not from the test.
void Touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

}  // namespace

// The wizard gets its ripper from a factory that makes a fake one, and the tests play the ripper's
// part by calling the callback it was given. Reports are only queued there; the pages see them
// when mTimerRippingCallbackInfo_Tick() drains the queue. The tests call that tick by hand, so the
// outcome does not hang on when the 200 ms timer fires. Getting to the ripping page sets the stage
// to 3 and starts the timer.
class WizardDVDTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  CFakeDVDRipper* m_pRipper = nullptr;  // the one the last wizard made
  // Kept outside the ripper so that it can still be read once the ripper is gone.
  bool m_bRipperDeleted = false;
  bool m_bNoRipper = false;

  // Showing the wizard enters its first page; before that there is no current page and next() does
  // nothing.
  std::unique_ptr<WWizardDVD> MakeWizard() {
    auto w = std::make_unique<WWizardDVD>();
    w->show();
    return w;
  }
  // Intro, search, angle, ripping.
  void ToRipping(WWizardDVD* w) {
    w->next();
    w->next();
    w->next();
    QCOMPARE(w->currentId(), int(kRipping));
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QVERIFY(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()) == 0);
    // With the question off, Cancel and close() end the wizard silently, and the boxes counted in
    // the tests are only those about ripping.
    QCOMPARE(g_pOption->iSetBool("App/Ask Before Close MtrlCreate Wizard", false), 0);
    // The tests put rip files into this folder themselves, so it has to exist.
    QVERIFY(QDir().mkpath(GetTmpDir()));
    VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(4000) * kMiB; });
    // The wizard takes ownership of the ripper and deletes it, as pagesInOrder() checks. After
    // that m_pRipper dangles until the next wizard is made, so it may be used only while its
    // wizard lives.
    WWizardDVD::SetRipperFactory([this]() -> NiDll::NiDVDRipper::IDVDSubRipper* {
      if (m_bNoRipper) return nullptr;
      m_bRipperDeleted = false;
      m_pRipper = new CFakeDVDRipper(&m_bRipperDeleted);
      return m_pRipper;
    });
  }
  void cleanupTestCase() {
    WWizardDVD::SetRipperFactory(nullptr);
    VPageSelOutDir::SetFreeSpaceQuery(nullptr);
  }
  // Resets the switch before each test, because noRipperClosesAtOnce() sets it and does not set it
  // back.
  void init() { m_bNoRipper = false; }

  void pagesInOrder() {
    auto w = MakeWizard();
    QCOMPARE(w->pageIds().size(), 10);
    const QList<QWizardPage*> want{w->IntroPage(),  w->InputPage(),     w->AnglePage(),
                                   w->RippingPage(), w->AudioPage(),     w->LangIndxPage(),
                                   w->NamePage(),    w->OutDirPage(),    w->ConvertSinglePage(),
                                   w->DVDConclusionPage()};
    for (int id = 0; id < want.size(); ++id) {
      QCOMPARE(w->page(id), want[id]);
      QCOMPARE(w->page(id)->title(), QString("Create one courseware from DVD-Video disc"));
    }
        QCOMPARE(w->LangIndxPageId(), int(kLang));
    // The wizard inherits a plain conclusion page from its base but must not show it; its own DVD
    // conclusion takes the last place. The cast only brings both pointers to one type.
    for (int id : w->pageIds()) QVERIFY(w->page(id) != static_cast<QWizardPage*>(w->ConclusionPage()));
    QCOMPARE(w->windowTitle(), QString("Create Courseware from DVD"));
    QCOMPARE(w->ReportTimer()->interval(), 200);
    // The timer rests until the ripping page is reached.
    QVERIFY(!w->ReportTimer()->isActive());
    QVERIFY(m_pRipper->m_pCallback == w->Callback());
    w.reset();
    QVERIFY(m_bRipperDeleted);
  }

  // Progress and the result travel through the real callback and reach the page on a tick.
  void timerDrainsReports_data() {
    // The percentage is cut, not rounded: 0.427 shows as 42 and 0.999 as 99, so the bar reaches
    // 100 only when the rip is really done.
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("shown");
    QTest::newRow("42.7") << 0.427 << 42;
    QTest::newRow("99.9") << 0.999 << 99;
    QTest::newRow("done") << 1.0 << 100;
  }
  void timerDrainsReports() {
    QFETCH(double, fraction);
    QFETCH(int, shown);
    auto w = MakeWizard();
    ToRipping(w.get());
    QCOMPARE(w->Stage(), 3);
    QVERIFY(w->ReportTimer()->isActive());
    w->RippingPage()->StartButton()->click();
    auto* cb = m_pRipper->m_pCallback;
    cb->OnLog(0, 0, "ripping cell 1");
    cb->OnProgress(fraction);
    // The callback has only queued the log line and the progress, so the bar must not have moved
    // yet. The single tick below has to get through both.
    QCOMPARE(w->RippingPage()->ProgressBar()->value(), 0);
    w->mTimerRippingCallbackInfo_Tick();
    QCOMPARE(w->RippingPage()->ProgressBar()->value(), shown);
    // An error code of 0 is the report of success. It too waits in the queue, so Next stays
    // disabled until the tick.
    cb->OnError(0);
    QVERIFY(!Enabled(w.get(), QWizard::NextButton));
    w->mTimerRippingCallbackInfo_Tick();
    QVERIFY(w->RippingPage()->isComplete());
    QVERIFY(!w->IsRipping());
    QVERIFY(Enabled(w.get(), QWizard::NextButton));
    QVERIFY(Enabled(w.get(), QWizard::BackButton));
    // Null means the queue is empty: the two ticks left nothing behind.
    QVERIFY(w->Callback()->PopInfo() == nullptr);
  }

  // Between the angle page's acceptance and the ripping page the timer rests; what came in then
  // is handled once the ripping page is entered.
  void reportsQueuedAtStageZeroWait() {
    auto w = MakeWizard();
    ToRipping(w.get());
    w->RippingPage()->StartButton()->click();
    NmTest::CScriptedPrompt prompt(Fail);
    // Stopping asks a question, and No keeps the files written so far.
    prompt.QueueButton(QMessageBox::No);
    w->RippingPage()->StopButton()->click();
    // Pressing Stop is not enough; the wizard counts as ripping until this report has been
    // drained.
    w->mTimerRippingCallbackInfo_Tick();  // the stopped rip's report
    QVERIFY(!w->IsRipping());
    w->back();
    QCOMPARE(w->currentId(), int(kAngle));
    // Going back leaves the stage at 3. It drops to 0 only when the angle page is accepted again.
    QCOMPARE(w->Stage(), 3);
    bool tickedAtZero = false;
    // Direct slots run in the order they were connected, so the wizard's own slot has already
    // stopped the timer when this one checks it. A failed check returns from the lambda before
    // tickedAtZero is set, and the test then fails after next().
    connect(w->AnglePage(), &VPageDVDSelAngle::sigChangeWizardStage, this, [&](int stage) {
      if (stage != 0) return;
      m_pRipper->m_pCallback->OnProgress(0.5);
      QVERIFY(!w->ReportTimer()->isActive());
      // A tick at stage 0 must leave the report in the queue. If it took the report out, the bar
      // could not show 50 at the end.
      w->mTimerRippingCallbackInfo_Tick();
      tickedAtZero = true;
    });
    w->next();
    QVERIFY(tickedAtZero);
    QCOMPARE(w->Stage(), 3);
    QVERIFY(w->ReportTimer()->isActive());
    QCOMPARE(w->RippingPage()->ProgressBar()->value(), 0);  // entering set it to 0
    w->mTimerRippingCallbackInfo_Tick();
    QCOMPARE(w->RippingPage()->ProgressBar()->value(), 50);
  }

  void rippingLocksTheWizard() {
    NmTest::CScriptedPrompt prompt(Fail);
    auto w = MakeWizard();
    ToRipping(w.get());
    w->RippingPage()->StartButton()->click();
    QVERIFY(w->IsRipping());
    QVERIFY(!Enabled(w.get(), QWizard::BackButton));
    QVERIFY(!Enabled(w.get(), QWizard::NextButton));
    QVERIFY(!Enabled(w.get(), QWizard::CancelButton));
    // close() and reject() are both refused during a rip, each with its own warning, hence one box
    // here and two after reject().
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(prompt.Calls().size(), size_t(1));
    QCOMPARE(prompt.Calls()[0].title, QString("Warning"));
    QCOMPARE(prompt.Calls()[0].text, QString("Stop ripping first"));
    QCOMPARE(prompt.Calls()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    w->reject();
    QVERIFY(w->isVisible());
    QCOMPARE(prompt.Calls().size(), size_t(2));
    // A failure keeps the page ripping until Stop; the wizard is free again.
    m_pRipper->m_pCallback->OnError(NiDll::NiDVDRipper::kDVDRipErr_ReadVob);
    w->mTimerRippingCallbackInfo_Tick();
    QVERIFY(!w->IsRipping());
    QVERIFY(Enabled(w.get(), QWizard::BackButton));
    QVERIFY(Enabled(w.get(), QWizard::CancelButton));
    QVERIFY(!Enabled(w.get(), QWizard::NextButton));
    QVERIFY(w->RippingPage()->StopButton()->isEnabled());
    QCOMPARE(w->RippingPage()->ErrorLine()->text(), QString("Cannot read vob file. The disk might be corrupted."));
    w->close();
    QVERIFY(!w->isVisible());
    // Still two boxes: once the failure has been drained, closing brings neither the warning nor a
    // question.
    QCOMPARE(prompt.Calls().size(), size_t(2));
  }

  void noRipperClosesAtOnce() {
    m_bNoRipper = true;
    NmTest::CScriptedPrompt prompt(Fail);
    WWizardDVD w;
    QVERIFY(w.Ripper() == nullptr);
    QTimer guard;
    guard.setSingleShot(true);
    // If exec() did not return by itself, this would end it after five seconds with 99, so the
    // test would fail instead of hanging. done() is protected in QWizard but public in QDialog,
    // hence the cast.
    connect(&guard, &QTimer::timeout, &w, [&] { static_cast<QDialog&>(w).done(99); });
    guard.start(5000);
    QCOMPARE(w.exec(), int(QDialog::Rejected));
    QVERIFY(prompt.Calls().empty());
  }

  // A wizard that ends before a courseware was made from its rip removes that rip's files,
  // whichever way the rip ended; files it did not write stay.
  void cancelBeforeConclusionRemovesRunFiles_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("finished rip") << "finished";
    QTest::newRow("rip error") << "error";
    QTest::newRow("stop, keep files") << "stopNo";
    QTest::newRow("earlier files, not overwritten") << "earlier";
  }
  void cancelBeforeConclusionRemovesRunFiles() {
    QFETCH(QString, how);
    const QString base = GetTmpDir() + "MOVIE";
    const QString other = GetTmpDir() + "first";
    {
      // The inner block destroys the wizard before the files are checked, so removal may happen on
      // cancel or in the destructor.
      NmTest::CScriptedPrompt prompt(Fail);
      auto w = MakeWizard();
      ToRipping(w.get());
      if (how == "earlier") {
        // These files are there before Start, so the page asks whether to overwrite them. After No
        // the rip never starts, and the files are not the wizard's to remove.
        for (const char* ext : {".vob", ".idx", ".sub"}) Touch(base + ext);
        prompt.QueueButton(QMessageBox::No);  // not overwritten: no rip starts
        w->RippingPage()->StartButton()->click();
        QCOMPARE(m_pRipper->m_Starts, 0);
      } else {
        // A first rip under another name, stopped, then the rip of the disc's name.
        w->RippingPage()->NameEdit()->setText("first");
        // Two rips under different names in one wizard: the files of both must go, not just those
        // of the last.
        w->RippingPage()->StartButton()->click();
        Touch(other + ".vob");
        prompt.QueueButton(QMessageBox::No);
        w->RippingPage()->StopButton()->click();
        w->mTimerRippingCallbackInfo_Tick();
        w->RippingPage()->NameEdit()->setText("MOVIE");
        w->RippingPage()->StartButton()->click();
        // Created after Start, so they count as this rip's output and bring up no overwrite
        // question.
        for (const char* ext : {".vob", ".idx", ".sub"}) Touch(base + ext);
        if (how == "stopNo") {
          prompt.QueueButton(QMessageBox::No);
          w->RippingPage()->StopButton()->click();
        } else {
          m_pRipper->m_pCallback->OnError(how == "finished" ? 0 : int(NiDll::NiDVDRipper::kDVDRipErr_ReadVob));
        }
        w->mTimerRippingCallbackInfo_Tick();
        QVERIFY(!w->IsRipping());
      }
      w->button(QWizard::CancelButton)->click();
      QVERIFY(!w->isVisible());
    }
    for (const char* ext : {".vob", ".idx", ".sub"}) {
      // Only the files that were there before the wizard's rip may survive.
      QCOMPARE(QFile::exists(base + ext), how == "earlier");
      // The rows share one folder. Files left from "earlier" would make the next run ask about
      // overwriting.
      QFile::remove(base + ext);
    }
    QVERIFY(!QFile::exists(other + ".vob"));
  }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(WizardDVDTest)
#include "WizardDVDTest.moc"
