// The export windows of one courseware, offscreen, over the program folder's Norvel, Audio, Zemlin
// and lame_enc, with every box answered through the prompt service and the 50 ms timers running.
#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "platform/tests/HeldCalls.h"
#include "export/CwLoadAside.h"
#include "export/ExptEngine.h"
#include "export/ExptMp3.h"
#include "export/ExptOutputDir.h"
#include "export/ExptSngl.h"
#include "export/ExptTxtRuleEdit.h"
#include "export/RuleEditDilg.h"
#include "export/tests/ExptTestSetup.h"
#include "export/tests/ToneCw.h"
#include "settings/ISetting.h"
#include "shell/AppSetting.h"
#include "shell/CAsideStep.h"
#include "shell/CErrorProcessing.h"
#include "shell/CZemlinDllWrapper.h"
#include "platform/tests/ChildProcess.h"

using namespace NmExptMp3::NsExptSingle;
using NmExptTest::SFsizeLimit;
using NmTest::CScriptedPrompt;
using NmTest::EnPromptCall;
using CwPtr = std::unique_ptr<NiCwIfo::ICwIfo>;

namespace {

void FailTest(const std::string& m) { QFAIL(m.c_str()); }

NmTest::CRecordingLog& Log() {
  static NmTest::CRecordingLog s_Log;
  return s_Log;
}

// Generous: an export of a minute of audio on a loaded machine.
constexpr int kLongWaitMs = 180000;

QByteArray Slurp(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// A name of that many bytes without ".mp3": three-byte CJK characters, then ASCII to the length.
QString NameOfBytes(int bytes) {
  QString name;
  while (name.toUtf8().size() + 3 <= bytes) name += QChar(0x5B57);
  return name + QString(bytes - name.toUtf8().size(), 'a');
}

// The held calls in one line, for a failure's text.
std::string AllCalls(const NmTestVictims::CHeldCalls& hold) {
  std::string all = "held calls:";
  for (const std::string& c : hold.Calls()) all += " [" + c + "]";
  return all;
}

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_Tmp;
  QString m_App;
  std::string m_Built = TELLIMOR_APP_DIR;
  QString m_Tones, m_Long, m_NoDilg, m_NoAudio;  // folder-base paths of the fixtures
  CwPtr m_pTones, m_pLong, m_pNoDilg, m_pNoAudio;
  int m_nOut = 0;

  QString MakeCw(NmExptTest::SToneCwPlan plan, const QString& name) {
    const QString base = m_Tmp.path() + "/cw/" + name;
    plan.libDir = m_Built;
    plan.dirBaseName = base.toStdString();
    const std::string made = NmExptTest::MakeToneCw(plan);
    if (!made.empty()) qWarning("%s: %s", qPrintable(name), made.c_str());
    return made.empty() ? base : QString();
  }
  CwPtr Load(const QString& base) { return NmExptTest::LoadToneCw(m_Built, base.toStdString()); }

  // A fresh, empty output folder.
  QString NewOut() {
    const QString dir = m_Tmp.path() + "/out" + QString::number(++m_nOut) + "/";
    QDir().mkpath(dir);
    return dir;
  }
  static QStringList Files(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
  // Points the page's output widget at the folder and proposes the name again.
  static void SetOut(VSnglCwBase* page, const QString& dir) {
    page->Output()->DirLine()->setText(dir);
    page->Output()->aRefreshFileName();
  }
  static void BindLame() {
    try {
      NiExptMp3::InitExptMp3();
    } catch (const QString& t) {
      QFAIL(qPrintable(t));
    }
  }
  void LinkLame() {
    const QString lib = m_App + "lame_enc.so";
    if (!QFileInfo::exists(lib)) QVERIFY(QFile::link(QString::fromStdString(m_Built) + "/lame_enc.so", lib));
  }
  // The states of the panel: start, stop, exit, editors and output widget, timer.
  static QString State(VSnglCwBase* p) {
    auto b = [](bool v) { return v ? QChar('1') : QChar('0'); };
    return QString("%1%2%3 %4%5%6 %7")
        .arg(b(p->BttnStart()->isEnabled()))
        .arg(b(p->BttnStop()->isEnabled()))
        .arg(b(p->BttnExit()->isEnabled()))
        .arg(b(p->RuleEditor()->isEnabled()))
        .arg(b(p->TxtRuleEdit()->isEnabled()))
        .arg(b(p->Output()->isEnabled()))
        .arg(b(p->Timer()->isActive()));
  }
  static bool WaitBox(CScriptedPrompt& prompt, const QString& title) {
    return QTest::qWaitFor([&] { return !prompt.Boxes(title).empty(); }, kLongWaitMs);
  }
  std::unique_ptr<WExptSnglCwPanel> Single(int mode, NiCwIfo::ICwIfo* cw, const QString& out) {
    BindLame();
    std::unique_ptr<WExptSnglCwPanel> d(static_cast<WExptSnglCwPanel*>(NiExptMp3::CreateExptSnglCw(mode, nullptr)));
    if (!d) return d;
    d->iSetCw(cw);
    SetOut(d->Page(), out);
    d->show();
    return d;
  }

 private slots:
  void initTestCase();
  void cleanupTestCase();

  void entryPointsBindTheEncoder();
  void singleExportFinishes();
  void singleFinishedNoLeavesExit();
  void singleNoDialogue();
  void singleStartRefused_data();
  void singleStartRefused();
  void singleOutputName_data();
  void singleOutputName();
  void singleFileNotPutInPlace();
  void windowTitles();
  void singleDeclinedReplaceStopsStart();
  void singleStop_data();
  void singleStop();
  void singleCloseDuringExport();
  void singleDestroyedDuringExport();
  void singleWorkerError();
  void singleAudioCutShort();
  void timeDialogWritesTimeLrc();
  void libraryWindowModes();
  void libraryWindowFinishYesCloses();
  void libraryWindowWorkerError();
  void libraryWindowLoadFails();
  void libraryWindowLockHeldElsewhere();
  void windowsFitTheScreen_data();
  void windowsFitTheScreen();
  void screenshots();
};

void WindowsTest::initTestCase() {
  NmTestChild::TakeFrameworkThreads();  // before any thread of the test
  QVERIFY(m_Tmp.isValid());
  NmDbg::g_pDbgLog.store(&Log());
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  // The program folder without the encoder: the first test adds it.
  m_App = m_Tmp.path() + "/app/";
  QVERIFY(QDir().mkpath(m_App));
  const QDir built(QString::fromStdString(m_Built));
  for (const QString& lib : built.entryList({"*.so"}, QDir::Files))
    if (lib != "lame_enc.so") QVERIFY(QFile::link(built.filePath(lib), m_App + lib));
  QFile::link(built.filePath("images"), m_App + "images");
  QCOMPARE(NmExptTest::SetUpAppAndSettings(m_App, m_Tmp.path() + "/appSetting"), std::string());

  QVERIFY(QDir().mkpath(m_Tmp.path() + "/cw"));
  m_Tones = MakeCw(NmExptTest::ThreeTonesPlan(m_Built, ""), "tones");
  NmExptTest::SToneCwPlan longPlan;
  longPlan.lenMs = 60000;
  for (int i = 0; i < 12; ++i)
    longPlan.dilgs.push_back({i * 5000, i * 5000 + 4000, "line " + std::to_string(i), "Zeile"});
  longPlan.prgpDlmtMs = {30000};
  m_Long = MakeCw(longPlan, "long");
  NmExptTest::SToneCwPlan empty;
  empty.tones = {{0, 1000, "", ""}};
  m_NoDilg = MakeCw(empty, "nodilg");
  NmExptTest::SToneCwPlan noAudio = NmExptTest::ThreeTonesPlan(m_Built, "");
  noAudio.audio = false;
  m_NoAudio = MakeCw(noAudio, "noaudio");
  QVERIFY(!m_Tones.isEmpty() && !m_Long.isEmpty() && !m_NoDilg.isEmpty() && !m_NoAudio.isEmpty());

  QVERIFY(NmExptTest::BindPlayLibs(m_App.toStdString()));
  m_pTones = Load(m_Tones);
  m_pLong = Load(m_Long);
  m_pNoDilg = Load(m_NoDilg);
  m_pNoAudio = Load(m_NoAudio);
  QVERIFY(m_pTones && m_pLong && m_pNoDilg && m_pNoAudio);
  QCOMPARE(m_pNoDilg->getIntfDilg()->iGetDilgCount(), 0);
}

void WindowsTest::cleanupTestCase() {
  m_pTones.reset();
  m_pLong.reset();
  m_pNoDilg.reset();
  m_pNoAudio.reset();
  NiExptMp3::UninitExptMp3();
  NiDll::NiZemlin::CZemlinDllWrapper::FreeDll();
  NmExptTest::FreeSettings();
}

// Without the encoder in the program folder nothing is made; with it back the next call binds.
void WindowsTest::entryPointsBindTheEncoder() {
  QVERIFY(!QFileInfo::exists(m_App + "lame_enc.so"));
  const int before = QApplication::topLevelWidgets().size();
  const std::vector<std::function<void()>> calls = {
      [] { NiExptMp3::InitExptMp3(); },
      [] { delete NiExptMp3::CreateExptSnglCw(0, nullptr); },
      [] { delete NiExptMp3::CreateExptSnglCw(1, nullptr); },
      [] { delete NiExptMp3::CreateExptSngl(nullptr); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    QString thrown;
    try {
      calls[i]();
    } catch (const QString& t) {
      thrown = t;
    }
    QCOMPARE(thrown, QString("Error loading lame_enc.DLL"));
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
  }
  LinkLame();
  const Qt::WindowFlags hints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  struct SCase {
    int mode;
    const char* cls;
  };
  for (const SCase& c : {SCase{0, "NmExptMp3::NsExptSingle::WExptSnglCwTime"},
                         SCase{1, "NmExptMp3::NsExptSingle::WExptSnglCwDilg"},
                         SCase{2, "NmExptMp3::NsExptSingle::WExptSnglCwDilg"}, SCase{3, nullptr}}) {
    std::unique_ptr<NiExptMp3::IExptSingle> w(NiExptMp3::CreateExptSnglCw(c.mode, nullptr));
    if (!c.cls) {
      QVERIFY(!w);
      continue;
    }
    QVERIFY(w);
    QCOMPARE(QString(w->metaObject()->className()), QString(c.cls));
    QCOMPARE(w->windowFlags() & hints, hints);
    QCOMPARE(w->iOpenCw(L"/nowhere"), 0);
  }
  std::unique_ptr<NiExptMp3::IExptSingle> lib(NiExptMp3::CreateExptSngl(nullptr));
  QVERIFY(lib);
  QCOMPARE(QString(lib->metaObject()->className()), QString("NmExptMp3::NsExptSingle::WExptSnglCw"));
  QCOMPARE(lib->windowFlags() & hints, hints);
  QCOMPARE(lib->iSetCw(m_pTones.get()), -1);

  // With a parent, as the study frames and the main window make them, each is a dialog window of
  // its own, not a child drawn inside the parent.
  QWidget parent;
  const std::vector<std::function<QDialog*()>> makers = {
      [&] { return NiExptMp3::CreateExptSnglCw(0, &parent); },
      [&] { return NiExptMp3::CreateExptSnglCw(1, &parent); },
      [&] { return NiExptMp3::CreateExptSngl(&parent); },
      [&] { return dynamic_cast<QDialog*>(NiExptMp3::CreateExptGroup(&parent)); }};
  for (const auto& make : makers) {
    std::unique_ptr<QDialog> d(make());
    QVERIFY(d);
    QVERIFY(d->isWindow());
    QCOMPARE(d->windowType(), Qt::Dialog);
    QCOMPARE(d->windowFlags() & hints, hints);
    QCOMPARE(d->parentWidget(), &parent);
  }
}

void WindowsTest::singleExportFinishes() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pTones.get(), out);
  QVERIFY(d);
  VSnglCwBase* p = d->Page();
  QCOMPARE(p->Output()->FileLine()->text(), QString("tones.mp3"));
  QCOMPARE(State(p), QString("101 111 0"));
  prompt.QueueButton(QMessageBox::Yes);
  p->BttnStart()->click();
  QCOMPARE(State(p), QString("010 000 1"));
  QCOMPARE(p->Timer()->interval(), 50);
  QVERIFY(WaitBox(prompt, "Finished"));
  const auto boxes = prompt.Boxes("Finished");
  QCOMPARE(boxes[0].text, QString("Finished. Close this window?"));
  QCOMPARE(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
  QVERIFY(!d->isVisible());
  QCOMPARE(p->Progress()->value(), 100);
  QCOMPARE(Files(out), QStringList({"tones.lrc", "tones.mp3"}));
  QVERIFY(QFileInfo(out + "tones.mp3").size() > 10000);
  QVERIFY(Log().Count(NmDbg::kDbgLvl_Ifo, "count of Exporting operation is ") >= 1);
}

void WindowsTest::singleFinishedNoLeavesExit() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(2, m_pTones.get(), out);
  VSnglCwBase* p = d->Page();
  prompt.QueueButton(QMessageBox::No);
  p->BttnStart()->click();
  QVERIFY(WaitBox(prompt, "Finished"));
  QVERIFY(d->isVisible());
  QCOMPARE(State(p), QString("001 111 0"));
  QCOMPARE(Files(out), QStringList({"tones.lrc", "tones.mp3"}));
  p->BttnExit()->click();
  QVERIFY(!d->isVisible());
}

void WindowsTest::singleNoDialogue() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pNoDilg.get(), out);
  VSnglCwBase* p = d->Page();
  p->Progress()->setRange(0, 40);
  p->Progress()->setValue(7);
  prompt.QueueButton(QMessageBox::Yes);
  p->BttnStart()->click();
  const auto boxes = prompt.Boxes("Warning");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, QString("No dialogue"));
  QCOMPARE(State(p), QString("101 111 0"));
  QCOMPARE(p->Progress()->value(), 7);
  QCOMPARE(p->Progress()->maximum(), 40);
  QCOMPARE(Files(out), QStringList());
}

