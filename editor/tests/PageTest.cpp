// The editor page over a real courseware of the built Norvel, with the fake audio player, every
// box and dialog answered through the scripted prompt and a spy standing in for the manager.
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "StavikIntf.h"
#include "base/AppDirs.h"
#include "base/CGuiJob.h"
#include "base/HotKeyTable.h"
#include "base/TPickLang.h"
#include "base/tests/JobHold.h"
#include "editor/PlainImport.h"
#include "editor/VBttnsTran.h"
#include "editor/VBttnsTrgtDilg.h"
#include "editor/WPlayCwModiTran.h"
#include "editor/WPlayCwModiTrgtDilg.h"
#include "editor/VModiInfo.h"
#include "editor/WModiContainerV2.h"
#include "editor/WModiFrames.h"
#include "options/IOption.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "playback/AudioPlayerFactory.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CharsetChoice.h"
#include "shell/CwIfoDlls.h"
#include "views/AudioPage.h"
#include "views/AudioWaveViews.h"
#include "views/ScriptItems.h"
#include "views/ScriptPage.h"
#include "views/ScriptView.h"
#include "views/tests/LinesCw.h"
#include "editor/FModiPrgpInfo.h"
#include "editor/VBatchTimeShift.h"
#include "editor/VBttnsModiPrgp.h"
#include "editor/WPlayCwModiPrgp.h"
#include "editor/TModifyPosWidget.h"
#include "editor/QZelSpinBox.h"
#include <QTreeView>
#include <QStandardItemModel>
#include <functional>
#include "shell/TPickCharset.h"
#include "shell/tests/PickHold.h"
#include "base/tests/ForkBesideKeptWorker.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/FifoGuard.h"

using NmModify::WModiContainerV2;
using NmTest::EnPromptCall;

namespace {

// Records what the page hands the manager; every other operation is unused.
class CStavikSpy : public NiDll::NiStavik::IStavik {
 public:
  int iSetCwFileExt(const wchar_t*) override { return 0; }
  int iSetRootDir(const wchar_t*) override { return 0; }
  int iAddRootDir(const wchar_t*) override { return 0; }
  const wchar_t* iGetRootDir() override { return L""; }
  int iSave() override { return 0; }
  int iGetRootCount() override { return 0; }
  NiDll::NiStavik::ICwTreeItem* iGetRootItem(int) override { return nullptr; }
  NiDll::NiStavik::ICwTreeItem* iGetItemByRelFullName(const wchar_t*) override { return nullptr; }
  NiDll::NiStavik::ICwTreeItem* iGetItemByFullName(const wchar_t*) override { return nullptr; }
  NiDll::NiStavik::ICwTreeItem* iGetCwItemByHash(const wchar_t*) override { return nullptr; }
  int iRefresh() override { return 0; }
  int iRefreshAll() override { return 0; }
  int iAddCw(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return 0; }
  int iAddCwItem(const wchar_t*) override { return 0; }
  // Keeps a copy of the name, so the tests can compare it after the call has returned. An entry
  // here stands for a save the page announced: the tests expect one entry equal to the base name
  // after a good save, and an empty list after a failed or refused one.
  int iRefreshCwUploadStatus(const wchar_t* fullName) override {
    refreshed.push_back(QString::fromWCharArray(fullName));
    return 0;
  }
  int iRefreshCwUploadStatusRel(const wchar_t*) override { return 0; }
  int iCopyItemNames(const wchar_t*, bool, bool, QString*, QString*) override { return -1; }
  int iCopyFirstCw(bool, QString*) override { return 0; }
  int iCopyNextCw(const wchar_t*, bool, QString*) override { return -1; }
  bool iWhenRead(QObject*, const char*) override { return true; }
  std::vector<QString> refreshed;
};

// SetStavikSource takes a plain function, which cannot carry an object, so the spy is reached
// through this pointer. init sets it before it installs SpySource, and cleanup takes the source
// away before it deletes the spy; in another order SpySource could hand out a dead pointer.
CStavikSpy* g_pSpy = nullptr;
NiDll::NiStavik::IStavik* SpySource() { return g_pSpy; }

// A file that cannot be opened gives the same empty array as an empty file. Callers that must tell
// the two apart have to test for existence themselves, as iDetect does.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A detector whose candidates the test sets; it reads the file in the set asked for.
std::vector<std::pair<std::wstring, double>> g_Candidates;
// iDetect keeps only the path, the candidates come from g_Candidates, and the file is read later
// by iLoadContent in the set the caller chose. A test can so give any confidence to any file
// without depending on what a real detector would find in its bytes.
class CScriptedDetector : public NiDll::NiScribasLoader::ICharsetDetector {
 public:
  int iDetect(const wchar_t* path) override {
    m_Path = QString::fromWCharArray(path);
    return QFileInfo::exists(m_Path) ? 0 : -1;
  }
  int iGetCandidateCount() override { return static_cast<int>(g_Candidates.size()); }
  // The name handed out points into g_Candidates, so it is good only until a test assigns that
  // vector again. An index outside the list still fills both outputs, with "unknown" and 0.0,
  // before it returns -1.
  int iGetCandidate(int index, const wchar_t** name, double* confidence) override {
    if (index < 0 || index >= iGetCandidateCount()) {
      *name = L"unknown";
      *confidence = 0.0;
      return -1;
    }
    *name = g_Candidates[size_t(index)].first.c_str();
    *confidence = g_Candidates[size_t(index)].second;
    return 0;
  }
  int iLoadContent(const wchar_t* charset) override {
    // A null name is turned into an empty string first, because fromWCharArray must not get a null
    // pointer. A name that Qt has no codec for ends in -1 and leaves the content read before
    // untouched.
    QTextCodec* codec = QTextCodec::codecForName(QString::fromWCharArray(charset ? charset : L"").toLatin1());
    if (!codec) return -1;
    m_Content = codec->toUnicode(ReadAll(m_Path)).toStdWString();
    return 0;
  }
  // Points into m_Content, so the text is valid until the next iLoadContent or the end of the
  // detector.
  const wchar_t* iGetContent() override { return m_Content.c_str(); }
  int iClear() override { return 0; }
  bool iIsSupported(const wchar_t*) override { return true; }

 private:
  QString m_Path;
  std::wstring m_Content;
};
// Makes a new detector for each call and keeps no pointer to it, so two reads cannot share a path
// or a content.
NiDll::NiScribasLoader::ICharsetDetector* ScriptedDetector() { return new CScriptedDetector; }

// Eight dialogues, two touching, two native lines waiting, one native-only line, pictures.
std::vector<NmLinesTest::SLine> Fixture() {
  // Many tests rest on these numbers: 9 entries, index 0 is "one", index 2 spans 5000-6000, index
  // 4 spans 10000-12000, 8000 lies in the gap between "four" and "five", and "three" and "four"
  // share the time 6000. The "lone" entry has a null target text, which readers of target texts
  // must expect. A changed or added line means going through the expected indexes and counts of
  // the tests.
  return {{1000, 2000, "one", "eins"},
          {3000, 4000, "two", "zwei", false, true},
          {5000, 6000, "three", "drei"},
          {6000, 7000, "four", "vier"},
          {10000, 12000, "five", "fuenf", false, true},
          {13000, 14000, "six", "sechs", true},
          {15000, 16000, "seven", "sieben", false, false, true},
          {16500, 17000, nullptr, "lone"},
          {18000, 19000, "eight", "acht"}};
}

// The keys that reach the watched widget.
class CPageKeySpy : public QObject {
 public:
  explicit CPageKeySpy(QObject* watched) { watched->installEventFilter(this); }
  std::vector<int> keys;

 protected:
  // Returns false so that the key goes on to the watched widget; the spy listens and does not
  // change what the key does. It sees keys sent to the widget itself and keys that a child left
  // unaccepted and Qt passed up.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
    return false;
  }
};

// sendEvent delivers at once, so the hotkey's whole effect, boxes included, has happened when this
// returns. Answers for the prompt must therefore be queued before the call. Control is the default
// modifier because the page's hotkeys are Ctrl combinations; plain keys need Qt::NoModifier.
void KeyTo(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
  QKeyEvent e(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &e);
}


// Times, texts, match kinds and pictures of every dialogue, then the paragraph ends.
std::string State(NiCwIfo::ICwIfo* cw) {
  // Turns the courseware into one string, so that "undo brought everything back" is a single
  // comparison and a failure can print both sides. Paragraph ends at 9000 and 20000 give the last
  // line "prgp 9000 20000". A null text and an empty one print alike, so this string does not tell
  // them apart.
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  std::string s;
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    int kind = 0;
    d->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
    const char* t = d->iGetDilgTrgtTxt(i);
    const char* n = d->iGetDilgNatvTxt(i);
    s += std::to_string(d->iGetDilgBeginMs(i)) + "-" + std::to_string(d->iGetDilgEndMs(i)) + " " + (t ? t : "") +
         "|" + (n ? n : "") + " k" + std::to_string(kind) + " pic" + (d->iGetDilgTrgtVobSubExist(i) ? "1" : "0") +
         (d->iGetDilgNatvVobSubExist(i) ? "1" : "0") + "\n";
  }
  NiCwIfo::ICwIfoPrgp* p = cw->getIntfPrgp();
  s += "prgp";
  for (int i = 0; i < p->iGetPrgpCount(); ++i) {
    int ms = 0;
    p->iGetPrgpEndMs(i, &ms);
    s += " " + std::to_string(ms);
  }
  return s + "\n";
}

// Looks a dialogue up by its exact target text, because indexes move as dialogues are added and
// deleted: once "one" is gone, "two" is at 0. Returns the first match, skips dialogues with a null
// target text and gives -1 when there is none.
int IndexOfTrgt(NiCwIfo::ICwIfo* cw, const char* text) {
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    const char* t = d->iGetDilgTrgtTxt(i);
    if (t && std::string(t) == text) return i;
  }
  return -1;
}

// The ends in list order. The last one is the end of the last paragraph, so a courseware of 20 s
// with one delimiter at 9000 gives two values, 9000 and 20000.
std::vector<int> PrgpEnds(NiCwIfo::ICwIfo* cw) {
  std::vector<int> out;
  NiCwIfo::ICwIfoPrgp* p = cw->getIntfPrgp();
  for (int i = 0; i < p->iGetPrgpCount(); ++i) {
    int ms = 0;
    p->iGetPrgpEndMs(i, &ms);
    out.push_back(ms);
  }
  return out;
}

// Mouse on a waveform view, at the middle row.
QPoint WaveAt(QWidget* w, int x) { return QPoint(x, w->height() / 2); }
void WavePress(QWidget* w, int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::mousePress(w, Qt::LeftButton, m, WaveAt(w, x));
}
void WaveRelease(QWidget* w, int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::mouseRelease(w, Qt::LeftButton, m, WaveAt(w, x));
}
// QTest::mouseMove sends no buttons; a drag needs them.
void WaveDrag(QWidget* w, int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
  // In a Qt move event the first button argument, the one that caused the event, is NoButton, and
  // the second holds the buttons that are down. A view that tests buttons() for the left one sees
  // a drag only with that second value. The global position is passed along for code that reads
  // it.
  QMouseEvent e(QEvent::MouseMove, QPointF(WaveAt(w, x)), QPointF(w->mapToGlobal(WaveAt(w, x))), Qt::NoButton,
                Qt::LeftButton, m);
  QApplication::sendEvent(w, &e);
}

// Scrolls the view so that the stretch fromMs..toMs lies inside it.
void Into(NmDrawAudioWave::VDrawAuWaveBase* v, int fromMs, int toMs) {
  // Scrolls only when the stretch does not lie at least 20 pixels inside both edges, and then
  // starts 500 ms before it: 7400 to 8600 puts the begin at 6900. The end is not checked after
  // scrolling, so callers that drag far test the right column against the width themselves.
  if (v->ColumnOf(fromMs) < 20 || v->ColumnOf(toMs) > v->width() - 20) v->iSetBeginTime(fromMs - 500);
  QApplication::processEvents();
}

template <class TAudio>
NmDrawAudioWave::VDrawAuWaveBase* WaveOf(QWidget* frame) {
  // Gives null both for a missing frame and for a frame without that audio widget, so the callers
  // check the result before they use it.
  TAudio* a = frame ? frame->findChild<TAudio*>() : nullptr;
  return a ? a->View() : nullptr;
}

template <class T>
T* SceneItem(UiDrawCwModi::WDrawCwModiBase* draw, const std::function<bool(T*)>& match, int line) {
  // The first pass takes an item the scene already has. If none matches, the view is scrolled to
  // the line and the events are run, so that the second pass can find an item that came in through
  // the scrolling. A null result means that it was not there after that either.
  for (int pass = 0; pass < 2; ++pass) {
    for (QGraphicsItem* i : draw->jView()->scene()->items())
      if (T* t = qgraphicsitem_cast<T*>(i))
        if (match(t)) return t;
    draw->ScrollTo(line);
    QApplication::processEvents();
  }
  return nullptr;
}

// Gives the centre of the item in viewport coordinates, so the click has to go to the view's
// viewport and not to the view itself.
QPoint ViewPoint(QGraphicsView* v, QGraphicsItem* i) { return v->mapFromScene(i->sceneBoundingRect().center()); }
}  // namespace

class PageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void unboundAsksForPlain_data();
  void unboundAsksForPlain();
  void switchWithChanges_data();
  void switchWithChanges();
  void handoverTimes();
  void returnQuestion();
  void modeHotkeys();
  void reload();
  void tranSaveStoresNativeOption();
  void failedSaveKeepsEverything();
  void failedSaveCancelsReturnAndSwitch();
  void failedSaveThenUndoStaysChanged();
  void failedSaveNamesTheFileAndTheReason_data();
  void failedSaveNamesTheFileAndTheReason();
  void undoAfterSaveStaysChanged();
  void undoAfterInfoEditStaysChanged();
  void undoToStartIsUnchanged();
  void hotkeysFollowButtons();
  void failedLoadIsReported();
  void framePositions();
  void infoDialogs();
  void infoIndexAndLabel();
  void infoLanguageBoxesShowWholeNames();
  void plainImport();
  void charsetRule_data();
  void charsetRule();
  void plainImportRefusedFile();
  void plainImportOfAFileWithoutALine_data();
  void plainImportOfAFileWithoutALine();
  void plainImportViaButton();
  void plainImportDeclinedLeavesTimedDilgs();
  void plainImportOfManyLines();
  void plainImportReadsOffTheGuiThread();
  void charsetThroughOpenButton_data();
  void charsetThroughOpenButton();
  void plainPickOfAHostileFileKeepsTheLoopRunning();
  void plainPickOfAnUnreadableSetIsRefused();
  void sizeLimitedSave();
  void killedDuringSave();
  void editsThroughControls_data();
  void editsThroughControls();
  void everyEditKindThroughControls();
  void unknownAudioLengthIsMeasured();
  void controlsShowWhole();
  void frameKeysReachThePage_data();
  void frameKeysReachThePage();
  void screenshots();
  void pageAtRestUsesNoCpu_data();
  void pageAtRestUsesNoCpu();

 private:
  // A courseware written from lines and its folder and base name; the page opened on it.
  QString MakeCw(const std::vector<NmLinesTest::SLine>& lines);
  // The fixture over a generated 20 s Ogg with two paragraphs (the second from 9 s on), played
  // by the real audio library with its silent output until the test ends; empty on failure.
  QString MakeToneCw();
  // Answers to questions asked while opening must be queued before this is called, because iOpenCw
  // runs inside it. The caller owns the page.
  std::unique_ptr<WModiContainerV2> Open(const QString& base, int mode, int posMs = 0);
  // An edit made through the editing part and reported the way the controllers report it.
  void Edit(WModiContainerV2* page, const char* text);
  void Options(const char* json);
  QString Trgt(NiCwIfo::ICwIfo* cw, int i);

  // Shared by all tests of the run: the configuration, the images and the text files lie here.
  // Tests that write a text file truncate it first, since an earlier test may have left one of
  // that name.
  QTemporaryDir m_AppDir;
  NmPlayTest::CFakeEnv* m_pEnv = nullptr;
  NmLinesTest::CLinesCw* m_pCws = nullptr;
  CStavikSpy* m_pSpy = nullptr;
  // Set only by MakeToneCw, on top of the fake player of m_pEnv. cleanup drops it before it
  // deletes m_pEnv, so the two go in the reverse order of their making.
  std::unique_ptr<NmPlaySoundV2::CScopedPlayerFactory> m_pRealPlayer;
};

void PageTest::initTestCase() {
  NmTestChild::TakeFrameworkThreads();  // before any thread of the test
  NmAppBase::InitGlobalHotKey();
  NmGlblDef::RegisterMetaTypes();
  QVERIFY(m_AppDir.isValid());
  // The directories are set before GetImagesDir is asked, as it is needed both for the folder made
  // next and for the copies.
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  // QFile::copy does not create folders, so the target folder has to exist before the loop.
  QDir().mkpath(GetImagesDir());
  const QDir built(TELLIMOR_APP_DIR "/images");
  for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
  NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll(
      QString(TELLIMOR_APP_DIR "/scriba.dll").toStdWString().c_str());
}

void PageTest::Options(const char* json) {
  const QString path = m_AppDir.path() + "/CfgApp";
  QFile f(path);
  // QVERIFY in a helper returns from the helper only, but it also marks the test as failed. As
  // init is the caller, Qt Test then leaves the test function out.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  // Closed before the options are read, so that the text is on disk and not still in the buffer of
  // QFile.
  f.close();
  QCOMPARE(NmOption::InitializeOption(path.toUtf8().constData()), 0);
}

// Builds the surroundings anew for each test and data row, so queued answers, recorded boxes and
// refreshed names do not leak from one into the next.
void PageTest::init() {
  m_pEnv = new NmPlayTest::CFakeEnv;
  m_pEnv->pool.SetLength(20.0);
  m_pCws = new NmLinesTest::CLinesCw;
  m_pSpy = new CStavikSpy;
  g_pSpy = m_pSpy;
  NmModify::SetStavikSource(&SpySource);
  // Tests count on both languages: saving in translation mode fills a missing native language with
  // "fr", and the info dialog fills a missing target language with "en".
  Options("{\"Lang\": {\"Native Language\": \"fr\", \"Target Language\": \"en\"}}\n");
}

// Takes things down in dependency order: first the real player over the fake one, then the manager
// source before the spy behind it, last the coursewares and the environment. The pages are locals
// of the tests and are gone by now, also when a check returned early.
void PageTest::cleanup() {
  m_pRealPlayer.reset();
  NmModify::SetStavikSource(nullptr);
  g_pSpy = nullptr;
  delete m_pSpy;
  delete m_pCws;
  delete m_pEnv;
}

// Returns the path of the courseware without an extension; the files are this name plus ".mt1",
// ".mn1" and so on. An empty string stands for failure, and m_pCws->Error() then tells why.
QString PageTest::MakeCw(const std::vector<NmLinesTest::SLine>& lines) {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(lines, 20000);
  if (!cw) return QString();
  return QString::fromWCharArray(cw->iGetDirBaseName());
}

QString PageTest::MakeToneCw() {
  // Set before the library is loaded below, so that the silent driver is already chosen when the
  // library first looks.
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  // The library stays loaded for the rest of the run. A second test that wants the tone audio
  // skips SetDll and uses the one that is there.
  if (!NiDll::NiAudioDll::CAudioDllWrapper::IsLoaded() &&
      NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true) != 0) {
    qWarning("the audio library does not load");
    return QString();
  }
  m_pRealPlayer.reset(new NmPlaySoundV2::CScopedPlayerFactory(NmPlaySoundV2::FnNewAudioFilePlayer()));
  // Must come before Make, which writes the audio together with the courseware.
  m_pCws->SetToneAudio(true);
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Fixture(), 20000, {9000});
  if (!cw) {
    qWarning("%s", m_pCws->Error().c_str());
    return QString();
  }
  const QString base = QString::fromWCharArray(cw->iGetDirBaseName());
  // QFileInfo gives the size 0 for a missing file too, so one test covers both a missing and an
  // empty Ogg.
  return QFileInfo(base + ".ogg").size() > 0 ? base : QString();
}

std::unique_ptr<WModiContainerV2> PageTest::Open(const QString& base, int mode, int posMs) {
  std::unique_ptr<WModiContainerV2> page(new WModiContainerV2(nullptr));
  page->resize(1100, 700);
  // Held in a variable because iOpenCw takes a pointer into the string, which has to live through
  // the call.
  const std::wstring w = base.toStdWString();
  page->iOpenCw(w.c_str(), mode, posMs);
  // Shown and run through the event loop before it is returned, so that widgets have their sizes.
  // The tests ask for visibility, waveform columns and click positions, which mean nothing before
  // that.
  page->show();
  QApplication::processEvents();
  return page;
}

// Two steps on purpose: the editing part puts the change into its undo list, and the signal tells
// the page. Without the signal the page knows of no change and its buttons stay off, which
// hotkeysFollowButtons uses. The tests send true for a step the undo list holds and false for an
// edit of the info fields, which it does not hold.
void PageTest::Edit(WModiContainerV2* page, const char* text) {
  page->Cw()->getIntfModi()->iSetDilgTrgtTxt(0, text);
  emit page->CurrentFrame()->sigCwChanged(true);
}

// A null text becomes an empty string, so a dialogue without a target text compares equal to "".
QString PageTest::Trgt(NiCwIfo::ICwIfo* cw, int i) {
  const char* t = cw->getIntfDilg()->iGetDilgTrgtTxt(i);
  return QString::fromUtf8(t ? t : "");
}

// The modes are 1 dialog, 2 translation, 3 paragraph and 4 plain text, here and in the other
// tests. An answer of 0 means that no box is expected and nothing is queued.
void PageTest::unboundAsksForPlain_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("boxes");
  QTest::addColumn<int>("opened");
  QTest::newRow("dialog yes") << 1 << int(QMessageBox::Yes) << 1 << 4;
  QTest::newRow("dialog no") << 1 << int(QMessageBox::No) << 1 << 1;
  QTest::newRow("paragraph no") << 3 << int(QMessageBox::No) << 1 << 3;
  QTest::newRow("plain never asks") << 4 << 0 << 0 << 4;
}

void PageTest::unboundAsksForPlain() {
  QFETCH(int, mode);
  QFETCH(int, answer);
  QFETCH(int, boxes);
  QFETCH(int, opened);
  // A begin and end of -1 mean a dialogue without a time. One such dialogue among bound ones is
  // enough to raise the question.
  const QString base = MakeCw({{1000, 2000, "bound", "a"}, {-1, -1, "loose", "b"}});
  QVERIFY2(!base.isEmpty(), m_pCws->Error().c_str());
  // Queued before the page is opened, because the question comes up inside iOpenCw.
  if (answer) m_pEnv->prompt.QueueButton(QMessageBox::StandardButton(answer));
  auto page = Open(base, mode);
  const auto asked = m_pEnv->prompt.Boxes("Information");
  QCOMPARE(int(asked.size()), boxes);
  if (boxes) {
    QCOMPARE(asked[0].text, QString("There are dialogues which are not bound. \n Go to the plain text mode?"));
    QVERIFY(asked[0].buttons == (QMessageBox::Yes | QMessageBox::No));
  }
  QCOMPARE(page->CurrentMode(), opened);
  QVERIFY(page->ModeButton(opened)->isDown());
}

void PageTest::switchWithChanges_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("onDisk");
  QTest::addColumn<QString>("inMemory");
  QTest::addColumn<bool>("saveOn");
  // "save" and "no" both reach the new mode with a clean page, but "no" gets there by dropping the
  // edit, so memory holds "one" again. "cancel" stays in mode 1 with the edit and its buttons as
  // they were.
  QTest::newRow("save") << int(QMessageBox::Save) << 3 << "edited" << "edited" << false;
  QTest::newRow("no") << int(QMessageBox::No) << 3 << "one" << "one" << false;
  QTest::newRow("cancel") << int(QMessageBox::Cancel) << 1 << "one" << "edited" << true;
}

void PageTest::switchWithChanges() {
  QFETCH(int, answer);
  QFETCH(int, mode);
  QFETCH(QString, onDisk);
  QFETCH(QString, inMemory);
  QFETCH(bool, saveOn);
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  Edit(page.get(), "edited");
  QVERIFY(page->SaveButton()->isEnabled());
  m_pEnv->prompt.QueueButton(QMessageBox::StandardButton(answer));
  page->ModeButton(3)->click();
  const auto asked = m_pEnv->prompt.Boxes("Question");
  QCOMPARE(asked.size(), size_t(1));
  QCOMPARE(asked[0].text, QString("The courseware has changed. Save it to the hard disk?"));
  QCOMPARE(asked[0].defaultButton, QMessageBox::Save);
  QCOMPARE(page->CurrentMode(), mode);
  QCOMPARE(Trgt(page->Cw(), 0), inMemory);
  QCOMPARE(page->SaveButton()->isEnabled(), saveOn);
  QCOMPARE(page->UndoButton()->isEnabled(), saveOn);
  QCOMPARE(page->IsChanged(), saveOn);
  // iIsCwSaved tells whether this page wrote the courseware, not whether memory equals the disk.
  // After "no" IsChanged is false and iIsCwSaved is false as well.
  QCOMPARE(page->iIsCwSaved(), answer == int(QMessageBox::Save));
  // Read through a second object, so that the check sees the files and not what the page holds in
  // memory.
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(Trgt(fresh.get(), 0), onDisk);
}

void PageTest::handoverTimes() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  // Translation on the dialogue 10000-12000 hands over its middle.
  auto page = Open(base, 2, 11000);
  // Kept in a variable because the frame is asked again after the page has left translation mode
  // and come back; the same frame object serves both visits.
  auto* tran = page->Frame(2);
  QCOMPARE(static_cast<NmModiFrame::WModiBase*>(tran)->jActvPos().Indx, 4);
  page->ModeButton(1)->click();
  QCOMPARE(page->CurrentMode(), 1);
  auto* dilg = static_cast<NmModiFrame::WModiBase*>(page->Frame(1));
  // Type 2 is a position on a dialogue, with its index in Indx. A position in a gap has another
  // type, as framePositions shows.
  QCOMPARE(dilg->jActvPos().Type, 2);
  QCOMPARE(dilg->jActvPos().Indx, 4);
  // Dialog hands over the begin.
  QCOMPARE(dilg->jGetActvPosMs(), 10000);
  page->ModeButton(2)->click();
  // The dialog frame handed over 10000, yet translation reports 11000: it finds the dialogue at
  // that time and answers with its middle, (10000 + 12000) / 2.
  QCOMPARE(tran->jGetActvPosMs(), 11000);
  QVERIFY(!dilg->jOpened());
}

// Return has three answers. Cancel keeps the page and the edit, Yes saves and then leaves, No
// leaves without writing. The last part reads the disk to show that "kept" was written and
// "dropped" was not.
void PageTest::returnQuestion() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  {
    auto page = Open(base, 1);
    QSignalSpy ret(page.get(), &NiModify::IModiContainer::sigReturn);
    Edit(page.get(), "kept");
    m_pEnv->prompt.QueueButton(QMessageBox::Cancel);
    page->ReturnButton()->click();
    QCOMPARE(ret.count(), 0);
    QVERIFY(page->IsChanged());
    m_pEnv->prompt.QueueButton(QMessageBox::Yes);
    page->ReturnButton()->click();
    QCOMPARE(ret.count(), 1);
    QVERIFY(page->iIsCwSaved());
    // The prompt records boxes for the whole test, so the cancelled question counts along with the
    // answered one.
    QCOMPARE(m_pEnv->prompt.Boxes("Info").size(), size_t(2));
    QCOMPARE(m_pEnv->prompt.Boxes("Info")[0].text, QString("The courseware has changed. Save it before closing?"));
    QCOMPARE(m_pSpy->refreshed.size(), size_t(1));
    QCOMPARE(m_pSpy->refreshed[0], base);
  }
  {
    // A second page on the same files, so its iIsCwSaved starts at false whatever the first page
    // did.
    auto page = Open(base, 1);
    QSignalSpy ret(page.get(), &NiModify::IModiContainer::sigReturn);
    Edit(page.get(), "dropped");
    m_pEnv->prompt.QueueButton(QMessageBox::No);
    page->ReturnButton()->click();
    QCOMPARE(ret.count(), 1);
    // Leaving with No sends sigReturn but must not report a save. The caller of the page can tell
    // the two ways out apart by this value.
    QVERIFY(!page->iIsCwSaved());
  }
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(Trgt(fresh.get(), 0), QString("kept"));
}

