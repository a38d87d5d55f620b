// The imitation driver over the fake decoder, recorder and output: its objects and their release,
// bad input, and the cycle's schedule with the timer run by hand (each interval is recorded, the
// manual clock moves on by it, and the tick follows at once).
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "AppCwSettingIntf.h"
#include "base/CExpDataBuf.h"
#include "base/QZelSlider.h"
#include "base/TSoundVolume.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "playback/CMemPlayer.h"
#include "playback/FAudioDraw.h"
#include "playback/FAudioDrawPlay.h"
#include "playback/TPlaySoundImitate.h"
#include "playback/tests/support/FakeImitAudio.h"
#include "shell/AudioErrorProcessing.h"

using NmPlaySound::CMemPlayer;
using NmPlaySound::FAudioDraw;
using NmPlaySound::TPlaySoundImitate;
using NmPlayTest::CFakeImitAudio;
using NmPlayTest::FakeAudioOut;

// QtTest keeps data columns in QVariant, so the vector type must be declared as a metatype before
// addColumn and QFETCH in the cycleSchedule tests use it. The macro has to stand outside the
// namespaces.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// A settings source in which just the repeat count has a value. The other getters answer 0 or
// false and their setters drop the value, so the schedules below hold for a dialogue with those
// settings at zero.
class FakeDilgSetting : public NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg {
 public:
  int iGetMtrlEnd() override { return 0; }
  int iSetMtrlEnd(int) override { return 0; }
  int iGetPrgpEndOper() override { return 0; }
  int iSetPrgpEndOper(int) override { return 0; }
  bool iGetPrgpMode() override { return false; }
  bool iSetPrgpMode(bool) override { return false; }
  int iGetPrgpRepeatTimes() override { return 0; }
  int iSetPrgpRepeatTimes(int) override { return 0; }
  int iGetNxtDlgOper() override { return 0; }
  int iSetNxtDlgOper(int) override { return 0; }
  int iGetRepeatTimes() override { return repeat; }
  // The comma expression stores the value first and then returns 0, like the other int setters.
  int iSetRepeatTimes(int v) override { return repeat = v, 0; }
  int iGetIntervalBtwnDilgs() override { return 0; }
  int iSetIntervalBtwnDilgs(int) override { return 0; }
  int iGetCmpRltn() override { return 0; }
  int iSetCmpRltn(int) override { return 0; }
  int iGetCmpNum() override { return 0; }
  int iSetCmpNum(int) override { return 0; }
  int repeat = 1;
};

// One whole cycle for a 2000 ms dialogue, in timer intervals: 10 to start the source, 2000 while
// it plays, 10 after it, then 500 and five 200s of count-in and a last 10. The recorder then runs
// for 1800 + 6 * 200 + 92 = 3092 ms. After 10 and 500 the recording plays for 2400 ms (2000 * 12 /
// 10), and 100 and 200 close the cycle.
const std::vector<int> k2000 = {10,  2000, 10,  500, 200, 200, 200, 200, 200, 10,  1800, 200,
                                200, 200,  200, 200, 200, 92,  10,  500, 2400, 100, 200};
// The same cycle for 300 ms. The recording lasts 300 * 12 / 10 = 360 ms, so its first wait is just
// 160 and four 200s follow instead of six: 160 + 4 * 200 + 92 = 1052 ms of recorder time.
const std::vector<int> k300 = {10, 300, 10, 500, 200, 200, 200, 200, 200, 10,  160,
                               200, 200, 200, 200, 92, 10, 500, 360, 100, 200};

// Joins n copies of v end to end, which is the expected schedule of n cycles. An n of 0 gives an
// empty list.
std::vector<int> Times(const std::vector<int>& v, int n) {
  std::vector<int> r;
  for (int i = 0; i < n; ++i) r.insert(r.end(), v.begin(), v.end());
  return r;
}