void WindowsTest::singleStartRefused_data() {
  QTest::addColumn<bool>("noAudio");
  QTest::newRow("the audio cannot be opened: the engine's text") << true;
  QTest::newRow("the encoder is not loaded: the file and the reason") << false;
}

void WindowsTest::singleStartRefused() {
  QFETCH(bool, noAudio);
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, noAudio ? m_pNoAudio.get() : m_pTones.get(), out);
  VSnglCwBase* p = d->Page();
  // The engine gives no text of its own when the encoder has gone.
  if (!noAudio) NiExptMp3::UninitExptMp3();
  p->BttnStart()->click();
  if (!noAudio) BindLame();
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  if (noAudio) {
    QVERIFY(!boxes[0].text.isEmpty());
    QVERIFY(!boxes[0].text.startsWith("Cannot create the MP3 file"));
  } else {
    QCOMPARE(boxes[0].text, "Cannot create the MP3 file:\n  " + out + "tones.mp3\nThe MP3 encoder (lame_enc) is not loaded.");
  }
  QCOMPARE(State(p), QString("101 111 0"));
  QCOMPARE(Files(out), QStringList());
}

void WindowsTest::singleOutputName_data() {
  QTest::addColumn<int>("bytes");
  QTest::addColumn<QString>("folderAs");  // an extension of the name taken by a folder
  QTest::addColumn<QString>("refusal");   // %1 the output path without extension; empty: it exports
  const QString tooLong = "The name is too long for a file (at most 255 bytes):\n  %1.mp3\nType a shorter name.";
  QTest::newRow("240 bytes (80 CJK characters) export") << 240 << "" << "";
  QTest::newRow("250 bytes export") << 250 << "" << "";
  QTest::newRow("251 bytes, the longest, export") << 251 << "" << "";
  QTest::newRow("252 bytes are too long") << 252 << "" << tooLong;
  QTest::newRow("300 bytes are too long") << 300 << "" << tooLong;
  QTest::newRow("a folder has the MP3 name") << 20 << ".mp3"
                                            << "\"%1.mp3\" is a folder: type another name for the mp3 file.";
  QTest::newRow("a folder has the LRC name") << 20 << ".lrc"
                                            << "\"%1.lrc\" is a folder: type another name for the mp3 file.";
}

