// The editor's sound player over the fake file player whose clock the test moves.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "base/TSoundVolume.h"
#include "base/QZelSlider.h"
#include "editor/TPlaySoundModi.h"
#include "playback/tests/PlaybackTestEnv.h"

using NmPlaySound::TPlaySoundModi;
using NmPlayTest::FakeAudioFilePlayer;

// The tests advance the fake clock and then call the poll slot themselves, so a span of seconds
// takes no real time; only the last test lets the real timer run. Play takes milliseconds, while
// the library player is given seconds. A span that reaches its end is paused and reported once
// through sigPlayEnded.
class SoundPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void boundedSpanPollsThenEndsPaused();
  void nextSpanResumesWithoutSecondPlay();
  void spanEndingBeforeItsBeginEndsAtFirstPoll();
  void openEndedSpanEndsWhenThePlayerStops();
  void failedSeekAtStartEndsAndRefuses();
  void refusedOutputShowsTheErrorAndRefuses();
  void muteAndUnmute();
  void openBeforeInitIsRefusedAndLogged();
  void failedOpenShowsTheErrorBox();
  void nothingOpenRefusesEverything();
  void volumeControlFollowsThePlayState();
  void playStateFromTheLibraryStatus();
  void realTimerPollsAfterAFirstLongerWait();

 private:
  // Init and Open: the fake player of this player.
  FakeAudioFilePlayer* OpenPlayer(TPlaySoundModi& p);
  // Has to outlive the players. They are locals of the tests, so they are gone before cleanup
  // deletes the environment.
  NmPlayTest::CFakeEnv* m_pEnv = nullptr;
};

// A new pool per test lets the tests count created players from zero and address the first one as
// index 0.
void SoundPlayerTest::init() { m_pEnv = new NmPlayTest::CFakeEnv; }

void SoundPlayerTest::cleanup() {
  delete m_pEnv;
  m_pEnv = nullptr;
}

// Returns null when no library player was created or when Open is refused, so callers check the
// result first. The pointer is good only until p releases its player.
FakeAudioFilePlayer* SoundPlayerTest::OpenPlayer(TPlaySoundModi& p) {
  p.Init();
  // Fetched after Init, since it is Init that makes the library player.
  FakeAudioFilePlayer* fake = m_pEnv->pool.Last();
  if (!fake) return nullptr;
  if (p.Open(L"/cw/sound.ogg") != 0) return nullptr;
  return fake;
}

void SoundPlayerTest::boundedSpanPollsThenEndsPaused() {
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QCOMPARE(fake->OpenPath(), std::wstring(L"/cw/sound.ogg"));
  // Drops the calls made by Init and Open, so the counts below start at Play.
  fake->ClearCalls();
  QSignalSpy ended(&p, &TPlaySoundModi::sigPlayEnded);
  QSignalSpy pos(&p, &TPlaySoundModi::sigPosChanged);

  QCOMPARE(p.Play(1000, 1500), 0);
  QCOMPARE(fake->Count("Play"), 1);
  // 1000 ms reach the library as 1.0 s. The seek may be repeated, but always to the same place.
  for (const auto& c : fake->CallsOf("Seek")) QCOMPARE(c.arg, 1.0);
  QVERIFY(fake->Count("Seek") >= 1);
  // The seek comes before Play, so the sound starts at the span's begin and not at the old
  // position.
  QCOMPARE(fake->Calls().front().op, std::string("Seek"));
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kPlaying));
  QVERIFY(p.PollTimer()->isActive());
  QCOMPARE(p.PollTimer()->interval(), 100);

  // From 1000 the position goes to 1100, to 1120 and then to 1500. The first poll also shortens
  // the timer from 100 ms to 20 ms.
  m_pEnv->pool.Advance(100);
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(p.PollTimer()->interval(), 20);
  QVERIFY(p.PollTimer()->isActive());
  QCOMPARE(pos.count(), 1);
  QCOMPARE(pos.at(0).at(0).toInt(), 1100);
  QCOMPARE(ended.count(), 0);

  m_pEnv->pool.Advance(20);
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(pos.count(), 2);
  QCOMPARE(pos.at(1).at(0).toInt(), 1120);
  QCOMPARE(ended.count(), 0);

  m_pEnv->pool.Advance(380);  // position 1500: the end is reached
  p.m_TimerCheckDilgEnd_timeout();
  // The poll that ends the span still reports its position.
  QCOMPARE(pos.count(), 3);
  QCOMPARE(pos.at(2).at(0).toInt(), 1500);
  QCOMPARE(ended.count(), 1);
  // The span ends with a pause instead of a stop, which lets the next one resume.
  QCOMPARE(fake->Count("Pause"), 1);
  QCOMPARE(fake->PeekStatus(), int(NiDll::NiAudioDll::kAudioPlayerStatus_Paused));
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kPaused));
  QVERIFY(!p.IsRangeActive());
  QVERIFY(!p.PollTimer()->isActive());
}