// The parts every test needs, the fakes first so that they outlive the driver.
struct SRig {
  CFakeImitAudio fakes;
  FakeDilgSetting setting;
  // Declared last, so it is destroyed first, while the setting it was given by address in Ready
  // and the fakes still exist.
  TPlaySoundImitate driver;

  // Sets the length the decoder will report before the driver is initialised and opened, then
  // hands over the setting. Dialogues asked for afterwards must lie within audioMs. False means
  // that initialising or opening failed, so callers wrap it in QVERIFY.
  bool Ready(int audioMs = 10000) {
    fakes.decoderFormat.lengthMs = audioMs;
    if (driver.iInitialize() != 0 || driver.iOpen(L"/media/dialogue \u00e9.ogg") != 0) return false;
    driver.iSetPlayCtrlSetting(&setting);
    return true;
  }
  // Outputs are listed in the order they are made: 0 for the speaker volume and 1 for the
  // recording view, both by iInitialize, then 2 for the source by iOpen. Both lookups give nullptr
  // until their output has been made, and a change in that order would break them.
  FakeAudioOut* RecOut() { return fakes.outs.size() > 1 ? fakes.outs[1] : nullptr; }
  FakeAudioOut* SourceOut() { return fakes.outs.size() > 2 ? fakes.outs[2] : nullptr; }

  // Runs the timer by hand until it rests (or `before` answers false ahead of a tick). While the
  // recorder runs it delivers the interval's worth of 22050 Hz 16-bit mono before each tick.
  std::vector<int> Run(const std::function<bool()>& before = {}) {
    std::vector<int> intervals;
    QTimer* timer = driver.ImitateCtrlTimer();
    // The limit of 400 ticks ends the loop if the driver keeps restarting its timer. The longest
    // schedule expected here, two cycles of 2000 ms, takes 46.
    for (int n = 0; timer->isActive() && n < 400; ++n) {
      const int ms = timer->interval();
      intervals.push_back(ms);
      // Stopped before the tick so that the timer is active afterwards only if the tick itself
      // started it again. That is how the loop sees that the driver has come to rest.
      timer->stop();
      fakes.clock.Advance(ms);
      // The division comes before the doubling, so whole 16-bit samples are delivered: 10 ms gives
      // 220 samples, 440 bytes, and 200 ms gives 8820 bytes. It must precede the tick, because
      // that tick may be the one that stops the recorder.
      if (fakes.In()->IsStarted()) fakes.In()->Deliver(ms * 22050 / 1000 * 2);
      // When `before` is asked, the clock has already moved on and the recorder's data is
      // delivered, but the driver is still in the step that is about to end. On false the interval
      // is taken off the list, since its tick did not run.
      if (before && !before()) {
        timer->start(ms);  // left pending for the caller
        intervals.pop_back();
        break;
      }
      driver.mImitateCtrlTimer_Tick();
    }
    return intervals;
  }
};

}  // namespace

// Each test builds its own SRig, so no state passes from one to the next. A slot ending in _data
// fills the table for the slot of the same name, which runs once per row.
class ImitDriverTest : public QObject {
  Q_OBJECT

 private slots:
  void objectsOfInitializeAndTheirRelease();
  void missingObjects_data();
  void missingObjects();
  void fileTheDecoderCannotOpen();
  void dialogueThatCannotBeReadWhole();
  void setDilgLoadsWithoutStarting();
  void cycleSchedule_data();
  void cycleSchedule();
  void recordPressedDuringTheSource();
  void resumeAfterPauseInRecordingCountsInAgain_data();
  void resumeAfterPauseInRecordingCountsInAgain();
  void resumeOfEachStep_data();
  void resumeOfEachStep();
  void enableCtrls();
};

