// The VobSub wizard offscreen: its selectors and language-index page over the real vobsub.so,
// and one run from the two-track film and a pair to a courseware the learning mode loads.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "AppCwIfo.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/EuConvertStatus.h"
#include "creation/TInputAudio.h"
#include "creation/TInputRaw.h"
#include "creation/TSelVobSubLangIndx.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "creation/WWizardVobSub.h"
#include "creation/tests/CallHold.h"
#include "creation/tests/CutOffRun.h"
#include "creation/tests/VobSubTestPair.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "outside/Vandrel.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/tests/HeldCalls.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/TVobSubLoader.h"
#include "platform/tests/ChildProcess.h"

using namespace NmCwCreate;
using NiDll::NiVobSubDll::CVobSubLoaderDllWrapper;
using NiDll::NiVobSubDll::IVobSubLoader;
using NwVobSub::TSelVobSubLangIndx;

namespace {

const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);
QString g_SourceOgg;

// Answers load with a code and keeps the path; one stream with one picture of a given rectangle.
class CScriptedLoader : public IVobSubLoader {
 public:
  int loadCode = 0;
  QString loadedPath = "not called";
  int left = 0, top = 0, right = 10, bottom = 10;
  bool pixels = true;
  unsigned int buffer[2048 * 4] = {};
  int iLoad(const wchar_t* p) override {
    loadedPath = QString::fromWCharArray(p);
    return loadCode;
  }
  int iClear() override { return 0; }
  int iGetLangIndxCount() override { return 1; }
  int iGetLangIndxInfo(int, char* code, int, wchar_t* name, int) override {
    std::strcpy(code, "xx");
    name[0] = 0;
    return 0;
  }
  const unsigned int* iGetPalette() override { return buffer; }
  int iGetCustomColors(bool* c, const unsigned int** p) override {
    *c = false;
    *p = buffer;
    return 0;
  }
  int iSetLangIndx(int) override { return 0; }
  int iGetLangIndx() override { return 0; }
  int iGetDilgCount() override { return 1; }
  int iGetDilgImage(int, int* l, int* t, int* r, int* b, const unsigned int** p) override {
    *l = left, *t = top, *r = right, *b = bottom;
    *p = pixels ? buffer : nullptr;
    return pixels ? 0 : -1;
  }
  int iGetDilgBeginMs(int) override { return 0; }
  int iGetDilgEndMs(int) override { return 1; }
  int iGetDilgPacket(int, const unsigned char** d, int* pl, int* dl) override {
    *d = nullptr, *pl = 0, *dl = 0;
    return -1;
  }
};

// Passes every call to a real loader and counts the loads.
class CCountingLoader : public IVobSubLoader {
 public:
  CCountingLoader(IVobSubLoader* real, int* loads) : m_Real(real), m_Loads(loads) {}
  ~CCountingLoader() override { delete m_Real; }
  int iLoad(const wchar_t* p) override {
    ++*m_Loads;
    if (hold) hold->Enter();
    return m_Real->iLoad(p);
  }
  NmTest::CCallHold* hold = nullptr;  // holds each read, as a slow disk
  int iClear() override { return m_Real->iClear(); }
  int iGetLangIndxCount() override { return m_Real->iGetLangIndxCount(); }
  int iGetLangIndxInfo(int i, char* c, int cl, wchar_t* n, int nl) override {
    return m_Real->iGetLangIndxInfo(i, c, cl, n, nl);
  }
  const unsigned int* iGetPalette() override { return m_Real->iGetPalette(); }
  int iGetCustomColors(bool* c, const unsigned int** p) override { return m_Real->iGetCustomColors(c, p); }
  int iSetLangIndx(int i) override { return m_Real->iSetLangIndx(i); }
  int iGetLangIndx() override { return m_Real->iGetLangIndx(); }
  int iGetDilgCount() override { return m_Real->iGetDilgCount(); }
  int iGetDilgImage(int i, int* l, int* t, int* r, int* b, const unsigned int** p) override {
    return m_Real->iGetDilgImage(i, l, t, r, b, p);
  }
  int iGetDilgBeginMs(int i) override { return m_Real->iGetDilgBeginMs(i); }
  int iGetDilgEndMs(int i) override { return m_Real->iGetDilgEndMs(i); }
  int iGetDilgPacket(int i, const unsigned char** d, int* pl, int* dl) override {
    return m_Real->iGetDilgPacket(i, d, pl, dl);
  }

 private:
  IVobSubLoader* m_Real;
  int* m_Loads;
};

// Puts the page's loader factory back when a case ends, also a failed one.
struct SFactoryBack {
  NwVobSub::VPageVobSubSelLangIndx::LoaderFactory old;
  ~SFactoryBack() { NwVobSub::VPageVobSubSelLangIndx::SetLoaderFactory(old); }
};

// Lets a hold go before the page that waits for its read goes, also in a failed case.
struct SLetGoFirst {
  NmTest::CCallHold& hold;
  ~SLetGoFirst() { hold.LetGo(); }
};