void PageTest::reload() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1, 11000);
  // Unchanged: no question, nothing read.
  page->ReloadButton()->setEnabled(true);
  page->ReloadButton()->click();
  QVERIFY(m_pEnv->prompt.Calls().empty());
  QVERIFY(!page->ReloadButton()->isEnabled());
  Edit(page.get(), "edited");
  m_pEnv->prompt.QueueButton(QMessageBox::No);
  page->ReloadButton()->click();
  QCOMPARE(Trgt(page->Cw(), 0), QString("edited"));
  QVERIFY(page->IsChanged());
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  page->ReloadButton()->click();
  const auto asked = m_pEnv->prompt.Boxes("Question");
  // Two questions so far, the one answered No and this one. Index 1 is the one that led to the
  // loading.
  QCOMPARE(asked.size(), size_t(2));
  QCOMPARE(asked[1].text, QString("The courseware has changed. Load it from the hard disk and lose the changes?"));
  QCOMPARE(asked[1].defaultButton, QMessageBox::No);
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
  QVERIFY(!page->IsChanged());
  QVERIFY(!page->SaveButton()->isEnabled());
  QVERIFY(!page->UndoButton()->isEnabled());
  // The position stays on the dialogue it was on.
  QCOMPARE(static_cast<NmModiFrame::WModiBase*>(page->CurrentFrame())->jActvPos().Indx, 4);
}

void PageTest::modeHotkeys() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  // The page opens in mode 1, so the list starts with key 3. Each key then asks for a mode other
  // than the current one, and a hotkey that did nothing would be noticed.
  const std::vector<std::pair<int, int>> keys = {{Qt::Key_3, 3}, {Qt::Key_2, 2}, {Qt::Key_1, 1}};
  for (const auto& k : keys) {
    KeyTo(page.get(), k.first);
    QCOMPARE(page->CurrentMode(), k.second);
    QVERIFY(page->ModeButton(k.second)->isDown());
  }
  // The hotkey asks like the button.
  Edit(page.get(), "x");
  // Cancel leaves the page in mode 1, and the box count shows that the key took the same way as
  // the button and did not skip the question.
  m_pEnv->prompt.QueueButton(QMessageBox::Cancel);
  KeyTo(page.get(), Qt::Key_2);
  QCOMPARE(m_pEnv->prompt.Boxes("Question").size(), size_t(1));
  QCOMPARE(page->CurrentMode(), 1);
}

void PageTest::tranSaveStoresNativeOption() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 2);
  // "--" stands for a language that was not chosen. Saving in translation mode replaces it with
  // the native language of the options, "fr" from init, and the fresh read below finds that on
  // disk.
  page->Cw()->getIntfNatv()->iSetLang("--");
  Edit(page.get(), "t");
  KeyTo(page.get(), Qt::Key_S);
  QVERIFY(page->iIsCwSaved());
  QVERIFY(!page->SaveButton()->isEnabled());
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(QString(fresh->getIntfNatv()->iGetLang()), QString("fr"));
  QCOMPARE(m_pSpy->refreshed.size(), size_t(1));
  QCOMPARE(m_pSpy->refreshed[0], base);
}

void PageTest::failedSaveKeepsEverything() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  Edit(page.get(), "lost?");
  // The folder goes away under the page: the write cannot succeed.
  const QString dir = QFileInfo(base).absolutePath();
  const QString moved = dir + "_away";
  QVERIFY(QDir().rename(dir, moved));
  KeyTo(page.get(), Qt::Key_S);
  // Put back before the checks. A failed check would otherwise leave the folder under its other
  // name, and the second save below needs it in place.
  QVERIFY(QDir().rename(moved, dir));
  const auto errors = m_pEnv->prompt.Boxes("Error");
  QCOMPARE(errors.size(), size_t(1));
  QVERIFY(!errors[0].text.isEmpty());
  QVERIFY(page->SaveButton()->isEnabled());
  QVERIFY(page->ReloadButton()->isEnabled());
  QVERIFY(page->UndoButton()->isEnabled());
  QVERIFY(page->IsChanged());
  QVERIFY(!page->iIsCwSaved());
  // The manager must not be told of a courseware whose files did not change.
  QVERIFY(m_pSpy->refreshed.empty());
  // Once the folder is back the same Save writes.
  page->SaveButton()->click();
  QVERIFY(page->iIsCwSaved());
  QVERIFY(!page->IsChanged());
}

void PageTest::failedSaveCancelsReturnAndSwitch() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  QSignalSpy ret(page.get(), &NiModify::IModiContainer::sigReturn);
  Edit(page.get(), "pending");
  const QString dir = QFileInfo(base).absolutePath();
  const QString moved = dir + "_away";
  QVERIFY(QDir().rename(dir, moved));
  // The two questions offer different buttons: leaving is answered with Yes, switching the mode
  // with Save. In both cases the failed save has to stop what was asked for, otherwise the edit
  // would be lost with the page or the frame.
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  page->ReturnButton()->click();
  QCOMPARE(ret.count(), 0);
  m_pEnv->prompt.QueueButton(QMessageBox::Save);
  page->ModeButton(3)->click();
  QVERIFY(QDir().rename(moved, dir));
  QCOMPARE(page->CurrentMode(), 1);
  // One error box for each of the two attempts; the second failure is not passed over because the
  // first was already shown.
  QCOMPARE(m_pEnv->prompt.Boxes("Error").size(), size_t(2));
  QVERIFY(page->IsChanged());
  QVERIFY(page->UndoButton()->isEnabled());
  QCOMPARE(Trgt(page->Cw(), 0), QString("pending"));
  QVERIFY(!page->iIsCwSaved());
}

void PageTest::failedSaveThenUndoStaysChanged() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  // The two edits touch the target and the native text, so both script files have to be written.
  // Only the native one is blocked below, which makes it a save that fails partway.
  Edit(page.get(), "first file");
  page->Cw()->getIntfModi()->iSetDilgNatvTxt(0, "second file");
  emit page->CurrentFrame()->sigCwChanged(true);
  // The native script cannot be replaced: a folder holds its name.
  const QString natv = base + ".mn1";
  const QString kept = base + ".kept";
  QVERIFY(QFile::rename(natv, kept));
  // A folder under the file's name stops a write or a rename onto it and works whatever rights the
  // user of the test has.
  QVERIFY(QDir().mkdir(natv));
  page->SaveButton()->click();
  QCOMPARE(m_pEnv->prompt.Boxes("Error").size(), size_t(1));
  QVERIFY(!page->iIsCwSaved());
  // Every edit undone: what the disk holds is not known to the page, so it stays changed.
  page->UndoButton()->click();
  page->UndoButton()->click();
  QVERIFY(!page->UndoButton()->isEnabled());
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
  QVERIFY(page->IsChanged());
  QVERIFY(page->SaveButton()->isEnabled());
  QSignalSpy ret(page.get(), &NiModify::IModiContainer::sigReturn);
  m_pEnv->prompt.QueueButton(QMessageBox::Cancel);
  page->ReturnButton()->click();
  QCOMPARE(m_pEnv->prompt.Boxes("Info").size(), size_t(1));
  QCOMPARE(ret.count(), 0);
  // The disk kept the old courseware whole.
  QVERIFY(QDir().rmdir(natv));
  QVERIFY(QFile::rename(kept, natv));
  {
    std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
    QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
    QCOMPARE(Trgt(fresh.get(), 0), QString("one"));
    QCOMPARE(QString::fromUtf8(fresh->getIntfDilg()->iGetDilgNatvTxt(0)), QString("eins"));
  }
  // A save that succeeds makes the page unchanged again.
  page->SaveButton()->click();
  QVERIFY(page->iIsCwSaved());
  QVERIFY(!page->IsChanged());
  QVERIFY(!page->SaveButton()->isEnabled());
}

// A save the system refuses: the box names the file and the reason in words, again after a save
// that succeeded in between.
void PageTest::failedSaveNamesTheFileAndTheReason_data() {
  QTest::addColumn<QString>("rules");
  QTest::addColumn<QString>("reason");
  QTest::newRow("disk full") << "write:1+:enospc" << "disk is full";
  QTest::newRow("flush fails") << "sync:1:eio" << "input/output error";
  QTest::newRow("medium turned read-only") << "write:1+:erofs" << "cannot be written";
}

void PageTest::failedSaveNamesTheFileAndTheReason() {
  QFETCH(QString, rules);
  QFETCH(QString, reason);
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  // The target script is the file the box is expected to name, so the test looks for its file name
  // with the extension and not for the full path.
  const QString name = QFileInfo(base).fileName() + ".mt1";
  for (const char* text : {"first", "second"}) {
    Edit(page.get(), text);
    // The fault is set just around the click. If it stayed, the save further down, which has to
    // succeed, would fail too.
    setenv("TELLIMOR_FS_FAULT", rules.toUtf8().constData(), 1);
    page->SaveButton()->click();
    unsetenv("TELLIMOR_FS_FAULT");
    const auto errors = m_pEnv->prompt.Boxes("Error");
    QCOMPARE(errors.size(), size_t(1));
    QVERIFY2(errors[0].text.contains(name) && errors[0].text.contains(reason, Qt::CaseInsensitive),
             qPrintable(errors[0].text));
    QVERIFY(page->IsChanged());
    // Clears the recorded boxes, so the count of one error in the next round is about that round
    // alone.
    m_pEnv->prompt.Clear();
    // Without the fault the same page saves.
    page->SaveButton()->click();
    QVERIFY(!page->IsChanged());
    QVERIFY(m_pEnv->prompt.Boxes("Error").empty());
  }
}

void PageTest::undoAfterSaveStaysChanged() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  Edit(page.get(), "saved");
  KeyTo(page.get(), Qt::Key_S);
  // Saved and undone are separate matters: the save empties nothing in the undo list, so Undo
  // stays on while Save goes off. Undoing then brings back "one" while the disk holds "saved".
  QVERIFY(page->iIsCwSaved());
  // The undo list survives the save; its Undo makes memory differ from disk.
  QVERIFY(!page->SaveButton()->isEnabled());
  QVERIFY(page->UndoButton()->isEnabled());
  KeyTo(page.get(), Qt::Key_Z);
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
  QVERIFY(page->SaveButton()->isEnabled());
  QVERIFY(page->IsChanged());
  QSignalSpy ret(page.get(), &NiModify::IModiContainer::sigReturn);
  m_pEnv->prompt.QueueButton(QMessageBox::Cancel);
  page->ReturnButton()->click();
  QCOMPARE(m_pEnv->prompt.Boxes("Info").size(), size_t(1));
  QCOMPARE(ret.count(), 0);
}

void PageTest::undoAfterInfoEditStaysChanged() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  // Changing the description makes no undo step, which is why it is reported with false. Undoing
  // the text edit empties the list, yet the description still differs from the disk, so the page
  // may not call itself unchanged.
  page->Cw()->getIntfTrgt()->iSetDscr("about");
  emit page->CurrentFrame()->sigCwChanged(false);
  Edit(page.get(), "e");
  page->UndoButton()->click();
  QVERIFY(!page->UndoButton()->isEnabled());
  QVERIFY(page->IsChanged());
  QVERIFY(page->SaveButton()->isEnabled());
}

// The counterpart to the two tests before it: with no save and no info edit in between, undoing
// back to the start leaves memory equal to the disk, and the page says so. Redo makes it changed
// again and has to switch all buttons back on.
void PageTest::undoToStartIsUnchanged() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  Edit(page.get(), "e");
  page->UndoButton()->click();
  QVERIFY(!page->IsChanged());
  QVERIFY(!page->SaveButton()->isEnabled());
  QVERIFY(!page->UndoButton()->isEnabled());
  QVERIFY(page->RedoButton()->isEnabled());
  page->RedoButton()->click();
  QCOMPARE(Trgt(page->Cw(), 0), QString("e"));
  QVERIFY(page->IsChanged());
  QVERIFY(page->SaveButton()->isEnabled());
  QVERIFY(page->ReloadButton()->isEnabled());
  QVERIFY(page->UndoButton()->isEnabled());
}

void PageTest::hotkeysFollowButtons() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  // A step in the list that the page was never told of: Undo stays off, Ctrl+Z leaves it.
  page->Cw()->getIntfModi()->iSetDilgTrgtTxt(0, "unreported");
  QVERIFY(!page->UndoButton()->isEnabled());
  KeyTo(page.get(), Qt::Key_Z);
  QCOMPARE(Trgt(page->Cw(), 0), QString("unreported"));
  QVERIFY(!page->IsChanged());
  QVERIFY(!page->RedoButton()->isEnabled());
  // Ctrl+S with Save off writes nothing.
  KeyTo(page.get(), Qt::Key_S);
  QVERIFY(m_pSpy->refreshed.empty());
  QVERIFY(!page->iIsCwSaved());
  // Ctrl+Y with Redo off: the step undone by the button stays undone.
  emit page->CurrentFrame()->sigCwChanged(true);
  page->UndoButton()->click();
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
  page->RedoButton()->setEnabled(false);
  KeyTo(page.get(), Qt::Key_Y);
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
}

void PageTest::failedLoadIsReported() {
  NmTest::CScopedRecordingLog log;
  // The folder does not exist, so the load fails inside Open. The page must still come up, with
  // one error box and with nothing left to work on: other modes, Save and the frame's tools are
  // off.
  auto page = Open(m_AppDir.path() + "/nothing/here", 1);
  const auto errors = m_pEnv->prompt.Boxes("Error");
  QCOMPARE(errors.size(), size_t(1));
  QVERIFY(!errors[0].text.isEmpty());
  QVERIFY(!page->ModeButton(2)->isEnabled());
  QVERIFY(!page->SaveButton()->isEnabled());
  auto* frame = static_cast<NmModiFrame::WModiBase*>(page->CurrentFrame());
  QVERIFY(!frame->jToolFrame()->isEnabled());
  // The hotkey must respect the disabled mode button. Otherwise Ctrl+3 would open a frame on a
  // courseware that was not loaded.
  KeyTo(page.get(), Qt::Key_3);
  QCOMPARE(page->CurrentMode(), 1);
}