void ImitDriverTest::objectsOfInitializeAndTheirRelease() {
  NmTest::CScopedRecordingLog log;
  SRig rig;
  // Rate, channels, bits and length in ms. The rate and channel count differ from the recorder's
  // 22050 Hz mono, so the check after iOpen can tell that the source output follows the file and
  // not the recording format.
  rig.fakes.decoderFormat = {44100, 2, 16, 10000};
  QVERIFY(rig.driver.iInitialize() == 0);
  QVERIFY(rig.driver.IsInited() && !rig.driver.IsOpened());
  QCOMPARE(rig.fakes.decoderModes, std::vector<int>{0});
  QCOMPARE(rig.fakes.Decoder()->inits, 1);
  QCOMPARE(rig.fakes.In()->openArgs, (std::vector<int>{-1, 1, 22050, 16, 4096, 3}));
  QCOMPARE(int(rig.fakes.outs.size()), 2);  // the speaker volume's and the recording view's
  QCOMPARE(rig.fakes.outs[0]->inits, 1);
  // This output is initialised but not opened: it serves to set the speaker volume and plays
  // nothing.
  QVERIFY(rig.fakes.outs[0]->openArgs.empty());
  QCOMPARE(rig.RecOut()->openArgs, (std::vector<int>{22050, 1, 16, 100, 100}));
  QCOMPARE(rig.driver.SoundVolume()->Slider()->value(), 150);
  QCOMPARE(rig.driver.RecVolume()->Slider()->value(), 200);
  // There is no recording yet, so there is nothing to listen to. The button is enabled once a
  // cycle has recorded something.
  QVERIFY(!rig.driver.LstnMyAgainButton()->isEnabled());

  QCOMPARE(rig.driver.iOpen(L"/media/a.ogg"), 0);
  QVERIFY(rig.driver.IsOpened());
  QCOMPARE(rig.fakes.Decoder()->path, std::wstring(L"/media/a.ogg"));
  QCOMPARE(rig.SourceOut()->openArgs, (std::vector<int>{44100, 2, 16, 100, 100}));

  rig.driver.mSoundVolume_sigVolumeChanged(80, false);
  QCOMPARE(rig.fakes.outs[0]->volume, 80);
  // The second argument mutes: the device gets 0 whatever the level, here 80. The recorder's
  // volume below works the same way.
  rig.driver.mSoundVolume_sigVolumeChanged(80, true);
  QCOMPARE(rig.fakes.outs[0]->volume, 0);
  rig.driver.mRecVolume_sigVolumeChanged(90, false);
  QCOMPARE(rig.fakes.In()->volume, 90);
  rig.driver.mRecVolume_sigVolumeChanged(90, true);
  QCOMPARE(rig.fakes.In()->volume, 0);

  QCOMPARE(rig.driver.iTerminate(), 0);
  QVERIFY(!rig.driver.IsInited() && !rig.driver.IsOpened());
  // The fakes' lists keep their slots after a release and hold nullptr in them, so the release can
  // be checked object by object.
  QCOMPARE(rig.fakes.decoders[0], nullptr);
  QCOMPARE(rig.fakes.ins[0], nullptr);
  QCOMPARE(rig.fakes.outs[0], nullptr);
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Dbg, "+++\n"), 1);
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Dbg, "---\n"), 1);
  // A second call finds nothing initialised and answers -1, and the driver is not harmed by it.
  QCOMPARE(rig.driver.iTerminate(), -1);
}

void ImitDriverTest::missingObjects_data() {
  QTest::addColumn<int>("missing");  // 0 decoder, 1 recorder, 2 output, 3 the recorder fails to open
  QTest::newRow("no decoder") << 0;
  QTest::newRow("no recorder") << 1;
  QTest::newRow("no output") << 2;
  QTest::newRow("recorder does not open") << 3;
}