// The window checks the typed name before anything starts: a name whose MP3 or LRC file the
// folder cannot hold is refused with the reason; the longest names that fit export.
void WindowsTest::singleOutputName() {
  QFETCH(int, bytes);
  QFETCH(QString, folderAs);
  QFETCH(QString, refusal);
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pTones.get(), out);
  VSnglCwBase* p = d->Page();
  const QString name = NameOfBytes(bytes);
  QCOMPARE(name.toUtf8().size(), bytes);
  if (!folderAs.isEmpty()) QVERIFY(QDir().mkpath(out + name + folderAs));
  p->Output()->FileLine()->setText(name + ".mp3");
  if (refusal.isEmpty()) prompt.QueueButton(QMessageBox::No);
  p->BttnStart()->click();
  if (!refusal.isEmpty()) {
    const auto boxes = prompt.Boxes();
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].title, QString("Export"));
    QCOMPARE(boxes[0].text, refusal.arg(out + name));
    QCOMPARE(State(p), QString("101 111 0"));
    QVERIFY(!p->iIsExporting());
    QCOMPARE(Files(out), QStringList());
    return;
  }
  QVERIFY(WaitBox(prompt, "Finished"));
  QCOMPARE(prompt.Boxes().size(), size_t(1));
  QCOMPARE(Files(out), QStringList({name + ".lrc", name + ".mp3"}));
  QVERIFY(QFileInfo(out + name + ".mp3").size() > 10000);
}