void SoundPlayerTest::nextSpanResumesWithoutSecondPlay() {
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QSignalSpy ended(&p, &TPlaySoundModi::sigPlayEnded);
  QCOMPARE(p.Play(1000, 1500), 0);
  // The position is 1600, past the end of 1500; a poll that comes late ends the span all the same.
  m_pEnv->pool.Advance(600);
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(ended.count(), 1);
  fake->ClearCalls();

  QCOMPARE(p.Play(3000, 3500), 0);
  // The library player is only paused, so the new span takes one seek to 3.0 s and a Resume, not a
  // second Play.
  QCOMPARE(fake->Count("Play"), 0);
  QCOMPARE(fake->Count("Resume"), 1);
  QCOMPARE(fake->CallsOf("Seek").size(), size_t(1));
  QCOMPARE(fake->CallsOf("Seek").front().arg, 3.0);
  // A new span begins with the longer wait again.
  QCOMPARE(p.PollTimer()->interval(), 100);
  QCOMPARE(p.BeginMs(), 3000);
  QCOMPARE(p.EndMs(), 3500);
  QCOMPARE(fake->PeekStatus(), int(NiDll::NiAudioDll::kAudioPlayerStatus_Playing));
  // At 3200 the span goes on; the next 300 ms bring it to exactly 3500, which ends it.
  m_pEnv->pool.Advance(200);
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(ended.count(), 1);
  m_pEnv->pool.Advance(300);
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(ended.count(), 2);
}

// An end below the begin is not refused. Play returns 0 and the first poll, at 2100, finds the
// position past 1999 and ends the span.
void SoundPlayerTest::spanEndingBeforeItsBeginEndsAtFirstPoll() {
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QSignalSpy ended(&p, &TPlaySoundModi::sigPlayEnded);
  QCOMPARE(p.Play(2000, 1999), 0);
  QCOMPARE(ended.count(), 0);
  m_pEnv->pool.Advance(100);
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(ended.count(), 1);
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kPaused));
}

// With -1 as the end, no position ends the span; it is over when the library player stops at the
// sound's length of 5.0 s.
void SoundPlayerTest::openEndedSpanEndsWhenThePlayerStops() {
  m_pEnv->pool.SetLength(5.0);
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QSignalSpy ended(&p, &TPlaySoundModi::sigPlayEnded);
  QCOMPARE(p.Play(4000, -1), 0);
  m_pEnv->pool.Advance(500);
  p.m_TimerCheckDilgEnd_timeout();  // 4500, still playing
  QCOMPARE(ended.count(), 0);
  QVERIFY(p.PollTimer()->isActive());
  m_pEnv->pool.Advance(700);  // the player stopped at 5000 by itself
  p.m_TimerCheckDilgEnd_timeout();
  QCOMPARE(ended.count(), 1);
  // The state is stopped and not paused, and Pause is never called, because the library player has
  // already stopped.
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kStopped));
  QVERIFY(!p.IsRangeActive());
  QVERIFY(!p.PollTimer()->isActive());
  QCOMPARE(fake->Count("Pause"), 0);
}

