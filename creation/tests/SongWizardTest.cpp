// The song wizard's input page: completeness, the lyrics filter and what the record receives.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "base/AppDirs.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/WWizardSnglMusic.h"
#include "creation/tests/LangsNoteCheck.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CFfmpegAudioWrapper.h"

using namespace NmCwCreate;

// Each test declares its prompt before its wizard, so the scripted answers are in place while the
// wizard is built, used and destroyed. The record is read through the wizard's Record().
class SongWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;

 private slots:
  // Runs once before the tests. The directories are set before GetUsrDir() is asked for the
  // options path, and a failed check here skips the tests.
  void initTestCase() {
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    InitAppSetting(nullptr);
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(QString(TELLIMOR_APP_DIR "/Vandrel.dll").toStdWString().c_str());
    QVERIFY(!NmTestMedia::StereoMp3().empty());
  }

  void pagesAndLyricsFilter() {
    // Text that the prompt hands to this callback is recorded as a test failure; qFail does not
    // leave the test function, so the lines after it still run.
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    NwSnglMusic::WWizardSnglMusic w;
    QCOMPARE(w.pageIds(), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(w.windowTitle(), QString("Create one courseware from text type subtitle"));
    QCOMPARE(w.page(3)->title(), QString("Create one courseware from text type subtitle and multimedia file"));
    w.show();
    QVERIFY(!w.InputPage()->isComplete());
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
    // An empty name is what a cancelled file dialog gives. It is queued before the click, because
    // the click itself asks for the file.
    prompt.QueueFile(QString());
    w.InputPage()->LyricsInput()->BrowseButton()->click();
    QCOMPARE(prompt.Calls().size(), size_t(1));
    QCOMPARE(prompt.Calls()[0].filter, QString("lrc files (*.lrc)"));
    // Next without a song is refused with the warning.
    QVERIFY(!w.InputPage()->validatePage());
    QCOMPARE(prompt.Boxes("Error").size(), size_t(1));
    QCOMPARE(prompt.Boxes("Error")[0].text, QString("Multimedia file cannot be empty!"));
  }

  void songAloneFillsTheRecord() {
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    NwSnglMusic::WWizardSnglMusic w;
    w.show();
    const QString mp3 = QString::fromStdString(NmTestMedia::StereoMp3());
    // Hands the path straight to the input, without a file dialog; 0 means it was accepted, and
    // the page becomes complete although no lyrics are given.
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(mp3), 0);
    QVERIFY(w.InputPage()->isComplete());
    QVERIFY(w.button(QWizard::NextButton)->isEnabled());
    w.next();
    QCOMPARE(w.currentId(), 1);
    QString media, t, tc, n, nc, name;
    // Starts at -1, so the 0 compared below must have been written by the record.
    int idx = -1;
    w.Record()->iGetMedia(media, &idx);
    w.Record()->iGetTextSubs(t, tc, n, nc);
    w.Record()->iGetMtrlName(name);
    QCOMPARE(media, mp3);
    QCOMPARE(idx, 0);
    QVERIFY(t.isEmpty() && n.isEmpty());
    // completeBaseName() drops only the last suffix, so a name like "a.b.mp3" would become "a.b".
    QCOMPARE(name, QFileInfo(mp3).completeBaseName());
  }

  // The name page tells the languages that the song's courseware takes from the options.
  void namePageShowsTheOptionsLanguages() {
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    // The options are set before the wizard is built. They are not put back, so a test added after
    // this one would start with lv and ja.
    QCOMPARE(g_pOption->iSetText("Lang/Target Language", "lv"), 0);
    QCOMPARE(g_pOption->iSetText("Lang/Native Language", "ja"), 0);
    NwSnglMusic::WWizardSnglMusic w;
    w.show();
    QCOMPARE(w.InputPage()->MediaInput()->oInputOneFile(QString::fromStdString(NmTestMedia::StereoMp3())), 0);
    w.next();
    QCOMPARE(w.currentId(), 1);
    // The cast gives both sides of the comparison the same pointer type.
    QCOMPARE(w.currentPage(), static_cast<QWizardPage*>(w.NamePage()));
    NmCreationTest::CheckLangsNote(w.NamePage()->LangsNote(), "Latvian, Lettish", "Japanese");
  }
};

QTEST_MAIN(SongWizardTest)
#include "SongWizardTest.moc"
