// The update wizard when the courseware manager library cannot be loaded: folders hold no old
// courseware, and a run converts files but adds nothing, logging that.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "base/CFilesAside.h"
#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/TDispMsg.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CUpdateMtrlListing.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageUpdateConvert.h"
#include "creation/VPageUpdateInput.h"
#include "creation/WWizardUpdate.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "shell/AppSetting.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;
using NmCwCreate::NwUpdate::VPageUpdateConvert;

// Drives the real wizard pages while the manager wrapper points at a library path that is never
// created. initTestCase sets up the folders, the options and a small tree of old courseware, which
// both tests then read. Each test queues its chooser answers in a scripted prompt before the click
// that asks for them. The second test also swaps the shared updater for one that records its
// calls, and puts the previous one back after the run.
class UpdateNoManagerTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  // SetDll is given this object's address, so it is a member and outlives initTestCase.
  StavikTest::CTestAppDirs m_Dirs;
  QString m_Old;

  // Makes the parent folders first, and returns false without writing if they cannot be made.
  bool Write(const QString& path, const QByteArray& bytes) {
    return QDir().mkpath(QFileInfo(path).path()) && StavikTest::WriteFile(path, bytes);
  }

 private slots:
  void initTestCase() {
    // Must come first: the options path on the next line is built from GetUsrDir().
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    InitAppSetting(nullptr);
    SetCwIfoDllPaths(L"", QString(TELLIMOR_APP_DIR "/Norvel.dll").toStdWString().c_str(), nullptr);
    NiDll::NiStavik::CStavikDllWrapper::SetDll((m_App.path() + "/missing/Stavik.dll").toUtf8().constData(), &m_Dirs,
                                               StavikTest::Norvel());
    m_Old = m_App.path() + "/old";
    // One courseware lies in a subfolder and one at the top, each with its audio beside it.
    QVERIFY(Write(m_Old + "/a/x.mf2", "v2 x") && Write(m_Old + "/a/x.ogg", "audio of x"));
    QVERIFY(Write(m_Old + "/y.mf2", "v2 y") && Write(m_Old + "/y.ogg", "audio of y"));
  }

  void foldersHoldNothing() {
    NmTest::CScriptedPrompt prompt;  // the failed load may tell the learner with an OK box
    // No lister is made, so m_Old counts as empty although it holds two .mf2 files.
    QVERIFY(!NwUpdate::CUpdateMtrlListing::NewLister(m_Old));
    NwUpdate::WWizardUpdate w;
    w.show();
    w.next();
    NwUpdate::VPageUpdateInput* in = w.InputPage();
    prompt.QueueFile(m_Old);
    in->AddDirButton()->click();
    QCOMPARE(in->List()->count(), 0);
    QVERIFY(in->Messages()->TextEdit()->toPlainText().contains("The selected folder does not contain any old courseware."));
    // A folder row taken over from elsewhere counts nothing at Next; a file row still counts.
    in->List()->addItem(m_Old);
    QVERIFY(!in->validatePage());
    QVERIFY(in->Messages()->TextEdit()->toPlainText().contains("The added folders do not contain any old courseware."));
    prompt.QueueFiles({m_Old + "/y.mf2"});
    in->AddMtrlButton()->click();
    QVERIFY(in->validatePage());
    // The list has two rows now: the folder yields 0 items and the file 1.
    QCOMPARE(w.Listing()->Count(), 1);
    QCOMPARE(w.Listing()->Item(0).strName, QString("y"));
  }

  void runConvertsButAddsNothing() {
    NmTest::CScriptedPrompt prompt;
    NmTest::CScopedRecordingLog log;
    QStringList calls;
    const VPageUpdateConvert::Updater previous =
        VPageUpdateConvert::SetUpdater([&](const QString& src, const QString& dst, QString*) {
          // The updater gets a staged base name. OwnPath maps a full file name, so ".mt1" is added
          // for the call and its four characters are cut off again, leaving lib/y.
          QString own = NmUtils::CFilesAside::OwnPath(dst + ".mt1");
          own.chop(4);
          calls << src + " > " + own;
          return StavikTest::WriteFile(dst + ".mt1", "script") ? 0 : -1;
        });
    const QString lib = m_App.path() + "/Lib";
    QVERIFY(QDir().mkpath(lib));
    NwUpdate::WWizardUpdate w;
    w.show();
    w.next();
    prompt.QueueFiles({m_Old + "/y.mf2"});
    w.InputPage()->AddMtrlButton()->click();
    w.next();
    QCOMPARE(w.currentPage(), w.OutDirPage());
    // No library list without the manager: the place goes straight into the field.
    w.setField("strSelLibDir", lib);
    w.next();
    QCOMPARE(w.currentId(), 3);
    VPageUpdateConvert* page = w.ConvertPage();
    page->StartButton()->click();
    // The run advances on a timer, so the wait must keep the event loop going after the click.
    QVERIFY(QTest::qWaitFor([page] { return !page->Timer()->isActive() && page->RunState() == 6; }, 10000));
    // Restored before the comparisons, as a failing QCOMPARE returns at once and the lambda refers
    // to the local calls.
    VPageUpdateConvert::SetUpdater(previous);
    QCOMPARE(calls, QStringList({m_Old + "/y > " + lib + "/y"}));
    // The scripted updater writes no audio, so this file comes from the run's own copy step.
    QCOMPARE(StavikTest::ReadFile(lib + "/y.ogg"), QByteArray("audio of y"));
    QCOMPARE(w.currentId(), 4);
    // One courseware gives one warning, and the wizard still reached page 4: not adding it does
    // not fail the run.
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "not added"), 1);
  }
};

QTEST_MAIN(UpdateNoManagerTest)
#include "UpdateNoManagerTest.moc"
