// The DVD wizard from an ISO image of a small DVD-Video film to a courseware in a library, over
// the real VobSub, converter, audio, data and courseware manager libraries.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "AppCwIfo.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/CGetHash.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/EuConvertStatus.h"
#include "creation/TSelAudioStrmV3.h"
#include "creation/TSelVobSubLangIndx.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageDVDConclusion.h"
#include "creation/VPageDVDInput.h"
#include "creation/VPageDVDRipping.h"
#include "creation/VPageDVDSelAngle.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "creation/WWizardDVD.h"
#include "creation/tests/CutOffRun.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "outside/vobsub/tests/DvdFixture.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "platform/tests/ChildProcess.h"

using namespace NmCwCreate;

namespace {
const QString kApp = QStringLiteral(TELLIMOR_APP_DIR);
}  // namespace

class DVDWizardEndToEndTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  QTemporaryDir m_Work;
  QString m_Lib;
  StavikTest::CTestAppDirs m_Dirs;
  std::string m_Missing;

  // The wizard ripped and at its conversion page: the disc's title, the audio track and the
  // target stream "en" with or without the native one, the courseware in the library folder lib.
  // False when a page could not be reached.
  bool OpenConvertPage(NwDVD::WWizardDVD& w, int track, bool native, const QString& lib) {
    w.show();
    w.next();
    w.next();
    w.next();
    if (w.currentPage() != static_cast<QWizardPage*>(w.RippingPage())) return false;
    w.RippingPage()->StartButton()->click();
    if (!QTest::qWaitFor([&] { return w.RippingPage()->isComplete(); }, 120000)) return false;
    w.next();
    if (!QTest::qWaitFor([&] { return w.AudioPage()->isComplete(); }, 20000)) return false;
    w.AudioPage()->Chooser()->TrackList()->setCurrentIndex(track);
    w.next();
    NwVobSub::VPageVobSubSelLangIndx* lang = w.LangIndxPage();
    if (w.currentId() != w.LangIndxPageId() || !QTest::qWaitFor([&] { return lang->IsLoaded(); }, 20000)) return false;
    QComboBox* n = lang->NativeSelector()->Combo();
    n->setCurrentIndex(native ? 0 : n->count() - 1);
    w.next();
    w.next();
    if (w.currentPage() != static_cast<QWizardPage*>(w.OutDirPage())) return false;
    w.OutDirPage()->ListLib()->iSetSelLibDir(lib);
    if (w.OutDirPage()->aGetOutputPlace() != lib) return false;
    w.next();
    return w.currentPage() == static_cast<QWizardPage*>(w.ConvertSinglePage());
  }

 private slots:
  void initTestCase() {
    NmTestChild::TakeFrameworkThreads();  // before any thread of the test
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QVERIFY(m_App.isValid() && m_Work.isValid());
    m_Missing = VobSubTest::MissingDvdTool();
    if (!m_Missing.empty()) return;
    const std::string work = m_Work.path().toStdString();
    QCOMPARE(VobSubTest::BuildDvdFolder(work, work + "/disc", 6, {1.0, 3.0}), std::string());
    QCOMPARE(VobSubTest::BuildDvdImage(work + "/disc", work + "/movie.iso", "MOVIE"), std::string());
    setenv("TELLIMOR_DVD_PATH", (work + "/movie.iso").c_str(), 1);

    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QVERIFY(QDir().mkpath(GetTmpDir()));
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetText("Lang/Target Language", "en");
    g_pOption->iSetText("Lang/Native Language", "ru");
    g_pOption->iSetBool("App/Ask Before Close MtrlCreate Wizard", false);
    InitAppSetting(nullptr);
    SetCwIfoDllPaths(L"", (kApp + "/Norvel.dll").toStdWString().c_str(), nullptr);
    NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::SetDll((kApp + "/vobsub.dll").toStdWString().c_str());
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((kApp + "/Vandrel.dll").toStdWString().c_str());
    QCOMPARE(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((kApp + "/Audio.dll").toUtf8().constData(), true), 0);
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::SetDll((kApp + "/Stavik.dll").toUtf8().constData(), &m_Dirs,
                                                        StavikTest::Norvel()),
             0);
    m_Lib = m_App.path() + "/Lib";
    QVERIFY(QDir().mkpath(m_Lib));
    QCOMPARE(NiDll::NiStavik::CStavikDllWrapper::GetStavik()->iSetRootDir(StavikTest::W(m_Lib).c_str()), 0);
    // The fixture is small; the check of the rip folder asks for 2000 MiB.
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
  }

  void cleanupTestCase() { NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr); }

  void discToCoursewareInLibrary() {
    if (!m_Missing.empty()) QSKIP(("the DVD fixture needs " + m_Missing).c_str());
    NmTest::CScriptedPrompt prompt;
    const QString base = GetTmpDir() + "MOVIE";
    {
      NwDVD::WWizardDVD w;
      QVERIFY(w.Ripper());
      QSignalSpy state(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
      w.show();
      w.next();
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.InputPage()));
      QVERIFY(w.InputPage()->isComplete());
      QCOMPARE(w.InputPage()->DiscNameEdit()->text(), QString("MOVIE"));
      w.next();
      QVERIFY(w.AnglePage()->SelectedAngle());
      QVERIFY(w.AnglePage()->isComplete());
      w.next();
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.RippingPage()));
      QCOMPARE(w.RippingPage()->NameEdit()->text(), QString("MOVIE"));
      QVERIFY(w.RippingPage()->StartButton()->isEnabled());
      w.RippingPage()->StartButton()->click();
      QVERIFY(w.IsRipping());
      QTRY_VERIFY_WITH_TIMEOUT(w.RippingPage()->isComplete(), 120000);
      QVERIFY(!w.IsRipping());
      for (const char* ext : {".vob", ".idx", ".sub"}) QVERIFY2(QFile::exists(base + ext), ext);

      w.next();
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.AudioPage()));
      QTRY_VERIFY_WITH_TIMEOUT(w.AudioPage()->isComplete(), 20000);
      QComboBox* tracks = w.AudioPage()->Chooser()->TrackList();
      QCOMPARE(tracks->count(), 2);
      tracks->setCurrentIndex(1);
      w.next();
      QCOMPARE(w.currentId(), w.LangIndxPageId());
      NwVobSub::VPageVobSubSelLangIndx* lang = w.LangIndxPage();
      QTRY_VERIFY_WITH_TIMEOUT(lang->IsLoaded(), 20000);
      QComboBox* target = lang->TargetSelector()->Combo();
      QComboBox* native = lang->NativeSelector()->Combo();
      QCOMPARE(target->count(), 2);  // "en" and "None"
      QCOMPARE(target->currentIndex(), 0);
      QVERIFY(target->currentText().contains("en"));
      native->setCurrentIndex(native->count() - 1);
      w.next();
      QString name;
      QCOMPARE(w.RawStff()->iGetMtrlName(name), 0);
      QCOMPARE(name, QString("MOVIE"));
      w.next();
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.OutDirPage()));
      w.next();
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.ConvertSinglePage()));
      w.ConvertSinglePage()->StartButton()->click();
      QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 60000));
      QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
      QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.DVDConclusionPage()));
      int audio = -1;
      QString media;
      w.RawStff()->iGetMedia(media, &audio);
      QCOMPARE(audio, 1);
      w.button(QWizard::FinishButton)->click();
    }
    const QString cw = m_Lib + "/MOVIE";
    QVERIFY(QFile::exists(cw + ".ogg"));
    QVERIFY(QFile::exists(cw + ".mt1"));
    QVERIFY(!QFile::exists(cw + ".mn1"));
    std::unique_ptr<NiCwIfo::ICwIfo> loaded(NewCwIfo());
    QCOMPARE(loaded->iLoadFromDirBaseName(cw.toStdWString().c_str(), kCwLoad_Lrn), 0);
    QCOMPARE(loaded->getIntfDilg()->iGetDilgCount(), 2);
    QVERIFY(loaded->getIntfDilg()->iGetDilgTrgtVobSubExist(0));
    for (const char* ext : {".vob", ".idx", ".sub"}) QVERIFY2(!QFile::exists(base + ext), ext);
  }

  // A run from the ripped disc over an old courseware cut off in each way in turn (killed before
  // each step of its files, crashed at each call that changes a file or a folder), then only the
  // program's start: the library scan lists the old courseware or the new one there, whole and
  // nothing else, and the study load reads it.
  void cutOffRunLeavesOneWholeCourseware() {
    if (!m_Missing.empty()) QSKIP(("the DVD fixture needs " + m_Missing).c_str());
    NmTest::CScriptedPrompt prompt;
    const QString lib = m_Lib + "/Kill", cw = lib + "/MOVIE";
    // The library lists a folder that holds courseware.
    QVERIFY(QDir().mkpath(lib + "/Kept"));
    QVERIFY(StavikTest::MakeCw(lib + "/Kept/kept", {StavikTest::HashOf(5), "Kept", {}, {}, true}));
    QCOMPARE(NmCreationTest::ScanListing(m_Lib, lib + "/Kept/kept"), QStringList({"kept"}));
    // The old courseware: the second track, no native script, with a learner's history.
    {
      NwDVD::WWizardDVD w;
      QVERIFY(OpenConvertPage(w, 1, false, lib));
      QCOMPARE(NmCreationTest::StepToOneEnd(w.ConvertSinglePage()), int(NmConvert::kConvStep_OneDone));
      std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
      QCOMPARE(study->iLoadFromDirBaseName(cw.toStdWString().c_str(), kCwLoad_Lrn), 0);
      QCOMPARE(study->getIntfPriv()->iSetLrnPos(0, 1), 0);
      QCOMPARE(study->iUpdateToFiles(), 0);
    }
    const QMap<QString, QByteArray> old = NmCreationTest::FolderFiles(lib);
    QCOMPARE(old.keys(), QStringList({"MOVIE.mh1", "MOVIE.mt1", "MOVIE.ogg"}));
    // The new one: the first track and the native script.
    NwDVD::WWizardDVD w;
    QVERIFY(OpenConvertPage(w, 0, true, lib));
    QMap<QString, QByteArray> made;
    bool sawOld = false, sawNew = false;
    const QStringList counts = NmCreationTest::CutEachWayOverOld(
        w.ConvertSinglePage(), &prompt, lib, old, [&](const QString& cut, bool through) {
          const QStringList listed = NmCreationTest::ScanListing(m_Lib, cw);
          QVERIFY2(listed == QStringList({"MOVIE"}), qPrintable(cut + ": " + listed.join(',')));
          const QMap<QString, QByteArray> now = NmCreationTest::FolderFiles(lib);
          std::unique_ptr<NiCwIfo::ICwIfo> study(NewCwIfo());
          QCOMPARE(study->iLoadFromDirBaseName(cw.toStdWString().c_str(), kCwLoad_Lrn), 0);
          QCOMPARE(study->getIntfDilg()->iGetDilgCount(), 2);
          if (now == old) {
            QVERIFY2(!through, qPrintable(cut));
            sawOld = true;
            QVERIFY(!study->getIntfDilg()->iGetDilgNatvVobSubExist(0));
          } else {
            // Whole and new: as every run that gets through leaves it, the scripts of the audio
            // there (the encoder's output differs from run to run).
            QMap<QString, QByteArray> scripts = NmCreationTest::WithoutDrawnNames(now, true);
            scripts.remove("MOVIE.ogg");
            if (made.isEmpty()) made = scripts;
            QVERIFY2(scripts == made, qPrintable(cut + ": " + now.keys().join(',')));
            QCOMPARE(now.keys(), QStringList({"MOVIE.mn1", "MOVIE.mt1", "MOVIE.ogg"}));
            QVERIFY(now["MOVIE.ogg"] != old["MOVIE.ogg"]);
            NmUtils::NmHash::CGetHash hash;
            const QByteArray audio = QByteArray(hash.GetFileHash((cw + ".ogg").toStdWString().c_str(), 0)).toUpper();
            for (const char* script : {"MOVIE.mt1", "MOVIE.mn1"})
              QVERIFY2(now[script].contains("<Hash>" + audio + "</Hash>"), script);
            sawNew = true;
            QVERIFY(study->getIntfDilg()->iGetDilgNatvVobSubExist(0));
          }
        });
    if (QTest::currentTestFailed()) return;
    qInfo("runs cut off: %s", qPrintable(counts.join(", ")));
    QVERIFY(sawOld);
    QVERIFY(sawNew);
    // A rule of each kind on the encoder's own file reaches it: the run ends at its first write
    // and at its flush.
    for (const char* kind : {"write", "sync"}) {
      QVERIFY(NmCreationTest::PutBack(lib, old));
      const std::string rule = std::string(kind) + ":1:crash:MOVIE.ogg.tmp";
      const int end = NmCreationTest::RunCutOff(w.ConvertSinglePage(), [&] {
        prompt.QueueButton(QMessageBox::Yes);
        NmPlatform::SetFaultRules(";");
        ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
      });
      QVERIFY2(end == NmPlatform::kCrashExitCode, qPrintable(QString("%1: end %2").arg(kind).arg(end)));
    }
    QVERIFY(NmCreationTest::PutBack(lib, old));
  }
};

QTEST_MAIN(DVDWizardEndToEndTest)
#include "DVDWizardEndToEndTest.moc"
