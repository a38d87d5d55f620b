// The play controller bases over a recording audio page, the fake file player and a courseware
// in memory.
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/TPlaySoundModi.h"
#include "editor/WPlayCwModiBase.h"
#include "editor/WPlayCwModiBaseSmpl.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "playback/tests/support/FakeCw.h"
#include "views/IWDrawAudioModi.h"

using NmPlayCwModi::WPlayCwModiBase;
using NmPlayCwModi::WPlayCwModiBaseSmpl;

namespace {

// In the rows of transitions_data() kind 0 marks the start of play, 2 reports the time reached and
// 1 marks the end. The typedef also keeps the comma of the pair out of the Q_DECLARE_METATYPE
// macro, which would take it for an argument separator.
typedef std::pair<int, int> PlayingPos;  // (kind, ms)

// Records what the controller asks of its audio page.
class CStubAudio : public NmDrawAudio::IWDrawAudioModi {
 public:
  explicit CStubAudio(QWidget* parent) : IWDrawAudioModi(parent) {}
  int iSetCw(NiCwIfo::ICwIfo* cw) override {
    m_pCw = cw;
    ++setCw;
    return 0;
  }
  int iOpenCw() override {
    ++opened;
    return 0;
  }
  int iCloseCw() override {
    ++closed;
    return 0;
  }
  int iSetPlayingPos(int kind, int ms) override {
    playing.push_back({kind, ms});
    return 0;
  }
  int iSetActvPos(const NmGlblDef::SActvPos*) override { return 0; }
  // Reports failure and leaves the caller's structure untouched.
  int jGetActvPos(NmGlblDef::SActvPos*) override { return -1; }
  int iSetDisplayActvPos(const NmGlblDef::SActvPos*) override { return 0; }
  int iRefreshActvPos(const NmGlblDef::SActvPos*) override { return 0; }

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  int setCw = 0, opened = 0, closed = 0;
  std::vector<PlayingPos> playing;
};

// The least a mode adds: its audio page and a record of every play-state update.
class CTestCtrl : public WPlayCwModiBase {
 public:
  // The page is a child of the controller, so Qt deletes it. mDrawAudio gets the same object,
  // which lets the base drive it while the tests read its record through the typed pointer. This
  // has to happen before iSetCw(), which passes the courseware on to the page.
  explicit CTestCtrl(QWidget* parent) : WPlayCwModiBase(parent) {
    audio = new CStubAudio(this);
    mDrawAudio = audio;
  }
  int iSeekToActvPos(const NmGlblDef::SActvPos*, bool) override { return 0; }
  int iSetActvPos(const NmGlblDef::SActvPos*) override { return 0; }
  bool iKeyPressEvent(QKeyEvent*) override { return false; }
  int uSetCwChild() override {
    ++childSet;
    return 0;
  }
  int uOpenCwChild() override {
    ++childOpened;
    return 0;
  }
  int uCloseCwChild() override {
    ++childClosed;
    return 0;
  }
  // Takes both states at the moment of the call. If the base notified the mode before setting
  // them, the last pair would differ from the final states, which transitions() checks.
  int uUpdatePlayStts() override {
    updates.push_back({PlayStts(), PrevPlayStts()});
    return 0;
  }
  int uUpdateActvPosStts() override { return 0; }

  CStubAudio* audio;
  int childSet = 0, childOpened = 0, childClosed = 0;
  std::vector<std::pair<int, int>> updates;  // (state, previous state)
};

// The counterpart for the base without an audio page. It only counts the updates.
class CTestSmpl : public WPlayCwModiBaseSmpl {
 public:
  using WPlayCwModiBaseSmpl::WPlayCwModiBaseSmpl;
  int iSeekToActvPos(const NmGlblDef::SActvPos*, bool) override { return 0; }
  int iSetActvPos(const NmGlblDef::SActvPos*) override { return 0; }
  bool iKeyPressEvent(QKeyEvent*) override { return false; }
  int uUpdatePlayStts() override {
    ++updates;
    return 0;
  }
  int uUpdateActvPosStts() override { return 0; }
  int updates = 0;
};

}  // namespace

class CtrlBaseTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void transitions_data();
  void transitions();
  void openTwiceClosesOnce();
  void stopWhileStoppedKeepsThePreviousState();
  void negativeBeginPlaysFromZero();
  void pauseWhileStoppedStillUpdates();
  void deActivateDropsThePlayer();
  void closedCoursewareRefusesPlayAndClose();
  void setCwReachesTheAudioPage();
  void simpleBaseOpensWithoutAudio();

 private:
  // iSetCw, iActivate; the fake player made by iActivate.
  NmPlayTest::FakeAudioFilePlayer* Activate(CTestCtrl& c);
  // Holds the pool of fake players and the prompt. It must exist before a controller is activated
  // and outlive it.
  NmPlayTest::CFakeEnv* m_pEnv = nullptr;
  NmStudyTest::FakeCw* m_pCw = nullptr;
};

void CtrlBaseTest::init() {
  m_pEnv = new NmPlayTest::CFakeEnv;
  // The audio is 60 seconds long. The row that plays from 90000 ms depends on this being shorter.
  m_pEnv->pool.SetLength(60.0);
  m_pCw = new NmStudyTest::FakeCw;
}

// The controllers are locals of the tests, so they are destroyed before the courseware and the
// environment they use.
void CtrlBaseTest::cleanup() {
  delete m_pCw;
  m_pCw = nullptr;
  delete m_pEnv;
  m_pEnv = nullptr;
}

// The order matters: iSetCw() makes no player, iActivate() does, and only then is the last one in
// the pool that of this controller. The pointer is good until the controller drops its player in
// iDeActivate().
NmPlayTest::FakeAudioFilePlayer* CtrlBaseTest::Activate(CTestCtrl& c) {
  c.iSetCw(m_pCw);
  c.iActivate();
  return m_pEnv->pool.Last();
}

// A step acts on the controller and may prepare the fake player or move its clock. Its return
// value is compared with the "result" column. The name also hides the commas of the signature from
// the macro below.
typedef std::function<int(CTestCtrl&, NmPlayTest::FakeAudioFilePlayer&, NmPlayTest::CFakeEnv&)> FnStep;
Q_DECLARE_METATYPE(FnStep)
Q_DECLARE_METATYPE(std::vector<PlayingPos>)