// An export whose MP3 file cannot be put in place at its end says so, and why, in place of
// "Finished".
void WindowsTest::singleFileNotPutInPlace() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pLong.get(), out);
  VSnglCwBase* p = d->Page();
  p->BttnStart()->click();
  QVERIFY(p->iIsExporting());
  // Made while the worker encodes: the finished file meets a folder of its name.
  QVERIFY(QDir().mkpath(out + "long.mp3"));
  QVERIFY(QTest::qWaitFor([&] { return !p->Timer()->isActive(); }, kLongWaitMs));
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, "Cannot put the exported file in place:\n  " + out + "long.mp3\n" + QString::fromLocal8Bit(std::strerror(EISDIR)));
  QCOMPARE(prompt.Boxes("Finished").size(), size_t(0));
  QVERIFY(d->isVisible());
  QCOMPARE(State(p), QString("001 111 0"));
  QCOMPARE(Files(out), QStringList());
}

// Each window says what it exports: the courseware once it has one.
void WindowsTest::windowTitles() {
  CScriptedPrompt prompt(FailTest);
  BindLame();
  for (int mode : {0, 1}) {
    std::unique_ptr<NiExptMp3::IExptSingle> w(NiExptMp3::CreateExptSnglCw(mode, nullptr));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Export to MP3 – Tellimor"));
    w->iSetCw(m_pTones.get());
    QCOMPARE(w->windowTitle(), QString("Export to MP3 – tones – Tellimor"));
  }
  std::unique_ptr<WExptSnglCw> lib(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  QCOMPARE(lib->windowTitle(), QString("Export to MP3 – Tellimor"));
  QCOMPARE(lib->iOpenCw(m_Long.toStdWString().c_str()), 0);
  QCOMPARE(lib->windowTitle(), QString("Export to MP3 – long – Tellimor"));
  std::unique_ptr<QDialog> group(dynamic_cast<QDialog*>(NiExptMp3::CreateExptGroup(nullptr)));
  QVERIFY(group);
  QCOMPARE(group->windowTitle(), QString("Export the library to MP3 – Tellimor"));
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// A typed name whose MP3 exists, not to be replaced: nothing starts and nothing changes.
void WindowsTest::singleDeclinedReplaceStopsStart() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  {
    QFile old(out + "kept.mp3");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older bytes");
  }
  auto d = Single(1, m_pTones.get(), out);
  VSnglCwBase* p = d->Page();
  p->Output()->FileLine()->setText("kept.mp3");
  p->Progress()->setValue(7);
  prompt.QueueButton(QMessageBox::No);
  p->BttnStart()->click();
  QCOMPARE(prompt.Boxes("Export").size(), size_t(1));
  QCOMPARE(prompt.Boxes().size(), size_t(1));
  QCOMPARE(State(p), QString("101 111 0"));
  QCOMPARE(p->Progress()->value(), 7);
  QCOMPARE(Files(out), QStringList({"kept.mp3"}));
  QCOMPARE(Slurp(out + "kept.mp3"), QByteArray("older bytes"));
}

void WindowsTest::singleStop_data() {
  QTest::addColumn<bool>("remove");
  QTest::newRow("Yes removes both files") << true;
  QTest::newRow("No keeps both files") << false;
}

void WindowsTest::singleStop() {
  QFETCH(bool, remove);
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pLong.get(), out);
  VSnglCwBase* p = d->Page();
  p->BttnStart()->click();
  QVERIFY(p->iIsExporting());
  prompt.QueueButton(remove ? QMessageBox::Yes : QMessageBox::No);
  p->BttnStop()->click();
  const auto boxes = prompt.Boxes("Stop Exporting");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, QString("Stop Exporting. Delete unfinished mp3 file?"));
  QVERIFY(!p->iIsExporting());
  QCOMPARE(State(p), QString("101 111 0"));
  QCOMPARE(p->Progress()->value(), 0);
  QCOMPARE(Files(out), remove ? QStringList() : QStringList({"long.lrc", "long.mp3"}));
  // Ready again: the timers see nothing more.
  QTest::qWait(200);
  QCOMPARE(prompt.Boxes("Finished").size(), size_t(0));
}