void ImitDriverTest::missingObjects() {
  QFETCH(int, missing);
  NmTest::CScopedRecordingLog log;
  SRig rig;
  // Just one condition fails in each row. Row 3 supplies all three objects and lets the recorder's
  // open return -5, which iInitialize still reports as -1.
  rig.fakes.supplyDecoder = missing != 0;
  rig.fakes.supplyIn = missing != 1;
  rig.fakes.supplyOut = missing != 2;
  rig.fakes.inOpenResult = missing == 3 ? -5 : 0;
  QCOMPARE(rig.driver.iInitialize(), -1);
  QVERIFY(!rig.driver.IsInited());
  // Whatever was made is released again.
  for (auto* d : rig.fakes.decoders) QCOMPARE(d, nullptr);
  for (auto* i : rig.fakes.ins) QCOMPARE(i, nullptr);
  for (auto* o : rig.fakes.outs) QCOMPARE(o, nullptr);
  // After a failed iInitialize the driver must refuse further calls instead of reaching for the
  // released objects. iOpen also logs the reason, once.
  QCOMPARE(rig.driver.iOpen(L"/media/a.ogg"), -1);
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Err, "IAudioFilePlayer must be inited before open\n"), 1);
  QCOMPARE(rig.driver.iPlayDilg(0, 1000), -1);
  rig.driver.mBttnImitAgain_clicked();  // nothing to record with
  QVERIFY(!rig.driver.ImitateCtrlTimer()->isActive());
}

void ImitDriverTest::fileTheDecoderCannotOpen() {
  NmTest::CScriptedPrompt prompt;
  NmTest::CScopedRecordingLog log;
  SRig rig;
  QCOMPARE(rig.driver.iInitialize(), 0);
  const int code = NiDll::NiAudioDll::kAudioDecoderErr_FileNotFound;
  // The decoder is made by iInitialize, so the failure can be set up only between that call and
  // iOpen.
  rig.fakes.Decoder()->openResult = code;
  const QString path = QStringLiteral("/media/no such \u00e9.ogg");
  QCOMPARE(rig.driver.iOpen(path.toStdWString().c_str()), -1);
  QVERIFY(!rig.driver.IsOpened());
  // The scripted prompt collects the error box, so the test can read its text without anyone
  // closing a dialog. Exactly one box is expected, and its text must name the path, accented
  // letter included.
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, NiDll::NiAudioDll::CErrorProcessing::GetDecoderErrText(code, path));
  QVERIFY(boxes[0].text.contains(path));
  // A failed open leaves nothing to close, play or resume, so all three calls answer -1.
  QCOMPARE(rig.driver.iClose(), -1);
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Err, "IAudioFilePlayer must be inited before iClose may be called\n"), 1);
  QCOMPARE(rig.driver.iPlayDilg(0, 500), -1);
  QCOMPARE(rig.driver.iResume(), -1);
}

void ImitDriverTest::dialogueThatCannotBeReadWhole() {
  SRig rig;
  QVERIFY(rig.Ready(2000));
  QCOMPARE(rig.driver.iPlayDilg(1500, 2600), -1);  // ends beyond the audio
  QCOMPARE(rig.driver.iPlayDilg(2500, 2700), -1);  // begins beyond it
  // A refused dialogue must leave the driver idle with its timer off, so that no cycle starts on
  // incomplete data.
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kIdle));
  QVERIFY(!rig.driver.ImitateCtrlTimer()->isActive());
  // The last whole dialogue still loads and plays.
  QCOMPARE(rig.driver.iPlayDilg(1500, 2000), 0);
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kPlaySource));
  QCOMPARE(rig.driver.ImitateCtrlTimer()->interval(), 10);
  // The dialogue's start is given in ms and the decoder seeks in seconds: 1500 becomes 1.5. That
  // value is exact in binary, so comparing with == is sound.
  QVERIFY(rig.fakes.Decoder()->seeks.back() == 1.5);
}