void PageTest::framePositions() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  // 8000 lies between the end of "four" at 7000 and the begin of "five" at 10000, so the position
  // is of type 1 and keeps the time itself. 5500, used next, lies inside "three" and gives type 2
  // with index 2.
  auto page = Open(base, 1, 8000);
  auto* dilg = static_cast<NmModiFrame::WModiBase*>(page->Frame(1));
  QCOMPARE(dilg->jActvPos().Type, 1);
  QCOMPARE(dilg->jActvPos().BeginMs, 8000);
  // The frame is closed before it is activated again, the same order the page follows when it
  // changes modes.
  dilg->iDeActivate();
  dilg->iActivate(5500);
  QCOMPARE(dilg->jActvPos().Type, 2);
  QCOMPARE(dilg->jActvPos().Indx, 2);
  // A click on the active line without force-play changes nothing.
  QSignalSpy changed(dilg, &NmModiFrame::IModiFrame::sigCwChanged);
  const NmGlblDef::SActvPos before = dilg->jActvPos();
  dilg->mDrawCw_sigDilgItemClicked(2, false);
  QCOMPARE(dilg->jActvPos().Indx, before.Indx);
  QCOMPARE(dilg->jActvPos().Type, before.Type);
  QCOMPARE(changed.count(), 0);
  // Paragraph at the end of the courseware's only paragraph selects that delimiter.
  m_pEnv->prompt.Clear();
  page->ModeButton(3)->click();
  auto* prgp = static_cast<NmModiFrame::WModiBase*>(page->Frame(3));
  int begin = 0, end = 0;
  QVERIFY(page->Cw()->getIntfPrgp()->iGetPrgpCount() >= 1);
  page->Cw()->getIntfPrgp()->iGetPrgpTimeRange(0, &begin, &end);
  prgp->iDeActivate();
  // Exactly the end of the paragraph selects the delimiter, type 8. One millisecond earlier is
  // still inside the paragraph and must not. The pair pins the edge of the comparison.
  prgp->iActivate(end);
  QCOMPARE(prgp->jActvPos().Type, 8);
  prgp->iDeActivate();
  prgp->iActivate(end - 1);
  QVERIFY(prgp->jActvPos().Type != 8);
  // Undo in Plain without a time places a time position at -1.
  page->ModeButton(4)->click();
  auto* plain = static_cast<NmModiFrame::WModiBase*>(page->Frame(4));
  const int none = -1;
  plain->iUpdateActvPos(&none);
  // The controller places the time -1 in the gap before the first dialogue.
  QCOMPARE(plain->jActvPos().Type, 4);
  QCOMPARE(plain->jActvPos().Indx, -1);
}

void PageTest::infoDialogs() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  auto* frame = static_cast<NmModiFrame::WModiTrgtDilg*>(page->Frame(1));
  QSignalSpy changed(frame, &NmModiFrame::IModiFrame::sigCwChanged);
  int result = -1;
  // No edit: 0, nothing reported.
  m_pEnv->prompt.QueueDialog([&result](QDialog* d) {
    d->show();
    d->reject();
    result = d->result();
    return d->result();
  });
  frame->InfoButton()->click();
  QCOMPARE(result, 0);
  QCOMPARE(changed.count(), 0);
  // Apply then Cancel: 2 and sigCwChanged(false).
  m_pEnv->prompt.QueueDialog([&result](QDialog* d) {
    auto* info = qobject_cast<NmModiFrame::VModiTrgtInfo*>(d);
    d->show();
    info->GroupEdit()->setText("Films");
    // Leaving here skips the assignment to result, which still holds 0 from the first dialog, so
    // the comparison with 2 after the click fails. A check macro cannot be used in this place, as
    // it returns no value and the function has to return an int.
    if (!info->OkButton()->isEnabled() || !info->ApplyButton()->isEnabled()) return -7;
    info->ApplyButton()->click();
    info->CancelButton()->click();
    result = d->result();
    return d->result();
  });
  frame->InfoButton()->click();
  // 2 means that something was written to the courseware, even though the dialog was closed with
  // Cancel after Apply. The frame reports a change on this value and would miss the applied group
  // name if Cancel gave 0.
  QCOMPARE(result, 2);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).toBool(), false);
  QVERIFY(page->SaveButton()->isEnabled());
  QCOMPARE(QString(page->Cw()->getIntfTrgt()->iGetGroupNm()), QString("Films"));
  // OK after editing only the description writes every field; "--" becomes the option's "en".
  NiCwIfo::ICwIfoTrgt* trgt = page->Cw()->getIntfTrgt();
  // Set directly in the courseware before the dialog is built, so the dialog starts from these
  // values. OK must then write back the fields that were not touched without losing "sub" or 7.
  trgt->iSetLang("--");
  trgt->iSetIdx(7);
  trgt->iSetSubGroupNm("sub");
  {
    NmModiFrame::VModiTrgtInfo info(page->Cw(), frame, Qt::Window);
    QCOMPARE(info.IndexBox()->currentText(), QString("7"));
    info.show();
    info.DscrEdit()->setPlainText("new words");
    info.OkButton()->click();
    QCOMPARE(info.result(), 2);
  }
  QCOMPARE(QString(trgt->iGetLang()), QString("en"));
  QCOMPARE(QString(trgt->iGetDscr()), QString("new words"));
  QCOMPARE(QString(trgt->iGetSubGroupNm()), QString("sub"));
  QCOMPARE(trgt->iGetIdx(), 7);
  // Native dialog from Translation.
  m_pEnv->prompt.QueueButton(QMessageBox::Save);
  page->ModeButton(2)->click();
  QCOMPARE(page->CurrentMode(), 2);
  m_pEnv->prompt.Clear();
  auto* tran = static_cast<NmModiFrame::WModiTran*>(page->Frame(2));
  QSignalSpy tranChanged(tran, &NmModiFrame::IModiFrame::sigCwChanged);
  m_pEnv->prompt.QueueDialog([](QDialog* d) {
    auto* info = qobject_cast<NmModiFrame::VModiNatvInfo*>(d);
    if (!info) return -7;
    d->show();
    info->DscrEdit()->setPlainText("Beschreibung");
    info->OkButton()->click();
    return d->result();
  });
  tran->InfoButton()->click();
  QCOMPARE(tranChanged.count(), 1);
  QCOMPARE(QString(page->Cw()->getIntfNatv()->iGetDscr()), QString("Beschreibung"));
  // The native language in the options is "fr". Finding "de" here shows that the dialog keeps a
  // language the courseware has and does not put the option in its place.
  QCOMPARE(QString(page->Cw()->getIntfNatv()->iGetLang()), QString("de"));
}

void PageTest::infoIndexAndLabel() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  NiCwIfo::ICwIfoTrgt* trgt = page->Cw()->getIntfTrgt();
  const std::vector<std::pair<int, QString>> cases = {{30, "30"}, {-1, "-1"}, {23, "23"}};
  for (const auto& c : cases) {
    trgt->iSetIdx(c.first);
    NmModiFrame::VModiTrgtInfo info(page->Cw(), nullptr, Qt::Window);
    // The box offers 0 to 23, which are 24 entries. An index outside that range gets one entry
    // more, so 30 and -1 make 25, while 23 is already there. The next two lines check that the
    // extra entry does not move the regular ones.
    QCOMPARE(info.IndexBox()->count(), c.first == 23 ? 24 : 25);
    QCOMPARE(info.IndexBox()->itemText(0), QString("0"));
    QCOMPARE(info.IndexBox()->itemText(23), QString("23"));
    QCOMPARE(info.IndexBox()->currentText(), c.second);
    // Filling the fields when the dialog is built must not count as an edit, or the dialog would
    // offer to write values nobody changed.
    QVERIFY(!info.OkButton()->isEnabled());
  }
  NmModiFrame::VModiTrgtInfo info(page->Cw(), nullptr, Qt::Window);
  // Calls the slot that receives a pick, so no language window has to be opened.
  info.LangPicker()->mPickLangDilg_sigLangIDClicked("fr");
  QString name;
  QCOMPARE(NmAppBase::NmLang::CLangCodeTable::GetName(0, "fr", &name), 0);
  QCOMPARE(info.LangLabel()->text(), QString("in target language (%1)").arg(name));
  QVERIFY(info.ApplyButton()->isEnabled());
}

// The language box of both info dialogs shows the whole name of a long language, whether the
// dialog opened on it or the learner picked it in the shown dialog (the longest of the table, "li",
// among them).
void PageTest::infoLanguageBoxesShowWholeNames() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  // Width of the area where the style draws the text, without frame and arrow. initFrom takes
  // size, font and state from the box itself, so the figure follows its present layout.
  auto fieldWidth = [](QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
  };
  auto textWidth = [](QComboBox* combo) { return combo->fontMetrics().horizontalAdvance(combo->currentText()); };
  for (const char* code : {"ca", "lv", "ro", "li"}) {
    for (const bool picked : {false, true}) {
      // In the picked round both dialogs open on the short "en", so the box has to widen after it
      // is shown. In the other round the long name is there from the start. The two ways go
      // through different code in the dialog.
      page->Cw()->getIntfTrgt()->iSetLang(picked ? "en" : code);
      page->Cw()->getIntfNatv()->iSetLang(picked ? "en" : code);
      NmModiFrame::VModiTrgtInfo trgt(page->Cw(), nullptr, Qt::Window);
      NmModiFrame::VModiNatvInfo natv(page->Cw(), nullptr, Qt::Window);
      for (NmModiFrame::VModiInfoBase* info : {static_cast<NmModiFrame::VModiInfoBase*>(&trgt),
                                               static_cast<NmModiFrame::VModiInfoBase*>(&natv)}) {
        info->show();
        QVERIFY(QTest::qWaitForWindowExposed(info));
        if (picked) info->LangPicker()->mPickLangDilg_sigLangIDClicked(code);
        QComboBox* combo = info->LangPicker()->Combo();
        QString name;
        QCOMPARE(NmAppBase::NmLang::CLangCodeTable::GetName(0, code, &name), 0);
        QCOMPARE(combo->currentText(), name);
        // Repeated for up to a second because a new width reaches the box through the event loop,
        // not in the moment of the pick.
        QTRY_VERIFY2_WITH_TIMEOUT(
            fieldWidth(combo) >= textWidth(combo),
            qPrintable(QString("%1%2: %3 < %4").arg(name, picked ? " (picked)" : "").arg(fieldWidth(combo))
                           .arg(textWidth(combo))),
            1000);
      }
    }
  }
}

void PageTest::plainImport() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  const QString path = m_AppDir.path() + "/five.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Five lines. The fourth is long enough to be cut into several dialogues, the others stay
    // whole, so the import must give 4 + pieces.size() dialogues, with the pieces starting at
    // index 3 and "Last one." behind them.
    f.write("First line.\nSecond line here.\nThird.\n"
            "This is the first long sentence of four. This is the second long sentence of four. "
            "This is the third long sentence of four. This is the fourth long sentence of four.\n"
            "Last one.\n");
  }
  QStringList pieces = NmModiFrame::PlainLinePieces(
      "This is the first long sentence of four. This is the second long sentence of four. "
      "This is the third long sentence of four. This is the fourth long sentence of four.");
  QVERIFY(pieces.size() >= 4);
  // Many sentences alone do not cut a line: six short ones stay one dialogue, so length counts as
  // well.
  QCOMPARE(NmModiFrame::PlainLinePieces("Short one. Two. Three. Four. Five. Six.").size(), 1);
  // Sentences grouped into one dialogue keep the blank between them.
  QCOMPARE(NmModiFrame::PlainLinePieces("Monday came early. We were tired. Tuesday came early. We were tired. "
                                        "Wednesday came early. We were tired. Thursday came early. We were tired."),
           QStringList({"Monday came early. We were tired.", "Tuesday came early. We were tired.",
                        "Wednesday came early. We were tired.", "Thursday came early. We were tired."}));
  const int before = page->Cw()->getIntfDilg()->iGetDilgCount();
  const std::string timed = State(page->Cw());
  QSignalSpy changed(page->CurrentFrame(), &NmModiFrame::IModiFrame::sigCwChanged);
  // The timed dialogues go only when the learner agrees.
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  // The result is 0 for imported, 1 when the learner declines and -1 when the file is refused. The
  // other import tests check the other two.
  QCOMPARE(NmModiFrame::ImportPlainText(page.get(), page->Cw(), path, "UTF-8"), 0);
  const auto asked = m_pEnv->prompt.Boxes("Question");
  QCOMPARE(asked.size(), size_t(1));
  QCOMPARE(asked[0].text, QString("Importing replaces the 9 dialogues of this courseware. Go on?"));
  QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(asked[0].defaultButton, QMessageBox::No);
  NiCwIfo::ICwIfoDilg* d = page->Cw()->getIntfDilg();
  QCOMPARE(d->iGetDilgCount(), 4 + pieces.size());
  QCOMPARE(Trgt(page->Cw(), 0), QString("First line."));
  QCOMPARE(Trgt(page->Cw(), 3), pieces[0]);
  QCOMPARE(Trgt(page->Cw(), 3 + pieces.size()), QString("Last one."));
  // Imported text has no times, so each new dialogue carries -1. That is also why the second
  // import below asks nothing.
  for (int i = 0; i < d->iGetDilgCount(); ++i) QCOMPARE(d->iGetDilgBeginMs(i), -1);
  const std::string imported = State(page->Cw());
  // One undo brings the old dialogues back as they were; a redo imports again.
  emit page->CurrentFrame()->sigCwChanged(true);
  page->UndoButton()->click();
  QCOMPARE(d->iGetDilgCount(), before);
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
  QCOMPARE(State(page->Cw()), timed);
  page->RedoButton()->click();
  QCOMPARE(State(page->Cw()), imported);
  // Untimed dialogues go without a question.
  const QString two = m_AppDir.path() + "/two.txt";
  {
    QFile f(two);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Alpha.\nBeta.\n");
  }
  QCOMPARE(NmModiFrame::ImportPlainText(page.get(), page->Cw(), two, "UTF-8"), 0);
  QCOMPARE(d->iGetDilgCount(), 2);
  // Still the one question of the first import.
  QCOMPARE(m_pEnv->prompt.Boxes("Question").size(), size_t(1));
}