void WindowsTest::singleCloseDuringExport() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pLong.get(), out);
  VSnglCwBase* p = d->Page();
  p->BttnStart()->click();
  prompt.QueueButton(QMessageBox::Yes);
  QVERIFY(!d->close());
  const auto boxes = prompt.Boxes("Warning");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, QString("Stop converting first"));
  QVERIFY(d->isVisible());
  prompt.QueueButton(QMessageBox::No);
  QVERIFY(WaitBox(prompt, "Finished"));
  QCOMPARE(Files(out), QStringList({"long.lrc", "long.mp3"}));
  QVERIFY(d->close());
}

void WindowsTest::singleDestroyedDuringExport() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(0, m_pLong.get(), out);
  d->Page()->BttnStart()->click();
  QVERIFY(d->Page()->iIsExporting());
  QVERIFY(!Files(out).isEmpty());  // the unfinished files
  d.reset();
  QCOMPARE(Files(out), QStringList());
  QCOMPARE(prompt.Calls().size(), size_t(0));
}

// A worker that ended with an error shows its text, not the finished question.
void WindowsTest::singleWorkerError() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, m_pTones.get(), out);
  VSnglCwBase* p = d->Page();
  {
    SFsizeLimit limit(20000);
    p->BttnStart()->click();
    QVERIFY(QTest::qWaitFor([&] { return !p->Timer()->isActive(); }, kLongWaitMs));
  }
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QVERIFY2(boxes[0].text.startsWith("Cannot write the mp3 file:\n  "), qPrintable(boxes[0].text));
  QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(prompt.Boxes("Finished").size(), size_t(0));
  QVERIFY(d->isVisible());
  QCOMPARE(State(p), QString("001 111 0"));
  QCOMPARE(Files(out), QStringList());
}

// An audio file cut short after the courseware was made: the export ends with the engine's error
// in place of "Finished", and no file is left.
void WindowsTest::singleAudioCutShort() {
  NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(m_Built, "");
  const QString base = MakeCw(plan, "cut");
  QVERIFY(!base.isEmpty());
  QVERIFY(NmExptTest::CutOggAt((base + ".ogg").toStdString(), 3500, nullptr));
  CwPtr cw = Load(base);
  QVERIFY(cw);
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(1, cw.get(), out);
  VSnglCwBase* p = d->Page();
  p->BttnStart()->click();
  QVERIFY(QTest::qWaitFor([&] { return !p->Timer()->isActive(); }, kLongWaitMs));
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QVERIFY2(boxes[0].text.startsWith("The audio ends at 0:0"), qPrintable(boxes[0].text));
  QVERIFY2(boxes[0].text.contains("the audio file may be cut short"), qPrintable(boxes[0].text));
  QCOMPARE(prompt.Boxes("Finished").size(), size_t(0));
  QVERIFY(d->isVisible());
  QCOMPARE(State(p), QString("001 111 0"));
  QCOMPARE(Files(out), QStringList());
}

// The time engine's LRC opens with the empty line at the start.
void WindowsTest::timeDialogWritesTimeLrc() {
  CScriptedPrompt prompt(FailTest);
  const QString out = NewOut();
  auto d = Single(0, m_pTones.get(), out);
  QVERIFY(qobject_cast<WExptSnglCwTime*>(d.get()));
  prompt.QueueButton(QMessageBox::Yes);
  d->Page()->BttnStart()->click();
  QVERIFY(WaitBox(prompt, "Finished"));
  QVERIFY(!d->isVisible());
  const QByteArray lrc = Slurp(out + "tones.lrc");
  // At the codec's delay, where the first sample is heard.
  QVERIFY2(lrc.startsWith("\xEF\xBB\xBF[00:00.03]\r\n"), lrc.left(40).constData());
  QVERIFY(lrc.contains("one"));
  QVERIFY(QFileInfo(out + "tones.mp3").size() > 10000);
}