void ImitDriverTest::setDilgLoadsWithoutStarting() {
  SRig rig;
  QVERIFY(rig.Ready());
  QCOMPARE(rig.driver.iSetDilg(1000, 1500), 0);
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kIdle));
  QVERIFY(!rig.driver.ImitateCtrlTimer()->isActive());
  FAudioDraw* view = rig.driver.SourceView()->View();
  QCOMPARE(view->DrawState(), int(FAudioDraw::kComplete));
  // The view shows the length asked for. The data held is longer, because whole blocks are read:
  // 23040 bytes at 44100 bytes a second are about 522 ms.
  QCOMPARE(view->LengthMs(), 500);
  // 500 ms of 22050 Hz mono 16 bits are 22050 bytes, read in 20 blocks of 1152 bytes.
  QCOMPARE(rig.driver.SourceView()->Player()->Data()->GetDataSize(), 23040);
}

void ImitDriverTest::cycleSchedule_data() {
  QTest::addColumn<int>("lenMs");
  QTest::addColumn<int>("repeat");
  QTest::addColumn<std::vector<int>>("intervals");
  QTest::addColumn<int>("recorderMs");
  QTest::addColumn<int>("firstCount");
  // The recorder time is the sum of the waits between its start and stop, 1800 + 6 * 200 + 92 =
  // 3092. firstCount is the step count on entering the recording.
  QTest::newRow("2000 ms") << 2000 << 1 << k2000 << 3092 << 0;
  // A repeat count of 0 still plays one cycle, just as 1 does.
  QTest::newRow("2000 ms, repeat 0") << 2000 << 0 << k2000 << 3092 << 0;
  QTest::newRow("2000 ms, repeat 2") << 2000 << 2 << Times(k2000, 2) << 3092 << 0;
  // The short recording enters at step 2 instead of 0, which accounts for its two missing 200 ms
  // waits.
  QTest::newRow("300 ms") << 300 << 1 << k300 << 1052 << 2;
}

void ImitDriverTest::cycleSchedule() {
  QFETCH(int, lenMs);
  QFETCH(int, repeat);
  QFETCH(std::vector<int>, intervals);
  QFETCH(int, recorderMs);
  QFETCH(int, firstCount);
  SRig rig;
  QVERIFY(rig.Ready());
  rig.setting.repeat = repeat;
  QSignalSpy ended(&rig.driver, &TPlaySoundImitate::sigPlayEnded);
  QSignalSpy took(&rig.driver, &TPlaySoundImitate::sigCtrlBttnClicked);
  QCOMPARE(rig.driver.iPlayDilg(3000, 3000 + lenMs), 0);
  int endedBeforeLastTick = -1;
  std::vector<int> countAtRecording;
  bool inRecording = false;
  std::vector<QString> statuses;
  const std::vector<int> got = rig.Run([&] {
    const int state = rig.driver.CycleState();
    // inRecording marks the entry into the recording step, so the count is taken once per cycle
    // and not at each of its ticks.
    if (state == TPlaySoundImitate::kRecording && !inRecording) countAtRecording.push_back(rig.driver.StepCount());
    inRecording = state == TPlaySoundImitate::kRecording;
    // Overwritten in each cycle, so the value left is from just before the final tick. It must be
    // 0: sigPlayEnded comes from that tick and not earlier, not even between two cycles. It would
    // stay -1 if the cycle end were never reached.
    if (state == TPlaySoundImitate::kCycleEnd) endedBeforeLastTick = ended.count();
    if (statuses.empty() || statuses.back() != rig.driver.StatusText()) statuses.push_back(rig.driver.StatusText());
    return true;
  });
  QCOMPARE(got, intervals);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(endedBeforeLastTick, 0);
  // sigCtrlBttnClicked reports a press of the driver's own buttons, and a cycle started by
  // iPlayDilg has none.
  QCOMPARE(took.count(), 0);
  const int cycles = repeat > 1 ? repeat : 1;
  QCOMPARE(rig.driver.CyclesDone(), cycles);
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kIdle));
  QCOMPARE(rig.driver.StatusText(), QStringLiteral("Stopped"));
  QCOMPARE(countAtRecording, std::vector<int>(cycles, firstCount));
  NmPlayTest::FakeAudioIn* in = rig.fakes.In();
  QCOMPARE(int(in->startsAt.size()), cycles);
  QCOMPARE(int(in->stopsAt.size()), cycles);
  // Both times come from the manual clock, which moves only by the intervals run, so the
  // difference is exact.
  for (int c = 0; c < cycles; ++c) QCOMPARE(int(in->stopsAt[c] - in->startsAt[c]), recorderMs);
  // The recording gets a fifth more time than the dialogue: 2400 ms for 2000 and 360 ms for 300.
  QCOMPARE(rig.driver.RecordLengthMs(), lenMs * 12 / 10);
  // The callback runs before each tick, so a status set by the last tick has to be added here.
  if (statuses.back() != rig.driver.StatusText()) statuses.push_back(rig.driver.StatusText());
  // Repeated statuses were collapsed, so the "Stopped" that ends one cycle also precedes the next
  // "Playing". Two cycles give 1 + 2 * 5 = 11 entries.
  std::vector<QString> shown = {"Stopped"};
  for (int c = 0; c < cycles; ++c)
    shown.insert(shown.end(), {"Playing", "Preparing", "Recording", "Play Recording", "Stopped"});
  QCOMPARE(statuses, shown);
  // The source and the recording were each played once a cycle, from their start.
  QCOMPARE(rig.SourceOut()->Resets(), cycles);
  QCOMPARE(rig.RecOut()->Resets(), cycles);
  QCOMPARE(rig.driver.SourceView()->Player()->State(), int(CMemPlayer::kStopped));
  QCOMPARE(rig.driver.RecordView()->Player()->State(), int(CMemPlayer::kStopped));
  QVERIFY(rig.driver.LstnMyAgainButton()->isEnabled());
  QCOMPARE(rig.driver.RecordView()->View()->DrawState(), int(FAudioDraw::kComplete));
}