// Begins at 9.0 s in a sound of 5.0 s, so the seek fails before Play is reached. The caller gets
// -1, and sigPlayEnded is emitted as well, so a listener waiting for the end is not left hanging.
void SoundPlayerTest::failedSeekAtStartEndsAndRefuses() {
  m_pEnv->pool.SetLength(5.0);
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QSignalSpy ended(&p, &TPlaySoundModi::sigPlayEnded);
  QCOMPARE(p.Play(9000, 9500), -1);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(fake->Count("Play"), 0);
  QCOMPARE(fake->Count("Stop"), 1);
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kStopped));
  QVERIFY(!p.PollTimer()->isActive());
  // The lock was given back: the next span plays.
  QCOMPARE(p.Play(1000, 1500), 0);
  QCOMPARE(fake->Count("Play"), 1);
}

// Here the seek works but the library refuses to play. The error box appears, the state is stopped
// and no timer is left running; once the library accepts again, the same span plays.
void SoundPlayerTest::refusedOutputShowsTheErrorAndRefuses() {
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  fake->SetPlayResult(0x20000006);
  QCOMPARE(p.Play(1000, 1500), -1);
  QCOMPARE(m_pEnv->prompt.Count(NmTest::EnPromptCall::Box), 1);
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kStopped));
  QVERIFY(!p.PollTimer()->isActive());
  fake->SetPlayResult(0);
  QCOMPARE(p.Play(1000, 1500), 0);
}

void SoundPlayerTest::muteAndUnmute() {
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  // Init shows the library's volume without sending it back.
  QCOMPARE(p.VolumeCtrl()->Slider()->value(), 255);
  fake->ClearCalls();
  p.VolumeCtrl()->Slider()->setValue(120);
  QCOMPARE(fake->Volume(), 120);
  // Muting sends 0 to the library, and the second click brings back the 120 set before it, not the
  // initial 255.
  p.VolumeCtrl()->MuteButton()->click();
  QCOMPARE(fake->Volume(), 0);
  p.VolumeCtrl()->MuteButton()->click();
  QCOMPARE(fake->Volume(), 120);
  QCOMPARE(p.GetVolume(), 120);
}

void SoundPlayerTest::openBeforeInitIsRefusedAndLogged() {
  TPlaySoundModi p(nullptr);
  QCOMPARE(p.Open(L"/cw/sound.ogg"), -1);
  QVERIFY(m_pEnv->log->Has("NmPlaySound::TPlaySoundModi::Open", "Not inited before open!\n"));
  QCOMPARE(m_pEnv->log->Count(NmDbg::kDbgLvl_Err, "Not inited before open!\n"), 1);
  // The refusal comes before any library player is created.
  QCOMPARE(m_pEnv->pool.Created(), 0);
  QVERIFY(!p.IsOpened());
}

void SoundPlayerTest::failedOpenShowsTheErrorBox() {
  TPlaySoundModi p(nullptr);
  p.Init();
  // The fake has to be fetched between Init and Open to make Open fail, which is why OpenPlayer is
  // not used here.
  FakeAudioFilePlayer* fake = m_pEnv->pool.Last();
  QVERIFY(fake);
  fake->SetOpenResult(0x20000001);
  QCOMPARE(p.Open(L"/cw/missing.ogg"), -1);
  QVERIFY(!p.IsOpened());
  const auto boxes = m_pEnv->prompt.Boxes();
  QCOMPARE(boxes.size(), size_t(1));
  QVERIFY2(boxes[0].text.contains("/cw/missing.ogg"), qPrintable(boxes[0].text));
  // A failed Open leaves nothing to play, so Play is refused as well.
  QCOMPARE(p.Play(0, 100), -1);
}

// After Init but without an open sound, each control call returns -1, and Play does not get as far
// as the library player.
void SoundPlayerTest::nothingOpenRefusesEverything() {
  TPlaySoundModi p(nullptr);
  p.Init();
  QCOMPARE(p.Close(), -1);
  QVERIFY(m_pEnv->log->Has("NmPlaySound::TPlaySoundModi::Close", "Not opened when calling close!\n"));
  QCOMPARE(p.Stop(), -1);
  QCOMPARE(p.Pause(), -1);
  QCOMPARE(p.Resume(), -1);
  QCOMPARE(p.Play(0, 100), -1);
  QCOMPARE(m_pEnv->pool.Last()->Count("Play"), 0);

  // Without a library player: volume -1, Init still marks the player as ready.
  m_pEnv->pool.SetFailCreate(true);
  TPlaySoundModi q(nullptr);
  q.Init();
  QVERIFY(!q.Player());
  QCOMPARE(q.GetVolume(), -1);
  // Setting a volume without a library player still reports success, although there is none to
  // read it back from.
  QCOMPARE(q.SetVolume(10), 0);
  QCOMPARE(q.Open(L"/cw/sound.ogg"), -1);
}