// A file that gives no line is refused, naming the file, and the courseware stays as it was;
// a file with lines and broken blocks imports the lines.
void PageTest::plainImportOfAFileWithoutALine_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("lines");  // 0: refused
  QTest::newRow("empty") << "empty.txt" << QByteArray() << 0;
  QTest::newRow("only tags") << "tags.lrc" << QByteArray("[ar:Someone]\n[ti:A song]\n") << 0;
  // Both blocks have a fault in the time line: the first has a short arrow and no milliseconds,
  // the second a letter among the digits. With no block left the file counts as one without a
  // line.
  QTest::newRow("only broken SRT blocks")
      << "broken.srt" << QByteArray("1\n00:00:01 -> 00:00:02\nOne\n\n2\n00:00:0x,000 --> 00:00:03,000\nTwo\n") << 0;
  // Of the numbered blocks the first and the third are good. The second and the stray line are
  // passed over and do not stop the import, hence 2.
  QTest::newRow("a good file with two broken blocks")
      << "twobroken.srt"
      << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nOne.\n\n2\n00:00:0x,000 --> 00:00:03,000\nBad\n\n"
                    "3\n00:00:04,000 --> 00:00:05,000\nThree.\n\nstray\n\n")
      << 2;
}

void PageTest::plainImportOfAFileWithoutALine() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(int, lines);
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  const std::string before = State(page->Cw());
  const QString path = m_AppDir.path() + "/" + name;
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
  }
  if (lines > 0) m_pEnv->prompt.QueueButton(QMessageBox::Yes);  // the fixture's dialogues are timed
  // The refused rows queue no answer: the file has to be judged before the question about
  // replacing dialogues is asked. The check for an empty "Question" list at the end rests on that.
  const int r = NmModiFrame::ImportPlainText(page.get(), page->Cw(), path, "UTF-8");
  if (lines > 0) {
    QCOMPARE(r, 0);
    QCOMPARE(page->Cw()->getIntfDilg()->iGetDilgCount(), lines);
    QVERIFY(m_pEnv->prompt.Boxes("Error").empty());
    return;
  }
  QCOMPARE(r, -1);
  const auto errors = m_pEnv->prompt.Boxes("Error");
  QCOMPARE(errors.size(), size_t(1));
  QCOMPARE(errors[0].text, "No subtitle line could be read from \"" + path + "\".");
  // The full state and not only the count, as a refusal must not have cleared times or texts
  // either.
  QCOMPARE(State(page->Cw()), before);
  QVERIFY(m_pEnv->prompt.Boxes("Question").empty());
}

void PageTest::charsetRule_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("name");
  QTest::addColumn<double>("confidence");
  QTest::addColumn<bool>("asks");
  // The rule these rows pin: with a single candidate there is no question, however low its
  // confidence. With several, only a UTF set above 0.99 is taken unasked; exactly 0.99 still asks,
  // letter case does not matter, and another set asks even at 1.0.
  QTest::newRow("utf-8 at 0.995") << 2 << "UTF-8" << 0.995 << false;
  QTest::newRow("utf-8 at 0.99") << 2 << "UTF-8" << 0.99 << true;
  QTest::newRow("lower-case utf at 0.995") << 3 << "utf-16le" << 0.995 << false;
  QTest::newRow("one candidate") << 1 << "KOI8-R" << 0.2 << false;
  QTest::newRow("other set, sure") << 2 << "ISO-8859-1" << 1.0 << true;
}

void PageTest::charsetRule() {
  QFETCH(int, count);
  QFETCH(QString, name);
  QFETCH(double, confidence);
  QFETCH(bool, asks);
  QCOMPARE(NiDll::NiScribasLoader::CharsetNeedsQuestion(count, name, confidence), asks);
}

void PageTest::plainImportRefusedFile() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  const int before = page->Cw()->getIntfDilg()->iGetDilgCount();
  // The base courseware must survive a file that cannot be opened: the read has to succeed before
  // anything is deleted.
  QCOMPARE(NmModiFrame::ImportPlainText(page.get(), page->Cw(), m_AppDir.path() + "/missing.txt", "UTF-8"), -1);
  const auto errors = m_pEnv->prompt.Boxes("Error");
  QCOMPARE(errors.size(), size_t(1));
  QVERIFY(!errors[0].text.isEmpty());
  QCOMPARE(page->Cw()->getIntfDilg()->iGetDilgCount(), before);
  QCOMPARE(Trgt(page->Cw(), 0), QString("one"));
}

void PageTest::plainImportViaButton() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  auto* plain = static_cast<NmModiFrame::WModiDilgPlain*>(page->Frame(4));
  const QString path = m_AppDir.path() + "/two.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte E8 would have to be followed by continuation bytes in UTF-8, and a plain "s"
    // follows, so the file cannot pass for UTF-8 and the choice is left to 8-bit sets.
    f.write("Alpha line, tr\xE8s \xA4.\nBeta line.\n");
  }
  // Cancel in the file dialog: nothing.
  m_pEnv->prompt.QueueFile(QString());
  plain->OpenButton()->click();
  QVERIFY(!plain->OpenTimer()->isActive());
  // A picker shown is cancelled: nothing imported.
  m_pEnv->prompt.QueueFile(path);
  m_pEnv->prompt.QueueDialog(int(QDialog::Rejected));
  plain->OpenButton()->click();
  // A short text with one letter of an 8-bit set: no certain set, and the candidates read it
  // differently: the picker asks.
  QCOMPARE(m_pEnv->prompt.Count(EnPromptCall::Dialog), 1);
  QVERIFY(!plain->OpenTimer()->isActive());
  QCOMPARE(page->Cw()->getIntfDilg()->iGetDilgCount(), 9);
  // The answers are used in the order the program asks: the file, then the character set, then
  // whether to replace the timed dialogues.
  m_pEnv->prompt.QueueFile(path);
  m_pEnv->prompt.QueueDialog(int(QDialog::Accepted));
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  plain->OpenButton()->click();
  QCOMPARE(plain->FilePath(), path);
  // The click only starts the import through a timer, so the dialogues change some time later. The
  // page learns of it by a signal after that, which is why IsChanged is waited for as well.
  QTRY_VERIFY(page->Cw()->getIntfDilg()->iGetDilgCount() == 2);
  QTRY_VERIFY(page->IsChanged());
  QVERIFY(page->UndoButton()->isEnabled());
  // Dialog mode then asks the plain-mode question.
  m_pEnv->prompt.QueueButton(QMessageBox::Save);
  m_pEnv->prompt.QueueButton(QMessageBox::No);
  page->ModeButton(1)->click();
  QCOMPARE(m_pEnv->prompt.Boxes("Information").size(), size_t(1));
  QCOMPARE(page->CurrentMode(), 1);
}

void PageTest::plainImportDeclinedLeavesTimedDilgs() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  auto* plain = static_cast<NmModiFrame::WModiDilgPlain*>(page->Frame(4));
  const QString path = m_AppDir.path() + "/declined.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An 8-bit set: the picker asks.
    f.write("Alpha line, tr\xE8s \xA4.\nBeta line.\n");
  }
  // The full state is taken before the import and compared after each refusal, so times, texts,
  // pictures and paragraphs are all covered.
  const std::string timed = State(page->Cw());
  // Through the Open button: the question comes once the file is read; No changes nothing.
  m_pEnv->prompt.QueueFile(path);
  m_pEnv->prompt.QueueDialog(int(QDialog::Accepted));
  m_pEnv->prompt.QueueButton(QMessageBox::No);
  plain->OpenButton()->click();
  // The box is recorded before its answer is acted on. The timer check and the extra round of
  // events let the import finish before the state is compared.
  QTRY_COMPARE(m_pEnv->prompt.Boxes("Question").size(), size_t(1));
  QTRY_VERIFY(!plain->OpenTimer()->isActive());
  QApplication::processEvents();
  QCOMPARE(m_pEnv->prompt.Boxes("Question")[0].text,
           QString("Importing replaces the 9 dialogues of this courseware. Go on?"));
  QCOMPARE(State(page->Cw()), timed);
  QVERIFY(!page->IsChanged());
  QVERIFY(!page->UndoButton()->isEnabled());
  // Called directly: the same, and nothing to undo.
  m_pEnv->prompt.QueueButton(QMessageBox::No);
  QCOMPARE(NmModiFrame::ImportPlainText(page.get(), page->Cw(), path, "UTF-8"), 1);
  QCOMPARE(State(page->Cw()), timed);
  // Starts as true so that the false checked below must have been written by iUndo. It shows that
  // the declined import did not leave an empty step in the undo list.
  bool more = true;
  int ms = 0;
  page->Cw()->getIntfModi()->iUndo(&more, &ms);
  QVERIFY(!more);
  QCOMPARE(State(page->Cw()), timed);
}

// The file is read on a job thread: a held read leaves a 10 ms timer beating and the courseware
// as it was; the busy window comes after half a second; the result (or the refusal) comes after
// the release; an import that goes away while reading changes nothing.
void PageTest::plainImportReadsOffTheGuiThread() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  const QString path = m_AppDir.path() + "/slow.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Alpha line.\nBeta line.\n");
  }
  NiCwIfo::ICwIfoDilg* d = page->Cw()->getIntfDilg();
  const std::string timed = State(page->Cw());
  struct SCase {
    const char* name;
    QString file;
    int result;
    int count;
  };
  // The refused case needs 9 dialogues at its end, and gets them because the first case undoes its
  // import before the loop goes on.
  const SCase cases[] = {{"read", path, 0, 2}, {"refused", m_AppDir.path() + "/missing.txt", -1, 9}};
  for (const SCase& c : cases) {
    if (c.result == 0) QCOMPARE(d->iGetDilgCount(), 9);
    // The hold must exist before Start, or the job could be through before it is caught. It picks
    // the job by this name.
    NmTest::CJobHold hold("plain-text");
    int heldTicks = 0;
    QTimer ticker;
    // Counts only the beats that fall while the job is held, so beats before it starts prove
    // nothing by mistake. Five of them mean that the event loop ran while the read stood still.
    QObject::connect(&ticker, &QTimer::timeout, [&] { heldTicks += hold.Held() ? 1 : 0; });
    ticker.start(10);
    NmModiFrame::TPlainImport import(page.get());
    QSignalSpy done(&import, &NmModiFrame::TPlainImport::sigDone);
    if (c.result == 0) m_pEnv->prompt.QueueButton(QMessageBox::Yes);
    import.Start(page->Cw(), c.file, "UTF-8");
    QTRY_VERIFY2(heldTicks >= 5, c.name);
    QVERIFY(import.IsReading());
    QTRY_VERIFY2(import.BusyWindow() && import.BusyWindow()->isVisible(), c.name);
    QVERIFY(hold.Held());
    QCOMPARE(done.count(), 0);
    // Nothing of the file may reach the courseware before the read has ended: the edits happen on
    // the GUI thread once the result is in.
    QCOMPARE(State(page->Cw()), timed);
    hold.Release();
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done[0][0].toInt(), c.result);
    QCOMPARE(d->iGetDilgCount(), c.count);
    QVERIFY(!import.IsReading());
    QVERIFY(!import.BusyWindow()->isVisible());
    QCOMPARE(m_pEnv->prompt.Boxes("Error").size(), size_t(c.result == 0 ? 0 : 1));
    if (c.result == 0) {
      bool more = false;
      int ms = 0;
      // Brings back the nine timed dialogues, which the next case and the state checks after the
      // loop start from.
      page->Cw()->getIntfModi()->iUndo(&more, &ms);
      QCOMPARE(State(page->Cw()), timed);
    }
  }
  // Gone while reading: its answer reaches nobody; the late read is joined.
  {
    NmTest::CJobHold hold("plain-text");
    // On the heap so that it can be deleted in the middle of the read, while the job is still
    // held.
    auto* import = new NmModiFrame::TPlainImport(page.get());
    import->Start(page->Cw(), path, "UTF-8");
    QTRY_VERIFY(hold.Held());
    // Deleted first and released after, so the job finishes with its owner gone. JoinLateJobs then
    // waits for it, and processEvents would deliver an answer still on its way; the state check
    // shows that none arrived.
    delete import;
    hold.Release();
  }
  NmUtils::NmThread::CGuiJob::JoinLateJobs();
  QCoreApplication::processEvents();
  QCOMPARE(State(page->Cw()), timed);
  // Leaving the plain mode while reading drops the import of that frame.
  {
    NmTest::CJobHold hold("plain-text");
    // The frame of the plain mode is the parent here, unlike above. Leaving that mode has to end
    // the imports that belong to the frame, which IsReading shows before the job is even released.
    auto* import = new NmModiFrame::TPlainImport(page->Frame(4));
    QSignalSpy done(import, &NmModiFrame::TPlainImport::sigDone);
    import->Start(page->Cw(), path, "UTF-8");
    QTRY_VERIFY(hold.Held());
    page->ModeButton(1)->click();
    QCOMPARE(page->CurrentMode(), 1);
    QVERIFY(!import->IsReading());
    hold.Release();
    delete import;
    NmUtils::NmThread::CGuiJob::JoinLateJobs();
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 0);
  }
  QCOMPARE(State(page->Cw()), timed);
  // One question in the whole test, from the good case. The refused file and the two dropped
  // imports never came as far as asking.
  QCOMPARE(m_pEnv->prompt.Boxes("Question").size(), size_t(1));
}

