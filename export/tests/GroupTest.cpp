// The group export: its wizard over the real check-box list of Stavik.so, its pages walking real
// coursewares through the engines, Audio, Zemlin and lame_enc of the program folder, and its
// progress widget over an engine of the test's own.
#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "export/ExptEngine.h"
#include "export/ExptGroupPages.h"
#include "export/ExptOutputDir.h"
#include "export/ExptTxtRuleEdit.h"
#include "export/FExptProgress.h"
#include "export/WWizardExptGroup.h"
#include "export/tests/ExptTestSetup.h"
#include "export/tests/ToneCw.h"
#include "export/CwLoadAside.h"
#include "manager/tests/StavikTestSupport.h"
#include "platform/tests/HeldCalls.h"
#include "shell/CAsideStep.h"
#include "settings/ISetting.h"
#include "shell/AppSetting.h"
#include "shell/CLameDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"
#include "platform/tests/ChildProcess.h"

using namespace NmExptMp3::NsExptGroup;
using NmExptTest::SFsizeLimit;
using NmTest::CScriptedPrompt;

namespace {

NmTest::CRecordingLog& Log() {
  static NmTest::CRecordingLog s_Log;
  return s_Log;
}

void FailTest(const std::string& m) { QFAIL(m.c_str()); }

const char kDilgTick[] = "NmExptMp3::NsExptGroup::VExptGroupDilg::mTimerCtrl_tick";
const char kTimeTick[] = "NmExptMp3::NsExptGroup::VExptGroupTime::mTimerCtrl_tick";

// The texts that one page's tick logged, in order.
QStringList TickLines(const char* func) {
  QStringList out;
  for (const NmTest::SLogLine& l : Log().Lines())
    if (l.func == func) out << QString::fromStdString(l.text);
  return out;
}

// An engine whose answers the test sets.
class CFakeEngine : public NmExptMp3::NsEngine::IExptEngine {
 public:
  double iGetProgress() override { return progress; }
  bool iIsExporting() override { return exporting; }
  std::wstring iGetErrText() override { return std::wstring(); }
  double progress = 0;
  bool exporting = false;
};

// What the progress widget showed after each tick of a page's control timer.
struct STick {
  int index;
  int stts;
  int finished;
  QString file;
};

class CTickRecorder {
 public:
  explicit CTickRecorder(VExptGroupBase* page) {
    // Connected after the page's own slot, so it sees the tick's result.
    QObject::connect(page->CtrlTimer(), &QTimer::timeout, page, [this, page] {
      ticks.push_back({page->CurIndex(), page->Progress()->Stts(), page->Progress()->Finished(),
                       page->Progress()->CurFileName()});
    });
  }
  // Whether some tick left the progress at that status for that courseware (a courseware that
  // ended counts as finished, and the walk has moved past it).
  bool Saw(int index, int stts) const {
    const bool ended = stts == kGroupCtrl_OneDone || stts == kGroupCtrl_OneFailed;
    for (const STick& t : ticks)
      if (t.stts == stts && (ended ? t.finished == index + 1 : t.index == index)) return true;
    return false;
  }
  // The file names announced, each once, in order.
  QStringList Files() const {
    QStringList out;
    for (const STick& t : ticks)
      if (!t.file.isEmpty() && (out.isEmpty() || out.last() != t.file)) out << t.file;
    return out;
  }
  std::vector<STick> ticks;
};

QStringList Entries(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

void Touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// The held calls in one line, for a failure's text.
std::string AllCalls(const NmTestVictims::CHeldCalls& hold) {
  std::string all = "held calls:";
  for (const std::string& c : hold.Calls()) all += " [" + c + "]";
  return all;
}

}  // namespace

class GroupTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_Tmp;
  QString m_Root, m_Lib;
  StavikTest::CTestAppDirs m_Dirs;
  int m_nOut = 0;