void CtrlBaseTest::transitions_data() {
  QTest::addColumn<FnStep>("step");
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("prev");
  QTest::addColumn<std::vector<PlayingPos>>("playing");

  using P = NmPlayTest::FakeAudioFilePlayer;
  using E = NmPlayTest::CFakeEnv;
  QTest::newRow("open ok") << FnStep([](CTestCtrl& c, P&, E&) { return c.iOpenCw(); }) << 0 << 2 << 0
                           << std::vector<PlayingPos>{};
  // A failed open ends in state 1 and not back in 0, so the mode can tell a courseware opened
  // without audio from a closed one.
  QTest::newRow("open failed") << FnStep([](CTestCtrl& c, P& f, E&) {
    f.SetOpenResult(0x20000001);
    return c.iOpenCw();
  }) << -1 << 1 << 0 << std::vector<PlayingPos>{};
  QTest::newRow("play accepted") << FnStep([](CTestCtrl& c, P&, E&) {
    c.iOpenCw();
    return c.oCtrlPlay(1000, 2000);
  }) << 0 << 3 << 2 << std::vector<PlayingPos>{{0, 0}};
  // The state stays 2, but the previous one moves from 0 to 2, so a refused play still passes
  // through an update. The audio page hears nothing.
  QTest::newRow("play refused by the output") << FnStep([](CTestCtrl& c, P& f, E&) {
    c.iOpenCw();
    f.SetPlayResult(0x20000006);
    return c.oCtrlPlay(1000, 2000);
  }) << -1 << 2 << 2 << std::vector<PlayingPos>{};
  // 90000 ms lies past the 60 seconds of audio. In contrast to the refusal above, the page is told
  // {1, 0}.
  QTest::newRow("play beyond the audio") << FnStep([](CTestCtrl& c, P&, E&) {
    c.iOpenCw();
    return c.oCtrlPlay(90000, 91000);
  }) << -1 << 2 << 2 << std::vector<PlayingPos>{{1, 0}};
  QTest::newRow("play refused while closed") << FnStep([](CTestCtrl& c, P&, E&) {
    return c.oCtrlPlay(1000, 2000);
  }) << -1 << 0 << 0 << std::vector<PlayingPos>{};
  QTest::newRow("stop from playing") << FnStep([](CTestCtrl& c, P&, E&) {
    c.iOpenCw();
    c.oCtrlPlay(1000, 2000);
    return c.oCtrlStop();
  }) << 0 << 2 << 3 << std::vector<PlayingPos>{{0, 0}, {1, 0}};
  // Pausing adds no entry for the page, so the record equals that of a stop from playing. Only the
  // previous state, 4 instead of 3, tells them apart.
  QTest::newRow("stop from paused") << FnStep([](CTestCtrl& c, P&, E&) {
    c.iOpenCw();
    c.oCtrlPlay(1000, 2000);
    c.oCtrlPause();
    return c.oCtrlStop();
  }) << 0 << 2 << 4 << std::vector<PlayingPos>{{0, 0}, {1, 0}};
  // Returns 0 when the player itself is paused, so "result" here checks the player and not the
  // return value of oCtrlPause().
  QTest::newRow("pause") << FnStep([](CTestCtrl& c, P& f, E&) {
    c.iOpenCw();
    c.oCtrlPlay(1000, 2000);
    c.oCtrlPause();
    return f.PeekStatus() == NiDll::NiAudioDll::kAudioPlayerStatus_Paused ? 0 : 1;
  }) << 0 << 4 << 3 << std::vector<PlayingPos>{{0, 0}};
  // The second oCtrlPause() resumes. Play is not started anew, so no second {0, 0} appears.
  QTest::newRow("resume") << FnStep([](CTestCtrl& c, P& f, E&) {
    c.iOpenCw();
    c.oCtrlPlay(1000, 2000);
    c.oCtrlPause();
    c.oCtrlPause();
    return f.PeekStatus() == NiDll::NiAudioDll::kAudioPlayerStatus_Playing ? 0 : 1;
  }) << 0 << 3 << 4 << std::vector<PlayingPos>{{0, 0}};
  // The clock and the timer slot are driven by hand, so nothing waits in real time. After 200 ms
  // the position is 1200, inside 1000-1500. After 400 more it is 1600, which is reported first and
  // then ends the play with {1, 0}.
  QTest::newRow("end of span") << FnStep([](CTestCtrl& c, P&, E& e) {
    c.iOpenCw();
    c.oCtrlPlay(1000, 1500);
    e.pool.Advance(200);
    c.PlaySound()->m_TimerCheckDilgEnd_timeout();
    e.pool.Advance(400);
    c.PlaySound()->m_TimerCheckDilgEnd_timeout();
    return 0;
  }) << 0 << 2 << 3 << std::vector<PlayingPos>{{0, 0}, {2, 1200}, {2, 1600}, {1, 0}};
  QTest::newRow("close") << FnStep([](CTestCtrl& c, P&, E&) {
    c.iOpenCw();
    return c.iCloseCw();
  }) << 0 << 0 << 2 << std::vector<PlayingPos>{};
  // Closing stops the play first: the page gets {1, 0}, and the states run 3, 2, 0, which leaves 2
  // as the previous one.
  QTest::newRow("close while playing") << FnStep([](CTestCtrl& c, P&, E&) {
    c.iOpenCw();
    c.oCtrlPlay(1000, 2000);
    return c.iCloseCw();
  }) << 0 << 0 << 2 << std::vector<PlayingPos>{{0, 0}, {1, 0}};
}