// 20,000 lines into 5,000 timed dialogues, its undo and its redo: each well under a second on an
// idle machine (one edit for all deletions and one for all insertions). An edit for each line
// takes more than five minutes; the bound of a minute lies far from both, in either build.
void PageTest::plainImportOfManyLines() {
  const int dilgs = 5000, lines = 20000;
  std::vector<std::pair<int, int>> times;
  // A dialogue begins every 2 s and lasts 1.5 s, so none touch. The last one begins at 4999 * 2000
  // = 9998000 ms, the value checked after the undo.
  for (int i = 0; i < dilgs; ++i) times.emplace_back(i * 2000, i * 2000 + 1500);
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(times, dilgs * 2000);
  QVERIFY(cw);
  const QString path = m_AppDir.path() + "/many.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < lines; ++i) f.write(QString("Plain line %1. Its second sentence.\n").arg(i).toUtf8());
  }
  // A bare widget as the parent: no page and no frame redraws, so the clock measures the reading
  // and the edits.
  QWidget parent;
  const double limitMs = 60000;
  QElapsedTimer clock;
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  clock.start();
  QCOMPARE(NmModiFrame::ImportPlainText(&parent, cw, path, "UTF-8"), 0);
  const qint64 importMs = clock.elapsed();
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  QCOMPARE(d->iGetDilgCount(), lines);
  QCOMPARE(Trgt(cw, lines - 1), QString("Plain line 19999. Its second sentence."));
  bool more = false;
  int ms = 0;
  clock.restart();
  // Called on the editing part itself, as there is no page with buttons. The import has to be one
  // undo step, so a single call must bring back all 5000 dialogues.
  cw->getIntfModi()->iUndo(&more, &ms);
  const qint64 undoMs = clock.elapsed();
  QCOMPARE(d->iGetDilgCount(), dilgs);
  QCOMPARE(d->iGetDilgBeginMs(dilgs - 1), (dilgs - 1) * 2000);
  clock.restart();
  cw->getIntfModi()->iRedo(&more, &ms);
  const qint64 redoMs = clock.elapsed();
  QCOMPARE(d->iGetDilgCount(), lines);
  qInfo("import %lld ms, undo %lld ms, redo %lld ms", importMs, undoMs, redoMs);
  QVERIFY2(importMs < limitMs, "the import is too slow");
  QVERIFY2(undoMs < limitMs, "its undo is too slow");
  QVERIFY2(redoMs < limitMs, "its redo is too slow");
}

void PageTest::charsetThroughOpenButton_data() {
  QTest::addColumn<double>("confidence");
  QTest::addColumn<int>("pickers");
  QTest::newRow("utf-8 at 0.995 is taken") << 0.995 << 0;
  QTest::newRow("utf-8 at 0.99 asks") << 0.99 << 1;
}

void PageTest::charsetThroughOpenButton() {
  QFETCH(double, confidence);
  QFETCH(int, pickers);
  // Two candidates, since a single one would be taken without a question. The confidence of the
  // first alone then decides whether the picker opens.
  g_Candidates = {{L"UTF-8", confidence}, {L"windows-1252", 0.4}};
  NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetCharsetDetectorSource(&ScriptedDetector);
  // A check that fails returns from the function at once. The destructor takes the scripted
  // detector away on that path too, so that later tests get the real one.
  struct SRestore {
    ~SRestore() { NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetCharsetDetectorSource(nullptr); }
  } restore;
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  auto* plain = static_cast<NmModiFrame::WModiDilgPlain*>(page->Frame(4));
  const QString path = m_AppDir.path() + "/utf8.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text is split after \x9F because a hex escape takes as many hex digits as follow, and
    // the "e" would become part of it. The line ends are CR LF; the texts compared below must come
    // without the CR.
    f.write("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln.\r\nZweite Zeile.\r\n");
  }
  m_pEnv->prompt.QueueFile(path);
  // Queued only for the row that asks, so the dialog count afterwards matches what was really
  // shown.
  if (pickers) m_pEnv->prompt.QueueDialog(int(QDialog::Accepted));
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  plain->OpenButton()->click();
  QCOMPARE(m_pEnv->prompt.Count(EnPromptCall::Dialog), pickers);
  QCOMPARE(plain->Charset(), QString("UTF-8"));
  QTRY_VERIFY(page->Cw()->getIntfDilg()->iGetDilgCount() == 2);
  QCOMPARE(Trgt(page->Cw(), 0), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln."));
  QCOMPARE(Trgt(page->Cw(), 1), QString("Zweite Zeile."));
  QVERIFY(m_pEnv->prompt.Boxes("Error").empty());
}

// A FIFO picked for the import is refused with its reason; while the check is held on the
// picker's worker the page's event loop runs on, and nothing is imported.
// A UTF-32 text (with its mark) is refused at the pick, naming the file and the set; nothing is
// read or imported.
void PageTest::plainPickOfAnUnreadableSetIsRefused() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  auto* plain = static_cast<NmModiFrame::WModiDilgPlain*>(page->Frame(4));
  const QString path = m_AppDir.path() + "/wide.txt";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is given because the mark FF FE 00 00 contains zeros, where a plain C string
    // would end. Its first two bytes are also the mark of UTF-16LE, so the reader has to look at
    // all four.
    QByteArray bytes("\xFF\xFE\0\0", 4);
    // Each ASCII letter becomes four bytes, low byte first: the letter itself and three zeros.
    for (const char c : QByteArray("Alpha line.\nBeta line.\n")) bytes += QByteArray(1, c) + QByteArray(3, '\0');
    f.write(bytes);
  }
  m_pEnv->prompt.QueueFile(path);
  plain->OpenButton()->click();
  QVERIFY(!plain->OpenTimer()->isActive());
  QCOMPARE(m_pEnv->prompt.Count(EnPromptCall::Dialog), 0);
  const auto errors = m_pEnv->prompt.Boxes("Error");
  QCOMPARE(errors.size(), size_t(1));
  QCOMPARE(errors[0].text, "\"" + path + "\" is in the character set UTF-32LE, which Tellimor cannot read.");
  // The refusal comes during the click, before a picker and before the timer, so the nine
  // dialogues can be checked without waiting.
  QCOMPARE(page->Cw()->getIntfDilg()->iGetDilgCount(), 9);
}

void PageTest::plainPickOfAHostileFileKeepsTheLoopRunning() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 4);
  auto* plain = static_cast<NmModiFrame::WModiDilgPlain*>(page->Frame(4));
  const std::string fifoPath = (m_AppDir.path() + "/held.txt").toStdString();
  // Opening a FIFO for reading blocks until someone writes to it, so code that simply opened the
  // picked file would hang. The file type has to be looked at first.
  NmTestVictims::CFifoGuard fifo(fifoPath, 5.0);
  QVERIFY(fifo.Made());
  NmTest::CPickHold hold;
  m_pEnv->prompt.QueueFile(QString::fromStdString(fifoPath));
  plain->OpenButton()->click();
  hold.End();
  // The beats are counted while the check is held on its worker. With the check on the GUI thread
  // the loop would stand still and the count would stay short of 30.
  QCOMPARE(hold.TicksAtRelease(), 30);
  QVERIFY(!plain->OpenTimer()->isActive());
  QCOMPARE(m_pEnv->prompt.Boxes("Error").size(), size_t(1));
  QVERIFY2(m_pEnv->prompt.Boxes("Error")[0].text.contains("held.txt is not a regular file"),
           qPrintable(m_pEnv->prompt.Boxes("Error")[0].text));
  QCOMPARE(page->Cw()->getIntfDilg()->iGetDilgCount(), 9);
  QVERIFY(!page->IsChanged());
  QVERIFY(!fifo.Fired());
}

// The courseware's files by name.
static std::map<QString, QByteArray> CwFiles(const QString& base) {
  // Takes the files called base name plus an extension and leaves out folders. Comparing two of
  // these maps shows changed bytes as well as files that came or went.
  const QFileInfo fi(base);
  std::map<QString, QByteArray> out;
  const QDir dir(fi.absolutePath());
  for (const QString& name : dir.entryList({fi.fileName() + ".*"}, QDir::Files))
    out[name] = ReadAll(dir.filePath(name));
  return out;
}

void PageTest::sizeLimitedSave() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  const auto before = CwFiles(base);
  QCOMPARE(before.size(), size_t(3));
  auto page = Open(base, 1);
  Edit(page.get(), "too big to write");
  std::string why;
  // The limit holds for a whole process and would hit the rest of the tests, so the save runs in a
  // child. The child has a copy of the page and works on the same files.
  const pid_t pid = NmTestChild::ForkBesideKeptWorker(&why);
  QVERIFY2(pid >= 0, why.c_str());
  if (pid == 0) {
    // A file may not grow beyond 16 bytes here; the write fails instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    KeyTo(page.get(), Qt::Key_S);
    int code = 0;
    // Each failed check sets its own bit, so the exit code tells which ones: 5 means 1 + 4, the
    // wrong number of error boxes and a page that claims to be saved. 0 means that all held. Check
    // macros in the child would report into a copy of the test.
    if (m_pEnv->prompt.Boxes("Error").size() != 1) code |= 1;
    if (!page->SaveButton()->isEnabled()) code |= 2;
    if (page->iIsCwSaved()) code |= 4;
    if (!page->IsChanged()) code |= 8;
    // _exit leaves out destructors and exit handlers. With a normal exit the child would clean up
    // the temporary folders that the parent still reads.
    _exit(code);
  }
  QCOMPARE(NmTestChild::ExitCodeOf(pid, 120, "the save past the size limit", &why), 0);
  const auto after = CwFiles(base);
  // The same number of files as before, so the failed save also removed the file it had begun.
  QCOMPARE(after.size(), before.size());
  for (const auto& f : before) QVERIFY2(after.at(f.first) == f.second, qPrintable(f.first));
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(Trgt(fresh.get(), 0), QString("one"));
}

// Dies at once when a write runs into the size limit: the new file is being written then.
static void KillSelf(int) { kill(getpid(), SIGKILL); }

void PageTest::killedDuringSave() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  const auto before = CwFiles(base);
  QCOMPARE(before.size(), size_t(3));
  auto page = Open(base, 1);
  Edit(page.get(), "never written");
  std::string why;
  const pid_t pid = NmTestChild::ForkBesideKeptWorker(&why);
  QVERIFY2(pid >= 0, why.c_str());
  if (pid == 0) {
    signal(SIGXFSZ, KillSelf);
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    KeyTo(page.get(), Qt::Key_S);
    // Reached only when the save came back without hitting the limit. The parent then sees a
    // normal exit and not a signal, and the check on WIFSIGNALED fails.
    _exit(3);
  }
  int status = 0;
  QVERIFY2(NmTestChild::WaitChild(pid, &status, 120, "the save killed at the size limit", &why), why.c_str());
  QVERIFY(WIFSIGNALED(status));
  QCOMPARE(WTERMSIG(status), SIGKILL);
  const auto after = CwFiles(base);
  // Unlike the size-limited save, this one compares just the old files and not the count, since a
  // killed process cannot remove the file it had begun. What matters is that the old files are
  // whole under their own names.
  for (const auto& f : before) {
    QVERIFY2(after.count(f.first), qPrintable(f.first));
    QVERIFY2(after.at(f.first) == f.second, qPrintable(f.first));
  }
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(Trgt(fresh.get(), 0), QString("one"));
}

void PageTest::editsThroughControls_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("posMs");
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("answer");
  using NmPlayCwModi::NmDilg::VBttnsTrgtDilg;
  using NmPlayCwModi::NmTran::VBttnsTran;
  QTest::newRow("dialog delete") << 1 << 11000 << int(VBttnsTrgtDilg::kDel) << 0;
  // 6500 lies in "four", which begins at 6000 where "three" ends. The merge with the previous
  // dialogue needs such a touching pair.
  QTest::newRow("dialog merge touching") << 1 << 6500 << int(VBttnsTrgtDilg::kMergePrev) << 0;
  QTest::newRow("translation confirm") << 2 << 11000 << int(VBttnsTran::kConfirm) << 0;
  QTest::newRow("translation confirm all") << 2 << 11000 << int(VBttnsTran::kConfirmAll) << int(QMessageBox::Ok);
}

void PageTest::editsThroughControls() {
  QFETCH(int, mode);
  QFETCH(int, posMs);
  QFETCH(int, button);
  QFETCH(int, answer);
  // Only "confirm all" asks, and takes Ok as its answer. The other rows queue nothing.
  if (answer) m_pEnv->prompt.QueueButton(QMessageBox::StandardButton(answer));
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, mode, posMs);
  const std::string before = NmLinesTest::Dump(page->Cw());
  // Calls the slot with the id of the button, as the button group would, so the row does not
  // depend on where the button is drawn.
  if (mode == 1)
    static_cast<NmModiFrame::WModiTrgtDilg*>(page->Frame(1))->Ctrl()->mBttnGroupCtrl_clicked(button);
  else
    static_cast<NmModiFrame::WModiTran*>(page->Frame(2))->Ctrl()->mBttnGroupCtrl_clicked(button);
  const std::string after = NmLinesTest::Dump(page->Cw());
  QVERIFY(after != before);
  // The change travelled up: controller, frame, page.
  QVERIFY(page->IsChanged());
  QVERIFY(page->SaveButton()->isEnabled());
  QVERIFY(page->UndoButton()->isEnabled());
  // Undo and redo are compared with the full dumps, and the save comes after the redo, so the file
  // must hold the edited state and not the first one.
  KeyTo(page.get(), Qt::Key_Z);
  QCOMPARE(NmLinesTest::Dump(page->Cw()), before);
  KeyTo(page.get(), Qt::Key_Y);
  QCOMPARE(NmLinesTest::Dump(page->Cw()), after);
  KeyTo(page.get(), Qt::Key_S);
  QVERIFY(page->iIsCwSaved());
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(NmLinesTest::Dump(fresh.get()), after);
}