void WindowsTest::libraryWindowModes() {
  CScriptedPrompt prompt(FailTest);
  BindLame();
  std::unique_ptr<WExptSnglCw> w(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  QCOMPARE(w->iOpenCw(m_Tones.toStdWString().c_str()), 0);
  QCOMPARE(prompt.Calls().size(), size_t(0));
  w->show();
  QVERIFY(w->RadioTime()->isChecked());
  QCOMPARE(w->Stack()->currentIndex(), 0);
  QVERIFY(w->TimePage()->iHasCw());
  QCOMPARE(w->TimePage()->Cw(), w->Cw());
  QCOMPARE(w->TimePage()->Output()->FileLine()->text(), QString("tones.mp3"));
  QVERIFY(!w->DilgPage()->iHasCw());
  // The first click of either button hands the courseware over, once.
  w->RadioTime()->click();
  QCOMPARE(w->Stack()->currentIndex(), 0);
  QVERIFY(w->DilgPage()->iHasCw());
  QCOMPARE(w->DilgPage()->Cw(), w->Cw());
  w->DilgPage()->Output()->FileLine()->setText("mine.mp3");
  w->TimePage()->Output()->FileLine()->setText("timed.mp3");
  w->RadioDilg()->click();
  QCOMPARE(w->Stack()->currentIndex(), 1);
  w->RadioTime()->click();
  w->RadioDilg()->click();
  QCOMPARE(w->DilgPage()->Output()->FileLine()->text(), QString("mine.mp3"));
  QCOMPARE(w->TimePage()->Output()->FileLine()->text(), QString("timed.mp3"));

  // Disabled during an export; enabled after Stop and after No to the finished question.
  const QString out = NewOut();
  SetOut(w->DilgPage(), out);
  QSignalSpy status(w->DilgPage(), &IWExptSngl::sigExportingStatusChanged);
  w->DilgPage()->BttnStart()->click();
  QVERIFY(!w->ModeBox()->isEnabled());
  prompt.QueueButton(QMessageBox::Yes);
  QVERIFY(!w->close());
  QCOMPARE(prompt.Boxes("Warning").size(), size_t(1));
  QCOMPARE(prompt.Boxes("Warning")[0].text, QString("Stop converting first"));
  prompt.QueueButton(QMessageBox::Yes);
  w->DilgPage()->BttnStop()->click();
  QVERIFY(w->ModeBox()->isEnabled());
  prompt.QueueButton(QMessageBox::No);
  w->DilgPage()->BttnStart()->click();
  QVERIFY(!w->ModeBox()->isEnabled());
  QVERIFY(WaitBox(prompt, "Finished"));
  QVERIFY(w->ModeBox()->isEnabled());
  QVERIFY(w->isVisible());
  QCOMPARE(status.size(), 4);
  QCOMPARE(status[0][0].toBool(), true);
  QCOMPARE(status[1][0].toBool(), false);
  QCOMPARE(status[2][0].toBool(), true);
  QCOMPARE(status[3][0].toBool(), false);
  QCOMPARE(Files(out), QStringList({"tones.lrc", "tones.mp3"}));
  w->RadioTime()->click();
  QCOMPARE(w->Stack()->currentIndex(), 0);
}

void WindowsTest::libraryWindowFinishYesCloses() {
  CScriptedPrompt prompt(FailTest);
  BindLame();
  std::unique_ptr<WExptSnglCw> w(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  QCOMPARE(w->iOpenCw(m_Tones.toStdWString().c_str()), 0);
  w->show();
  const QString out = NewOut();
  SetOut(w->TimePage(), out);
  prompt.QueueButton(QMessageBox::Yes);
  w->TimePage()->BttnStart()->click();
  QVERIFY(WaitBox(prompt, "Finished"));
  QVERIFY(!w->isVisible());
  QCOMPARE(Files(out), QStringList({"tones.lrc", "tones.mp3"}));
}

void WindowsTest::libraryWindowWorkerError() {
  CScriptedPrompt prompt(FailTest);
  BindLame();
  std::unique_ptr<WExptSnglCw> w(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  QCOMPARE(w->iOpenCw(m_Tones.toStdWString().c_str()), 0);
  w->show();
  const QString out = NewOut();
  SetOut(w->TimePage(), out);
  QSignalSpy status(w->TimePage(), &IWExptSngl::sigExportingStatusChanged);
  {
    SFsizeLimit limit(20000);
    w->TimePage()->BttnStart()->click();
    QVERIFY(!w->ModeBox()->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return !w->TimePage()->Timer()->isActive(); }, kLongWaitMs));
  }
  QCOMPARE(prompt.Boxes("Error").size(), size_t(1));
  QCOMPARE(prompt.Boxes("Finished").size(), size_t(0));
  QCOMPARE(status.size(), 2);
  QCOMPARE(status[1][0].toBool(), false);
  QVERIFY(w->ModeBox()->isEnabled());
  QVERIFY(w->isVisible());
  QCOMPARE(Files(out), QStringList());
}

void WindowsTest::libraryWindowLoadFails() {
  CScriptedPrompt prompt(FailTest);
  BindLame();
  std::unique_ptr<WExptSnglCw> w(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  const QString missing = m_Tmp.path() + "/cw/missing";
  QCOMPARE(w->iOpenCw(missing.toStdWString().c_str()), -1);
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QVERIFY(!boxes[0].text.isEmpty());
  QVERIFY(boxes[0].text.contains(missing));
  QVERIFY(!w->isVisible());
  QVERIFY(!w->TimePage()->iHasCw());
}

// Another Tellimor holds the courseware's lock and does not let go: the library's export window
// loads it on the worker while the loop keeps turning, with a busy box that names it, and then
// says that another Tellimor is saving it. The seam holds the wait for the lock until the box is
// shown, and a wait on the GUI thread is caught by the thread that made the held call. Once the
// holder has gone the window opens it, and an export while the lock is held again asks for it on
// no thread.
void WindowsTest::libraryWindowLockHeldElsewhere() {
  const QString base = MakeCw(NmExptTest::ThreeTonesPlan(m_Built, ""), "held");
  QVERIFY(!base.isEmpty());
  CScriptedPrompt prompt(FailTest);
  LinkLame();
  BindLame();
  std::unique_ptr<WExptSnglCw> w(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  const std::string lock = (base + ".mt1.lock").toStdString();
  std::unique_ptr<NmTestVictims::CHeldCalls> hold;
  auto holdLock = [&] {
    // Let go after a minute at the latest, should no box come.
    hold.reset(new NmTestVictims::CHeldCalls("lock:1+:hold:" + lock, 60000, NmTestVictims::kOffTheMainThread));
    return hold->Ok();
  };
  // The box shown lets go of the wait held then.
  QString busyText;
  QTimer watch;
  connect(&watch, &QTimer::timeout, this, [&] {
    if (auto* box = qobject_cast<QProgressDialog*>(NiCwIfo::CAsideStep::BusyBox())) {
      busyText = box->labelText();
      if (hold) hold->LetGo();
    }
  });
  watch.start(10);
  {
    NmExptTest::CStoppedLockHolder holder(base);
    QVERIFY(holder.Ok());
    // Once let go, the wait for the holder gives up after 700 ms.
    qputenv("TELLIMOR_LOCK_WAIT_MS", "700");
    QVERIFY(holdLock());
    const int opened = w->iOpenCw(base.toStdWString().c_str());
    qunsetenv("TELLIMOR_LOCK_WAIT_MS");
    QCOMPARE(opened, -1);
  }
  QVERIFY2(hold->OnTheMainThread().empty(), hold->MainThreadCalls().c_str());
  QVERIFY2(hold->OffTheMainThread() == std::vector<std::string>{"other lock " + lock}, AllCalls(*hold).c_str());
  hold.reset();
  QCOMPARE(busyText, NmExptMp3::NmCommon::OpeningWaitText(base));
  QVERIFY2(busyText.contains(base) && busyText.contains("another Tellimor"), qPrintable(busyText));
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].text, "Another Tellimor is saving the courseware \"" + base + "\"; try again in a moment.");
  QVERIFY(!w->TimePage()->iHasCw());

  QCOMPARE(w->iOpenCw(base.toStdWString().c_str()), 0);
  QVERIFY(w->TimePage()->iHasCw());
  w->show();
  const QString out = NewOut();
  SetOut(w->TimePage(), out);
  NmExptTest::CStoppedLockHolder again(base);
  QVERIFY(again.Ok());
  prompt.QueueButton(QMessageBox::No);
  busyText.clear();
  QVERIFY(holdLock());
  w->TimePage()->BttnStart()->click();
  const bool finished = WaitBox(prompt, "Finished");
  QVERIFY2(hold->Calls().empty(), AllCalls(*hold).c_str());
  hold.reset();
  QVERIFY(finished);
  QVERIFY2(busyText.isEmpty(), qPrintable(busyText));
  QCOMPARE(Files(out), QStringList({"held.lrc", "held.mp3"}));
  QCOMPARE(prompt.Boxes("Error").size(), size_t(1));
}

namespace {

// The window and page of a fit case: the library's window (time page first) or a study mode's
// dialog, loaded.
struct SFitWindow {
  std::unique_ptr<QDialog> window;
  WExptSnglCw* library = nullptr;
  WExptSnglCwPanel* panel = nullptr;
  VSnglCwBase* Page() const {
    return library ? static_cast<VSnglCwBase*>(library->Stack()->currentWidget()) : panel->Page();
  }
};

// Runs what the steps posted: every layout pass, in the order they were asked for.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Counts the layout requests the widgets it watches get.
class CLayoutRequests : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

// Whether the window shows the widget whole: not cut by the window nor by a widget above it.
bool ShownWhole(QWidget* w) {
  QRect r(QPoint(0, 0), w->size());
  QRect cut = r;
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
    const QPoint offset = w->mapTo(p->parentWidget(), QPoint(0, 0));
    cut &= QRect(-offset, p->parentWidget()->size());
  }
  return cut == r;
}

// Steps: show, time, dilg (the library's pages), simple, complex (the rule kind), settle.
QString RunFitSteps(SFitWindow& f, const QString& steps) {
  for (const QString& step : steps.split(',')) {
    if (step == "show") {
      f.window->show();
    } else if (step == "time" || step == "dilg") {
      if (!f.library) return "no pages: " + step;
      (step == "time" ? f.library->RadioTime() : f.library->RadioDilg())->click();
    } else if (step == "simple" || step == "complex") {
      auto* rules = f.Page()->findChild<NmExptMp3::NsRuleEdit::WRuleEditDilg*>();
      if (!rules) return "no rule kinds: " + step;
      rules->Bttn(step == "simple" ? 0 : 6)->click();
    } else if (step == "settle") {
      Settle();
    } else {
      return "unknown step: " + step;
    }
  }
  Settle();
  return QString();
}

}  // namespace

