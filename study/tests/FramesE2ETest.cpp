// The listen and extension frames over the real courseware data library and Audio.so on its
// silent output, with a spoken courseware made for the run: a listen study with repeats and
// pauses checked on the position log, the difficulty rule and a level step, and the history read
// back from the saved file. Pictures of both frames and the position log are kept for a look.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "AppCwIfo.h"
#include "CwErr.h"
#include "base/tests/ScriptedPrompt.h"
#include "playback/TIPlaySoundDilgLstnV2.h"
#include "playback/TIPlaySoundTimeV2.h"
#include "playback/TPlayRuleCombos.h"
#include "shell/AppSetting.h"
#include "shell/tests/SpokenCw.h"
#include "study/ILrnModeFrame.h"
#include "study/WPlayCwExtn.h"
#include "study/WPlayCwListen.h"
#include "study/tests/support/PositionLog.h"
#include "study/tests/support/RealStudyEnv.h"

using NmStudyTest::SDilgSpan;

namespace {

const int kRepeats = 3;
const int kStudied = 4;  // dialogues 0 to 3; the fifth keeps the courseware from ending

// Picks the entry with the text, as the learner does.
bool Choose(QComboBox* combo, const QString& text) {
  const int i = combo ? combo->findText(text) : -1;
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  return true;
}

// The frame's listen-rule kind chooser: the combo that offers "Difficulty".
QComboBox* RuleKindCombo(QWidget* frame) {
  for (QComboBox* c : frame->findChildren<QComboBox*>())
    if (c->findText("Simple") >= 0 && c->findText("Difficulty") >= 0) return c;
  return nullptr;
}

QToolButton* ButtonWithText(QWidget* frame, const QString& text) {
  for (QToolButton* b : frame->findChildren<QToolButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

class FramesE2ETest : public QObject {
  Q_OBJECT

  std::unique_ptr<NmStudyTest::CRealStudyEnv> m_Env;
  std::unique_ptr<NmTest::CScriptedPrompt> m_Prompt;
  QString m_Artifacts;
  QString m_Base;
  std::vector<SDilgSpan> m_Dilgs;

 private slots:
  void initTestCase() {
    m_Env = std::make_unique<NmStudyTest::CRealStudyEnv>(TELLIMOR_APP_DIR);
    QVERIFY2(m_Env->Error().isEmpty(), qPrintable(m_Env->Error()));
    m_Prompt = std::make_unique<NmTest::CScriptedPrompt>([](const std::string& m) { QFAIL(m.c_str()); });
    m_Artifacts = TELLIMOR_ARTIFACTS_DIR;
    QVERIFY(QDir().mkpath(m_Artifacts));

    NmTestCw::SSpokenCwPlan plan;
    plan.libDir = m_Env->AppDir();
    plan.outDir = m_Env->AppDir() + "Courseware/Spoken";
    plan.baseName = "Greetings";
    plan.cwName = "Greetings";
    plan.groupName = "Tests";
    plan.gapS = 0.8;
    plan.lines = {{"Good morning.", "Guten Morgen."},
                  {"Thank you.", "Danke."},
                  {"See you soon.", "Bis bald."},
                  {"How are you?", "Wie geht es dir?"},
                  {"Where is the station?", "Wo ist der Bahnhof?"}};
    std::vector<NmTestCw::SSpokenDilg> dilgs;
    const QString error = NmTestCw::MakeSpokenCw(plan, &dilgs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(int(dilgs.size()), 5);
    for (const auto& d : dilgs) m_Dilgs.push_back({d.beginMs, d.endMs});
    m_Base = plan.outDir + "/" + plan.baseName;
  }

  // Simple rule, repeat 3 and pause 1 s in the driver's combos: dialogues 0 to 3 in order, each
  // played three times, every start one dialogue length and the pause after the one before.
  // Then "Difficulty", Diff+ on dialogue 3 and the close, read back from the saved history.
  void listenStudyWithRepeatsAndPauses() {
    auto cw = m_Env->LoadCw(m_Base);
    QVERIFY(cw);
    std::unique_ptr<NmLrnMode::ILrnModeFrame> frame(NmLrnMode::CreateLrnModeFrame(NmLrnMode::kLrnMode_Listen, nullptr));
    QVERIFY(frame);
    frame->resize(1100, 720);
    frame->iSetCw(cw.get());
    frame->iSetSetting(g_pSetting);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QCOMPARE(frame->iActivate(), 0);

    auto* player = frame->findChild<NmPlayCw::WPlayCwListen*>();
    QVERIFY(player);
    QComboBox* ruleKind = RuleKindCombo(frame.get());
    QVERIFY(ruleKind);
    QCOMPARE(ruleKind->currentText(), QString("Simple"));
    NmPlaySoundV2::TIPlaySoundDilgLstnV2* driver = player->jGetPlaySound();
    QVERIFY(Choose(driver->RepeatTimesCombo()->Combo(), "3"));
    QVERIFY(Choose(driver->PauseCombo()->Combo(), "1Sec"));

    NmStudyTest::CPositionLog log(m_Dilgs);
    log.Watch(driver, player);
    QCOMPARE(frame->iCtrlPlay(true), 0);
    QTRY_VERIFY_WITH_TIMEOUT(log.StartCount() >= kStudied * kRepeats, 45000);
    QCOMPARE(frame->iCtrlStop(), 0);
    QVERIFY(log.Save(m_Artifacts + "/listen_position_log.txt"));
    QVERIFY(frame->grab().save(m_Artifacts + "/listen_frame.png"));

    NmStudyTest::SRepeatCheck check;
    check.firstDilg = 0;
    check.dilgCount = kStudied;
    check.repeats = kRepeats;
    check.minExtraMs = 1000;
    check.maxExtraMs = 1300;
    const QString breach = NmStudyTest::CheckRepeatedStarts(log, m_Dilgs, check);
    QVERIFY2(breach.isEmpty(), qPrintable(breach + "\n" + log.Text()));

    // The difficulty rule shows the difficulty buttons; one step up on the current dialogue.
    QCOMPARE(player->jGetCurPos(), 3);
    QVERIFY(Choose(ruleKind, "Difficulty"));
    QToolButton* diffUp = ButtonWithText(frame.get(), "Diff+");
    QVERIFY(diffUp);
    QVERIFY(diffUp->isVisible());
    QTest::mouseClick(diffUp, Qt::LeftButton);
    QVERIFY(frame->grab().save(m_Artifacts + "/listen_frame_difficulty.png"));
    QCOMPARE(frame->iCloseCw(), 0);
    QVERIFY(m_Prompt->Calls().empty());

    // The saved history, through the data library.
    auto back = m_Env->LoadCw(m_Base);
    QVERIFY(back);
    for (int i = 0; i < int(m_Dilgs.size()); ++i)
      QCOMPARE(int(back->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, i)), i == 3 ? 1 : 0);
    int pos = -1;
    QCOMPARE(back->getIntfPriv()->iGetLrnPos(NmLrnMode::kLrnMode_Listen, &pos), 0);
    QCOMPARE(pos, (m_Dilgs[3].beginMs + m_Dilgs[3].endMs) / 2);
    auto* rules = back->getIntfPriv()->getIntfSetting()->getIntfListen()->getIntfRulesMgr();
    QCOMPARE(rules->iGetRuleType(), 3);
    auto* repeat = rules->getIntfRuleSmpl()->getIntfRepeat();
    QCOMPARE(repeat->iGetRptTms(), 3);
    SPlayPause pause{-1, -1};
    repeat->iGetPause(&pause);
    QCOMPARE(pause.type, 1);
    QCOMPARE(pause.value, 1);
    QFile mh1(m_Base + ".mh1");
    QVERIFY(mh1.open(QIODevice::ReadOnly));
    QVERIFY(mh1.readAll().contains("<Repeat RptTms=\"3\" Pause=\"  1S\""));
  }

  // The extension frame at tempo 70 with the same courseware open, kept as a picture.
  void extensionFrameShowsThePlayPosition() {
    auto cw = m_Env->LoadCw(m_Base);
    QVERIFY(cw);
    std::unique_ptr<NmLrnMode::ILrnModeFrame> frame(NmLrnMode::CreateLrnModeFrame(NmLrnMode::kLrnMode_Extn, nullptr));
    QVERIFY(frame);
    frame->resize(1100, 720);
    frame->iSetCw(cw.get());
    frame->iSetSetting(g_pSetting);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QCOMPARE(frame->iActivate(), 0);
    auto* player = frame->findChild<NmPlayCw::WPlayCwExtn*>();
    QVERIFY(player);
    QVERIFY(Choose(player->jGetPlaySound()->TempoCombo()->Combo(), "70% Slow"));
    QElapsedTimer wall;
    wall.start();
    QCOMPARE(frame->iCtrlPlay(true), 0);
    // Into the second dialogue, from 0 ms: at tempo 70 the position moves at 0.7 of the wall time.
    const int target = m_Dilgs[1].beginMs + 300;
    QTRY_VERIFY_WITH_TIMEOUT(frame->jGetActvPosMs() >= target, 15000);
    const double rate = frame->jGetActvPosMs() / double(wall.elapsed());
    QCOMPARE(frame->iCtrlStop(), 0);
    QVERIFY2(rate > 0.6 && rate < 0.8, qPrintable(QString::number(rate)));
    QVERIFY(frame->jGetActvPosMs() < m_Dilgs[2].beginMs);
    QVERIFY(frame->grab().save(m_Artifacts + "/extension_frame.png"));
    QCOMPARE(frame->iCloseCw(), 0);
    QVERIFY(m_Prompt->Calls().empty());
  }

  void cleanupTestCase() {
    m_Prompt.reset();
    m_Env.reset();
  }
};

QTEST_MAIN(FramesE2ETest)
#include "FramesE2ETest.moc"