void ImitDriverTest::recordPressedDuringTheSource() {
  SRig rig;
  QVERIFY(rig.Ready());
  QSignalSpy took(&rig.driver, &TPlaySoundImitate::sigCtrlBttnClicked);
  // As the player does: it stops itself and the driver.
  connect(&rig.driver, &TPlaySoundImitate::sigCtrlBttnClicked, &rig.driver, [&] { rig.driver.iStop(); });
  QCOMPARE(rig.driver.iPlayDilg(0, 2000), 0);
  // Halts with the 2000 ms wait over but its tick still pending, so the source player is still
  // playing when the button is pressed.
  rig.Run([&] { return rig.driver.CycleState() != TPlaySoundImitate::kSourcePlaying; });
  QCOMPARE(rig.driver.SourceView()->Player()->State(), int(CMemPlayer::kPlaying));

  QTest::mouseClick(rig.driver.ImitAgainButton(), Qt::LeftButton);
  QCOMPARE(took.count(), 1);
  QVERIFY(rig.driver.IsManual());
  QCOMPARE(rig.driver.SourceView()->Player()->State(), int(CMemPlayer::kStopped));
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kCountIn));
  const std::vector<int> rest = rig.Run();
  // The count-in starts after 1 ms instead of 500 and then follows the usual schedule. In manual
  // mode it rests after the recording's final 10, where a full cycle would go on to 500 and the
  // playback.
  QCOMPARE(rest, (std::vector<int>{1, 200, 200, 200, 200, 200, 10, 1800, 200, 200, 200, 200, 200, 200, 92, 10}));
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kRecordEnd));
  QCOMPARE(rig.RecOut()->Resets(), 0);  // the recording was not played back
  QCOMPARE(int(rig.fakes.In()->stopsAt.back() - rig.fakes.In()->startsAt.back()), 3092);

  // A later press does not take over again; it plays the recording and stops there.
  QTest::mouseClick(rig.driver.LstnMyAgainButton(), Qt::LeftButton);
  QCOMPARE(took.count(), 1);
  // 1 to start, 2400 for the whole recording and 100 after it. The 200 that ends a full cycle is
  // absent, because a manual step does not run on to the cycle end.
  QCOMPARE(rig.Run(), (std::vector<int>{1, 2400, 100}));
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kRecordPlayEnd));
  QCOMPARE(rig.RecOut()->Resets(), 1);
  QCOMPARE(rig.driver.RecordView()->Player()->State(), int(CMemPlayer::kStopped));

  // "Play Raw" plays the source and stops after it.
  QTest::mouseClick(rig.driver.PlayAgainButton(), Qt::LeftButton);
  QCOMPARE(rig.Run(), (std::vector<int>{1, 2000, 10}));
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kSourceEnd));
  // iPlayDilg leaves manual mode.
  QCOMPARE(rig.driver.iPlayDilg(0, 2000), 0);
  QVERIFY(!rig.driver.IsManual());
}