void CtrlBaseTest::transitions() {
  QFETCH(FnStep, step);
  CTestCtrl c(nullptr);
  NmPlayTest::FakeAudioFilePlayer* fake = Activate(c);
  QVERIFY(fake);
  m_pEnv->prompt.Clear();
  QTEST(step(c, *fake, *m_pEnv), "result");
  QTEST(int(c.PlayStts()), "state");
  QTEST(int(c.PrevPlayStts()), "prev");
  QTEST(c.audio->playing, "playing");
  // Every change of state reached the mode; a refusal while closed changes none.
  if (QByteArray(QTest::currentDataTag()) == "play refused while closed") {
    // Also shows that setting the courseware and activating send no update by themselves.
    QVERIFY(c.updates.empty());
    return;
  }
  QVERIFY(!c.updates.empty());
  // The last recorded pair must equal the final states, so nothing changed after the last
  // notification.
  QCOMPARE(c.updates.back(), std::make_pair(int(c.PlayStts()), int(c.PrevPlayStts())));
}

// The second open closes the first, once for the player, the page and the mode alike. The previous
// state is 0 for that reason and not 2.
void CtrlBaseTest::openTwiceClosesOnce() {
  CTestCtrl c(nullptr);
  NmPlayTest::FakeAudioFilePlayer* fake = Activate(c);
  QVERIFY(fake);
  QCOMPARE(c.iOpenCw(), 0);
  QCOMPARE(c.iOpenCw(), 0);
  QCOMPARE(fake->Count("Close"), 1);
  QCOMPARE(fake->Count("Open"), 2);
  QCOMPARE(c.audio->closed, 1);
  QCOMPARE(c.audio->opened, 2);
  QCOMPARE(c.childClosed, 1);
  QCOMPARE(c.childOpened, 2);
  QCOMPARE(int(c.PlayStts()), 2);
  QCOMPARE(int(c.PrevPlayStts()), 0);
}

void CtrlBaseTest::stopWhileStoppedKeepsThePreviousState() {
  CTestCtrl c(nullptr);
  Activate(c);
  QCOMPARE(c.oCtrlStop(), -1);  // closed
  QCOMPARE(c.iOpenCw(), 0);
  const size_t updates = c.updates.size();
  QCOMPARE(c.oCtrlStop(), 0);
  QCOMPARE(int(c.PlayStts()), 2);
  QCOMPARE(int(c.PrevPlayStts()), 0);
  // A stop with nothing playing succeeds without an update and without a call to the player.
  QCOMPARE(c.updates.size(), updates);
  QCOMPARE(m_pEnv->pool.Last()->Count("Stop"), 0);
  QCOMPARE(c.iCtrlStop(), 0);
}

void CtrlBaseTest::negativeBeginPlaysFromZero() {
  CTestCtrl c(nullptr);
  NmPlayTest::FakeAudioFilePlayer* fake = Activate(c);
  QVERIFY(c.iOpenCw() == 0);
  // Drops the calls made while opening, so the seeks found below belong to the play.
  fake->ClearCalls();
  QCOMPARE(c.oCtrlPlay(-500, 1000), 0);
  const auto seeks = fake->CallsOf("Seek");
  QVERIFY(!seeks.empty());
  for (const auto& s : seeks) QCOMPARE(s.arg, 0.0);
  QCOMPARE(c.PlaySound()->BeginMs(), 0);
}