// Writes the output at once as a copy of a real Ogg file.
class CCopyTranscoder : public NiDll::NiFFmpeg::IAudioTranscoder {
 public:
  int iSetCallback(NiDll::NiFFmpeg::IFFmpegCallback*) override { return 0; }
  int iSetSampleRate(int) override { return 0; }
  int iSetChannels(int) override { return 0; }
  int iSetQuality(double) override { return 0; }
  int iReset() override { return 0; }
  int iSetInputFile(const char*) override { return 0; }
  int iSetOutputFile(const char* p) override {
    m_Out = QString::fromUtf8(p);
    return 0;
  }
  int iSelectAudioStream(int i) override {
    stream = i;
    return 0;
  }
  int iStart() override {
    QFile::copy(g_SourceOgg, m_Out);
    return 0;
  }
  bool jIsFinished() override { return true; }
  double jGetProgress() override { return 1.0; }
  int iStop() override { return 0; }
  static int stream;

 private:
  QString m_Out;
};
int CCopyTranscoder::stream = -1;

QStringList Entries(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

qint64 PixmapKey(QLabel* label) {
  const QPixmap p = label->pixmap(Qt::ReturnByValue);
  return p.isNull() ? 0 : p.cacheKey();
}

QSize PixmapSize(QLabel* label) {
  const QPixmap p = label->pixmap(Qt::ReturnByValue);
  return p.isNull() ? QSize() : p.size();
}

// Saves the wizard as <TELLIMOR_SCREENSHOTS>/vobsub_wizard_<name>.png when that variable is set.
void Screenshot(QWidget* wizard, const char* name) {
  const QString dir = qEnvironmentVariable("TELLIMOR_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  QApplication::processEvents();
  QVERIFY(wizard->grab().save(dir + "/vobsub_wizard_" + name + ".png"));
}

}  // namespace

class VobSubWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  QString m_Idx, m_Root;
  VobSubCreationTest::SPair m_Built;
  StavikTest::CTestAppDirs m_Dirs;

  // The rectangle size of picture i of a stream as the loader gives it.
  QSize LoaderSize(int stream, int i) {
    std::unique_ptr<IVobSubLoader> l(CVobSubLoaderDllWrapper::NewVobSubLoader());
    if (!l || l->iLoad(m_Idx.left(m_Idx.size() - 4).toStdWString().c_str()) != 0) return QSize();
    l->iSetLangIndx(stream);
    int left = 0, top = 0, right = 0, bottom = 0;
    const unsigned int* px = nullptr;
    l->iGetDilgImage(i, &left, &top, &right, &bottom, &px);
    return QSize(right - left, bottom - top);
  }

 private slots:
  void initTestCase() {
    NmTestChild::TakeFrameworkThreads();  // before any thread of the test
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetText("Lang/Target Language", "ru");
    g_pOption->iSetText("Lang/Native Language", "fr");
    InitAppSetting(nullptr);
    SetCwIfoDllPaths(L"", (kApp + "/Norvel.dll").toStdWString().c_str(), nullptr);
    CVobSubLoaderDllWrapper::SetDll((kApp + "/vobsub.dll").toStdWString().c_str());
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((kApp + "/Vandrel.dll").toStdWString().c_str());
    QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true), 0);
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll((kApp + "/Stavik.dll").toUtf8().constData(), &m_Dirs,
                                                        StavikTest::Norvel()),
             0);
    m_Root = m_App.path() + "/Courseware";
    QVERIFY(QDir().mkpath(m_Root + "/Lib"));
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(m_Root).c_str()), 0);
    const QString src = m_App.path() + "/src";
    QVERIFY(QDir().mkpath(src));
    m_Idx = src + "/film.idx";
    QVERIFY(VobSubCreationTest::WritePair((src + "/film").toStdString(), m_Built));
    g_SourceOgg = src + "/tone.ogg";
    QVERIFY(NmTestMedia::RunQuiet("sox -n -r 22050 -c 2 " + NmTestMedia::ShellQuote(g_SourceOgg.toStdString()) +
                                  " synth 10 sine 440"));
    QVERIFY(!NmTestMedia::TwoTrackMkv().empty());
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
    NmConvert::VPageConvertBase::SetTranscoderFactory([]() { return new CCopyTranscoder; });
  }

  void cleanupTestCase() {
    NmConvert::VPageConvertBase::SetTranscoderFactory(nullptr);
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr);
  }

  // The option's code preselects its stream (the later of two), else stream 0; "None" is last.
  void selectorPreselectsFromTheOptions_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bothRu");
    QTest::addColumn<int>("expected");
    QTest::newRow("target ru") << 0 << false << 1;
    QTest::newRow("native fr matches nothing") << 1 << false << 0;
    QTest::newRow("two ru streams: the later") << 0 << true << 1;
  }

  void selectorPreselectsFromTheOptions() {
    QFETCH(int, kind);
    QFETCH(bool, bothRu);
    QFETCH(int, expected);
    QString idx = m_Idx;
    if (bothRu) {
      QFile in(m_Idx);
      QVERIFY(in.open(QIODevice::ReadOnly));
      QByteArray text = in.readAll().replace("id: en", "id: ru");
      idx = m_App.path() + "/src/twice.idx";
      QFile out(idx);
      QVERIFY(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
      out.close();
      QFile::remove(m_App.path() + "/src/twice.sub");
      QVERIFY(QFile::copy(m_App.path() + "/src/film.sub", m_App.path() + "/src/twice.sub"));
    }
    TSelVobSubLangIndx sel;
    QSignalSpy changed(&sel, &TSelVobSubLangIndx::IndxChanged);
    QCOMPARE(sel.InitializeSubLoader(), 0);
    QCOMPARE(sel.LoadSubFile(idx, kind), 0);
    QCOMPARE(sel.Combo()->count(), 3);
    QCOMPARE(sel.Combo()->itemText(2), QString("None"));
    QCOMPARE(sel.Combo()->currentIndex(), expected);
    QCOMPARE(sel.CurLangIndx(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), expected);
    QCOMPARE(PixmapSize(sel.Picture()), LoaderSize(expected, 0));
    QVERIFY(sel.PrevButton()->isEnabled() && sel.NextButton()->isEnabled());
  }

  void selectorStepsThroughPicturesAndNone() {
    TSelVobSubLangIndx sel;
    QCOMPARE(sel.InitializeSubLoader(), 0);
    QCOMPARE(sel.LoadSubFile(m_Idx, 1), 0);  // stream 0, "en": three pictures
    QCOMPARE(sel.CurDilgIndx(), 0);
    const qint64 first = PixmapKey(sel.Picture());
    QVERIFY(first != 0);
    sel.PrevButton()->click();  // nothing before the first
    QCOMPARE(sel.CurDilgIndx(), 0);
    QCOMPARE(PixmapKey(sel.Picture()), first);
    sel.NextButton()->click();
    QCOMPARE(PixmapSize(sel.Picture()), LoaderSize(0, 1));
    sel.NextButton()->click();
    QCOMPARE(sel.CurDilgIndx(), 2);
    const qint64 last = PixmapKey(sel.Picture());
    QVERIFY(last != first);
    sel.NextButton()->click();  // nothing after the last
    QCOMPARE(sel.CurDilgIndx(), 2);
    QCOMPARE(PixmapKey(sel.Picture()), last);

    QSignalSpy changed(&sel, &TSelVobSubLangIndx::IndxChanged);
    sel.Combo()->setCurrentIndex(2);  // "None"
    QCOMPARE(sel.CurLangIndx(), -1);
    QCOMPARE(PixmapKey(sel.Picture()), qint64(0));
    QVERIFY(!sel.PrevButton()->isEnabled() && !sel.NextButton()->isEnabled());
    sel.Combo()->setCurrentIndex(1);
    QCOMPARE(sel.CurLangIndx(), 1);
    QCOMPARE(sel.CurDilgIndx(), 0);
    QCOMPARE(PixmapSize(sel.Picture()), LoaderSize(1, 0));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toInt(), -1);
    QCOMPARE(changed.at(1).at(0).toInt(), 1);
  }

  void selectorPassesThePathWithoutExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("no dot") << "/tmp/a/film" << "";
    QTest::newRow("last dot") << "/tmp/a.b/film.x.idx" << "/tmp/a.b/film.x";
  }

  void selectorPassesThePathWithoutExtension() {
    QFETCH(QString, path);
    QFETCH(QString, loaded);
    NmTest::CScriptedPrompt prompt;
    TSelVobSubLangIndx sel;
    auto* loader = new CScriptedLoader;
    loader->loadCode = NiDll::NiVobSubDll::kVobSubErr_OpenIdx;
    sel.AdoptSubLoader(loader);
    QCOMPARE(sel.InitializeSubLoader(), 0);
    QCOMPARE(sel.LoadSubFile(path, 0), int(NiDll::NiVobSubDll::kVobSubErr_OpenIdx));
    QCOMPARE(loader->loadedPath, loaded);
    QCOMPARE(sel.Combo()->count(), 0);  // kept as it was
    QCOMPARE(prompt.Boxes().size(), size_t(1));
    QCOMPARE(prompt.Boxes()[0].text,
             NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(NiDll::NiVobSubDll::kVobSubErr_OpenIdx, path));
  }

  void pictureOutsideTheScreenIsNotDrawn_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<bool>("pixels");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("fits") << 1920 << 4 << true << true;
    QTest::newRow("no width") << 0 << 4 << true << false;
    QTest::newRow("inverted") << -5 << 4 << true << false;
    QTest::newRow("too wide") << 1921 << 4 << true << false;
    QTest::newRow("too high") << 4 << 1089 << true << false;
    QTest::newRow("no pixels") << 4 << 4 << false << false;
  }

  void pictureOutsideTheScreenIsNotDrawn() {
    QFETCH(int, right);
    QFETCH(int, bottom);
    QFETCH(bool, pixels);
    QFETCH(bool, drawn);
    NmTest::CScopedRecordingLog log;
    TSelVobSubLangIndx sel;
    auto* loader = new CScriptedLoader;
    sel.AdoptSubLoader(loader);
    QCOMPARE(sel.LoadSubFile("/x/film.idx", 0), 0);  // draws the 10 x 10 picture
    const qint64 before = PixmapKey(sel.Picture());
    QVERIFY(before != 0);
    loader->right = right;
    loader->bottom = bottom;
    loader->pixels = pixels;
    QCOMPARE(sel.DrawImage(0), drawn ? 0 : -1);
    QCOMPARE(PixmapKey(sel.Picture()) != before, drawn);
    if (drawn) QCOMPARE(PixmapSize(sel.Picture()), QSize(right, bottom));
    QCOMPARE(log->Has("NmCwCreate::NwVobSub::TSelVobSubLangIndx::DrawImage", "no drawable image"), !drawn);
  }

  void pageStoresNoneTwiceAsTheStreamCount() {
    NmTest::CScriptedPrompt prompt;
    NsRawSttf::CRawSttfSingleVobsub rec;
    rec.SetMedia("/x/film.mkv");
    rec.SetIdxFile(m_Idx);
    rec.SetDefaultMtrlName();
    NwVobSub::VPageVobSubSelLangIndx page;
    QCOMPARE(page.subTitle(), QString("Select subtitle index for target & native language"));
    page.SetRawStff(&rec);
    page.initializePage();
    QTRY_VERIFY_WITH_TIMEOUT(page.IsLoaded(), 20000);
    QVERIFY(page.isComplete());
    QCOMPARE(page.TargetSelector()->Combo()->currentIndex(), 1);
    QCOMPARE(page.NativeSelector()->Combo()->currentIndex(), 0);
    page.TargetSelector()->Combo()->setCurrentIndex(2);
    page.NativeSelector()->Combo()->setCurrentIndex(2);
    QVERIFY(page.validatePage());
    QVERIFY(!page.IsLoaded());
    QString path;
    int trgt = -1, natv = -1;
    QCOMPARE(rec.iGetVobSub(path, &trgt, &natv), 0);
    QCOMPARE(trgt, 2);
    QCOMPARE(natv, 2);
    QVERIFY(prompt.Calls().empty());

    // Without a file: the warning, and a page that cannot be completed.
    NsRawSttf::CRawSttfSingleVobsub empty;
    NwVobSub::VPageVobSubSelLangIndx bare;
    bare.SetRawStff(&empty);
    bare.initializePage();
    QCOMPARE(prompt.Boxes().size(), size_t(1));
    QCOMPARE(prompt.Boxes()[0].text, QString("No subtitle file exists!"));
    QVERIFY(!bare.isComplete());
    QVERIFY(!bare.validatePage());
  }

  // The pair is read off the GUI thread: with the read held as a slow disk holds it, the page
  // shows that it reads and cannot be left forward; once let go, the selectors hold the pair, or
  // the read's error is shown as a quick read shows it. A page closed in the middle of a read
  // waits for it.
  void pageReadsThePairOffTheGuiThread_data() {
    QTest::addColumn<QString>("pair");
    QTest::newRow("good pair") << "good";
    QTest::newRow("broken index") << "broken";
    QTest::newRow("closed while reading") << "closed";
  }

  void pageReadsThePairOffTheGuiThread() {
    QFETCH(QString, pair);
    QString idx = m_Idx;
    int expected = 0;
    if (pair == "broken") {
      idx = m_App.path() + "/src/broken.idx";
      QFile f(idx);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("# VobSub index file, v7\nsize: 720x\xff\x01\npalette: zz\nid: , index: x\ntimestamp: 99:\n");
      f.close();
      QFile sub(m_App.path() + "/src/broken.sub");
      QVERIFY(sub.open(QIODevice::WriteOnly));
      sub.write(QByteArray(100, '\x07'));
      sub.close();
      std::unique_ptr<IVobSubLoader> direct(CVobSubLoaderDllWrapper::NewVobSubLoader());
      QVERIFY(direct);
      expected = direct->iLoad(idx.left(idx.size() - 4).toStdWString().c_str());
      QVERIFY(expected != 0);
    }
    NmTest::CScriptedPrompt prompt;
    NmTest::CCallHold hold;
    int loads = 0;
    SFactoryBack back{NwVobSub::VPageVobSubSelLangIndx::SetLoaderFactory([&loads, &hold] {
      auto* l = new CCountingLoader(CVobSubLoaderDllWrapper::NewVobSubLoader(), &loads);
      l->hold = &hold;
      return l;
    })};
    NsRawSttf::CRawSttfSingleVobsub rec;
    rec.SetMedia("/x/film.mkv");
    rec.SetIdxFile(idx);
    rec.SetDefaultMtrlName();
    auto page = std::make_unique<NwVobSub::VPageVobSubSelLangIndx>();
    SLetGoFirst letGoFirst{hold};
    page->SetRawStff(&rec);
    page->show();
    page->initializePage();
    const bool reached = QTest::qWaitFor([&] { return hold.Holding() || hold.OnTheGuiThread() > 0; }, 20000);
    QCOMPARE(hold.OnTheGuiThread(), 0);
    QVERIFY(reached);
    // Held: the loop turns on, and the page tells that it reads.
    QTest::qWait(20);
    QVERIFY(hold.Holding());
    QVERIFY(page->IsLoading());
    QVERIFY(!page->isComplete());
    QVERIFY(!page->validatePage());
    QVERIFY(page->BusyBar()->isVisible());
    QVERIFY(!page->TargetSelector()->isEnabled());
    if (pair == "closed") {
      // The page goes with the read still held; it is let go once the page is closing.
      std::atomic<bool> closing{false};
      std::thread letGo([&] {
        while (!closing) std::this_thread::yield();
        hold.LetGo();
      });
      closing = true;
      page.reset();
      letGo.join();
      QCOMPARE(loads, 1);
      return;
    }
    hold.LetGo();
    QVERIFY(QTest::qWaitFor([&] { return page->IsLoaded(); }, 20000));
    QCOMPARE(hold.Held(), 1);
    QCOMPARE(hold.OnTheGuiThread(), 0);
    QCOMPARE(loads, 1);
    QVERIFY(!page->IsLoading());
    QVERIFY(!page->BusyBar()->isVisible());
    QVERIFY(page->TargetSelector()->isEnabled());
    if (pair == "good") {
      QVERIFY(prompt.Boxes().empty());
      QCOMPARE(Entries(page->TargetSelector()->Combo()).size(), 3);
      QCOMPARE(page->TargetSelector()->Combo()->currentIndex(), 1);
      QCOMPARE(page->NativeSelector()->Combo()->currentIndex(), 0);
      QVERIFY(page->isComplete());
    } else {
      QVERIFY(!prompt.Boxes().empty());
      for (const auto& box : prompt.Boxes())
        QCOMPARE(box.text, NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(expected, idx));
      QCOMPARE(page->TargetSelector()->Combo()->count(), 0);
      QVERIFY(!page->isComplete());
      QVERIFY(!page->validatePage());
    }
  }

  // The page starts reading the VobSub library on a thread of its own when it is made, so that a
  // slow first load of it (a stand-in whose initialisation is held) passes while the learner is
  // on the earlier pages: the page is made with the load held, the GUI thread made none of the
  // held calls, and once let go the page's first show finds the library ready and makes its
  // loader.
  void pageReadsTheLibraryAheadOfNeed() {
    CVobSubLoaderDllWrapper::FreeDll();
    setenv("FAKE_VOBSUB_INIT_HOLD", "1", 1);
    CVobSubLoaderDllWrapper::SetDll(QString(FAKE_VOBSUB_SO).toStdWString().c_str());
    NmTest::CScriptedPrompt prompt;
    NsRawSttf::CRawSttfSingleVobsub empty;
    bool heldWhileMade = false;
    bool ready = false;
    bool made = false;
    std::vector<std::string> mainCalls, otherCalls;
    {
      NmTestVictims::CHeldCalls held("", 20000, NmTestVictims::kOffTheMainThread);
      NwVobSub::VPageVobSubSelLangIndx page;
      page.SetRawStff(&empty);
      heldWhileMade = held.Ok() && QTest::qWaitFor([&] { return !held.Calls().empty(); }, 20000) &&
                      CVobSubLoaderDllWrapper::Binding().Preloading();
      mainCalls = held.OnTheMainThread();
      otherCalls = held.OffTheMainThread();
      held.LetGo();
      // Asked without the binding's lock, which the load holds while it runs.
      ready = QTest::qWaitFor([] { return !CVobSubLoaderDllWrapper::Binding().Preloading(); }, 20000) &&
              CVobSubLoaderDllWrapper::Binding().Attempted();
      page.show();
      page.initializePage();
      made = page.TargetSelector()->SubLoader() && page.NativeSelector()->SubLoader();
      QTest::qWait(20);
    }
    CVobSubLoaderDllWrapper::FreeDll();
    unsetenv("FAKE_VOBSUB_INIT_HOLD");
    CVobSubLoaderDllWrapper::SetDll((kApp + "/vobsub.dll").toStdWString().c_str());
    QVERIFY2(mainCalls.empty(), mainCalls.empty() ? "" : mainCalls[0].c_str());
    QCOMPARE(otherCalls, std::vector<std::string>({"other init vobsub"}));
    QVERIFY(heldWhileMade);
    QVERIFY(ready);
    QVERIFY(made);
    // Only the page's own warning about the missing file: the library loaded without a box.
    QCOMPARE(prompt.Boxes().size(), size_t(1));
    QCOMPARE(prompt.Boxes()[0].text, QString("No subtitle file exists!"));
  }

  // The input page checks the picked files on a job of its own: with the open of the index held
  // as a slow medium holds it, the page stays shown while it waits for the check, and the GUI
  // thread made none of the held calls; once let go, a good pair is taken into the record, and an
  // index without its pictures is refused with the reason.
  void inputPageChecksThePicksOffTheGuiThread_data() {
    QTest::addColumn<QString>("pair");
    QTest::newRow("good pair") << "good";
    QTest::newRow("no pictures") << "lone";
  }

  void inputPageChecksThePicksOffTheGuiThread() {
    QFETCH(QString, pair);
    QString idx = m_Idx;
    if (pair == "lone") {
      idx = m_App.path() + "/src/lone.idx";
      QFile::remove(idx);
      QVERIFY(QFile::copy(m_Idx, idx));
    }
    const QString media = QString::fromStdString(NmTestMedia::TwoTrackMkv());
    NmTest::CScriptedPrompt prompt;
    NwVobSub::WWizardVobSub w;
    w.show();
    w.next();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(media), 0);
    w.InputPage()->VobSubInput()->oInputOneFile(idx);
    QVERIFY(w.InputPage()->isComplete());
    const std::string name = QFileInfo(idx).fileName().toStdString();
    bool letGoWhileChecking = false;
    bool shownWhileHeld = false;
    bool passed = false;
    std::vector<std::string> mainCalls, otherCalls;
    {
      // Let go after 20 s at the latest: a check that never reaches the open fails instead of
      // hanging. One of the GUI thread is let through at once.
      NmTestVictims::CHeldCalls held("open:1+:hold:" + name, 20000, NmTestVictims::kOffTheMainThread);
      QVERIFY(held.Ok());
      // A timer of this scope: one that did not run inside the check never runs later.
      QTimer letGo;
      letGo.setInterval(10);
      connect(&letGo, &QTimer::timeout, this, [&] {
        if (held.Calls().empty()) return;
        letGo.stop();
        shownWhileHeld = w.isVisible() && w.currentPage() == w.InputPage();
        letGoWhileChecking = true;
        held.LetGo();
      });
      letGo.start();
      passed = w.InputPage()->validatePage();
      mainCalls = held.OnTheMainThread();
      otherCalls = held.OffTheMainThread();
    }
    QVERIFY2(mainCalls.empty(), mainCalls.empty() ? "" : mainCalls[0].c_str());
    QCOMPARE(otherCalls.size(), size_t(1));
    QVERIFY2(otherCalls[0].find("open") != std::string::npos && otherCalls[0].find(name) != std::string::npos,
             otherCalls[0].c_str());
    // The timer ran inside the check, with the open held: the loop turned, the page was shown.
    QVERIFY(letGoWhileChecking);
    QVERIFY(shownWhileHeld);
    QString recIdx, recMedia;
    w.Record()->iGetVobSub(recIdx, nullptr, nullptr);
    w.Record()->iGetMedia(recMedia, nullptr);
    if (pair == "good") {
      QVERIFY(passed);
      QVERIFY(prompt.Boxes().empty());
      QCOMPARE(recIdx, idx);
      QCOMPARE(recMedia, media);
    } else {
      QVERIFY(!passed);
      QCOMPARE(prompt.Boxes().size(), size_t(1));
      QCOMPARE(prompt.Boxes()[0].text, m_App.path() + "/src/lone.sub does not exist.");
      QVERIFY(recIdx.isEmpty());
    }
  }

  // Both selectors, and a return to the page, read the pair of one load; they keep their own
  // streams; changed files are read again.
  void wizardLoadsThePairOnce() {
    NmTest::CScriptedPrompt prompt;
    int loads = 0;
    const auto old = NwVobSub::VPageVobSubSelLangIndx::SetLoaderFactory(
        [&loads] { return new CCountingLoader(CVobSubLoaderDllWrapper::NewVobSubLoader(), &loads); });
    {
      NwVobSub::WWizardVobSub w;
      w.show();
      w.next();
      w.InputPage()->MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::TwoTrackMkv()));
      w.InputPage()->VobSubInput()->oInputOneFile(m_Idx);
      w.next();
      QTRY_VERIFY_WITH_TIMEOUT(w.AudioPage()->isComplete(), 10000);
      w.next();
      QCOMPARE(w.currentId(), w.LangIndxPageId());
      NwVobSub::VPageVobSubSelLangIndx* page = w.LangIndxPage();
      QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 20000);
      TSelVobSubLangIndx* trgt = page->TargetSelector();
      TSelVobSubLangIndx* natv = page->NativeSelector();
      QCOMPARE(loads, 1);
      QCOMPARE(Entries(trgt->Combo()).size(), 3);
      QCOMPARE(Entries(natv->Combo()).size(), 3);
      QCOMPARE(trgt->Combo()->currentIndex(), 1);
      QCOMPARE(natv->Combo()->currentIndex(), 0);
      QCOMPARE(PixmapSize(trgt->Picture()), LoaderSize(1, 0));
      QCOMPARE(PixmapSize(natv->Picture()), LoaderSize(0, 0));
      // Stepping one selector leaves the other on its own stream.
      QVERIFY(LoaderSize(0, 0) != LoaderSize(1, 0));
      natv->NextButton()->click();
      QCOMPARE(natv->CurDilgIndx(), 1);
      QCOMPARE(PixmapSize(natv->Picture()), LoaderSize(0, 1));
      trgt->NextButton()->click();
      QCOMPARE(trgt->CurDilgIndx(), 1);
      natv->PrevButton()->click();
      QCOMPARE(PixmapSize(natv->Picture()), LoaderSize(0, 0));
      trgt->PrevButton()->click();
      QCOMPARE(PixmapSize(trgt->Picture()), LoaderSize(1, 0));

      w.next();
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.NamePage()));
      w.back();
      QCOMPARE(w.currentId(), w.LangIndxPageId());
      QCOMPARE(loads, 1);
      QCOMPARE(Entries(trgt->Combo()).size(), 3);
      QCOMPARE(trgt->Combo()->currentIndex(), 1);
      QCOMPARE(PixmapSize(natv->Picture()), LoaderSize(0, 0));

      // The index file changed on disk: read again, once.
      QFile idx(m_Idx);
      QVERIFY(idx.open(QIODevice::Append));
      QVERIFY(idx.write("\n") == 1);
      idx.close();
      w.next();
      w.back();
      QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 20000);
      QCOMPARE(loads, 2);
      QCOMPARE(Entries(natv->Combo()).size(), 3);
      QVERIFY(prompt.Boxes().empty());
    }
    NwVobSub::VPageVobSubSelLangIndx::SetLoaderFactory(old);
  }

  // The wizard at its conversion page: the two-track film, the pair with the target and native
  // streams at those places of their lists (the last: none), the courseware's name and library
  // folder. False when a page could not be reached.
  bool OpenConvertPage(NwVobSub::WWizardVobSub& w, int trgt, int natv, const QString& name, const QString& lib) {
    w.show();
    w.next();
    w.InputPage()->MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::TwoTrackMkv()));
    w.InputPage()->VobSubInput()->oInputOneFile(m_Idx);
    w.next();
    if (!QTest::qWaitFor([&] { return w.AudioPage()->isComplete(); }, 10000)) return false;
    w.next();
    if (w.currentId() != w.LangIndxPageId()) return false;
    NwVobSub::VPageVobSubSelLangIndx* page = w.LangIndxPage();
    if (!QTest::qWaitFor([&] { return page->IsLoaded(); }, 20000)) return false;
    QComboBox* t = page->TargetSelector()->Combo();
    QComboBox* n = page->NativeSelector()->Combo();
    t->setCurrentIndex(trgt < 0 ? t->count() - 1 : trgt);
    n->setCurrentIndex(natv < 0 ? n->count() - 1 : natv);
    w.next();
    if (w.currentPage() != static_cast<QWizardPage*>(w.NamePage())) return false;
    w.NamePage()->NameField()->selectAll();
    QTest::keyClicks(w.NamePage()->NameField(), name);
    w.next();
    if (w.currentPage() != static_cast<QWizardPage*>(w.OutDirPage())) return false;
    w.OutDirPage()->ListLib()->iSetSelLibDir(lib);
    if (w.OutDirPage()->aGetOutputPlace() != lib) return false;
    w.next();
    return w.currentPage() == static_cast<QWizardPage*>(w.ConvertSinglePage());
  }

  // A run over an old courseware cut off in each way in turn (killed before each step of its
  // files, crashed at each call that changes a file or a folder), then only the program's start:
  // the library scan lists the old courseware or the new one there, whole and nothing else, and
  // the study load reads it.
  void cutOffRunLeavesOneWholeCourseware() {
    NmTest::CScriptedPrompt prompt;
    const QString lib = m_Root + "/Lib", cw = lib + "/Killed";
    // The library lists a folder that holds courseware.
    QVERIFY(QDir().mkpath(lib + "/Kept"));
    QVERIFY(StavikTest::MakeCw(lib + "/Kept/kept", {StavikTest::HashOf(3), "Kept", {}, {}, true}));
    QCOMPARE(NmCreationTest::ScanListing(m_Root, lib + "/Kept/kept"), QStringList({"kept"}));
    // The old courseware: target "ru", native "en", with a learner's history.
    {
      NwVobSub::WWizardVobSub w;
      QVERIFY(OpenConvertPage(w, 1, 0, "Killed", lib));
      QCOMPARE(NmCreationTest::StepToOneEnd(w.ConvertSinglePage()), int(NmConvert::kConvStep_OneDone));
      std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
      QCOMPARE(study->iLoadFromDirBaseName(cw.toStdWString().c_str(), kCwLoad_Lrn), 0);
      QCOMPARE(study->getIntfPriv()->iSetLrnPos(0, 1), 0);
      QCOMPARE(study->iUpdateToFiles(), 0);
    }
    const QMap<QString, QByteArray> old = NmCreationTest::FolderFiles(lib);
    QCOMPARE(old.keys(), QStringList({"Killed.mh1", "Killed.mn1", "Killed.mt1", "Killed.ogg"}));
    // The new one: target "en", no native.
    NwVobSub::WWizardVobSub w;
    QVERIFY(OpenConvertPage(w, 0, -1, "Killed", lib));
    QMap<QString, QByteArray> made;
    bool sawOld = false, sawNew = false;
    const QStringList counts = NmCreationTest::CutEachWayOverOld(
        w.ConvertSinglePage(), &prompt, lib, old, [&](const QString& cut, bool through) {
          const QStringList listed = NmCreationTest::ScanListing(m_Root, cw);
          QVERIFY2(listed == QStringList({"Killed"}), qPrintable(cut + ": " + listed.join(',')));
          const QMap<QString, QByteArray> now = NmCreationTest::FolderFiles(lib);
          std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
          QCOMPARE(study->iLoadFromDirBaseName(cw.toStdWString().c_str(), kCwLoad_Lrn), 0);
          NiCwIfo::ICwIfoDilg* dilg = study->getIntfDilg();
          int natives = 0;
          for (int i = 0; i < dilg->iGetDilgCount(); ++i) natives += dilg->iGetDilgNatvVobSubExist(i) ? 1 : 0;
          if (now == old) {
            QVERIFY2(!through, qPrintable(cut));
            sawOld = true;
            QCOMPARE(QString(study->getIntfTrgt()->iGetLang()), QString("ru"));
            QCOMPARE(natives, 3);
          } else {
            // Whole and new: as every run that gets through leaves it.
            if (made.isEmpty()) made = NmCreationTest::WithoutDrawnNames(now);
            QVERIFY2(NmCreationTest::WithoutDrawnNames(now) == made, qPrintable(cut + ": " + now.keys().join(',')));
            QCOMPARE(now.keys(), QStringList({"Killed.mt1", "Killed.ogg"}));
            sawNew = true;
            QCOMPARE(QString(study->getIntfTrgt()->iGetLang()), QString("en"));
            QCOMPARE(natives, 0);
          }
          QVERIFY(dilg->iGetDilgCount() > 0);
        });
    if (QTest::currentTestFailed()) return;
    qInfo("runs cut off: %s", qPrintable(counts.join(", ")));
    QVERIFY(sawOld);
    QVERIFY(sawNew);
  }

  void wizardMakesACoursewareTheLearningModeLoads() {
    NmTest::CScriptedPrompt prompt;
    NwVobSub::WWizardVobSub w;
    QSignalSpy state(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.show();
    Screenshot(&w, "1_intro");
    w.next();
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.InputPage()));
    QVERIFY(!w.InputPage()->isComplete());
    w.InputPage()->MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::TwoTrackMkv()));
    QVERIFY(!w.InputPage()->isComplete());
    w.InputPage()->VobSubInput()->oInputOneFile(m_Idx);
    QVERIFY(w.InputPage()->isComplete());
    Screenshot(&w, "2_input");
    w.next();
    QTest::qWait(200);
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.AudioPage()));  // two tracks: the page stays
    QTRY_VERIFY_WITH_TIMEOUT(w.AudioPage()->isComplete(), 10000);
    Screenshot(&w, "3_audio_track");
    w.next();
    QCOMPARE(w.currentId(), w.LangIndxPageId());
    NwVobSub::VPageVobSubSelLangIndx* page = w.LangIndxPage();
    QTRY_VERIFY_WITH_TIMEOUT(page->IsLoaded(), 20000);
    QCOMPARE(Entries(page->TargetSelector()->Combo()).size(), 3);
    QCOMPARE(page->TargetSelector()->Combo()->currentIndex(), 1);
    QCOMPARE(page->NativeSelector()->Combo()->currentIndex(), 0);
    Screenshot(&w, "4_language_index");
    w.next();
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.NamePage()));
    QCOMPARE(w.NamePage()->TrgtField()->text(), m_Idx);
    w.NamePage()->NameField()->selectAll();
    QTest::keyClicks(w.NamePage()->NameField(), "Film 1");
    Screenshot(&w, "5_name");
    QString path;
    int trgt = -1, natv = -1;
    w.Record()->iGetVobSub(path, &trgt, &natv);
    QCOMPARE(path, m_Idx);
    QCOMPARE(trgt, 1);
    QCOMPARE(natv, 0);
    QString name;
    w.Record()->iGetMtrlName(name);
    QCOMPARE(name, QString("Film 1"));
    w.next();  // output place: the manager's root
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.OutDirPage()));
    Screenshot(&w, "6_output_place");
    w.next();
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConvertSinglePage()));
    Screenshot(&w, "7_conversion");
    w.ConvertSinglePage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConclusionPage()));
    Screenshot(&w, "8_conclusion");

    const QString base = m_Root + "/" + name;
    QVERIFY(QFile::exists(base + ".ogg"));
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    QCOMPARE(cw->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Lrn), 0);
    NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
    // Target "ru" has two pictures, native "en" three; the learning mode pairs them by time.
    int first = -1, targets = 0, natives = 0;
    for (int i = 0; i < dilg->iGetDilgCount(); ++i) {
      if (dilg->iGetDilgTrgtVobSubExist(i)) {
        if (first < 0) first = i;
        ++targets;
      }
      if (dilg->iGetDilgNatvVobSubExist(i)) ++natives;
    }
    QCOMPARE(targets, 2);
    QCOMPARE(natives, 3);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    QCOMPARE(dilg->iGetDilgTrgtVobSub(first, 1920, &pixels, &width, &height, 1.0), 0);
    QVERIFY(pixels);
    QCOMPARE(QSize(width, height), LoaderSize(1, 0));
    QCOMPARE(QString(cw->getIntfTrgt()->iGetLang()), QString("ru"));
    QCOMPARE(QString(cw->getIntfNatv()->iGetLang()), QString("en"));
  }
};

QTEST_MAIN(VobSubWizardTest)
#include "VobSubWizardTest.moc"