void SoundPlayerTest::volumeControlFollowsThePlayState() {
  TPlaySoundModi p(nullptr);
  // Closed appears twice: the last row checks that the controls are disabled again after having
  // been enabled.
  struct {
    EnPlayStts stts;
    bool enabled;
  } rows[] = {{kPlayStts_Closed, false}, {kPlayStts_OpenNoAudio, false}, {kPlayStts_Stopped, true},
              {kPlayStts_Playing, true}, {kPlayStts_Paused, true},       {kPlayStts_Closed, false}};
  for (const auto& r : rows) {
    p.EnableVolumeCtrl(r.stts);
    QCOMPARE(p.VolumeCtrl()->Slider()->isEnabled(), r.enabled);
    QCOMPARE(p.VolumeCtrl()->MuteButton()->isEnabled(), r.enabled);
  }
}

// GetPlayStts and PlayState are two readings of the state; the test follows both through open,
// play, pause and resume.
void SoundPlayerTest::playStateFromTheLibraryStatus() {
  TPlaySoundModi p(nullptr);
  QCOMPARE(p.GetPlayStts(), kPlayStts_Closed);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QCOMPARE(p.GetPlayStts(), kPlayStts_Stopped);
  p.Play(0, 1000);
  QCOMPARE(p.GetPlayStts(), kPlayStts_Playing);
  p.Pause();
  QCOMPARE(p.GetPlayStts(), kPlayStts_Paused);
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kPaused));
  p.Resume();
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kPlaying));
  QVERIFY(p.PollTimer()->isActive());
  // Seek and SetRange move without touching the span's state.
  p.Seek(2500);
  QCOMPARE(fake->CallsOf("Seek").back().arg, 2.5);
  // Moves the end of the running span; it keeps playing without a new Play.
  p.SetRange(2000, 2600);
  QCOMPARE(p.EndMs(), 2600);
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kPlaying));
  p.Stop();
  QCOMPARE(p.PlayState(), int(TPlaySoundModi::kStopped));
  QVERIFY(!p.PollTimer()->isActive());
  p.Release();
  QVERIFY(!p.Player());
  QVERIFY(m_pEnv->pool.Deleted(0));
  // Release has deleted the fake, so its pointer may no longer be used; the pool kept the calls it
  // had received. The last one has to be Uninit, made before the deletion.
  const auto calls = m_pEnv->pool.CallsAtDelete(0);
  QVERIFY(!calls.empty());
  QCOMPARE(calls.back().op, std::string("Uninit"));
}

// The fake clock stands still here, so the signals counted come from polling alone and not from a
// moving position. The far end of 600000 keeps the span from ending meanwhile.
void SoundPlayerTest::realTimerPollsAfterAFirstLongerWait() {
  TPlaySoundModi p(nullptr);
  FakeAudioFilePlayer* fake = OpenPlayer(p);
  QVERIFY(fake);
  QSignalSpy pos(&p, &TPlaySoundModi::sigPosChanged);
  QElapsedTimer clock;
  // Started before Play, so the measured time covers the timer's whole first wait.
  clock.start();
  QCOMPARE(p.Play(1000, 600000), 0);
  QTRY_VERIFY_WITH_TIMEOUT(pos.count() >= 1, 10000);
  // A coarse timer may come up to 5 % early.
  QVERIFY2(clock.elapsed() >= 90, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(p.PollTimer()->interval(), 20);
  // The 10 s are only an upper limit for a slow machine; the wait ends as soon as the count is
  // reached.
  QTRY_VERIFY_WITH_TIMEOUT(pos.count() >= 3, 10000);
  p.Stop();
}

QTEST_MAIN(SoundPlayerTest)
#include "SoundPlayerTest.moc"
