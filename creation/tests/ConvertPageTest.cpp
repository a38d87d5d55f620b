// The single and group conversion pages over a scripted transcoder and the real subtitle, data,
// audio and courseware manager libraries.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "AppCwIfo.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/CFilesAside.h"
#include "base/CGetHash.h"
#include "base/PathUtils.h"
#include "base/TDispMsg.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "base/tests/SmallDisk.h"
#include "creation/CRawSttfGroup.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/EuAudioQuality.h"
#include "creation/TAudioQuality.h"
#include "creation/TConvertProgress.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WWizardBase.h"
#include "creation/tests/CallHold.h"
#include "creation/tests/CutOffRun.h"
#include "creation/tests/FileSizeLimit.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "outside/Vandrel.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/HeldCalls.h"
#include "platform/tests/Privileges.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/TFFmpeg.h"

using namespace NmCwCreate;
using NmConvert::VPageConvertBase;

namespace {

const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);
QStringList g_Events;  // transcoder calls and boxes, in order
QString g_SourceOgg;   // what a succeeding fake writes as its output

// Ends at once (writing a real Ogg) or with a code, or runs until stopped.
class CFakeTranscoder : public NiDll::NiFFmpeg::IAudioTranscoder {
 public:
  int failCode = 0;
  bool hangs = false;
  NmTest::CCallHold* openHold = nullptr;  // holds iStart's open of the media, as a slow disk
  int refuseCode = 0;  // what iStart answers after opening (0: it starts)
  int iSetCallback(NiDll::NiFFmpeg::IFFmpegCallback* cb) override { m_cb = cb; return 0; }
  int iSetSampleRate(int r) override { g_Events << QString("rate %1").arg(r); return 0; }
  int iSetChannels(int) override { return 0; }
  int iSetQuality(double) override { return 0; }
  int iReset() override { m_finished = false; return 0; }
  int iSetInputFile(const char*) override { return 0; }
  int iSetOutputFile(const char* p) override { m_out = QString::fromUtf8(p); return 0; }
  int iSelectAudioStream(int i) override { g_Events << QString("stream %1").arg(i); return 0; }
  int iStart() override {
    g_Events << "start";
    if (openHold) openHold->Enter();
    if (refuseCode) {
      m_cb->OnError(refuseCode);
      m_finished = true;
      return refuseCode;
    }
    if (hangs) return 0;
    if (failCode) m_cb->OnError(failCode);
    else QFile::copy(g_SourceOgg, m_out);
    m_finished = true;
    return 0;
  }
  bool jIsFinished() override { return m_finished; }
  double jGetProgress() override { return m_finished ? 1.0 : 0.2; }
  int iStop() override { g_Events << "stop"; m_finished = true; return 0; }
  // A hung conversion ends as a quick one would.
  void Finish() {
    QFile::copy(g_SourceOgg, m_out);
    m_finished = true;
  }

 private:
  NiDll::NiFFmpeg::IFFmpegCallback* m_cb = nullptr;
  QString m_out;
  bool m_finished = false;
};

// Records each box in the shared event list before answering it.
class CEventPrompt : public NmTest::CScriptedPrompt {
 public:
  CEventPrompt() : CScriptedPrompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }) {}
  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest& r) override {
    g_Events << "box " + r.title;
    return CScriptedPrompt::Box(r);
  }
};

// Page 0 output place, 1 conversion, 2 conclusion.
template <class Page>
class CRunWizard : public NwCommon::WWizardBase {
 public:
  CRunWizard() : WWizardBase(nullptr, NwCommon::kWizardFlags) {
    page = new Page(this);
    aSetConvertPage(page);
    addPage(OutDirPage());
    addPage(page);
    addPage(ConclusionPage());
    page->SetSubType(1);
  }
  Page* page;
};

// The library index of the manager's root and what its save makes beside it (its lock, its
// temporary file, its journal): the library's own, saved by a worker of the library after it
// takes in a courseware, which may still save when the page has told the run finished; its next
// save settles what a cut-off one left.
bool IsIndexFile(const QString& name) { return name.startsWith("Stavik.dat"); }

QStringList WithoutIndex(QStringList names) {
  names.erase(std::remove_if(names.begin(), names.end(), IsIndexFile), names.end());
  return names;
}

// The courseware files of a folder (the manager's own left out).
QStringList Listing(const QString& dir) { return WithoutIndex(QDir(dir).entryList(QDir::Files, QDir::Name)); }

// Names as a failed comparison shows them, every one.
QString Named(const QStringList& names) { return "[" + names.join(", ") + "]"; }