// One edit of each kind the editing part records, each made through the page's own controls on
// one courseware; every row is undone, redone and saved, and the saved files hold them all.
void PageTest::everyEditKindThroughControls() {
  using namespace UiDrawCwModi::UiScriptModi;
  using namespace UiDrawCwModi::UiScriptModi::UiDilgItemModi;
  using NmPlayCwModi::NmDilg::VBttnsTrgtDilg;
  const QString base = MakeToneCw();
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 1);
  NiCwIfo::ICwIfo* cw = page->Cw();
  QCOMPARE(PrgpEnds(cw).size(), size_t(2));
  QCOMPARE(PrgpEnds(cw)[0], 9000);
  // The fake player pool has made nothing, so the page plays and draws through the real audio
  // library.
  QCOMPARE(m_pEnv->pool.Created(), 0);
  auto* dilgCtrl = static_cast<NmModiFrame::WModiTrgtDilg*>(page->Frame(1))->Ctrl();
  QVERIFY(dilgCtrl->PlayStts() != kPlayStts_Closed);
  {
    // The wave is drawn from the decoded file: the tone under "one", silence at 2.5 s.
    auto* v = WaveOf<NmDrawAudio::WDrawAudioModiDilg>(page->Frame(1));
    QVERIFY(v);
    Into(v, 1000, 3000);
    const QImage img = v->jCleanPixmap().toImage();
    // A row one sixth of the height above the middle. The tone reaches it and silence stays at the
    // middle line, so the two pixels differ only if the wave was drawn from the sound: 1500 ms is
    // under "one", 2500 ms in the gap after it.
    const int y = v->height() / 2 - v->height() / 6;
    QVERIFY(img.pixel(v->ColumnOf(1500), y) != img.pixel(v->ColumnOf(2500), y));
  }

  auto* dilgFrame = static_cast<NmModiFrame::WModiTrgtDilg*>(page->Frame(1));
  auto dilgWave = [&]() { return WaveOf<NmDrawAudio::WDrawAudioModiDilg>(page->Frame(1)); };
  auto tranFrame = [&]() { return static_cast<NmModiFrame::WModiTran*>(page->Frame(2)); };
  auto prgpFrame = [&]() { return static_cast<NmModiFrame::WModiPrgp*>(page->Frame(3)); };
  // A failed check inside this function returns just from here. The loop over the rows asks
  // currentTestFailed after each act to stop in time.
  auto clickBttn = [](QToolButton* b) {
    QVERIFY(b);
    QVERIFY2(b->isEnabled(), qPrintable(b->toolTip()));
    QTest::mouseClick(b, Qt::LeftButton);
  };
  // Values the edits produce, read back by the checks.
  int addB = 0, addE = 0, begin3 = 0, shift4 = 0, bound5 = 0, dlmt10 = 0, dlmt12 = 0;
  const int five0 = 10000;
  struct SRow {
    const char* name;
    int mode;
    std::function<void()> act;
    // Empty when the edit is in cw; else what is wrong.
    std::function<QString(NiCwIfo::ICwIfo*)> holds;
  };
  // A double click puts the text item into editing, End sets the caret behind the text, and the
  // keys are added there: "six" and " ok" give "six ok".
  auto typeInto = [&](UiDrawCwModi::WDrawCwModiBase* draw, int dilg, EnLangType lang, const QString& keys) {
    TDilgTextItem* t = SceneItem<TDilgTextItem>(
        draw, [&](TDilgTextItem* i) { return i->m_nMergDilgIdx == dilg && i->m_Lang == lang; }, dilg);
    QVERIFY(t);
    QWidget* vp = draw->jView()->viewport();
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, ViewPoint(draw->jView(), t));
    QVERIFY(t->m_bInEditMode);
    QTest::keyClick(vp, Qt::Key_End);
    QTest::keyClicks(vp, keys);
  };
  // The rows build on each other and their order matters: the delete moves the indexes, the
  // picture row looks for "six ok" that an earlier row typed, and the merge and the drag work on
  // the delimiter added before them. So a row looks its dialogue up by text when it runs.
  const std::vector<SRow> rows = {
      {"add a drawn span", 1,
       [&]() {
         auto* v = dilgWave();
         QVERIFY(v && v->isVisible());
         Into(v, 7400, 8600);
         const int x0 = v->ColumnOf(7400), x1 = v->ColumnOf(8600);
         QVERIFY(x0 > 0 && x1 > x0 + 10 && x1 < v->width());
         // The time is read back from the column, since a column covers more than one millisecond
         // and the edit takes the time of the pixel. Checking for 7400 itself could miss by a few
         // milliseconds.
         addB = v->TimeOf(x0);
         addE = v->TimeOf(x1);
         WavePress(v, x0);
         WaveDrag(v, (x0 + x1) / 2);
         WaveDrag(v, x1);
         WaveRelease(v, x1);
         clickBttn(dilgFrame->Ctrl()->Bttns()->Bttn(VBttnsTrgtDilg::kAdd));
       },
       [&](NiCwIfo::ICwIfo* c) {
         NiCwIfo::ICwIfoDilg* d = c->getIntfDilg();
         for (int i = 0; i < d->iGetDilgCount(); ++i)
           if (d->iGetDilgBeginMs(i) == addB && d->iGetDilgEndMs(i) == addE) return QString();
         return QString("no dialogue %1-%2").arg(addB).arg(addE);
       }},
      {"delete", 1,
       [&]() {
         auto* v = dilgWave();
         QVERIFY(v);
         // 1500 is in the middle of "one", away from both edges, so the press selects the dialogue
         // and does not grab an edge.
         Into(v, 1500, 1500);
         const int x = v->ColumnOf(1500);
         WavePress(v, x);
         WaveRelease(v, x);
         QCOMPARE(dilgFrame->Ctrl()->ActivePos().Indx, 0);
         clickBttn(dilgFrame->Ctrl()->Bttns()->Bttn(VBttnsTrgtDilg::kDel));
       },
       [&](NiCwIfo::ICwIfo* c) {
         return IndexOfTrgt(c, "one") == -1 && IndexOfTrgt(c, "two") == 0 ? QString() : QString("\"one\" still there");
       }},
      {"confirm a translation", 2,
       [&]() {
         const int i = IndexOfTrgt(cw, "two");
         int kind = 0;
         cw->getIntfDilg()->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
         // Kinds 2 and 3 are accepted as still waiting for a confirmation, and the click has to
         // bring the kind to 1. Testing this first keeps the row from passing on a line that was
         // confirmed all along.
         QVERIFY(kind == 2 || kind == 3);
         auto* draw = tranFrame()->Draw();
         TGraphicsBttnConfirm* b = SceneItem<TGraphicsBttnConfirm>(
             draw, [&](TGraphicsBttnConfirm* x) { return x->m_nMergDilgIdx == i; }, i);
         QVERIFY(b);
         QTest::mouseClick(draw->jView()->viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(draw->jView(), b));
       },
       [&](NiCwIfo::ICwIfo* c) {
         int kind = 0;
         c->getIntfDilg()->iGetDilgMergInfo(IndexOfTrgt(c, "two"), &kind, nullptr, nullptr);
         return kind == 1 ? QString() : QString("kind %1").arg(kind);
       }},
      {"drag a begin", 1,
       [&]() {
         auto* v = dilgWave();
         QVERIFY(v);
         Into(v, 18000, 18400);
         const int x0 = v->ColumnOf(18000), x1 = v->ColumnOf(18400);
         QVERIFY(x1 > x0 && x1 < v->width());
         begin3 = v->TimeOf(x1);
         WavePress(v, x0);
         // The press alone decides what will be dragged. Checked before moving, so a press that
         // missed the begin is told apart from a drag that went wrong.
         QCOMPARE(static_cast<NmDrawAudioWave::VDrawWaveModiDilgBase*>(v)->jDragMode(),
                  int(NmDrawAudioWave::VDrawWaveModiDilgBase::kDragBegin));
         WaveDrag(v, x1);
         WaveRelease(v, x1);
       },
       [&](NiCwIfo::ICwIfo* c) {
         const int i = IndexOfTrgt(c, "eight");
         const int b = c->getIntfDilg()->iGetDilgBeginMs(i), e = c->getIntfDilg()->iGetDilgEndMs(i);
         return b == begin3 && e == 19000 ? QString() : QString("eight at %1-%2").arg(b).arg(e);
       }},
      {"batch shift", 1,
       [&]() {
         const int i = IndexOfTrgt(cw, "five");
         dilgFrame->Ctrl()->BatchBttn()->click();
         NmPlayCwModi::NmDilg::VBatchTimeShift* win = dilgFrame->Ctrl()->BatchWindow();
         QVERIFY(win && win->isVisible());
         // The boxes count dialogues from 1 and the list from 0, hence i + 1. The same value in
         // both limits the shift to this one dialogue.
         win->jFromBox()->setValue(i + 1);
         win->jToBox()->setValue(i + 1);
         QCOMPARE(win->jBeginEditor()->jGetTime(), five0);
         // The shift is read back from the editor and not assumed, as the size of a step belongs
         // to the box. Begin and end must both move by it: 10000 and 12000 become 10000 + shift4
         // and 12000 + shift4.
         win->jBeginEditor()->jMiniSecBox()->stepBy(6);
         shift4 = win->jBeginEditor()->jGetTime() - five0;
         QVERIFY(shift4 > 0);
         // The same button closes the window again. The row leaves the frame as it found it for
         // the rows that follow.
         dilgFrame->Ctrl()->BatchBttn()->click();
         QVERIFY(!win->isVisible());
       },
       [&](NiCwIfo::ICwIfo* c) {
         const int i = IndexOfTrgt(c, "five");
         const int b = c->getIntfDilg()->iGetDilgBeginMs(i), e = c->getIntfDilg()->iGetDilgEndMs(i);
         return b == five0 + shift4 && e == 12000 + shift4 ? QString() : QString("five at %1-%2").arg(b).arg(e);
       }},
      {"ctrl+drag a shared boundary", 1,
       [&]() {
         auto* v = dilgWave();
         QVERIFY(v);
         Into(v, 6000, 6400);
         const int x0 = v->ColumnOf(6000), x1 = v->ColumnOf(6400);
         bound5 = v->TimeOf(x1);
         // With Ctrl held, the press on the shared time takes the end of "three" and the begin of
         // "four" together. The outer times 5000 and 7000 must stay.
         WavePress(v, x0, Qt::ControlModifier);
         QCOMPARE(static_cast<NmDrawAudioWave::VDrawWaveModiDilgBase*>(v)->jDragMode(),
                  int(NmDrawAudioWave::VDrawWaveModiDilgBase::kDragBoundary));
         WaveDrag(v, x1, Qt::ControlModifier);
         WaveRelease(v, x1, Qt::ControlModifier);
       },
       [&](NiCwIfo::ICwIfo* c) {
         NiCwIfo::ICwIfoDilg* d = c->getIntfDilg();
         const int a = IndexOfTrgt(c, "three"), b = IndexOfTrgt(c, "four");
         const bool ok = d->iGetDilgBeginMs(a) == 5000 && d->iGetDilgEndMs(a) == bound5 &&
                         d->iGetDilgBeginMs(b) == bound5 && d->iGetDilgEndMs(b) == 7000;
         return ok ? QString() : QString("three ends %1, four begins %2").arg(d->iGetDilgEndMs(a)).arg(d->iGetDilgBeginMs(b));
       }},
      {"type into a target text", 1,
       [&]() { typeInto(dilgFrame->Draw(), IndexOfTrgt(cw, "six"), kLang_Trgt, " ok"); },
       [&](NiCwIfo::ICwIfo* c) { return IndexOfTrgt(c, "six ok") >= 0 ? QString() : QString("no \"six ok\""); }},
      {"type into a native text", 2,
       [&]() { typeInto(tranFrame()->Draw(), IndexOfTrgt(cw, "four"), kLang_Natv, "x"); },
       [&](NiCwIfo::ICwIfo* c) {
         const char* n = c->getIntfDilg()->iGetDilgNatvTxt(IndexOfTrgt(c, "four"));
         return QString(n) == "vierx" ? QString() : QString("native \"%1\"").arg(n);
       }},
      {"delete the target picture", 2,
       [&]() {
         const int i = IndexOfTrgt(cw, "six ok");
         // Confirms that the picture is there before the click, otherwise a missing one would pass
         // as deleted.
         QVERIFY(cw->getIntfDilg()->iGetDilgTrgtVobSubExist(i));
         auto* draw = tranFrame()->Draw();
         TGraphicsBttnDelete* b = SceneItem<TGraphicsBttnDelete>(
             draw, [&](TGraphicsBttnDelete* x) { return x->m_nMergDilgIdx == i && x->m_Lang == kLang_Trgt; }, i);
         QVERIFY(b);
         QTest::mouseClick(draw->jView()->viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(draw->jView(), b));
       },
       [&](NiCwIfo::ICwIfo* c) {
         return c->getIntfDilg()->iGetDilgTrgtVobSubExist(IndexOfTrgt(c, "six ok")) ? QString("target picture shown")
                                                                                     : QString();
       }},
      {"delete the native picture", 2,
       [&]() {
         const int i = IndexOfTrgt(cw, "seven");
         QVERIFY(cw->getIntfDilg()->iGetDilgNatvVobSubExist(i));
         auto* draw = tranFrame()->Draw();
         TGraphicsBttnDelete* b = SceneItem<TGraphicsBttnDelete>(
             draw, [&](TGraphicsBttnDelete* x) { return x->m_nMergDilgIdx == i && x->m_Lang == kLang_Natv; }, i);
         QVERIFY(b);
         QTest::mouseClick(draw->jView()->viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(draw->jView(), b));
       },
       [&](NiCwIfo::ICwIfo* c) {
         return c->getIntfDilg()->iGetDilgNatvVobSubExist(IndexOfTrgt(c, "seven")) ? QString("native picture shown")
                                                                                    : QString();
       }},
      {"add a delimiter", 3,
       [&]() {
         auto* v = WaveOf<NmDrawAudio::WDrawAudioModiPrgp>(prgpFrame());
         QVERIFY(v && v->isVisible());
         // A press and release at one place sets the time, and the add button puts the delimiter
         // there. The ends go from {9000, length} to {dlmt10, 9000, length}.
         Into(v, 4500, 4500);
         const int x = v->ColumnOf(4500);
         dlmt10 = v->TimeOf(x);
         WavePress(v, x);
         WaveRelease(v, x);
         clickBttn(prgpFrame()->Ctrl()->Bttns()->Bttn(NmPlayCwModi::NmChpt::VBttnsModiPrgp::kAdd));
       },
       [&](NiCwIfo::ICwIfo* c) {
         const auto e = PrgpEnds(c);
         return e.size() == 3 && e[0] == dlmt10 && e[1] == 9000 ? QString() : QString::fromStdString(State(c));
       }},
      {"merge two list rows", 3,
       [&]() {
         NmPlayCwModi::NmChpt::FModiPrgpInfo* info = prgpFrame()->Ctrl()->PrgpInfo();
         QTreeView* view = info->View();
         QVERIFY(view->isVisible());
         QCOMPARE(info->Model()->rowCount(), 3);
         const QRect r1 = view->visualRect(info->Model()->index(1, 0));
         const QRect r2 = view->visualRect(info->Model()->index(2, 0));
         // Row 1 is clicked and row 2 added with Shift. Merging the second and third paragraph
         // takes away the delimiter at 9000 between them and leaves {dlmt10, length}.
         QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r1.center());
         QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, r2.center());
         clickBttn(info->MergeBttn());
       },
       [&](NiCwIfo::ICwIfo* c) {
         const auto e = PrgpEnds(c);
         return e.size() == 2 && e[0] == dlmt10 ? QString() : QString::fromStdString(State(c));
       }},
      {"drag a delimiter", 3,
       [&]() {
         auto* v = WaveOf<NmDrawAudio::WDrawAudioModiPrgp>(prgpFrame());
         QVERIFY(v);
         Into(v, dlmt10, 4800);
         const int x0 = v->ColumnOf(dlmt10), x1 = v->ColumnOf(4800);
         QVERIFY(x1 > x0);
         // Read from the column before the drag, because the view may scroll or redraw once the
         // delimiter has moved.
         dlmt12 = v->TimeOf(x1);
         WavePress(v, x0);
         WaveDrag(v, (x0 + x1) / 2);
         WaveDrag(v, x1);
         WaveRelease(v, x1);
       },
       [&](NiCwIfo::ICwIfo* c) {
         const auto e = PrgpEnds(c);
         return e.size() == 2 && e[0] == dlmt12 ? QString() : QString::fromStdString(State(c));
       }},
  };
  for (const SRow& row : rows) {
    if (page->CurrentMode() != row.mode) {
      page->ModeButton(row.mode)->click();
      QVERIFY2(page->CurrentMode() == row.mode, row.name);
    }
    QApplication::processEvents();
    const std::string before = State(cw);
    // The act may stop early on a failed check and the loop would carry on, so the failed state is
    // asked for next and the name of the row is added to the report.
    row.act();
    if (QTest::currentTestFailed()) QFAIL(row.name);
    const std::string after = State(cw);
    QVERIFY2(after != before, row.name);
    QVERIFY2(row.holds(cw).isEmpty(), qPrintable(QString(row.name) + ": " + row.holds(cw)));
    QVERIFY2(page->IsChanged() && page->SaveButton()->isEnabled() && page->UndoButton()->isEnabled(), row.name);
    // Undo is tried before the save and Redo restores the edit, so each row ends with its edit in
    // memory and then on disk. The next row starts from there.
    KeyTo(page.get(), Qt::Key_Z);
    QVERIFY2(State(cw) == before, qPrintable(QString(row.name) + " undone:\n" + State(cw).c_str()));
    KeyTo(page.get(), Qt::Key_Y);
    QVERIFY2(State(cw) == after, qPrintable(QString(row.name) + " redone:\n" + State(cw).c_str()));
    KeyTo(page.get(), Qt::Key_S);
    QVERIFY2(page->iIsCwSaved() && !page->SaveButton()->isEnabled(), row.name);
    QVERIFY2(m_pEnv->prompt.Boxes("Error").empty(), row.name);
  }
  // The saved files hold every edit of the table.
  std::unique_ptr<NiCwIfo::ICwIfo> fresh(NewCwIfo());
  QCOMPARE(fresh->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Modi), 0);
  QCOMPARE(State(fresh.get()), State(cw));
  for (const SRow& row : rows) {
    // The merge took the old delimiter away and the drag moved the added one: their own checks
    // speak of the list at the time; at the end it is the moved delimiter alone.
    if (row.mode == 3) continue;
    QVERIFY2(row.holds(fresh.get()).isEmpty(), qPrintable(QString(row.name) + ": " + row.holds(fresh.get())));
  }
  QCOMPARE(PrgpEnds(fresh.get()).size(), size_t(2));
  // At the end there is the dragged delimiter and the end of the audio. The last check makes sure
  // that the drag really moved it, as the comparison would otherwise prove nothing.
  QCOMPARE(PrgpEnds(fresh.get())[0], dlmt12);
  QVERIFY(dlmt12 != dlmt10);
}