void ImitDriverTest::resumeAfterPauseInRecordingCountsInAgain_data() {
  QTest::addColumn<bool>("paused");
  QTest::newRow("paused first") << true;
  QTest::newRow("resumed without a pause") << false;
}

void ImitDriverTest::resumeAfterPauseInRecordingCountsInAgain() {
  QFETCH(bool, paused);
  SRig rig;
  QVERIFY(rig.Ready());
  QSignalSpy ended(&rig.driver, &TPlaySoundImitate::sigPlayEnded);
  QCOMPARE(rig.driver.iPlayDilg(0, 2000), 0);
  // A 2000 ms dialogue enters the recording at step 0, so at step 1 the first wait has passed and
  // some data has been recorded, while the recorder is still running.
  rig.Run([&] { return !(rig.driver.CycleState() == TPlaySoundImitate::kRecording && rig.driver.StepCount() == 1); });
  QVERIFY(rig.driver.RecordView()->Player()->Data()->GetDataSize() > 0);
  if (paused) {
    QCOMPARE(rig.driver.iPause(), 0);
    QVERIFY(!rig.driver.ImitateCtrlTimer()->isActive());
    QCOMPARE(int(rig.fakes.In()->stopsAt.size()), 1);
    // A pause stops the recorder but keeps the step, since iResume chooses where to go on from it.
    QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kRecording));
  }

  QCOMPARE(rig.driver.iResume(), 0);
  QVERIFY(!rig.fakes.In()->IsStarted());
  // One stop in both rows: after a pause iResume does not stop the recorder again, and without one
  // it has to stop it itself.
  QCOMPARE(int(rig.fakes.In()->stopsAt.size()), 1);
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kCountIn));
  // The partial recording is thrown away along with its drawing and its button, so the new take
  // does not get appended to the old one.
  QCOMPARE(rig.driver.RecordView()->Player()->Data()->GetDataSize(), 0);
  QCOMPARE(rig.driver.RecordView()->View()->DrawState(), int(FAudioDraw::kEmpty));
  QVERIFY(!rig.driver.LstnMyAgainButton()->isEnabled());
  // The source is not played again. The count-in has four 200s here instead of five, and then the
  // recording runs its full 3092 ms and the cycle ends as usual.
  QCOMPARE(rig.Run(), (std::vector<int>{1, 200, 200, 200, 200, 10, 1800, 200, 200, 200, 200, 200, 200, 92, 10, 500,
                                        2400, 100, 200}));
  QCOMPARE(int(rig.fakes.In()->startsAt.size()), 2);
  QCOMPARE(int(rig.fakes.In()->stopsAt.size()), 2);
  QCOMPARE(int(rig.fakes.In()->stopsAt[1] - rig.fakes.In()->startsAt[1]), 3092);
  QCOMPARE(ended.count(), 1);
}