void CtrlBaseTest::pauseWhileStoppedStillUpdates() {
  CTestCtrl c(nullptr);
  Activate(c);
  c.iOpenCw();
  c.oCtrlPlay(0, 1000);
  c.oCtrlStop();
  QCOMPARE(int(c.PrevPlayStts()), 3);
  const size_t updates = c.updates.size();
  c.oCtrlPause();
  QCOMPARE(int(c.PlayStts()), 2);
  // The state remains 2, yet the previous one goes from 3 to 2 and one update is sent. Code that
  // reads the previous state after a stop has to expect this.
  QCOMPARE(int(c.PrevPlayStts()), 2);
  QCOMPARE(c.updates.size(), updates + 1);
}

void CtrlBaseTest::deActivateDropsThePlayer() {
  CTestCtrl c(nullptr);
  Activate(c);
  c.iOpenCw();
  c.oCtrlPlay(0, 1000);
  QCOMPARE(c.iDeActivate(), 0);
  QCOMPARE(int(c.PlayStts()), 0);
  QVERIFY(!c.PlaySound()->Player());
  // Index 0 is the first player made. Deactivating deletes it, and activating again makes a second
  // one instead of reviving it.
  QVERIFY(m_pEnv->pool.Deleted(0));
  QCOMPARE(c.audio->closed, 1);
  QCOMPARE(c.iActivate(), 0);
  QCOMPARE(m_pEnv->pool.Created(), 2);
  QVERIFY(c.PlaySound()->Player());
  QCOMPARE(c.iOpenCw(), 0);
}

void CtrlBaseTest::closedCoursewareRefusesPlayAndClose() {
  CTestCtrl c(nullptr);
  Activate(c);
  QCOMPARE(c.iOpenCw(), 0);
  // With the courseware not loaded, play and close both refuse and change nothing: the state stays
  // 2 and the page stays open.
  m_pCw->SetLoaded(false);
  QCOMPARE(c.oCtrlPlay(0, 1000), -1);
  QCOMPARE(c.iCloseCw(), -1);
  QCOMPARE(int(c.PlayStts()), 2);
  QCOMPARE(c.audio->closed, 0);
  // The controller is destroyed after this line, so its destructor meets a loaded courseware
  // again.
  m_pCw->SetLoaded(true);
}

void CtrlBaseTest::setCwReachesTheAudioPage() {
  CTestCtrl c(nullptr);
  QCOMPARE(c.iSetCw(m_pCw), 0);
  QCOMPARE(c.audio->m_pCw, static_cast<NiCwIfo::ICwIfo*>(m_pCw));
  QCOMPARE(c.childSet, 1);
  QCOMPARE(c.iSetTag(7), 0);
  QCOMPARE(c.Tag(), 7);
  QCOMPARE(c.minimumHeight(), 170);
  QCOMPARE(c.maximumHeight(), 600);
  // The courseware alone makes no player; that waits for iActivate().
  QCOMPARE(m_pEnv->pool.Created(), 0);
}

void CtrlBaseTest::simpleBaseOpensWithoutAudio() {
  CTestSmpl c(nullptr);
  c.iSetCw(m_pCw);
  QCOMPARE(c.iActivate(), 0);
  QCOMPARE(c.iOpenCw(), 0);
  QCOMPARE(int(c.PlayStts()), 2);
  QCOMPARE(int(c.PrevPlayStts()), 0);
  // Stopping succeeds here too and sends no update, or the count below would exceed 3.
  QCOMPARE(c.iCtrlStop(), 0);
  QCOMPARE(c.iOpenCw(), 0);
  QCOMPARE(c.updates, 3);  // open, close inside the second open, open
  QCOMPARE(c.iDeActivate(), 0);
  QCOMPARE(int(c.PlayStts()), 0);
  QCOMPARE(m_pEnv->pool.Created(), 0);
  m_pCw->SetLoaded(false);
  // The controller is already in state 0 here, and the unloaded courseware still makes the close
  // fail.
  QCOMPARE(c.iCloseCw(), -1);
  m_pCw->SetLoaded(true);
  QCOMPARE(c.minimumHeight(), 350);
}

QTEST_MAIN(CtrlBaseTest)
#include "CtrlBaseTest.moc"