QByteArray Bytes(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of a folder, hidden ones included (the manager's own left out).
QStringList AllFiles(const QString& dir) {
  return WithoutIndex(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
}

// The kill point of a forked run: it ends at the step of that number.
int g_StopAt = 0;
int g_Steps = 0;
void StopAtStep() {
  if (++g_Steps == g_StopAt) ::_exit(0);
}


}  // namespace

class ConvertPageTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  QString m_Root, m_Lib, m_Src;
  StavikTest::CTestAppDirs m_Dirs;
  CFakeTranscoder* m_pFake = nullptr;
  int m_FailCode = 0;
  bool m_Hangs = false;
  NmTest::CCallHold* m_pOpenHold = nullptr;
  int m_RefuseCode = 0;

  void WriteSrt(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1\r\n00:00:00,500 --> 00:00:01,000\r\nOne\r\n\r\n2\r\n00:00:01,500 --> 00:00:02,000\r\nTwo\r\n\r\n");
  }

  // Shows the wizard at the conversion page of a run into Lib/.
  template <class W>
  void ToConvertPage(W& w) {
    w.show();
    QVERIFY(w.currentId() == 0);
    w.next();
    QCOMPARE(w.currentId(), 1);
  }

  // Shows the film wizard at its conversion page over the courseware "Old" in the library folder
  // lib, with the Ogg source to copy and the target and native subtitles given; false when the
  // page could not be reached.
  bool OpenOverOld(CRunWizard<NmConvert::VPageConvertSingle>& w, NsRawSttf::CRawSttfSingle2Sub& rec,
                   const QString& lib, const QString& trgt, const QString& natv) {
    rec.SetMedia(m_Src + "/song.OGG");
    rec.SetTrgtSub(trgt, "UTF-8");
    rec.SetNatvSub(natv, "UTF-8");
    rec.iSetMtrlName("Old");
    w.page->SetRawStffSngl(&rec);
    w.show();
    if (lib != m_Lib) w.OutDirPage()->ListLib()->iSetSelLibDir(lib);
    if (w.OutDirPage()->aGetOutputPlace() != lib) {
      std::fprintf(stderr, "output place %s, not %s\n", qPrintable(w.OutDirPage()->aGetOutputPlace()), qPrintable(lib));
      return false;
    }
    w.next();
    return w.currentId() == 1;
  }

  // The film wizard's page over the courseware "Old" in the library folder lib: the Ogg source
  // is copied, the target and native subtitles given, Overwrite answered. The final state, or -1
  // when the page could not be reached or the run did not end; the page's messages in msgs.
  int RunOverOld(const QString& lib, const QString& natv, QMessageBox::StandardButton overwrite, QString* msgs) {
    CEventPrompt prompt;
    prompt.QueueButton(overwrite);
    NsRawSttf::CRawSttfSingle2Sub rec;
    CRunWizard<NmConvert::VPageConvertSingle> w;
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    if (!OpenOverOld(w, rec, lib, m_Src + "/film.srt", natv)) return -1;
    w.page->StartButton()->click();
    if (!QTest::qWaitFor([&] { return state.count() >= 2; }, 20000)) return -1;
    if (msgs) *msgs = w.page->aGetDispMsgs()->TextEdit()->toPlainText();
    return int(state.last().at(0).value<EuConvertStatus>());
  }

  // Writes an old courseware "Old" into the library (or dir): its four files and their bytes.
  QMap<QString, QByteArray> WriteOldCourseware(const QString& dir = QString()) {
    const QMap<QString, QByteArray> old = {{"Old.ogg", Bytes(g_SourceOgg) + "old tail"},
                                           {"Old.mt1", "old target\r\n"},
                                           {"Old.mn1", "old native\r\n"},
                                           {"Old.mh1", "old history\r\n"}};
    for (auto it = old.begin(); it != old.end(); ++it) {
      QFile f((dir.isEmpty() ? m_Lib : dir) + "/" + it.key());
      if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size()) return {};
    }
    return old;
  }

 private slots:
  void initTestCase() {
    NmTestChild::TakeFrameworkThreads();  // before any thread of the test
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetText("Lang/Target Language", "en");
    g_pOption->iSetText("Lang/Native Language", "ru");
    InitAppSetting(nullptr);
    SetCwIfoDllPaths(L"", (kApp + "/Norvel.dll").toStdWString().c_str(), nullptr);
    NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll((kApp + "/Scriba.dll").toStdWString().c_str());
    // The media's length is measured by the converter library: bound, so no test meets its load box.
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((kApp + "/Vandrel.dll").toStdWString().c_str());
    QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true), 0);
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll((kApp + "/Stavik.dll").toUtf8().constData(), &m_Dirs,
                                                        StavikTest::Norvel()),
             0);
    m_Root = m_App.path() + "/Courseware";
    m_Lib = m_Root;  // nothing selected: the manager's root
    m_Src = m_App.path() + "/src";
    QVERIFY(QDir().mkpath(m_Lib + "/Lib") && QDir().mkpath(m_Src));
    // A library for the small disk (the manager lists a folder as one only when it holds courseware).
    QVERIFY(QDir().mkpath(m_Root + "/Disk/Kept"));
    QVERIFY(StavikTest::MakeCw(m_Root + "/Disk/Kept/kept", {StavikTest::HashOf(1), "Kept", {}, {}, true}));
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(m_Root).c_str()), 0);
    g_SourceOgg = m_Src + "/tone.ogg";
    QVERIFY(NmTestMedia::RunQuiet("sox -n -r 22050 -c 2 " + NmTestMedia::ShellQuote(g_SourceOgg.toStdString()) +
                                  " synth 2 sine 440"));
    WriteSrt(m_Src + "/film.srt");
    QVERIFY(QFile::copy(g_SourceOgg, m_Src + "/song.OGG"));
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
    VPageConvertBase::SetTranscoderFactory([this]() {
      m_pFake = new CFakeTranscoder;
      m_pFake->failCode = m_FailCode;
      m_pFake->hangs = m_Hangs;
      m_pFake->openHold = m_pOpenHold;
      m_pFake->refuseCode = m_RefuseCode;
      return m_pFake;
    });
  }

  void cleanupTestCase() {
    VPageConvertBase::SetTranscoderFactory(nullptr);
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr);
  }

  void init() {
    g_Events.clear();
    m_FailCode = 0;
    m_Hangs = false;
    m_pOpenHold = nullptr;
    m_RefuseCode = 0;
    for (const QString& f : Listing(m_Lib)) QFile::remove(m_Lib + "/" + f);
    QDir(m_Lib + "/a").removeRecursively();
  }

  void singleRunMakesCourseware_data() {
    QTest::addColumn<QString>("media");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("rateCall");
    QTest::newRow("film, CD keeps the rate") << "film.mkv" << int(NmConvert::kAudioQ_CD) << "";
    QTest::newRow("film, FM") << "film.mkv" << int(NmConvert::kAudioQ_FM) << "rate 22050";
    QTest::newRow("OGG in capitals is copied") << "song.OGG" << int(NmConvert::kAudioQ_FM) << "rate 22050";
  }

  void singleRunMakesCourseware() {
    QFETCH(QString, media);
    QFETCH(int, preset);
    QFETCH(QString, rateCall);
    CEventPrompt prompt;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/" + media);
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName("Cw 1");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->AudioQuality()->PresetList()->setCurrentIndex(preset);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 2);
    QCOMPARE(lib.count(), 1);
    const bool copied = media.endsWith(".OGG");
    QCOMPARE(g_Events.contains("start"), !copied);
    if (!copied) QCOMPARE(g_Events.filter("rate").join(","), rateCall);
    QVERIFY(Listing(m_Lib).contains("Cw 1.ogg"));
    QVERIFY(Listing(m_Lib).contains("Cw 1.mt1"));
    QCOMPARE(Bytes(m_Lib + "/Cw 1.ogg"), Bytes(g_SourceOgg));
    QVERIFY(!w.page->StartButton()->isEnabled());
  }

  void failedConversionEndsWithConverterText() {
    m_FailCode = 0x300000F;
    CEventPrompt prompt;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName("Bad");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_FinishedErr);
    QCOMPARE(w.page->aGetConvertStep(), int(NmConvert::kConvStep_OneFailed));
    QVERIFY(w.page->aGetDispMsgs()->TextEdit()->toPlainText().contains("Vandrelert: Write file error."));
    QCOMPARE(Named(Listing(m_Lib)), Named({}));
    QVERIFY(w.page->StartButton()->isEnabled());
    QCOMPARE(w.currentId(), 1);
  }

  void invalidNamesTouchNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("control") << "a\tb";
  }

  void invalidNamesTouchNothing() {
    QFETCH(QString, name);
    CEventPrompt prompt;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.iSetMtrlName(name);
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_FinishedErr);
    QVERIFY(w.page->aGetDispMsgs()->TextEdit()->toPlainText().contains("Invalid courseware name!"));
    QVERIFY(!g_Events.contains("start"));
    QCOMPARE(Named(Listing(m_Lib)), Named({}));
    QVERIFY(QDir(m_Lib + "/a").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  // Names whose files have 236 to 255 bytes, of one-byte and of multi-byte characters. One whose
  // files leave room for every name a save makes from it ("<name>.mt1.journal" is the longest)
  // is made (the longest ones made again over themselves) and saved for learning (the target script and the history
  // together); a longer one is refused before anything is written, with how much too long it is.
  void namesNearTheLimit_data() {
    QTest::addColumn<QString>("name");
    const struct {
      const char* kind;
      const char* unit;
    } kinds[] = {{"ascii", "a"}, {"2-byte", "\xC3\xA9"}, {"3-byte", "\xE6\x97\xA5"}, {"4-byte", "\xF0\x9F\x98\x80"}};
    for (int file = 236; file <= 255; ++file)
      for (const auto& k : kinds) {
        const QByteArray unit(k.unit);
        const int bytes = file - 4, copies = (bytes - 1) / unit.size();
        const QByteArray name = QByteArray(bytes - copies * unit.size(), 'n') + unit.repeated(copies);
        QTest::addRow("%s, files of %d bytes", k.kind, file) << QString::fromUtf8(name);
      }
  }

  void namesNearTheLimit() {
    QFETCH(QString, name);
    const int bytes = name.toUtf8().size();
    const bool fits = bytes + int(strlen(".mt1.journal")) <= 255;
    // Every file of the library, hidden ones too, but the manager's index and its temporaries,
    // which it writes while it takes in the new courseware.
    const auto CwFiles = [&] {
      return AllFiles(m_Lib);
    };
    const auto run = [&](bool over) {
      CEventPrompt prompt;
      if (over) prompt.QueueButton(QMessageBox::Yes);
      NsRawSttf::CRawSttfSingle2Sub rec;
      rec.SetMedia(m_Src + "/song.OGG");
      rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
      rec.SetNatvSub(m_Src + "/film.srt", "UTF-8");
      rec.iSetMtrlName(name);
      CRunWizard<NmConvert::VPageConvertSingle> w;
      w.page->SetRawStffSngl(&rec);
      QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
      ToConvertPage(w);
      w.page->StartButton()->click();
      if (!QTest::qWaitFor([&] { return state.count() >= 2; }, 20000)) return QString("no end");
      const QString msgs = w.page->aGetDispMsgs()->TextEdit()->toPlainText();
      return state.last().at(0).value<EuConvertStatus>() == kConvStts_Finished ? QString() : msgs;
    };
    const QString first = run(false);
    if (!fits) {
      QVERIFY2(first.contains(QString("The courseware name is too long: it has %1 bytes, %2 more than the 243 bytes")
                                  .arg(bytes)
                                  .arg(bytes - 243)),
               qPrintable(first));
      QCOMPARE(Named(CwFiles()), Named({}));
      return;
    }
    QVERIFY2(first.isEmpty(), qPrintable(first));
    // Made again over itself, where the old files' aside names ("<file>.old") are longest.
    if (bytes + 12 >= 254) {
      const QString again = run(true);
      QVERIFY2(again.isEmpty(), qPrintable(again));
    }
    QCOMPARE(Named(CwFiles()), Named({name + ".mn1", name + ".mt1", name + ".ogg"}));
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    QCOMPARE(cw->iLoadFromDirBaseName((m_Lib + "/" + name).toStdWString().c_str(), kCwLoad_Lrn), 0);
    QCOMPARE(QString::fromUtf8(cw->getIntfDilg()->iGetDilgTrgtTxt(1)), QString("Two"));
    // The name shown in the library is the target script's: both files are written.
    cw->getIntfTrgt()->iSetCwNm("learned");
    QCOMPARE(cw->iUpdateToFiles(), 0);
    cw.reset();
    QCOMPARE(Named(CwFiles()), Named({name + ".mh1", name + ".mn1", name + ".mt1", name + ".ogg"}));
  }

  // A library folder this user cannot write is refused on the place page at once, naming the
  // folder and the system's reason; a writable one is taken. As root the check runs in a child
  // that dropped to the user nobody, else in a folder of mode 0555.
  void unwritableFolderIsRefusedOnThePlacePage() {
    const bool asNobody = NmTestPriv::CanDropToNobody();
    if (!asNobody && !NmTestPriv::ModesBind()) QSKIP("root can neither act as nobody nor is refused by modes");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString shut = tmp.path() + "/Shut";
    QVERIFY(QDir().mkpath(shut) && QDir().mkpath(tmp.path() + "/Open"));
    QVERIFY(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup));
    const QFileDevice::Permissions shutModes = asNobody
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
              QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup
        : QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther |
              QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    QVERIFY(QFile::setPermissions(shut, shutModes));
    CRunWizard<NmConvert::VPageConvertSingle> w;
    NmCommon::VPageSelOutDir* page = w.OutDirPage();
    QRadioButton* toDir = nullptr;
    for (QRadioButton* r : page->findChildren<QRadioButton*>())
      if (r->text() == "Output to directory") toDir = r;
    QVERIFY(toDir);
    toDir->setChecked(true);
    // 0 when the place page refuses shut (and a folder not made yet in it) with its reason and
    // takes the writable one; otherwise the step that failed.
    const auto check = [&]() -> int {
      for (const QString& place : {shut, shut + "/New/Lib"}) {
        page->OutDirEdit()->setText(place);
        if (page->isComplete()) return 1;
        const QString shown = page->ErrorLine()->text();
        if (shown != "The folder " + shut + " cannot be written: " + NmUtils::SystemReason(EACCES)) return 2;
      }
      page->OutDirEdit()->setText(tmp.path() + "/Open");
      if (asNobody) return page->isComplete() ? 3 : 0;
      return page->isComplete() && page->ErrorLine()->text().isEmpty() ? 0 : 3;
    };
    if (!asNobody) {
      QCOMPARE(check(), 0);
    } else {
      // Open is root's: nobody may not write there either, so the child sees it refused too.
      std::string why;
      const pid_t pid = NmTestChild::ForkAlone(&why);
      QVERIFY2(pid >= 0, why.c_str());
      if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(NmTestPriv::kNobody) != 0 ||
            ::setuid(NmTestPriv::kNobody) != 0)
          ::_exit(9);
        ::_exit(check());
      }
      QCOMPARE(NmTestChild::ExitCodeOf(pid, 120, "the check as nobody", &why), 0);
      // Root may write there: taken.
      page->OutDirEdit()->setText(shut);
      QVERIFY(page->isComplete());
      QCOMPARE(page->ErrorLine()->text(), QString());
    }
  }

  // A run into a folder this user cannot write asks nothing and sets nothing aside: it says that
  // the courseware cannot be made there, and why, although no courseware of that name exists.
  void unwritableFolderAsksNothing() {
    // Root is not refused by a folder's modes: there the check of the folder is refused instead.
    const bool modes = NmTestPriv::ModesBind();
    struct SUnset {
      ~SUnset() { ::unsetenv("TELLIMOR_FS_FAULT"); }
    } unset;
    QVERIFY(QFile::copy(g_SourceOgg, m_Lib + "/Old.ogg"));
    QFile script(m_Lib + "/Old.mt1");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("keep me\r\n");
    script.close();
    struct SModes {
      QString dir;
      QFileDevice::Permissions modes;
      ~SModes() { QFile::setPermissions(dir, modes); }
    } restore{m_Lib, QFile::permissions(m_Lib)};
    for (const char* name : {"Old", "Song_1"}) {
      g_Events.clear();
      CEventPrompt prompt;
      NsRawSttf::CRawSttfSingle2Sub rec;
      rec.SetMedia(m_Src + "/film.mkv");
      rec.iSetMtrlName(name);
      CRunWizard<NmConvert::VPageConvertSingle> w;
      w.page->SetRawStffSngl(&rec);
      QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
      ToConvertPage(w);
      // Shut once the place was taken (another program changed it, or the group's own folder).
      if (modes)
        QVERIFY(QFile::setPermissions(m_Lib, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
      else
        ::setenv("TELLIMOR_FS_FAULT", ("stat:1+:eacces:" + QDir::cleanPath(m_Lib)).toUtf8().constData(), 1);
      w.page->StartButton()->click();
      QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
      ::unsetenv("TELLIMOR_FS_FAULT");
      QVERIFY(QFile::setPermissions(m_Lib, restore.modes));
      // Not asked whether to overwrite, nor whether to delete what a stop leaves.
      QVERIFY2(g_Events.filter("box Courseware").isEmpty() && g_Events.filter("box Stop").isEmpty(),
               qPrintable(g_Events.join(", ")));
      QVERIFY(!g_Events.contains("start"));
      const QString msgs = w.page->aGetDispMsgs()->TextEdit()->toPlainText();
      const QString want = QString("Cannot create the courseware %1! The folder %2 cannot be written: %3")
                               .arg(name, QDir::cleanPath(m_Lib), NmUtils::SystemReason(EACCES));
      QVERIFY2(msgs.contains(want), qPrintable(msgs));
      QVERIFY2(!msgs.contains("aside"), qPrintable(msgs));
    }
    QCOMPARE(Named(Listing(m_Lib)), Named({"Old.mt1", "Old.ogg"}));
  }

  // A folder whose listing fails cannot be looked at for what a run killed there left aside: no
  // run starts, nothing is asked or written, and the page names the folder and the reason. Once
  // it can be listed, the same run goes on to ask about the old courseware.
  void unlistedFolderStartsNoRun() {
    const QMap<QString, QByteArray> old = WriteOldCourseware();
    QVERIFY(!old.isEmpty());
    const QMap<QString, QByteArray> before = NmCreationTest::FolderFiles(m_Lib);
    CEventPrompt prompt;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.iSetMtrlName("Old");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    NmPlatform::SetFaultRules(("list:1+:eio:" + QDir::cleanPath(m_Lib)).toStdString());
    w.page->StartButton()->click();
    const bool ended = QTest::qWaitFor([&] { return state.count() >= 2; }, 20000);
    NmPlatform::SetFaultRules("");
    QVERIFY(ended);
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_FinishedErr);
    const QString msgs = w.page->aGetDispMsgs()->TextEdit()->toPlainText();
    // Not asked whether to overwrite: the old courseware is not looked at.
    QVERIFY2(g_Events.filter("box Courseware").isEmpty() && !g_Events.contains("start"),
             qPrintable(g_Events.join(", ") + "\n" + msgs));
    const QString want =
        QString("The folder %1 cannot be read: %2").arg(QDir::cleanPath(m_Lib), NmUtils::SystemReason(EIO));
    QVERIFY2(msgs.contains(want), qPrintable(msgs));
    // Nothing was set aside there, and it is not said so.
    QVERIFY2(!msgs.contains("aside"), qPrintable(msgs));
    QCOMPARE(NmCreationTest::FolderFiles(m_Lib), before);
    QVERIFY(w.page->StartButton()->isEnabled());
    // Readable again: the run asks whether to overwrite, and No keeps the old files.
    prompt.QueueButton(QMessageBox::No);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 4; }, 20000));
    QVERIFY2(!g_Events.filter("box Courseware").isEmpty(), qPrintable(g_Events.join(", ")));
    QCOMPARE(NmCreationTest::FolderFiles(m_Lib), before);
  }

  void overwriteNoKeepsFiles() {
    QVERIFY(QFile::copy(g_SourceOgg, m_Lib + "/Old.ogg"));
    QFile script(m_Lib + "/Old.mt1");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("keep me\r\n");
    script.close();
    const QByteArray before = Bytes(m_Lib + "/Old.mt1");
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::No);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.iSetMtrlName("Old");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(g_Events.filter("box"), QStringList({"box Courseware of the same name exists"}));
    QVERIFY(!g_Events.contains("start"));
    QCOMPARE(Bytes(m_Lib + "/Old.mt1"), before);
    QCOMPARE(Bytes(m_Lib + "/Old.ogg"), Bytes(g_SourceOgg));
  }

  // Overwrite answered Yes, then the new courseware fails or is stopped: the old one is there
  // byte for byte and nothing of the run or of the move aside is left.
  void overwriteYesThenFailureKeepsOldCourseware_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("failing source") << "fail";
    QTest::newRow("missing native subtitle") << "native";
    QTest::newRow("full disk") << "disk";
    QTest::newRow("stop, Yes") << "stopYes";
    QTest::newRow("stop, No") << "stopNo";
  }

  void overwriteYesThenFailureKeepsOldCourseware() {
    QFETCH(QString, how);
    const QMap<QString, QByteArray> old = WriteOldCourseware();
    QVERIFY(!old.isEmpty());
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::Yes);
    if (how.startsWith("stop")) prompt.QueueButton(how == "stopYes" ? QMessageBox::Yes : QMessageBox::No);
    m_FailCode = how == "fail" ? 0x300000F : 0;
    m_Hangs = how.startsWith("stop");
    NsRawSttf::CRawSttfSingle2Sub rec;
    // The copy path writes the audio itself, so the limit below meets a real write.
    rec.SetMedia(how == "disk" ? m_Src + "/song.OGG" : m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    if (how == "native") rec.SetNatvSub(m_Src + "/absent.srt", "UTF-8");
    rec.iSetMtrlName("Old");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    {
      std::unique_ptr<NmCreationTest::CFileSizeLimit> limit;
      if (how == "disk") {
        QVERIFY(QFileInfo(m_Src + "/song.OGG").size() > 4096);
        limit.reset(new NmCreationTest::CFileSizeLimit(4096));
        QVERIFY(limit->IsSet());
      }
      w.page->StartButton()->click();
      if (m_Hangs) {
        QVERIFY(QTest::qWaitFor([&] { return w.page->aGetConvertStep() == NmConvert::kConvStep_AudioRunning; },
                                20000));
        w.page->StopButton()->click();
      }
      QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    }
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(),
             m_Hangs ? kConvStts_Stopped : kConvStts_FinishedErr);
    QCOMPARE(Named(Listing(m_Lib)), Named(old.keys()));
    for (auto it = old.begin(); it != old.end(); ++it) QVERIFY2(Bytes(m_Lib + "/" + it.key()) == it.value(), qPrintable(it.key()));
  }

  // The old courseware on a small real disk, Overwrite answered Yes, and the disk full at each
  // point in turn from the audio copy to the native script: each failure says why and leaves the
  // old courseware byte for byte, with nothing set aside, partial or on record beside it.
  void fullDiskKeepsTheOldCourseware() {
    const QString lib = m_Root + "/Disk";
    NmTest::CSmallDisk disk(2, lib.toStdString());
    if (!disk.Ok()) QSKIP("no tmpfs can be mounted here");
    // A native subtitle of many lines: its script needs more pages than the target script.
    QByteArray lines;
    for (int i = 0; i < 400; ++i)
      lines += QByteArray::number(i + 1) + "\r\n00:00:00,500 --> 00:00:01,000\r\nA native line of some length, " +
               QByteArray::number(i) + "\r\n\r\n";
    const QString natv = m_Src + "/long.srt";
    QFile f(natv);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(lines) == lines.size());
    f.close();
    const QString full = NmUtils::SystemReason(ENOSPC);
    bool sawAudio = false, sawTrgt = false, sawNatv = false, made = false;
    for (long pages = 0; pages <= 96 && !made; ++pages) {
      const QMap<QString, QByteArray> old = WriteOldCourseware(lib);
      QVERIFY(!old.isEmpty());
      QVERIFY(disk.LeaveFree(pages));
      QString msgs;
      const int r = RunOverOld(lib, natv, QMessageBox::Yes, &msgs);
      disk.Free();
      QVERIFY2(r == kConvStts_Finished || r == kConvStts_FinishedErr, qPrintable(QString::number(pages)));
      if (r == kConvStts_Finished) {
        made = true;
        QCOMPARE(Named(AllFiles(lib)), Named({".filler", "Old.mn1", "Old.mt1", "Old.ogg"}));
        QCOMPARE(Bytes(lib + "/Old.ogg"), Bytes(g_SourceOgg));
        break;
      }
      QVERIFY2(msgs.contains(full), qPrintable(msgs));
      QVERIFY2(!msgs.contains(".mt1.mt1") && !msgs.contains(".mn1.mn1"), qPrintable(msgs));
      sawAudio = sawAudio || msgs.contains("Old.ogg");
      sawTrgt = sawTrgt || msgs.contains("Old.mt1\"");
      sawNatv = sawNatv || msgs.contains("Old.mn1\"");
      QCOMPARE(Named(AllFiles(lib)), Named(QStringList({".filler"}) + QStringList(old.keys())));
      for (auto it = old.begin(); it != old.end(); ++it)
        QVERIFY2(Bytes(lib + "/" + it.key()) == it.value(), qPrintable(it.key() + " " + QString::number(pages)));
    }
    QVERIFY(sawAudio);
    QVERIFY(sawTrgt);
    QVERIFY(sawNatv);
    QVERIFY(made);
  }

  // A run over the old courseware killed before each step that changes the folder in turn (each
  // move aside and record entry, the rename of the audio copy, each script, the commit and each
  // of its removals), then the wizard run again and Overwrite answered No: the old courseware
  // whole until the run's commit, the new one whole after it, and nothing else in the folder.
  void killedRunThenRunAgainLeavesOneWholeCourseware() {
    const QString natv = m_Src + "/film.srt";
    bool sawOld = false, sawNew = false, ranThrough = false;
    int stop = 1, lastOld = 0;
    for (; stop <= 60 && !ranThrough; ++stop) {
      init();
      for (const QString& f : AllFiles(m_Lib)) QVERIFY(QFile::remove(m_Lib + "/" + f));
      const QMap<QString, QByteArray> old = WriteOldCourseware();
      QVERIFY(!old.isEmpty());
      // The last run's add to the library has ended before the fork.
      NmCreationTest::QuietLibrary();
      std::string why;
      const pid_t child = NmTestChild::ForkAlone(&why);
      QVERIFY2(child >= 0, why.c_str());
      if (child == 0) {
        g_StopAt = stop;
        NmUtils::CFilesAside::SetStepHook(StopAtStep);
        const int r = RunOverOld(m_Lib, natv, QMessageBox::Yes, nullptr);
        ::_exit(r == kConvStts_Finished ? 3 : 4);
      }
      int status = 0;
      QVERIFY2(NmTestChild::WaitChild(child, &status, 300, "the run stopped at step " + std::to_string(stop), &why),
               why.c_str());
      QVERIFY(WIFEXITED(status));
      QVERIFY2(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3, qPrintable(QString::number(stop)));
      ranThrough = WEXITSTATUS(status) == 3;
      // While its record lacks the commit mark, no file the run made stands at a name the library
      // lists: what a learner can open there is the old courseware's.
      bool open = false;
      for (const QString& r : QDir(m_Lib).entryList({".files-aside.*"}, QDir::Files | QDir::Hidden)) {
        open = true;
        for (const QByteArray& line : Bytes(m_Lib + "/" + r).split('\n')) {
          if (line == "C") open = false;
          if (line == "B") open = true;
        }
      }
      if (open)
        for (const QString& f : QDir(m_Lib).entryList({"Old.*"}, QDir::Files)) {
          // An old file set aside keeps its bytes under "<name>.old".
          const QString name = QString(f).remove(QRegularExpression("\\.old$"));
          QVERIFY2(old.contains(name) && Bytes(m_Lib + "/" + f) == old[name],
                   qPrintable(QString::number(stop) + ": " + f));
        }
      QCOMPARE(RunOverOld(m_Lib, natv, QMessageBox::No, nullptr), int(kConvStts_Finished));
      const QStringList files = AllFiles(m_Lib);
      if (files == QStringList(old.keys()) && Bytes(m_Lib + "/Old.mt1") == old["Old.mt1"]) {
        QVERIFY2(!sawNew, qPrintable(QString::number(stop)));
        sawOld = true;
        lastOld = stop;
        for (auto it = old.begin(); it != old.end(); ++it)
          QVERIFY2(Bytes(m_Lib + "/" + it.key()) == it.value(), qPrintable(it.key() + " " + QString::number(stop)));
      } else {
        sawNew = true;
        QVERIFY2(files == QStringList({"Old.mn1", "Old.mt1", "Old.ogg"}),
                 qPrintable(QString::number(stop) + ": " + files.join(",")));
        QCOMPARE(Bytes(m_Lib + "/Old.ogg"), Bytes(g_SourceOgg));
        QVERIFY(Bytes(m_Lib + "/Old.mt1").contains("One"));
        QVERIFY(Bytes(m_Lib + "/Old.mn1").contains("One"));
      }
    }
    qInfo("%d steps; killed before step 1 to %d the old courseware came back", stop - 2, lastOld);
    QVERIFY(ranThrough);
    QVERIFY(sawOld);
    QVERIFY(sawNew);
  }

  // The film wizard over an old courseware cut off in each way in turn (killed before each step
  // of its files, crashed at each call that changes a file or a folder) and then only what the
  // program's start does: the library scan lists one courseware there, the old one byte for byte
  // or the new one as a run that goes through makes it, with nothing else in the folder; the
  // study load reads it whole; a learning save made then survives the next run over it
  // (Overwrite answered No).
  void cutOffRunThenStartLeavesOneWholeCourseware() {
    const QString film = m_Src + "/film.srt", other = m_Src + "/other.srt";
    {
      QFile f(other);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("1\r\n00:00:00,200 --> 00:00:00,400\r\nAlpha\r\n\r\n2\r\n00:00:00,600 --> 00:00:00,800\r\nBeta\r\n\r\n"
              "3\r\n00:00:01,100 --> 00:00:01,300\r\nGamma\r\n\r\n");
    }
    const QString cw = m_Lib + "/Old";
    CEventPrompt prompt;
    // Runs the page over Old from the subtitles trgt (target and native) in this process, or in
    // a child armed by cut; with no trgt, from the film's over an Old kept (Overwrite: No). How
    // the run or the child ended (kCutCommitted when a courseware was committed or kept).
    auto run = [&](const QString& trgt, const std::function<void()>& cut) {
      NsRawSttf::CRawSttfSingle2Sub rec;
      CRunWizard<NmConvert::VPageConvertSingle> w;
      if (!OpenOverOld(w, rec, m_Lib, trgt.isEmpty() ? film : trgt, trgt.isEmpty() ? film : trgt)) return -1;
      if (cut) return NmCreationTest::RunCutOff(w.page, cut);
      if (trgt.isEmpty()) prompt.QueueButton(QMessageBox::No);
      return NmCreationTest::StepToOneEnd(w.page) == NmConvert::kConvStep_OneDone ? int(NmCreationTest::kCutCommitted)
                                                                                    : -1;
    };
    auto files = [&] { return NmCreationTest::FolderFiles(m_Lib); };
    auto made = [](const QMap<QString, QByteArray>& f) { return NmCreationTest::WithoutDrawnNames(f); };
    auto putBack = [&](const QMap<QString, QByteArray>& want) { return NmCreationTest::PutBack(m_Lib, want); };
    // A learning save through the study load: the position of mode 0.
    auto learn = [&](int pos, int* dialogues) {
      std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
      if (study->iLoadFromDirBaseName(StavikTest::W(cw).c_str(), kCwLoad_Lrn) != 0) return false;
      *dialogues = study->getIntfDilg()->iGetDilgCount();
      return study->getIntfPriv()->iSetLrnPos(0, pos) == 0 && study->iUpdateToFiles() == 0;
    };
    // The old courseware, from other subtitles, with a learner's history; then the new one as a
    // run over it that goes through leaves it.
    QVERIFY(putBack({}));
    QCOMPARE(run(other, nullptr), int(NmCreationTest::kCutCommitted));
    int dialogues = 0;
    QVERIFY(learn(2, &dialogues));
    QCOMPARE(dialogues, 3);
    const QMap<QString, QByteArray> old = files();
    QCOMPARE(old.keys(), QStringList({"Old.mh1", "Old.mn1", "Old.mt1", "Old.ogg"}));
    auto yes = [&] { prompt.QueueButton(QMessageBox::Yes); };
    QCOMPARE(run(film, yes), int(NmCreationTest::kCutCommitted));
    const QMap<QString, QByteArray> fresh = made(files());
    QCOMPARE(fresh.keys(), QStringList({"Old.mn1", "Old.mt1", "Old.ogg"}));
    QVERIFY(fresh["Old.mt1"] != made(old)["Old.mt1"] && fresh["Old.mn1"] != made(old)["Old.mn1"]);
    QVERIFY(fresh["Old.mt1"].contains("Txt=\"Two\""));

    bool sawOld = false, sawNew = false;
    const QStringList counts = NmCreationTest::CutEachWay(
        [&] { return putBack(old); },
        [&](const std::function<void()>& arm) {
          return run(film, [&] {
            yes();
            arm();
          });
        },
        [&](const QString& cut, bool through) {
          // The program's start: the library scan, then a study load.
          const QStringList listed = NmCreationTest::ScanListing(m_Root, cw);
          QVERIFY2(listed == QStringList({"Old"}), qPrintable(cut + ": " + listed.join(',')));
          const QMap<QString, QByteArray> now = files();
          const bool isOld = now == old, isNew = made(now) == fresh;
          QVERIFY2(isOld || isNew, qPrintable(cut + ": " + now.keys().join(',')));
          QVERIFY2(!through || isNew, qPrintable(cut));
          sawOld = sawOld || isOld;
          sawNew = sawNew || isNew;
          QVERIFY(learn(1, &dialogues));
          QCOMPARE(dialogues, isOld ? 3 : 2);
          const QMap<QString, QByteArray> learned = files();
          QVERIFY2(learned.contains("Old.mh1") && learned["Old.mh1"] != old["Old.mh1"], qPrintable(cut));
          // The next run over it, Overwrite answered No: the learner's history stays.
          QCOMPARE(run(QString(), nullptr), int(NmCreationTest::kCutCommitted));
          QVERIFY2(files() == learned, qPrintable(cut));
        });
    if (QTest::currentTestFailed()) return;
    qInfo("runs cut off: %s", qPrintable(counts.join(", ")));
    QVERIFY(sawOld);
    QVERIFY(sawNew);
  }

  // Without an old courseware a failed run leaves nothing at all.
  void failedRunLeavesNothing() {
    CEventPrompt prompt;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.SetNatvSub(m_Src + "/absent.srt", "UTF-8");
    rec.iSetMtrlName("Half");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_FinishedErr);
    QVERIFY(w.page->aGetDispMsgs()->TextEdit()->toPlainText().contains("absent.srt"));
    QCOMPARE(Named(Listing(m_Lib)), Named({}));
  }

  // A native subtitle that the loader refuses (a UTF-32 file given with its set, as a list made
  // before the pick refused it would give it): the page's messages name the file and the set,
  // and no box comes from the step, neither on it nor afterwards.
  void refusedSubtitleIsToldInTheMessages() {
    CEventPrompt prompt;
    const QString wide = m_Src + "/wide.srt";
    {
      QFile f(wide);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QByteArray bytes("\xFF\xFE\0\0", 4);
      for (const char c : QByteArray("1\r\n00:00:00,500 --> 00:00:01,000\r\nWide\r\n"))
        bytes += QByteArray(1, c) + QByteArray(3, '\0');
      f.write(bytes);
    }
    NmTest::CScopedRecordingLog log;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.SetNatvSub(wide, "UTF-32LE");
    rec.iSetMtrlName("Wide");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_FinishedErr);
    QCoreApplication::processEvents();
    const QString messages = w.page->aGetDispMsgs()->TextEdit()->toPlainText();
    QVERIFY2(messages.contains("\"" + wide + "\" is in the character set UTF-32LE, which Tellimor cannot read."),
             qPrintable(messages));
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "asked off the GUI thread"), 0);
    QCOMPARE(prompt.Boxes().size(), size_t(0));
    QCOMPARE(Named(Listing(m_Lib)), Named({}));
  }

  // The library's own audio as the source: used where it is, the new scripts replace the old.
  // Until the run commits, what stands at the courseware's names is the old courseware's; the
  // new target script holds the hash of that audio.
  void remakeFromOwnAudio() {
    const QMap<QString, QByteArray> old = WriteOldCourseware();
    QVERIFY(!old.isEmpty());
    static QString s_Lib;
    static QMap<QString, QByteArray> s_Old;
    static QStringList s_Seen;
    s_Lib = m_Lib;
    s_Old = old;
    s_Seen.clear();
    NmUtils::CFilesAside::SetStepHook([] {
      bool open = false;
      for (const QString& r : QDir(s_Lib).entryList({".files-aside.*"}, QDir::Files | QDir::Hidden)) {
        open = true;
        for (const QByteArray& line : Bytes(s_Lib + "/" + r).split('\n')) {
          if (line == "C") open = false;
          if (line == "B") open = true;
        }
      }
      if (!open) return;
      for (const QString& f : QDir(s_Lib).entryList({"Old.*"}, QDir::Files)) {
        // An old file set aside keeps its bytes under "<name>.old".
        const QString name = QString(f).remove(QRegularExpression("\\.old$"));
        if (!s_Old.contains(name) || Bytes(s_Lib + "/" + f) != s_Old[name]) s_Seen << f;
      }
    });
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Lib + "/Old.ogg");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName("Old");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    NmUtils::CFilesAside::SetStepHook(nullptr);
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QVERIFY2(s_Seen.isEmpty(), qPrintable(s_Seen.join(",")));
    QCOMPARE(Bytes(m_Lib + "/Old.ogg"), old["Old.ogg"]);
    QVERIFY(Bytes(m_Lib + "/Old.mt1").contains("One"));
    NmUtils::NmHash::CGetHash hash;
    const QByteArray audioHash = QByteArray(hash.GetFileHash(NmUtils::QStrToStdWStr(m_Lib + "/Old.ogg").c_str(), 0)).toUpper();
    QVERIFY(!audioHash.isEmpty());
    QVERIFY2(Bytes(m_Lib + "/Old.mt1").contains("<Hash>" + audioHash + "</Hash>"), audioHash.constData());
    // No native subtitle this time: the old native and history scripts went with the old one.
    QCOMPARE(Named(Listing(m_Lib)), Named({"Old.mt1", "Old.ogg"}));
  }

  void overwriteYesRetiresOldScripts_data() {
    // Rules of the file layer for the run: a file system refusing calls as FAT and exFAT mounts do.
    QTest::addColumn<QString>("fs");
    QTest::newRow("every call supported") << QString();
    QTest::newRow("no rename that keeps the target, no links") << QString("noreplace:1+:einval;link:1+:eperm");
    QTest::newRow("neither supported") << QString("noreplace:1+:enosys;link:1+:eopnotsupp");
  }

  // Yes to the question replaces the old courseware whole, also where the file system has neither
  // a rename that keeps the target nor links.
  void overwriteYesRetiresOldScripts() {
    QFETCH(QString, fs);
    struct SUnset {
      ~SUnset() { ::unsetenv("TELLIMOR_FS_FAULT"); }
    } unset;
    const QMap<QString, QByteArray> old = {{"Old.ogg", "old audio"}, {"Old.mt1", "old target"},
                                           {"Old.mn1", "old native"}, {"Old.mh1", "old history"}};
    for (auto it = old.begin(); it != old.end(); ++it) {
      QFile f(m_Lib + "/" + it.key());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName("Old");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    if (!fs.isEmpty()) ::setenv("TELLIMOR_FS_FAULT", fs.toUtf8().constData(), 1);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    ::unsetenv("TELLIMOR_FS_FAULT");
    QVERIFY2(state.last().at(0).value<EuConvertStatus>() == kConvStts_Finished,
             qPrintable(w.page->aGetDispMsgs()->TextEdit()->toPlainText()));
    QCOMPARE(Bytes(m_Lib + "/Old.ogg"), Bytes(g_SourceOgg));
    QVERIFY(Bytes(m_Lib + "/Old.mt1") != old["Old.mt1"]);
    // The new courseware is complete: the old files are gone, none attaches to the new audio, and
    // nothing of the run is left.
    QCOMPARE(Named(Listing(m_Lib)), Named({"Old.mt1", "Old.ogg"}));
    QCOMPARE(Named(QDir(m_Lib).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."))),
             Named({}));
  }

  // The library takes in the courseware of a finished run on a worker of its own, which saves
  // the index in the library's folder after the page told the run finished. Held in that save
  // (at the flush of the index's temporary file), the folder holds the index's lock and temporary
  // beside the new courseware, and the courseware is whole: the old native and history scripts
  // are gone.
  void indexSavedAfterTheRunIsNotOfTheCourseware() {
    // A name the index does not hold yet, so that the library's add saves it.
    const QString name = "Indexed";
    for (const char* ext : {"ogg", "mt1", "mn1", "mh1"}) {
      QFile f(m_Lib + "/" + name + "." + ext);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray("old ") + ext) > 0);
    }
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName(name);
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    NmTestVictims::CHeldCalls held("sync:1+:hold:Stavik.dat.tmp", 120000, NmTestVictims::kOffTheMainThread);
    QVERIFY(held.Ok());
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QVERIFY2(state.last().at(0).value<EuConvertStatus>() == kConvStts_Finished,
             qPrintable(w.page->aGetDispMsgs()->TextEdit()->toPlainText()));
    QVERIFY2(QTest::qWaitFor([&] { return !held.OffTheMainThread().empty(); }, 20000), "the index was not saved");
    QCOMPARE(held.MainThreadCalls(), std::string());
    const QStringList index = QDir(m_Lib).entryList({"Stavik.dat.*"}, QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY2(index.size() == 2 && index[0] == "Stavik.dat.lock" && index[1].startsWith("Stavik.dat.tmp"),
             qPrintable(Named(index)));
    QCOMPARE(Named(Listing(m_Lib)), Named({name + ".mt1", name + ".ogg"}));
    held.LetGo();
  }

  // Two film wizards make "Old" in one library folder, the second started while the first
  // converts: what a run was told finished stands. The second is told at its start that another
  // run makes that courseware, before anything is converted, and the first then finishes.
  void twoWizardsOnOneName() {
    const QMap<QString, QByteArray> old = WriteOldCourseware();
    QVERIFY(!old.isEmpty());
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec1, rec2;
    for (NsRawSttf::CRawSttfSingle2Sub* rec : {&rec1, &rec2}) {
      rec->SetMedia(m_Src + "/film.mkv");
      rec->SetTrgtSub(m_Src + "/film.srt", "UTF-8");
      rec->iSetMtrlName("Old");
    }
    m_Hangs = true;
    CRunWizard<NmConvert::VPageConvertSingle> first;
    first.page->SetRawStffSngl(&rec1);
    QSignalSpy firstState(first.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(first);
    first.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return first.page->aGetConvertStep() == NmConvert::kConvStep_AudioRunning; }, 20000));
    CFakeTranscoder* firstFake = m_pFake;
    m_Hangs = false;
    const int startsBefore = g_Events.count("start");
    CRunWizard<NmConvert::VPageConvertSingle> second;
    second.page->SetRawStffSngl(&rec2);
    QSignalSpy secondState(second.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(second);
    second.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return secondState.count() >= 2; }, 20000));
    const auto secondEnd = secondState.last().at(0).value<EuConvertStatus>();
    const QString secondMsgs = second.page->aGetDispMsgs()->TextEdit()->toPlainText();
    firstFake->Finish();
    QVERIFY(QTest::qWaitFor([&] { return firstState.count() >= 2; }, 20000));
    const auto firstEnd = firstState.last().at(0).value<EuConvertStatus>();
    // Whichever run was told finished, its courseware is what stands.
    if (secondEnd == kConvStts_Finished || firstEnd == kConvStts_Finished) {
      QVERIFY(Listing(m_Lib).contains("Old.mt1"));
      QVERIFY(Bytes(m_Lib + "/Old.mt1") != old["Old.mt1"]);
      QVERIFY(Bytes(m_Lib + "/Old.ogg") != old["Old.ogg"]);
    }
    QCOMPARE(int(secondEnd), int(kConvStts_FinishedErr));
    QVERIFY2(secondMsgs.contains("Another run is making the courseware Old"), qPrintable(secondMsgs));
    // Refused before any conversion.
    QCOMPARE(g_Events.count("start"), startsBefore);
    QCOMPARE(int(firstEnd), int(kConvStts_Finished));
    QCOMPARE(Named(Listing(m_Lib)), Named({"Old.mt1", "Old.ogg"}));
    QCOMPARE(Bytes(m_Lib + "/Old.ogg"), Bytes(g_SourceOgg));
    // Nothing of either run is left, its lock neither.
    QCOMPARE(QDir(m_Lib).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
             QStringList());
  }

  void stopDuringAudio_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No);
  }

  void stopDuringAudio() {
    QFETCH(int, answer);
    m_Hangs = true;
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::StandardButton(answer));
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName("Stopped");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return w.page->aGetConvertStep() == NmConvert::kConvStep_AudioRunning; }, 20000));
    w.page->StopButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Stopped);
    QCOMPARE(g_Events.mid(g_Events.indexOf("start")), QStringList({"start", "stop", "box Stop Converting"}));
    QCOMPARE(Named(Listing(m_Lib)), Named({}));
    QVERIFY(w.page->StartButton()->isEnabled());
    // A new start makes the courseware.
    m_pFake->hangs = false;
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 4; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QVERIFY(Listing(m_Lib).contains("Stopped.mt1"));
  }

  // Opening the film, held here as a slow disk holds it, is done off the GUI thread: while it is
  // held the page tells that it converts the audio (and a stop waits for the start to answer);
  // once let go, the outcome and its error text are those of a quick start.
  void slowAudioStartIsOffTheGuiThread_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::newRow("film opens slowly") << "open" << int(kConvStts_Finished);
    QTest::newRow("missing film found slowly") << "missing" << int(kConvStts_FinishedErr);
    QTest::newRow("stop while the film opens") << "stop" << int(kConvStts_Stopped);
  }

  void slowAudioStartIsOffTheGuiThread() {
    QFETCH(QString, how);
    QFETCH(int, status);
    NmTest::CCallHold hold;
    m_pOpenHold = &hold;
    if (how == "missing") m_RefuseCode = 0x3000002;
    CEventPrompt prompt;
    if (how == "stop") prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(m_Src + "/film.srt", "UTF-8");
    rec.iSetMtrlName("Slow");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return hold.Holding() || hold.OnTheGuiThread() > 0; }, 20000));
    QCOMPARE(hold.OnTheGuiThread(), 0);
    // Held: the loop turns on, the page is shown and tells what it does.
    QTest::qWait(20);
    QVERIFY(hold.Holding());
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.page));
    QCOMPARE(w.page->Progress()->StatusLabel()->text(), QString("Converting audio now"));
    QCOMPARE(state.count(), 1);
    if (how == "stop") {
      w.page->StopButton()->click();
      QTest::qWait(20);
      QVERIFY2(!g_Events.contains("stop"), qPrintable(g_Events.join(", ")));
    }
    hold.LetGo();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(hold.Held(), 1);
    QCOMPARE(hold.OnTheGuiThread(), 0);
    QCOMPARE(int(state.last().at(0).value<EuConvertStatus>()), status);
    const QString messages = w.page->aGetDispMsgs()->TextEdit()->toPlainText();
    if (how == "open") {
      QCOMPARE(Bytes(m_Lib + "/Slow.ogg"), Bytes(g_SourceOgg));
      QVERIFY(Listing(m_Lib).contains("Slow.mt1"));
    } else if (how == "missing") {
      QCOMPARE(w.page->aGetConvertStep(), int(NmConvert::kConvStep_OneFailed));
      QVERIFY2(messages.contains(NiDll::NiFFmpeg::TFFmpeg::GetErrorText(0x3000002)), qPrintable(messages));
      QCOMPARE(Named(Listing(m_Lib)), Named({}));
      QVERIFY(w.page->StartButton()->isEnabled());
    } else {
      // The stop waits for the start to answer, then stops the converter before asking.
      QCOMPARE(g_Events.mid(g_Events.indexOf("start")), QStringList({"start", "stop", "box Stop Converting"}));
      QCOMPARE(Named(Listing(m_Lib)), Named({}));
    }
  }

  // The scripts of a long subtitle file are written off the GUI thread: with the read of the
  // subtitles held as a slow medium holds it, the page is in that step and tells so, and the GUI
  // thread made none of the held calls; once let go, the courseware is made.
  void subtitleStepIsOffTheGuiThread() {
    const QString srt = m_Src + "/long.srt";
    {
      QFile f(srt);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QByteArray text;
      for (int i = 0; i < 2000; ++i) {
        const int ms = 1000 + i * 1000;
        auto t = [](int v) {
          return QString("%1:%2:%3,%4")
              .arg(v / 3600000, 2, 10, QChar('0'))
              .arg(v / 60000 % 60, 2, 10, QChar('0'))
              .arg(v / 1000 % 60, 2, 10, QChar('0'))
              .arg(v % 1000, 3, 10, QChar('0'));
        };
        text += QString("%1\r\n%2 --> %3\r\nLine number %1 of a long film\r\n\r\n")
                    .arg(i + 1)
                    .arg(t(ms), t(ms + 600))
                    .toUtf8();
      }
      QCOMPARE(f.write(text), qint64(text.size()));
    }
    CEventPrompt prompt;
    NsRawSttf::CRawSttfSingle2Sub rec;
    rec.SetMedia(m_Src + "/film.mkv");
    rec.SetTrgtSub(srt, "UTF-8");
    rec.iSetMtrlName("Long");
    CRunWizard<NmConvert::VPageConvertSingle> w;
    w.page->SetRawStffSngl(&rec);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    NmTestVictims::CHeldCalls held("open:1+:hold:long.srt", 20000, NmTestVictims::kOffTheMainThread);
    QVERIFY(held.Ok());
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return !held.Calls().empty(); }, 20000));
    QVERIFY2(held.OnTheMainThread().empty(), held.MainThreadCalls().c_str());
    QCOMPARE(held.OffTheMainThread().size(), size_t(1));
    QVERIFY2(held.OffTheMainThread()[0].find("long.srt") != std::string::npos, held.OffTheMainThread()[0].c_str());
    // Held: the loop turns on, the page is shown in that step and tells so.
    QTest::qWait(20);
    QCOMPARE(held.Calls().size(), size_t(1));
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.page));
    QCOMPARE(w.page->aGetConvertStep(), int(NmConvert::kConvStep_Subtitles));
    QCOMPARE(w.page->Progress()->StatusLabel()->text(), QString("Converting subtitles now"));
    QCOMPARE(state.count(), 1);
    held.LetGo();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QVERIFY(Listing(m_Lib).contains("Long.mt1"));
    QVERIFY2(held.OnTheMainThread().empty(), held.MainThreadCalls().c_str());
  }

  void stopInGroupKeepsFinishedEntries_data() {
    QTest::addColumn<bool>("betweenEntries");
    QTest::newRow("between entries") << true;
    QTest::newRow("during the second's audio") << false;
  }

  void stopInGroupKeepsFinishedEntries() {
    QFETCH(bool, betweenEntries);
    CEventPrompt prompt;
    prompt.QueueButton(QMessageBox::Yes);
    NsRawSttf::CRawSttfGroup group;
    group.SetMediaFiles({m_Src + "/first.mkv", m_Src + "/second.mkv"});
    for (const char* n : {"first", "second"}) {
      WriteSrt(m_Src + "/" + n + ".srt");
      group.AddTrgtSub(m_Src + "/" + n + ".srt", "UTF-8");
    }
    group.GroupFiles();
    group.AcceptCandidates();
    CRunWizard<NmConvert::VPageConvertGroup> w;
    w.page->SetRawStffGroup(&group);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return Listing(m_Lib).contains("first.mt1"); }, 20000));
    if (!betweenEntries) {
      m_pFake->hangs = true;
      QVERIFY(QTest::qWaitFor([&] { return w.page->aGetConvertStep() == NmConvert::kConvStep_AudioRunning; }, 20000));
    }
    const QByteArray firstScript = Bytes(m_Lib + "/first.mt1");
    w.page->StopButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Stopped);
    QCOMPARE(Bytes(m_Lib + "/first.mt1"), firstScript);
    QCOMPARE(Bytes(m_Lib + "/first.ogg"), Bytes(g_SourceOgg));
    QVERIFY(!Listing(m_Lib).contains("second.ogg"));
  }

  void groupRuns_data() {
    QTest::addColumn<QStringList>("media");
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("status");
    QTest::newRow("empty group") << QStringList() << 0 << int(kConvStts_Finished);
    QTest::newRow("second fails") << QStringList({"first.mkv", "second.mkv", "third.mkv"}) << 2 << int(kConvStts_FinishedErr);
  }

  void groupRuns() {
    QFETCH(QStringList, media);
    QFETCH(int, made);
    QFETCH(int, status);
    CEventPrompt prompt;
    NsRawSttf::CRawSttfGroup group;
    QStringList paths;
    for (const QString& m : media) paths << m_Src + "/" + m;
    group.SetMediaFiles(paths);
    for (const QString& m : media) {
      WriteSrt(m_Src + "/" + QString(m).replace(".mkv", ".srt"));
      group.AddTrgtSub(m_Src + "/" + QString(m).replace(".mkv", ".srt"), "UTF-8");
    }
    group.GroupFiles();
    if (media.size() == 3) group.SetCandidateName(1, "..");  // the second fails
    group.AcceptCandidates();
    CRunWizard<NmConvert::VPageConvertGroup> w;
    w.page->SetRawStffGroup(&group);
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    QSignalSpy state(w.page, &VPageConvertBase::sigConvertingStateChanged);
    ToConvertPage(w);
    w.page->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 20000));
    QCOMPARE(int(state.last().at(0).value<EuConvertStatus>()), status);
    QCOMPARE(lib.count(), 1);
    QCOMPARE(Listing(m_Lib).filter(".mt1").size(), made);
  }
};

QTEST_MAIN(ConvertPageTest)
#include "ConvertPageTest.moc"