// Steps up to the end of the source go back to playing the source from its start. Steps after the
// recording go back to playing the recording, even from the cycle end. The recording step itself
// has its own test above.
void ImitDriverTest::resumeOfEachStep_data() {
  QTest::addColumn<int>("pauseIn");
  QTest::addColumn<int>("resumedAt");
  QTest::newRow("source playing") << int(TPlaySoundImitate::kSourcePlaying) << int(TPlaySoundImitate::kPlaySource);
  QTest::newRow("before the count-in") << int(TPlaySoundImitate::kSourceEnd) << int(TPlaySoundImitate::kPlaySource);
  QTest::newRow("recording ended") << int(TPlaySoundImitate::kRecordEnd) << int(TPlaySoundImitate::kPlayRecord);
  QTest::newRow("recording plays") << int(TPlaySoundImitate::kRecordPlaying) << int(TPlaySoundImitate::kPlayRecord);
  QTest::newRow("cycle end") << int(TPlaySoundImitate::kCycleEnd) << int(TPlaySoundImitate::kPlayRecord);
}

void ImitDriverTest::resumeOfEachStep() {
  QFETCH(int, pauseIn);
  QFETCH(int, resumedAt);
  SRig rig;
  QVERIFY(rig.Ready());
  QCOMPARE(rig.driver.iPlayDilg(0, 2000), 0);
  rig.Run([&] { return rig.driver.CycleState() != pauseIn; });
  QCOMPARE(rig.driver.iPause(), 0);
  QCOMPARE(rig.driver.SourceView()->Player()->State(), int(CMemPlayer::kStopped));
  QCOMPARE(rig.driver.RecordView()->Player()->State(), int(CMemPlayer::kStopped));
  // iPause silences both players but leaves the step as it was. iStop, at the end of this test, is
  // what returns the driver to idle.
  QCOMPARE(rig.driver.CycleState(), pauseIn);
  QCOMPARE(rig.driver.iResume(), 0);
  QCOMPARE(rig.driver.CycleState(), resumedAt);
  // The step to resume is not run inside iResume: it is left to a tick 1 ms later.
  QCOMPARE(rig.driver.ImitateCtrlTimer()->interval(), 1);
  QCOMPARE(rig.driver.iStop(), 0);
  QCOMPARE(rig.driver.CycleState(), int(TPlaySoundImitate::kIdle));
  QVERIFY(!rig.driver.ImitateCtrlTimer()->isActive());
}

void ImitDriverTest::enableCtrls() {
  SRig rig;
  QVERIFY(rig.Ready());
  // The range goes past both ends of the enabling states 2 to 4, so neighbours and out-of-range
  // values, -1 included, are seen to disable.
  for (int state = -1; state <= 6; ++state) {
    // Has to be set again in each round. EnableCtrls leaves this button as it is in an enabling
    // state, so once state -1 had turned it off it would still be off at state 2.
    rig.driver.LstnMyAgainButton()->setEnabled(true);
    rig.driver.EnableCtrls(state);
    const bool on = state >= 2 && state <= 4;
    QCOMPARE(rig.driver.PlayAgainButton()->isEnabled(), on);
    QCOMPARE(rig.driver.ImitAgainButton()->isEnabled(), on);
    QCOMPARE(rig.driver.RecSettingButton()->isEnabled(), on);
    QCOMPARE(rig.driver.SoundVolume()->isEnabled(), on);
    QCOMPARE(rig.driver.RecVolume()->isEnabled(), on);
    QCOMPARE(rig.driver.SourceView()->isEnabled(), on);
    QCOMPARE(rig.driver.RecordView()->isEnabled(), on);
    QCOMPARE(rig.driver.LstnMyAgainButton()->isEnabled(), on);  // kept when on, off otherwise
  }
}

// The driver owns widgets, so the generated main must create an application object before any test
// runs. The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ImitDriverTest)
#include "ImitDriverTest.moc"