  NiDll::NiStavik::ICwTreeItem* LibItem() {
    return NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iGetItemByRelFullName(L"\\Lib");
  }
  QString NewOutDir() {
    const QString d = m_Tmp.path() + "/out" + QString::number(++m_nOut);
    QDir().mkpath(d);
    return d;
  }
  // A fresh output folder, typed into the page's output widget.
  QString NewOutFor(VExptGroupBase* page) {
    const QString out = NewOutDir();
    page->OutputDir()->DirLine()->setText(out);
    return out;
  }
  QString MakeCw(const QString& name, int lenMs, double hz) {
    NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(TELLIMOR_APP_DIR, (m_Lib + "/" + name).toStdString());
    plan.toneHz = hz;
    if (lenMs > plan.lenMs) {
      plan.lenMs = lenMs;
      plan.dilgs.clear();
      for (int t = 0; t + 2000 <= lenMs; t += 3000) plan.dilgs.push_back({t, t + 2000, "tone", "Ton"});
    }
    const std::string made = NmExptTest::MakeToneCw(plan);
    return QString::fromStdString(made);
  }
  std::unique_ptr<WWizardExptGroup> NewWizard() {
    std::unique_ptr<WWizardExptGroup> w(new WWizardExptGroup(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    w->iSetCwTreeItem(LibItem());
    w->show();
    return w;
  }
  QTreeView* ListView(WWizardExptGroup* w) { return w->SelPage()->CwList()->findChild<QTreeView*>(); }
  // Clicks a row of the list: -1 the top node, else its child.
  void ClickRow(WWizardExptGroup* w, int row) {
    QTreeView* view = ListView(w);
    QAbstractItemModel* m = view->model();
    const QModelIndex top = m->index(0, 0);
    emit view->clicked(row < 0 ? top : m->index(row, 0, top));
  }
  bool NextEnabled(WWizardExptGroup* w) { return w->button(QWizard::NextButton)->isEnabled(); }
  VExptGroupBase* ShownPage(WWizardExptGroup* w) {
    VExptingPage* p = w->ExptingPage();
    if (p->TimePage() && p->TimePage()->isVisible()) return p->TimePage();
    if (p->DilgPage() && p->DilgPage()->isVisible()) return p->DilgPage();
    return nullptr;
  }
  void Shot(QWidget* w, const char* name) {
    QCoreApplication::processEvents();
    const QString dir = QString(TELLIMOR_APP_DIR) + "/../screenshots/";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(w->grab().save(dir + name + ".png"));
  }
  static bool Wait(const std::function<bool()>& pred, int ms = 120000) { return StavikTest::WaitUntil(pred, ms); }

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init() { Log().Clear(); }

  void progressStatus_data();
  void progressStatus();
  void progressEndCountsFailures();
  void progressFailureList();
  void progressTimeLine_data();
  void progressTimeLine();
  void progressItemBar();
  void progressAllDoneStopsTimers();

  void wizardNextFollowsTicks();
  void wizardListenModeAndTimeEngine();
  void walkSkipsMissingAndEnds();
  void walkStopDuringLastAndRestart();
  void walkStopAfterLastEnded();
  void walkWorkerErrorCountsAsFailed();
  void walkAudioCutShortCountsAsFailed();
  void walkNoDialogueGoesOn();
  void walkFirstMissing();
  void walkLongNames();
  void walkFileNotPutInPlace();
  void walkLockHeldElsewhereGoesOn();
};

void GroupTest::initTestCase() {
  NmTestChild::TakeFrameworkThreads();  // before any thread of the test
  QVERIFY(m_Tmp.isValid());
  NmDbg::g_pDbgLog.store(&Log());
  qputenv("TELLIMOR_AUDIO_DRIVER", "null");
  qRegisterMetaType<EnExptMainStts>();
  QCOMPARE(NmExptTest::SetUpAppAndSettings(m_Tmp.path() + "/app/", m_Tmp.path() + "/appSetting"), std::string());

  const std::string app = TELLIMOR_APP_DIR;
  QVERIFY(NmExptTest::BindPlayLibs(app));
  NmExptMp3::LoadLameDll((app + "/lame_enc.dll").c_str());

  // The library: A and C short and long, B present when ticked and gone before the walk.
  m_Root = m_Tmp.path() + "/Courseware";
  m_Lib = m_Root + "/Lib";
  QVERIFY(QDir().mkpath(m_Lib));
  QCOMPARE(MakeCw("A", 6000, 440), QString());
  QCOMPARE(MakeCw("B", 6000, 550), QString());
  QCOMPARE(MakeCw("C", 90000, 660), QString());
  QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll((app + "/Stavik.dll").c_str(), &m_Dirs, StavikTest::Norvel()),
           0);
  NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  QVERIFY(stavik);
  QCOMPARE(stavik->iSetRootDir(StavikTest::W(m_Root).c_str()), 0);
  QVERIFY(Wait([this] { return LibItem() && LibItem()->iGetChildCount() == 3; }, 20000));
}

void GroupTest::cleanupTestCase() {
  NmExptMp3::UnloadLameDll();
  NiDll::NiZemlin::CZemlinDllWrapper::FreeDll();
  NmExptTest::FreeSettings();
}

// ---- progress widget ----

void GroupTest::progressStatus_data() {
  QTest::addColumn<int>("total");
  QTest::addColumn<int>("stts");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("bar");
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("itemBar");
  QTest::addColumn<int>("finished");
  QTest::newRow("one done") << 4 << 3 << 1 << "2 finished, 4 in total" << 50 << "Exporting finished successfully. "
                            << 100 << 2;
  QTest::newRow("one failed") << 4 << 4 << 0 << "1 finished, 4 in total" << 25
                              << "Exporting finished, but with error!" << 100 << 1;
  QTest::newRow("thirds round down") << 3 << 3 << 0 << "1 finished, 3 in total" << 33
                                     << "Exporting finished successfully. " << 100 << 1;
  QTest::newRow("all done") << 3 << 5 << 2 << "All exporting finished" << 100 << "" << 100 << 3;
  QTest::newRow("stopped") << 4 << 0 << 2 << "0 finished, 4 in total" << 0 << "" << 0 << 0;
  QTest::newRow("unknown status") << 4 << 9 << 2 << "Exporting. 0 finished, 4 in total" << 0 << "" << 0 << 0;
}

void GroupTest::progressStatus() {
  QFETCH(int, total);
  QFETCH(int, stts);
  QFETCH(int, index);
  CFakeEngine engine;
  FExptProgress p(&engine);
  QVERIFY(p.ItemLine()->isHidden() && p.ItemBar()->isHidden());
  p.aSetTotal(total);
  QCOMPARE(p.SttsLine()->text(), QString("Waiting for a command. Press Start to start   %1 in total").arg(total));
  p.aStart();
  QVERIFY(p.TotalTimer()->isActive());
  p.aSetStts(stts, index);
  QTEST(p.SttsLine()->text(), "line");
  QTEST(p.TotalBar()->value(), "bar");
  QTEST(p.ItemLine()->text(), "item");
  QTEST(p.ItemBar()->value(), "itemBar");
  QTEST(p.Finished(), "finished");
  QCOMPARE(p.Stts(), stts);
}

// The end line tells how many ended with an error; a new start counts afresh.
void GroupTest::progressEndCountsFailures() {
  CFakeEngine engine;
  FExptProgress p(&engine);
  p.aSetTotal(3);
  p.aStart();
  p.aSetStts(kGroupCtrl_OneFailed, 0);
  p.aSetStts(kGroupCtrl_OneDone, 1);
  p.aSetStts(kGroupCtrl_OneFailed, 2);
  p.aSetStts(kGroupCtrl_AllDone, 2);
  QCOMPARE(p.SttsLine()->text(), QString("All exporting finished, but 2 with error!"));
  QCOMPARE(p.TotalBar()->value(), 100);
  p.aStart();
  p.aSetStts(kGroupCtrl_OneDone, 0);
  p.aSetStts(kGroupCtrl_AllDone, 0);
  QCOMPARE(p.SttsLine()->text(), QString("All exporting finished"));
  p.aSetTotal(1);
  p.aStart();
  p.aSetStts(kGroupCtrl_OneFailed, 0);
  p.aSetStts(kGroupCtrl_AllDone, 0);
  QCOMPARE(p.SttsLine()->text(), QString("All exporting finished, but 1 with error!"));
}

// The coursewares not exported are listed, one line each, from the first one on; a new start or a
// new list clears them.
void GroupTest::progressFailureList() {
  CFakeEngine engine;
  FExptProgress p(&engine);
  p.show();
  p.aSetTotal(3);
  p.aStart();
  QVERIFY(!p.FailedLine()->isVisible() && !p.FailedList()->isVisible());
  p.aAddFailure("/lib/A", "Cannot write the mp3 file:\n  /out/A.mp3");
  p.aAddFailure("/lib/B", "");
  QCOMPARE(p.Failures(), QStringList({"/lib/A: Cannot write the mp3 file: /out/A.mp3",
                                      "/lib/B: Exporting finished, but with error!"}));
  QCOMPARE(p.FailedList()->toPlainText(), p.Failures().join('\n'));
  QVERIFY(p.FailedLine()->isVisible() && p.FailedList()->isVisible());
  QCOMPARE(p.FailedLine()->text(), QString("Not exported:"));
  p.aStart();
  QCOMPARE(p.Failures(), QStringList());
  QVERIFY(p.FailedList()->toPlainText().isEmpty());
  QVERIFY(!p.FailedLine()->isVisible() && !p.FailedList()->isVisible());
  p.aAddFailure("/lib/C", "No dialogue");
  p.aSetTotal(1);
  QCOMPARE(p.Failures(), QStringList());
  QVERIFY(!p.FailedList()->isVisible());
}

void GroupTest::progressTimeLine_data() {
  QTest::addColumn<int>("total");
  QTest::addColumn<int>("finishedIndex");  // -1: none finished
  QTest::addColumn<int>("stts");
  QTest::addColumn<bool>("exporting");
  QTest::addColumn<double>("progress");
  QTest::addColumn<int>("ticks");
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("bar");
  QTest::newRow("ratio 0") << 4 << -1 << 2 << false << 0.0 << 1 << "Time Elapsed 00:01" << 0;
  QTest::newRow("one of four") << 4 << 0 << 3 << false << 0.0 << 2 << "Time Elapsed 00:02, Left 00:06" << 25;
  QTest::newRow("half of the first of two") << 2 << -1 << 2 << true << 0.5 << 1 << "Time Elapsed 00:01, Left 00:03"
                                            << 25;
  QTest::newRow("progress counts only while exporting") << 2 << -1 << 2 << false << 0.5 << 1 << "Time Elapsed 00:01"
                                                        << 0;
  QTest::newRow("progress capped at one") << 2 << -1 << 2 << true << 3.0 << 3 << "Time Elapsed 00:03, Left 00:03"
                                          << 50;
  QTest::newRow("stopped shows elapsed only") << 4 << 1 << 0 << false << 0.0 << 2 << "Time Elapsed 00:02" << 0;
  QTest::newRow("all done") << 4 << -1 << 5 << false << 0.0 << 61 << "Time Elapsed 01:01, Left 00:00" << 100;
}

void GroupTest::progressTimeLine() {
  QFETCH(int, total);
  QFETCH(int, finishedIndex);
  QFETCH(int, stts);
  CFakeEngine engine;
  QFETCH(bool, exporting);
  QFETCH(double, progress);
  engine.exporting = exporting;
  engine.progress = progress;
  FExptProgress p(&engine);
  p.aSetTotal(total);
  p.aStart();
  if (finishedIndex >= 0) p.aSetStts(3, finishedIndex);
  p.aSetStts(stts, 0);
  QFETCH(int, ticks);
  for (int i = 0; i < ticks; ++i) p.mTimerTotal_tick();
  QTEST(p.TimeLine()->text(), "line");
  QTEST(p.TotalBar()->value(), "bar");
}

// The item timer runs from status 1 and follows the engine at 50 ms, at most 100.
void GroupTest::progressItemBar() {
  CFakeEngine engine;
  engine.exporting = true;
  engine.progress = 0.42;
  FExptProgress p(&engine);
  p.aSetTotal(2);
  p.aStart();
  p.aSetCurFileName("/o/A.mp3");
  p.aSetStts(1, 0);
  QCOMPARE(p.ItemLine()->text(), QString("Exporting /o/A.mp3"));
  QVERIFY(p.ItemTimer()->isActive());
  QTRY_COMPARE(p.ItemBar()->value(), 42);
  engine.progress = 2.5;
  QTRY_COMPARE(p.ItemBar()->value(), 100);
  engine.exporting = false;
  engine.progress = 0.1;
  QTest::qWait(200);
  QCOMPARE(p.ItemBar()->value(), 100);
  p.aSetStts(3, 0);
  QVERIFY(!p.ItemTimer()->isActive());
  QVERIFY(p.TotalTimer()->isActive());
}

// Status 5 stops both timers, so the time line keeps the text of the last second.
void GroupTest::progressAllDoneStopsTimers() {
  CFakeEngine engine;
  FExptProgress p(&engine);
  p.aSetTotal(2);
  p.aStart();
  p.aSetStts(1, 0);
  p.aSetStts(2, 0);
  QTRY_VERIFY_WITH_TIMEOUT(p.Elapsed() >= 1, 10000);
  const QString last = p.TimeLine()->text();
  QVERIFY(last.startsWith("Time Elapsed "));
  p.aSetStts(5, 1);
  QVERIFY(!p.TotalTimer()->isActive());
  QVERIFY(!p.ItemTimer()->isActive());
  const int elapsed = p.Elapsed();
  QTest::qWait(2300);
  QCOMPARE(p.Elapsed(), elapsed);
  QCOMPARE(p.TimeLine()->text(), last);
}

// ---- wizard ----

void GroupTest::wizardNextFollowsTicks() {
  CScriptedPrompt prompt(FailTest);
  auto w = NewWizard();
  QCOMPARE(w->windowTitle(), QString("Export the library to MP3 – Tellimor"));
  QCOMPARE(w->wizardStyle(), QWizard::ModernStyle);
  QCOMPARE(w->currentPage(), static_cast<QWizardPage*>(w->SelPage()));
  QVERIFY(!w->SelPage()->pixmap(QWizard::LogoPixmap).isNull());
  QCOMPARE(w->SelPage()->pixmap(QWizard::LogoPixmap).toImage(), QPixmap(":/images/logo1.png").toImage());
  // The whole library starts ticked.
  QVERIFY(NextEnabled(w.get()));
  ClickRow(w.get(), -1);
  QVERIFY(!w->SelPage()->isComplete());
  QVERIFY(!NextEnabled(w.get()));
  w->next();
  QCOMPARE(w->currentPage(), static_cast<QWizardPage*>(w->SelPage()));
  ClickRow(w.get(), 1);
  QVERIFY(NextEnabled(w.get()));
  QVERIFY(w->SelPage()->isComplete());
  QCOMPARE(w->Sel()->CwList, QStringList{m_Lib + "/B"});
  Shot(w.get(), "select_page");
  ClickRow(w.get(), 1);
  QVERIFY(!NextEnabled(w.get()));
}

void GroupTest::wizardListenModeAndTimeEngine() {
  CScriptedPrompt prompt(FailTest);
  auto w = NewWizard();
  QVERIFY(w->SelPage()->RadioLstn()->isChecked());
  w->SelPage()->RadioExtn()->setChecked(true);
  w->restart();
  QVERIFY(w->SelPage()->RadioLstn()->isChecked());
  // A alone, in extensive mode.
  ClickRow(w.get(), 1);
  ClickRow(w.get(), 2);
  w->SelPage()->RadioExtn()->setChecked(true);
  w->button(QWizard::NextButton)->click();
  QCOMPARE(w->currentId(), w->ExptingPageId());
  QCOMPARE(w->Sel()->Mode, 0);
  QVERIFY(w->ExptingPage()->TimePage());
  QVERIFY(!w->ExptingPage()->DilgPage());
  VExptGroupBase* page = ShownPage(w.get());
  QCOMPARE(page, static_cast<VExptGroupBase*>(w->ExptingPage()->TimePage()));
  QVERIFY(dynamic_cast<NmExptMp3::NsEngine::CEngineTime*>(page->Engine()));
  QVERIFY(!w->ExptingPage()->isComplete());
  QVERIFY(!w->button(QWizard::FinishButton)->isEnabled());
  QCOMPARE(page->Progress()->SttsLine()->text(), QString("Waiting for a command. Press Start to start   1 in total"));
  const QString out = NewOutFor(page);
  Shot(w.get(), "exporting_page");
  page->BttnStart()->click();
  QVERIFY(Wait([&] { return w->LastStts() == kExptMain_Finished; }));
  QCOMPARE(TickLines(kTimeTick), QStringList({"Converting finished successfully.\n", "All converting finished.\n"}));
  QVERIFY(Entries(out).contains("A.mp3"));
  QVERIFY(QFileInfo(out + "/A.mp3").size() > 10000);
  QVERIFY(w->ExptingPage()->isComplete());
  QVERIFY(w->button(QWizard::FinishButton)->isEnabled());
  // At the end the wizard closes.
  w->close();
  QVERIFY(!w->isVisible());
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// A, a B whose files went away after it was ticked, and C: A and C under their first free names
// in list order, B failed, then the end.
void GroupTest::walkSkipsMissingAndEnds() {
  CScriptedPrompt prompt(FailTest);
  auto w = NewWizard();
  QCOMPARE(w->SelPage()->CwList()->iGetCheckedCwCount(), 3);
  w->button(QWizard::NextButton)->click();
  QCOMPARE(w->currentId(), w->ExptingPageId());
  QCOMPARE(w->Sel()->Mode, 1);
  QCOMPARE(w->Sel()->CwList, QStringList({m_Lib + "/A", m_Lib + "/B", m_Lib + "/C"}));
  VExptGroupBase* page = ShownPage(w.get());
  QCOMPARE(page, static_cast<VExptGroupBase*>(w->ExptingPage()->DilgPage()));
  // B's files are set aside for this walk.
  const QString aside = m_Tmp.path() + "/asideB";
  QDir().mkpath(aside);
  const QStringList bFiles = QDir(m_Lib).entryList({"B.*"}, QDir::Files);
  QVERIFY(bFiles.size() >= 3);
  for (const QString& f : bFiles) QVERIFY(QFile::rename(m_Lib + "/" + f, aside + "/" + f));
  const QString out = NewOutDir();
  Touch(out + "/C.mp3");
  page->OutputDir()->DirLine()->setText(out);
  CTickRecorder rec(page);
  QSignalSpy spy(w->ExptingPage(), &VExptingPage::sigExptSttsChanged);

  page->BttnStart()->click();
  QVERIFY(!page->BttnStart()->isEnabled() && page->BttnStop()->isEnabled());
  QVERIFY(!page->RuleEditor()->isEnabled() && !page->OutputDir()->isEnabled());
  QVERIFY(!w->button(QWizard::CancelButton)->isEnabled());
  QVERIFY(!w->button(QWizard::BackButton)->isEnabled());
  QVERIFY(Wait([&] { return w->LastStts() == kExptMain_Finished; }));
  for (const QString& f : bFiles) QVERIFY(QFile::rename(aside + "/" + f, m_Lib + "/" + f));

  QCOMPARE(TickLines(kDilgTick), QStringList({"Converting finished successfully.\n",
                                              "Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  QVERIFY(Log().Has("NmExptMp3::NsExptGroup::VExptGroupDilg::uStartOne", "count of Exporting operation is "));
  QVERIFY(rec.Saw(0, kGroupCtrl_OneDone));
  QVERIFY(rec.Saw(1, kGroupCtrl_OneFailed));
  QVERIFY(rec.Saw(2, kGroupCtrl_OneDone));
  QCOMPARE(rec.Files(), QStringList({out + "/A.mp3", out + "/C_0.mp3"}));
  QCOMPARE(Entries(out).filter(".mp3"), QStringList({"A.mp3", "C.mp3", "C_0.mp3"}));
  QCOMPARE(Entries(out).filter("B"), QStringList());
  QCOMPARE(Entries(out).filter(".tmp"), QStringList());
  QCOMPARE(QFileInfo(out + "/C.mp3").size(), qint64(1));
  QVERIFY(QFileInfo(out + "/C_0.mp3").size() > QFileInfo(out + "/A.mp3").size());
  QCOMPARE(page->Progress()->SttsLine()->text(), QString("All exporting finished, but 1 with error!"));
  QCOMPARE(page->Progress()->TotalBar()->value(), 100);
  // B is named in the window with the reason of its load.
  QCOMPARE(page->Progress()->Failures(), QStringList{m_Lib + "/B: \"" + m_Lib + "/B.mt1\" does not exist!"});
  QVERIFY(page->Progress()->FailedList()->isVisible());
  QCOMPARE(page->Progress()->FailedList()->toPlainText(), page->Progress()->Failures().join('\n'));
  QCOMPARE(spy.size(), 2);
  QCOMPARE(spy.at(0).at(0).value<EnExptMainStts>(), kExptMain_Exporting);
  QCOMPARE(spy.at(1).at(0).value<EnExptMainStts>(), kExptMain_Finished);
  QVERIFY(page->BttnStart()->isEnabled() && !page->BttnStop()->isEnabled());
  QVERIFY(page->RuleEditor()->isEnabled() && page->TxtRuleEditor()->isEnabled() && page->OutputDir()->isEnabled());
  QVERIFY(w->button(QWizard::FinishButton)->isEnabled());
  QCOMPARE(prompt.Calls().size(), size_t(0));
  w->button(QWizard::FinishButton)->click();
  QVERIFY(!w->isVisible());
}

// Closing is refused while C encodes; Stop removes only C's files; Start begins again with A.
void GroupTest::walkStopDuringLastAndRestart() {
  CScriptedPrompt prompt(FailTest);
  auto w = NewWizard();
  w->button(QWizard::NextButton)->click();
  VExptGroupBase* page = ShownPage(w.get());
  QVERIFY(page);
  const QString out = NewOutFor(page);
  CTickRecorder rec(page);
  QSignalSpy spy(w->ExptingPage(), &VExptingPage::sigExptSttsChanged);
  page->BttnStart()->click();
  QVERIFY(Wait([&] { return page->CurIndex() == 2 && page->CtrlStts() == kGroupCtrl_Running; }));
  QVERIFY(page->Engine()->iIsExporting());

  w->reject();
  QVERIFY(w->isVisible());
  w->close();
  QVERIFY(w->isVisible());
  const auto boxes = prompt.Boxes("Warning");
  QCOMPARE(boxes.size(), size_t(2));
  for (const auto& b : boxes) {
    QCOMPARE(b.text, QString("Stop exporting first"));
    QCOMPARE(b.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  page->BttnStop()->click();
  QCOMPARE(spy.size(), 2);
  QCOMPARE(spy.at(1).at(0).value<EnExptMainStts>(), kExptMain_Stopped);
  QVERIFY(page->RuleEditor()->isEnabled() && page->OutputDir()->isEnabled());
  QVERIFY(Wait([&] { return page->CtrlStts() == kGroupCtrl_Idle; }));
  QVERIFY(!page->Engine()->iIsExporting());
  QVERIFY(page->BttnStart()->isEnabled() && !page->BttnStop()->isEnabled());
  QVERIFY(!page->Progress()->TotalTimer()->isActive());
  QVERIFY(w->button(QWizard::CancelButton)->isEnabled());
  const QStringList files = Entries(out).filter(".mp3");
  QCOMPARE(files, QStringList({"A.mp3", "B.mp3"}));
  QCOMPARE(Entries(out).filter("C"), QStringList());
  QVERIFY(!TickLines(kDilgTick).contains("All converting finished.\n"));

  // A fresh walk starts at the first courseware again.
  rec.ticks.clear();
  page->BttnStart()->click();
  QVERIFY(Wait([&] { return !rec.ticks.empty(); }));
  QCOMPARE(rec.ticks.front().index, 0);
  QCOMPARE(rec.ticks.front().file, out + "/A_0.mp3");
  page->BttnStop()->click();
  QVERIFY(Wait([&] { return page->CtrlStts() == kGroupCtrl_Idle; }));

  // Back and Next again: the same page, given the new selection.
  QVERIFY(w->button(QWizard::BackButton)->isEnabled());
  w->button(QWizard::BackButton)->click();
  QCOMPARE(w->currentPage(), static_cast<QWizardPage*>(w->SelPage()));
  ClickRow(w.get(), 2);
  w->button(QWizard::NextButton)->click();
  QCOMPARE(ShownPage(w.get()), page);
  QCOMPARE(w->Sel()->CwList, QStringList({m_Lib + "/A", m_Lib + "/B"}));
  QCOMPARE(page->Progress()->SttsLine()->text(), QString("Waiting for a command. Press Start to start   2 in total"));
  w->reject();
  QVERIFY(!w->isVisible());
  QCOMPARE(prompt.Boxes("Warning").size(), size_t(2));
}

// A courseware with nothing to export holds the walk with its box, counts as failed, and the
// next one is exported.
void GroupTest::walkNoDialogueGoesOn() {
  NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(TELLIMOR_APP_DIR, (m_Tmp.path() + "/Silent").toStdString());
  plan.dilgs.clear();
  plan.prgpDlmtMs.clear();
  const std::string made = NmExptTest::MakeToneCw(plan);
  if (!made.empty()) QSKIP(made.c_str());
  CScriptedPrompt prompt(FailTest);
  prompt.QueueButton(QMessageBox::Yes);
  const QStringList list{m_Tmp.path() + "/Silent", m_Lib + "/A"};
  VExptGroupDilg page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  page.BttnStart()->click();
  QVERIFY(Wait([&] { return page.BttnStart()->isEnabled(); }));
  QCOMPARE(TickLines(kDilgTick), QStringList({"Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  const auto boxes = prompt.Boxes("Warning");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, QString("No dialogue"));
  QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
  QCOMPARE(prompt.Pending(), size_t(0));
  QCOMPARE(Entries(out).filter(".mp3"), QStringList{"A.mp3"});
  QCOMPARE(page.Progress()->Failures(), QStringList{m_Tmp.path() + "/Silent: No dialogue"});
}

// Stop between the end of the last export and the tick that would see it: stopped, no end, the
// file kept.
void GroupTest::walkStopAfterLastEnded() {
  CScriptedPrompt prompt(FailTest);
  const QStringList list{m_Lib + "/A"};
  VExptGroupDilg page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  QSignalSpy spy(&page, &VExptGroupBase::sigExptSttsChanged);
  page.BttnStart()->click();
  QVERIFY(Wait([&] { return page.CtrlStts() == kGroupCtrl_Running; }));
  // No events from here on, so no tick comes between the end and Stop.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (page.Engine()->iIsExporting() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  QVERIFY(!page.Engine()->iIsExporting());
  page.BttnStop()->click();
  QVERIFY(Wait([&] { return page.CtrlStts() == kGroupCtrl_Idle && page.BttnStart()->isEnabled(); }));
  QCOMPARE(spy.size(), 2);
  QCOMPARE(spy.at(1).at(0).value<EnExptMainStts>(), kExptMain_Stopped);
  QVERIFY(TickLines(kDilgTick).isEmpty());
  QVERIFY(Entries(out).contains("A.mp3"));
  QVERIFY(QFileInfo(out + "/A.mp3").size() > 10000);
}

// A courseware whose worker ended with an error counts as failed, and its file is not there.
void GroupTest::walkWorkerErrorCountsAsFailed() {
  CScriptedPrompt prompt(FailTest);
  const QStringList list{m_Lib + "/A"};
  VExptGroupDilg page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  CTickRecorder rec(&page);
  {
    SFsizeLimit limit(20000);
    page.BttnStart()->click();
    QVERIFY(Wait([&] { return page.CtrlStts() == kGroupCtrl_Running; }));
    QVERIFY(Wait([&] { return !page.Engine()->iIsExporting(); }));
  }
  QVERIFY(Wait([&] { return page.BttnStart()->isEnabled(); }));
  QVERIFY(!page.Engine()->iGetErrText().empty());
  QCOMPARE(TickLines(kDilgTick),
           QStringList({"Converting finished, but with error!\n", "All converting finished.\n"}));
  QVERIFY(rec.Saw(0, kGroupCtrl_OneFailed));
  QVERIFY(!rec.Saw(0, kGroupCtrl_OneDone));
  QCOMPARE(page.Progress()->SttsLine()->text(), QString("All exporting finished, but 1 with error!"));
  QVERIFY(!Entries(out).contains("A.mp3"));
  QCOMPARE(page.Progress()->Failures(), QStringList{m_Lib + "/A: Cannot write the mp3 file: " + out + "/A.mp3 " + QString::fromLocal8Bit(std::strerror(EFBIG))});
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// A courseware whose audio file was cut short counts as failed, has no file, and the next one is
// exported.
void GroupTest::walkAudioCutShortCountsAsFailed() {
  NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(TELLIMOR_APP_DIR, (m_Tmp.path() + "/Cut").toStdString());
  QCOMPARE(NmExptTest::MakeToneCw(plan), std::string());
  QVERIFY(NmExptTest::CutOggAt((m_Tmp.path() + "/Cut.ogg").toStdString(), 3500, nullptr));
  CScriptedPrompt prompt(FailTest);
  const QStringList list{m_Tmp.path() + "/Cut", m_Lib + "/A"};
  VExptGroupTime page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  CTickRecorder rec(&page);
  page.BttnStart()->click();
  QVERIFY(Wait([&] { return page.BttnStart()->isEnabled(); }));
  QCOMPARE(TickLines(kTimeTick), QStringList({"Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  QVERIFY(rec.Saw(0, kGroupCtrl_OneFailed));
  QVERIFY(rec.Saw(1, kGroupCtrl_OneDone));
  QCOMPARE(Entries(out), QStringList({"A.lrc", "A.mp3"}));
  QCOMPARE(page.Progress()->SttsLine()->text(), QString("All exporting finished, but 1 with error!"));
  const QStringList failures = page.Progress()->Failures();
  QCOMPARE(failures.size(), 1);
  QVERIFY2(failures[0].startsWith(m_Tmp.path() + "/Cut: The audio ends at 0:0"), qPrintable(failures[0]));
  QVERIFY2(failures[0].endsWith("the audio file may be cut short: " + m_Tmp.path() + "/Cut.ogg"), qPrintable(failures[0]));
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// A first courseware that does not load: the editors keep their rules, the walk goes on.
void GroupTest::walkFirstMissing() {
  CScriptedPrompt prompt(FailTest);
  const QStringList list{m_Lib + "/Gone", m_Lib + "/A"};
  VExptGroupTime page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  page.BttnStart()->click();
  QVERIFY(Wait([&] { return page.BttnStart()->isEnabled(); }));
  QCOMPARE(TickLines(kTimeTick), QStringList({"Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  QCOMPARE(Entries(out).filter(".mp3"), QStringList{"A.mp3"});
  QCOMPARE(page.Progress()->Failures(), QStringList{m_Lib + "/Gone: \"" + m_Lib + "/Gone.mt1\" does not exist!"});
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// Coursewares of long names: one of 240 bytes exports; one of 250 bytes whose name is taken
// would need "_0" and a name of 256 bytes, so it is refused as too long, named in the window with
// that reason, and the walk goes on.
void GroupTest::walkLongNames() {
  const QString cjk(80, QChar(0x5B57));  // 240 bytes
  const QString name240 = cjk, name250 = cjk + QString(10, 'b');
  // The courseware library does not save under names this long: made short, then renamed.
  for (const QString& name : {name240, name250}) {
    const QString dir = m_Tmp.path() + "/long" + QString::number(name.toUtf8().size());
    QVERIFY(QDir().mkpath(dir));
    NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(TELLIMOR_APP_DIR, (dir + "/S").toStdString());
    const std::string made = NmExptTest::MakeToneCw(plan);
    QVERIFY2(made.empty(), made.c_str());
    const QStringList files = QDir(dir).entryList({"S.*"}, QDir::Files);
    QVERIFY(files.size() >= 3);
    for (const QString& f : files) QVERIFY(QFile::rename(dir + "/" + f, m_Tmp.path() + "/" + name + f.mid(1)));
  }
  CScriptedPrompt prompt(FailTest);
  const QStringList list{m_Tmp.path() + "/" + name240, m_Tmp.path() + "/" + name250, m_Lib + "/A"};
  VExptGroupDilg page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  Touch(out + "/" + name250 + ".mp3");
  page.show();
  page.BttnStart()->click();
  QVERIFY(Wait([&] { return page.BttnStart()->isEnabled(); }));
  QCOMPARE(TickLines(kDilgTick), QStringList({"Converting finished successfully.\n",
                                              "Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  const QString refused = "The name is too long for a file (at most 255 bytes):\n  " + out + "/" + name250 + "_0.mp3";
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, refused);
  QCOMPARE(Entries(out).filter(".mp3"), QStringList({"A.mp3", name240 + ".mp3", name250 + ".mp3"}));
  QVERIFY(QFileInfo(out + "/" + name240 + ".mp3").size() > 10000);
  QCOMPARE(Entries(out).filter(".tmp"), QStringList());
  QCOMPARE(page.Progress()->Failures(), QStringList{m_Tmp.path() + "/" + name250 + ": " + refused.simplified()});
  QVERIFY(page.Progress()->FailedLine()->isVisible() && page.Progress()->FailedList()->isVisible());
  QCOMPARE(page.Progress()->SttsLine()->text(), QString("All exporting finished, but 1 with error!"));
  Shot(&page, "group_name_too_long");
}

// A courseware whose finished MP3 file cannot be put in place counts as failed, with the reason
// in the window; the next one is exported.
void GroupTest::walkFileNotPutInPlace() {
  CScriptedPrompt prompt(FailTest);
  const QStringList list{m_Lib + "/C", m_Lib + "/A"};
  VExptGroupDilg page;
  page.aSetCwList(&list);
  const QString out = NewOutFor(&page);
  page.BttnStart()->click();
  QVERIFY(Wait([&] { return page.CtrlStts() == kGroupCtrl_Running; }));
  QVERIFY(page.Engine()->iIsExporting());
  QVERIFY(QDir().mkpath(out + "/C.mp3"));
  QVERIFY(Wait([&] { return page.BttnStart()->isEnabled(); }));
  QCOMPARE(TickLines(kDilgTick), QStringList({"Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  QCOMPARE(page.Progress()->Failures(),
           QStringList{m_Lib + "/C: Cannot put the exported file in place: " + out + "/C.mp3 " +
                       QString::fromLocal8Bit(std::strerror(EISDIR))});
  QCOMPARE(Entries(out).filter(".mp3"), QStringList{"A.mp3"});
  QCOMPARE(Entries(out).filter(".tmp"), QStringList());
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// Another Tellimor holds the lock of the first ticked courseware and does not let go: the page's
// open (the editors take that courseware's settings) and the walk load each courseware on the
// worker while the loop keeps turning, a busy box naming it; the walk names it in the window as
// busy and exports the others. The seam holds each wait for the lock until its box is shown, so
// neither load can end before the learner is told, and a wait on the GUI thread is caught by the
// thread that made the held call.
void GroupTest::walkLockHeldElsewhereGoesOn() {
  const QString held = m_Tmp.path() + "/Held";
  const std::string made =
      NmExptTest::MakeToneCw(NmExptTest::ThreeTonesPlan(TELLIMOR_APP_DIR, held.toStdString()));
  QVERIFY2(made.empty(), made.c_str());
  CScriptedPrompt prompt(FailTest);
  NmExptTest::CStoppedLockHolder holder(held);
  QVERIFY(holder.Ok());
  // Once let go, the wait for the holder gives up after 700 ms.
  qputenv("TELLIMOR_LOCK_WAIT_MS", "700");
  const std::string lock = (held + ".mt1.lock").toStdString();
  std::unique_ptr<NmTestVictims::CHeldCalls> hold;
  auto holdLock = [&] {
    // Let go after a minute at the latest, should no box come.
    hold.reset(new NmTestVictims::CHeldCalls("lock:1+:hold:" + lock, 60000, NmTestVictims::kOffTheMainThread));
    return hold->Ok();
  };
  // The text of each busy box shown; each lets go of the wait held then.
  QStringList busyTexts;
  QWidget* lastBox = nullptr;
  QTimer watch;
  connect(&watch, &QTimer::timeout, this, [&] {
    QWidget* box = NiCwIfo::CAsideStep::BusyBox();
    if (auto* shown = qobject_cast<QProgressDialog*>(box))
      if (box != lastBox) {
        busyTexts << shown->labelText();
        if (hold) hold->LetGo();
      }
    lastBox = box;
  });
  watch.start(10);
  const QStringList list{held, m_Lib + "/A"};
  const std::vector<std::string> heldCall{"other lock " + lock};
  VExptGroupDilg page;
  page.show();
  QVERIFY(holdLock());
  page.aSetCwList(&list);
  QVERIFY2(hold->OnTheMainThread().empty(), hold->MainThreadCalls().c_str());
  QVERIFY2(hold->OffTheMainThread() == heldCall, AllCalls(*hold).c_str());
  QCOMPARE(busyTexts.size(), 1);
  hold.reset();
  const QString out = NewOutFor(&page);
  QVERIFY(holdLock());
  page.BttnStart()->click();
  const bool ended = Wait([&] { return page.BttnStart()->isEnabled(); });
  watch.stop();
  qunsetenv("TELLIMOR_LOCK_WAIT_MS");
  holder.End();
  QVERIFY(ended);
  QVERIFY2(hold->OnTheMainThread().empty(), hold->MainThreadCalls().c_str());
  QVERIFY2(hold->OffTheMainThread() == heldCall, AllCalls(*hold).c_str());
  hold.reset();
  // The box of the page's open, then the walk's.
  const QString busy = NmExptMp3::NmCommon::OpeningWaitText(held);
  QCOMPARE(busyTexts, QStringList({busy, busy}));
  QVERIFY2(busy.contains("another Tellimor"), qPrintable(busy));
  QCOMPARE(TickLines(kDilgTick), QStringList({"Converting finished, but with error!\n",
                                              "Converting finished successfully.\n", "All converting finished.\n"}));
  QCOMPARE(page.Progress()->Failures(),
           QStringList{held + ": Another Tellimor is saving the courseware \"" + held + "\"; try again in a moment."});
  QCOMPARE(Entries(out).filter(".mp3"), QStringList{"A.mp3"});
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

QTEST_MAIN(GroupTest)
#include "GroupTest.moc"