void WindowsTest::windowsFitTheScreen_data() {
  QTest::addColumn<int>("kind");  // 0: the library's window; 1, 2: a dialog of mode 0 or 1
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("direct");  // the same state taken before the window is shown
  struct SRow {
    const char* name;
    int kind;
    const char* steps;
    const char* direct;
  };
  const SRow rows[] = {
      {"library time", 0, "show", "show"},
      {"library time after Complex", 0, "show,dilg,complex,settle,time", "show"},
      {"library time after Complex unsettled", 0, "show,dilg,complex,time", "show"},
      {"library Simple", 0, "show,dilg", "dilg,show"},
      {"library Complex", 0, "show,dilg,settle,complex", "dilg,complex,show"},
      {"library Complex unsettled", 0, "show,dilg,complex", "dilg,complex,show"},
      {"library Complex again", 0, "show,dilg,complex,settle,simple,settle,complex", "dilg,complex,show"},
      {"library Complex after time", 0, "show,dilg,complex,settle,time,settle,dilg", "dilg,complex,show"},
      {"library Complex unsettled after time", 0, "show,dilg,complex,time,dilg", "dilg,complex,show"},
      {"library Simple after Complex", 0, "show,dilg,complex,settle,simple", "dilg,show"},
      {"dialog time", 1, "show", "show"},
      {"dialog Simple", 2, "show", "show"},
      {"dialog Complex", 2, "show,settle,complex", "complex,show"},
      {"dialog Complex unsettled", 2, "show,complex", "complex,show"},
      {"dialog Complex again", 2, "show,complex,settle,simple,settle,complex", "complex,show"},
      {"dialog Simple after Complex", 2, "show,complex,settle,simple", "show"},
  };
  for (const SRow& r : rows) QTest::newRow(r.name) << r.kind << QString(r.steps) << QString(r.direct);
}

