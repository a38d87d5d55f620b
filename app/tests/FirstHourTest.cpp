// What a new learner meets in a first hour with the program, on the window it opens with on a
// 1366 x 768 screen: the courseware a library loop moved on to is the one the next start opens,
// and a courseware the learner cannot write is refused by Modify in a box that says so, leaving
// the study page as it was.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "AppCwIfo.h"
#include "StavikIntf.h"
#include "app/AppMain.h"
#include "app/VStudyMain.h"
#include "app/WFormMain.h"
#include "app/WindowPlace.h"
#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/tests/ScriptedPrompt.h"
#include "base/tests/SmallDisk.h"
#include "options/IOption.h"
#include "platform/tests/Privileges.h"
#include "playback/EnPlayStts.h"
#include "shell/AppSetting.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "study/IPlayCwBaseV2.h"
#include "study/WLrnModeBaseV2.h"
#include "study/WPlayCwBase.h"

namespace {

const QRect kScreen(0, 0, 1366, 768);

NmLrnMode::WLrnModeBaseV2* Frame(UIMain::WFormMain* w) {
  return qobject_cast<NmLrnMode::WLrnModeBaseV2*>(w->StudyPage()->CurrentFrame());
}

NmPlayCw::IPlayCwBaseV2* Player(NmLrnMode::WLrnModeBaseV2* f) {
  return f ? dynamic_cast<NmPlayCw::IPlayCwBaseV2*>(f->findChild<NmPlayCw::WPlayCwBase*>()) : nullptr;
}

int PlayState(UIMain::WFormMain* w) {
  NmPlayCw::IPlayCwBaseV2* player = Player(Frame(w));
  return player ? player->jGetPlayStts() : -1;
}

// The demo courseware copied to base (its scripts, history and recording).
bool CopyDemo(const QString& base) {
  for (const char* extn : {".mt1", ".mn1", ".mh1", ".ogg"})
    if (!QFile::copy(QString(TELLIMOR_BINARY_DIR) + "/demo/Welcome" + extn, base + extn)) return false;
  return true;
}

}  // namespace

class FirstHourTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_Tmp;
  QString m_Root;
  QString m_SettingFile;
  std::unique_ptr<NmTest::CScriptedPrompt> m_Prompt;
  // A courseware where this process cannot write: by modes for an ordinary user, on a read-only
  // tmpfs for root; empty where neither can be made.
  QString m_Locked;
  std::unique_ptr<NmTest::CSmallDisk> m_Disk;

  NiDll::NiStavik::IStavik* Mgr() { return NiDll::NiStavik::CStavikDllWrapper::GetStavik(); }
  bool WaitKnown(const QString& rel) {
    const std::wstring r = rel.toStdWString();
    for (int i = 0; i < 400 && !Mgr()->iGetItemByRelFullName(r.c_str()); ++i) QTest::qWait(25);
    return Mgr()->iGetItemByRelFullName(r.c_str()) != nullptr;
  }
  // A start of the program: the window at the place it picks on the screen, shown.
  std::unique_ptr<UIMain::WFormMain> Start() {
    auto w = std::make_unique<UIMain::WFormMain>(nullptr);
    w->setGeometry(UIMain::KeepOnScreen(UIMain::FirstStartGeometry(kScreen), kScreen, w->minimumSizeHint()));
    w->show();
    if (!w->StartEnded()) {
      QSignalSpy ended(w.get(), &UIMain::WFormMain::sigStartEnded);
      ended.wait(20000);
    }
    return w;
  }

 private slots:
  void initTestCase() {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QVERIFY(m_Tmp.isValid());
    const QString app = m_Tmp.path() + "/app/";
    QVERIFY(QDir().mkpath(app));
    const QDir built(TELLIMOR_APP_DIR);
    for (const QString& lib : built.entryList({"*.so"}, QDir::Files))
      QVERIFY(QFile::link(built.filePath(lib), app + lib));
    QFile::link(built.filePath("images"), app + "images");
    m_Prompt = std::make_unique<NmTest::CScriptedPrompt>([](const std::string& m) { QFAIL(m.c_str()); });
    QCOMPARE(NmAppBase::SetAppDirs(app), 0);
    NmAppBase::InitGlobalHotKey();
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetBool("Google/Auto Translate", false);
    g_pOption->iSetBool("App/Show Tips When Start", false);
    g_pOption->iSetBool("App/Ask Before Exit", false);
    m_SettingFile = GetUsrDir() + "appSetting";
    InitAppSetting(m_SettingFile.toStdWString().c_str());
    InitDlls();
    QVERIFY(Mgr());
    m_Root = GetCwRootDir();
    QVERIFY(QDir().mkpath(m_Root + "/Lib"));
    QVERIFY(CopyDemo(m_Root + "/Lib/cwA"));
    QVERIFY(CopyDemo(m_Root + "/Lib/cwB"));
    const QString locked = m_Root + "/Locked";
    QVERIFY(QDir().mkpath(locked));
    const bool byModes = NmTestPriv::ModesBind();
    if (!byModes && NmTestPriv::CanMountTmpfs()) {
      m_Disk = std::make_unique<NmTest::CSmallDisk>(8, locked.toStdString());
      QVERIFY(m_Disk->Ok());
    }
    if (byModes || m_Disk) {
      QVERIFY(CopyDemo(locked + "/shut"));
      if (m_Disk)
        QVERIFY(m_Disk->MakeReadOnly());
      else
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
      m_Locked = locked + "/shut";
    }
    Mgr()->iRefreshAll();
    QVERIFY(WaitKnown("\\Lib\\cwB"));
    if (!m_Locked.isEmpty()) QVERIFY(WaitKnown("\\Locked\\shut"));
  }

  void init() { m_Prompt->Clear(); }

  void cleanupTestCase() {
    FreeDlls();
    ReleaseAppSetting();
    m_Disk.reset();
    QFile::setPermissions(m_Root + "/Locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The courseware the loop moved on to at a courseware's end, or the learner picked in the
  // list, is the one the next start opens, whether this run was closed or ended without its close
  // (killed, its session gone).
  void theCoursewareLastStudiedIsReopened_data() {
    QTest::addColumn<bool>("byTheLoop");
    QTest::addColumn<bool>("closed");
    QTest::newRow("moved on by the loop, closed") << true << true;
    QTest::newRow("moved on by the loop, ended without the close") << true << false;
    QTest::newRow("picked in the list, ended without the close") << false << false;
  }
  void theCoursewareLastStudiedIsReopened() {
    QFETCH(bool, byTheLoop);
    QFETCH(bool, closed);
    g_pSettingGlbl->SetLrnMtrl("\\Lib\\cwA");
    g_pSettingGlbl->SetLrnMode(1);
    QCOMPARE(g_pSetting->UpdateToSettingFile(), 0);
    {
      auto w = Start();
      UIMain::VStudyMain* page = w->StudyPage();
      QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), m_Root + "/Lib/cwA");
      if (byTheLoop) {
        QVERIFY(QMetaObject::invokeMethod(Frame(w.get())->findChild<NmPlayCw::WPlayCwBase*>(), "sigCwEnded"));
        // The loop plays the next courseware from its beginning, as it did.
        QCOMPARE(PlayState(w.get()), int(kPlayStts_Playing));
      } else {
        w->mBttnCourseware_clicked();
        w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
      }
      QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
      QCOMPARE(w->windowTitle().section(' ', 0, 0), QString("cwB"));
      if (closed) {
        QVERIFY(w->close());
      } else {
        page->aCtrlStop();
        w->hide();
      }
    }
    // The next start: the settings as their file has them; what this run held in memory is gone.
    NmSetting::ISetting* next = NmSetting::CreateSetting();
    QCOMPARE(next->LoadFromSettingFile(m_SettingFile.toStdWString().c_str()), 0);
    delete g_pSetting;
    g_pSetting = next;
    g_pSettingGlbl = next->GetGlbl();
    g_pSettingMtrlMake = next->GetMtrlMake();
    QCOMPARE(QString(g_pSettingGlbl->GetLrnMtrl()), QString("\\Lib\\cwB"));
    auto w = Start();
    QCOMPARE(w->CurrentPage(), 2);
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    QVERIFY(w->close());
    QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
  }

  // A courseware in a place the learner cannot write: each editing action of Modify is refused
  // in one box titled for it that says why, and after OK the study page is as it was: no editor,
  // the frame shown with its courseware, playing on or stopped as before, the buttons enabled.
  void modifyRefusesACoursewareTheLearnerCannotWrite_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("playing");
    for (int action = 0; action < 4; ++action)
      for (bool playing : {true, false})
        QTest::newRow(qPrintable(QString("action %1, %2").arg(action).arg(playing ? "playing" : "stopped")))
            << action << playing;
  }
  void modifyRefusesACoursewareTheLearnerCannotWrite() {
    QFETCH(int, action);
    QFETCH(bool, playing);
    if (m_Locked.isEmpty()) QSKIP("root here is refused neither by modes nor can mount a read-only tmpfs");
    const QString& base = m_Locked;
    g_pSettingGlbl->SetLrnMtrl("\\Locked\\shut");
    g_pSettingGlbl->SetLrnMode(1);
    auto w = Start();
    UIMain::VStudyMain* page = w->StudyPage();
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), base);
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    if (playing) QCOMPARE(frame->iCtrlPlay(false), 0);
    const int state = PlayState(w.get());
    QCOMPARE(state, playing ? int(kPlayStts_Playing) : int(kPlayStts_Stopped));
    const QString title = w->windowTitle();
    QSignalSpy modify(page, &UIMain::VStudyMain::sigEnterLeaveModification);
    m_Prompt->Clear();
    QAction* const actions[] = {page->ActionModiTrgt(), page->ActionModiTran(), page->ActionModiPrgp(),
                                page->ActionModiPlain()};
    page->mBttnModify_triggered(actions[action]);

    const auto boxes = m_Prompt->Boxes();
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].title, QString("Modify"));
    QVERIFY2(boxes[0].text.contains("\"" + base + "\" cannot be edited"), qPrintable(boxes[0].text));
    QVERIFY(!page->EditorPage());
    QCOMPARE(modify.count(), 0);
    QCOMPARE(w->CurrentPage(), 2);
    QCOMPARE(page->FrameStack()->currentWidget(), static_cast<QWidget*>(frame));
    QCOMPARE(Frame(w.get()), frame);
    QCOMPARE(PlayState(w.get()), state);
    QCOMPARE(w->windowTitle(), title);
    for (QToolButton* button : {page->ExtenButton(), page->ListenButton(), page->ModifyButton()})
      QVERIFY(button->isEnabled() && button->isVisible());
    page->aCtrlStop();
    QVERIFY(w->close());
  }
};

QTEST_MAIN(FirstHourTest)
#include "FirstHourTest.moc"