// A courseware whose script stores no audio length (-1) is timed by its audio's measured length
// in every mode, and the next save stores that length.
void PageTest::unknownAudioLengthIsMeasured() {
  // Has to be set before the courseware is made, since the length is written into the script then.
  m_pCws->SetUnknownLength(true);
  const QString base = MakeToneCw();
  QVERIFY(!base.isEmpty());
  auto stored = [&]() {
    std::unique_ptr<NiCwIfo::ICwGet> g(NewCwGet());
    // Reads the files anew each time. A failed load gives -2, so it cannot be mistaken for the
    // stored -1 that means an unknown length.
    return g->iLoadFromDirBaseName(base.toStdWString().c_str()) == 0 ? g->getIntfTrgtGet()->iGetAuLenMs() : -2;
  };
  QCOMPARE(stored(), -1);
  auto page = Open(base, 1);
  NiCwIfo::ICwIfo* cw = page->Cw();
  const int len = cw->getIntfGlbl()->iGetAuLenMs();
  // The length comes from decoding the generated 20 s audio, so a small difference from 20000 is
  // allowed. The later checks compare with the measured value itself.
  QVERIFY2(std::abs(len - 20000) <= 50, qPrintable(QString::number(len)));
  // The last paragraph has no length in the script to end at, so its end has to follow the
  // measured one.
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{9000, len}));

  // The batch shift's time editor takes times of the whole audio, and the shift moves them.
  auto* dilgFrame = static_cast<NmModiFrame::WModiTrgtDilg*>(page->Frame(1));
  const int five = IndexOfTrgt(cw, "five");
  dilgFrame->Ctrl()->BatchBttn()->click();
  NmPlayCwModi::NmDilg::VBatchTimeShift* win = dilgFrame->Ctrl()->BatchWindow();
  QVERIFY(win && win->isVisible());
  win->jFromBox()->setValue(five + 1);
  win->jToBox()->setValue(five + 1);
  QCOMPARE(win->jBeginEditor()->jGetTime(), 10000);
  // An editor bounded by the stored -1 would accept no time here, so a shift above 0 shows that it
  // got the measured length.
  win->jBeginEditor()->jMiniSecBox()->stepBy(6);
  const int shift = win->jBeginEditor()->jGetTime() - 10000;
  QVERIFY(shift > 0);
  dilgFrame->Ctrl()->BatchBttn()->click();
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(five), 10000 + shift);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(five), 12000 + shift);
  KeyTo(page.get(), Qt::Key_S);
  QVERIFY(page->iIsCwSaved());
  // The script held -1 up to here; after the save it holds the measured length.
  QCOMPARE(stored(), len);

  // A paragraph is added at 4.5 s.
  page->ModeButton(3)->click();
  QCOMPARE(page->CurrentMode(), 3);
  QApplication::processEvents();
  auto* prgpFrame = static_cast<NmModiFrame::WModiPrgp*>(page->Frame(3));
  QCOMPARE(prgpFrame->Ctrl()->PrgpInfo()->AuLenMs(), len);
  auto* v = WaveOf<NmDrawAudio::WDrawAudioModiPrgp>(prgpFrame);
  QVERIFY(v && v->isVisible());
  Into(v, 4500, 4500);
  const int x = v->ColumnOf(4500);
  const int dlmt = v->TimeOf(x);
  WavePress(v, x);
  WaveRelease(v, x);
  QToolButton* add = prgpFrame->Ctrl()->Bttns()->Bttn(NmPlayCwModi::NmChpt::VBttnsModiPrgp::kAdd);
  QVERIFY(add && add->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  // The new delimiter comes first in time, and the last paragraph still ends at the measured
  // length.
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{dlmt, 9000, len}));

  KeyTo(page.get(), Qt::Key_S);
  QVERIFY(page->iIsCwSaved());
  QVERIFY(m_pEnv->prompt.Boxes("Error").empty());
  QCOMPARE(stored(), len);
}

// At the page's default size the time boxes of the paragraph mode and the plain mode's tool
// buttons with a text get at least what the style asks for; the boxes stay inside their group.
void PageTest::controlsShowWhole() {
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, 3);
  QApplication::processEvents();
  auto* prgp = static_cast<NmModiFrame::WModiPrgp*>(page->Frame(3));
  NmPlayCwModi::NmChpt::FModiPrgpInfo* info = prgp->Ctrl()->PrgpInfo();
  QGroupBox* group = info->Group();
  std::vector<std::pair<QString, QAbstractSpinBox*>> boxes = {{"begin index", info->BeginDilgBox()},
                                                              {"end index", info->EndDilgBox()}};
  for (const auto& ed : {std::make_pair(QString("begin"), info->BeginEditor()),
                         std::make_pair(QString("end"), info->EndEditor())}) {
    boxes.push_back({ed.first + " hour", ed.second->jHourBox()});
    boxes.push_back({ed.first + " minute", ed.second->jMinuteBox()});
    boxes.push_back({ed.first + " second", ed.second->jSecondBox()});
    boxes.push_back({ed.first + " millisecond", ed.second->jMiniSecBox()});
  }
  for (const auto& b : boxes) {
    QAbstractSpinBox* box = b.second;
    // Built before the checks, so that a failure names the box and shows its real size next to the
    // one it asks for.
    const QString what = QString("%1: %2x%3, wants height %4")
                             .arg(b.first)
                             .arg(box->width())
                             .arg(box->height())
                             .arg(box->minimumSizeHint().height());
    QVERIFY2(box->isVisible(), qPrintable(what));
    QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(what));
    // Moves the rectangle of the box into the coordinates of the group, as it may sit several
    // layouts deeper. contentsRect leaves out the frame, so a box that runs into the border fails
    // too.
    const QRect inGroup(box->mapTo(group, QPoint(0, 0)), box->size());
    QVERIFY2(group->contentsRect().contains(inGroup), qPrintable(what));
  }

  page->ModeButton(4)->click();
  QCOMPARE(page->CurrentMode(), 4);
  QApplication::processEvents();
  auto* plain = static_cast<NmModiFrame::WModiDilgPlain*>(page->Frame(4));
  const std::vector<std::pair<QToolButton*, QString>> buttons = {
      {plain->OpenButton(), "O"}, {plain->InfoButton(), "Info"}, {plain->SettingButton(), "Setting"}};
  for (const auto& row : buttons) {
    QToolButton* b = row.first;
    QCOMPARE(b->text(), row.second);
    // A tool button cuts its text without a sign when it is too small, so the size is compared
    // with the style's wish and, two lines further, the width with that of the text alone.
    const QSize want = b->sizeHint();
    const QString what = QString("%1: %2x%3, wants %4x%5")
                             .arg(row.second)
                             .arg(b->width())
                             .arg(b->height())
                             .arg(want.width())
                             .arg(want.height());
    QVERIFY2(b->isVisible(), qPrintable(what));
    QVERIFY2(b->width() >= want.width() && b->height() >= want.height(), qPrintable(what));
    QVERIFY2(b->width() >= b->fontMetrics().boundingRect(b->text()).width(), qPrintable(what));
  }
}

// A key that the mode's frame leaves alone goes on to the page's hotkeys, also while the frame
// scrolls in a page lower than it needs.
void PageTest::frameKeysReachThePage_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("key");
  QTest::newRow("paragraph, page down") << 3 << int(Qt::Key_PageDown);
  QTest::newRow("paragraph, left") << 3 << int(Qt::Key_Left);
  QTest::newRow("dialog, up") << 1 << int(Qt::Key_Up);
  QTest::newRow("plain, page up") << 4 << int(Qt::Key_PageUp);
}

void PageTest::frameKeysReachThePage() {
  QFETCH(int, mode);
  QFETCH(int, key);
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, mode);
  QCOMPARE(page->CurrentMode(), mode);
  // At 300 pixels the frame does not fit and has to scroll. A scrolling area takes the arrow and
  // page keys for itself, which is what must not happen to the keys meant for the page.
  page->resize(900, 300);
  QApplication::processEvents();
  CPageKeySpy spy(page.get());
  // The key goes to the frame while the spy watches the page, so it gets there only if the frame
  // leaves it unaccepted. The list must hold it once: none means it was swallowed, two would mean
  // it was passed on twice.
  KeyTo(page->CurrentFrame(), key, Qt::NoModifier);
  QCOMPARE(spy.keys, std::vector<int>{key});
}

void PageTest::screenshots() {
  const QString base = MakeToneCw();
  QVERIFY(!base.isEmpty());
  // 10500 lies in "five", so the first picture shows a selected dialogue and not an empty
  // position.
  auto page = Open(base, 1, 10500);
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  const std::vector<std::pair<int, const char*>> modes = {
      {1, "editor_page_dialog.png"}, {2, "editor_page_translation.png"},
      {3, "editor_page_paragraph.png"}, {4, "editor_page_plain.png"}};
  for (const auto& m : modes) {
    page->ModeButton(m.first)->click();
    QCOMPARE(page->CurrentMode(), m.first);
    QApplication::processEvents();
    // Gives the wave and the layout time to be drawn before the page is grabbed.
    QTest::qWait(50);
    const QPixmap pix = page->grab();
    QVERIFY(!pix.isNull());
    QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + m.second));
  }
}

static double ThreadCpuMs() {
  timespec ts{};
  // The clock of the calling thread, so work on audio or job threads does not count, and neither
  // does the load of the machine.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  // Seconds and nanoseconds into milliseconds: 1 s and 500000000 ns give 1500.
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void PageTest::pageAtRestUsesNoCpu_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("dialogue") << 1;
  QTest::newRow("translation") << 2;
  QTest::newRow("paragraph") << 3;
  QTest::newRow("plain") << 4;
}

// An open page that nothing touches costs the GUI thread no CPU.
void PageTest::pageAtRestUsesNoCpu() {
  QFETCH(int, mode);
  const QString base = MakeCw(Fixture());
  QVERIFY(!base.isEmpty());
  auto page = Open(base, mode, 3000);
  QCOMPARE(page->CurrentMode(), mode);
  // Lets the drawing and loading that follow the opening finish, so that only the page at rest is
  // measured.
  QTest::qWait(300);
  const double cpu0 = ThreadCpuMs();
  // qWait runs the event loop, so timers and repaints of the page take place and are counted. A
  // plain sleep would stop them and measure nothing.
  QTest::qWait(2000);
  const double cpuMs = ThreadCpuMs() - cpu0;
  // At rest this is about 0; a page that keeps drawing takes most of the 2 s.
  QVERIFY2(cpuMs < 100, qPrintable(QString("%1 ms of CPU in 2 s").arg(cpuMs)));
}

QTEST_MAIN(PageTest)
#include "PageTest.moc"