// On the test screen (800 x 600, lower than the Complex rules need) each export window lies in
// the available area with its page's controls whole and its rules in reach of their scroll bar,
// and one state has one size however the window got there: the same as when it is shown in it
// at once, whichever page or kind was shown before and whether the layout passes ran after each
// step or only at the end.
void WindowsTest::windowsFitTheScreen() {
  QFETCH(int, kind);
  QFETCH(QString, steps);
  QFETCH(QString, direct);
  CScriptedPrompt prompt(FailTest);
  LinkLame();
  BindLame();
  const QString out = NewOut();
  auto make = [&](SFitWindow& f) {
    if (kind == 0) {
      f.library = static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr));
      f.window.reset(f.library);
      QCOMPARE(f.library->iOpenCw(m_Tones.toStdWString().c_str()), 0);
      SetOut(f.library->TimePage(), out);
    } else {
      f.panel = static_cast<WExptSnglCwPanel*>(NiExptMp3::CreateExptSnglCw(kind - 1, nullptr));
      f.window.reset(f.panel);
      f.panel->iSetCw(m_pTones.get());
      SetOut(f.panel->Page(), out);
    }
  };
  SFitWindow reference, walked;
  make(reference);
  QVERIFY(reference.window);
  QCOMPARE(RunFitSteps(reference, direct), QString());
  const QSize size = reference.window->frameGeometry().size();
  reference.window.reset();
  make(walked);
  QVERIFY(walked.window);
  // At the top of the screen, where a window that grew is not moved (nor told of a frame).
  walked.window->move(0, 0);
  QCOMPARE(RunFitSteps(walked, steps), QString());

  QWidget* w = walked.window.get();
  VSnglCwBase* page = walked.Page();
  QVERIFY(page->isVisible());
  QScreen* screen = w->screen();
  QVERIFY(screen);
  const QRect area = screen->availableGeometry();
  const QString at = QString("%1x%2 in %3x%4").arg(w->width()).arg(w->height()).arg(area.width()).arg(area.height());
  QVERIFY2(w->frameGeometry().width() <= area.width() && w->frameGeometry().height() <= area.height(), qPrintable(at));
  for (QWidget* c : std::initializer_list<QWidget*>{page->BttnStart(), page->BttnStop(), page->BttnExit(),
                                                    page->Progress(), page->Output()->DirLine(),
                                                    page->Output()->FileLine()})
    QVERIFY2(c->isVisible() && ShownWhole(c), qPrintable(c->objectName() + " " + c->metaObject()->className() + " " + at));
  QScrollArea* scroll = page->findChild<QScrollArea*>();
  QVERIFY(scroll && scroll->widget());
  QWidget* rules = scroll->widget();
  const int view = scroll->viewport()->height();
  QVERIFY2(rules->height() >= rules->minimumSizeHint().height(), qPrintable(at));
  QVERIFY2(rules->height() <= view + scroll->verticalScrollBar()->maximum(), qPrintable(at));
  QVERIFY2(rules->height() <= view || scroll->verticalScrollBar()->isVisible(), qPrintable(at));
  QCOMPARE(w->frameGeometry().size(), size);
  // Settled: no layout pass asks for another.
  CLayoutRequests requests;
  for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(&requests);
  w->installEventFilter(&requests);
  Settle();
  QCOMPARE(requests.count, 0);
}

// Pictures of the windows, to be looked at; each rule editor gets the height it asks for.
void WindowsTest::screenshots() {
  CScriptedPrompt prompt(FailTest);
  const QString dir = QString(TELLIMOR_APP_DIR) + "/../screenshots/";
  QVERIFY(QDir().mkpath(dir));
  auto shot = [&](QWidget* w, const char* name) {
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (VSnglCwBase* page : w->findChildren<VSnglCwBase*>()) {
      if (!page->isVisible()) continue;
      QWidget* rule = page->RuleEditor();
      QTRY_VERIFY2_WITH_TIMEOUT(rule->height() >= rule->minimumSizeHint().height(), name, 10000);
    }
    QVERIFY(w->grab().save(dir + name));
  };
  const QString out = NewOut();
  auto dilg = Single(1, m_pTones.get(), out);
  shot(dilg.get(), "single_dialogue.png");
  auto time = Single(0, m_pTones.get(), out);
  shot(time.get(), "single_time.png");
  std::unique_ptr<WExptSnglCw> w(static_cast<WExptSnglCw*>(NiExptMp3::CreateExptSngl(nullptr)));
  QCOMPARE(w->iOpenCw(m_Tones.toStdWString().c_str()), 0);
  shot(w.get(), "library_time.png");
  w->RadioDilg()->click();
  shot(w.get(), "library_listen.png");

  // The refusal of a name too long, its box drawn over the window as the learner sees it.
  auto refused = Single(1, m_pTones.get(), out);
  refused->Page()->Output()->FileLine()->setText(NameOfBytes(300) + ".mp3");
  refused->Page()->BttnStart()->click();
  const auto boxes = prompt.Boxes("Export");
  QCOMPARE(boxes.size(), size_t(1));
  QVERIFY(boxes[0].text.startsWith("The name is too long for a file"));
  QCoreApplication::processEvents();
  QPixmap picture = refused->grab();
  QMessageBox box(QMessageBox::Warning, boxes[0].title, boxes[0].text, QMessageBox::Ok, refused.get());
  box.show();
  QCoreApplication::processEvents();
  const QPixmap boxPicture = box.grab();
  {
    QPainter painter(&picture);
    painter.drawPixmap(std::max(0, (picture.width() - boxPicture.width()) / 2),
                       std::max(0, (picture.height() - boxPicture.height()) / 2), boxPicture);
    painter.setPen(Qt::darkGray);
    painter.drawRect(std::max(0, (picture.width() - boxPicture.width()) / 2),
                     std::max(0, (picture.height() - boxPicture.height()) / 2), boxPicture.width() - 1,
                     boxPicture.height() - 1);
  }
  QVERIFY(picture.save(dir + "single_name_too_long.png"));
}

QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
