// The track chooser over a fake provider and a fake output on a manual clock (the tests call the
// tick slot), the track dialog, and the film input on generated media with the real converter
// and audio libraries (silent output).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <mutex>
#include <thread>
#include <vector>

#include "base/CThread.h"
#include "base/QZelSlider.h"
#include "base/TDispMsg.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/TInputAudio.h"
#include "creation/TSelAudioStrmV3.h"
#include "creation/VSelAudioStrmDilg.h"
#include "outside/Audio.h"
#include "outside/Vandrel.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/tests/BlockedThread.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/TFFmpeg.h"

using NmCwCreate::NsBase::TSelAudioStrmV3;
using NmCwCreate::NsBase::VSelAudioStrmDilg;
using namespace NmUtils::NmThread;

namespace {

// Streams of 60 s; reads give 2048 bytes until eof is set. Seeks and reads that overlap are
// counted: the chooser must keep them apart.
class CFakeProvider : public NiDll::NiFFmpeg::IAudioProvider {
 public:
  explicit CFakeProvider(int streams) : m_nStreams(streams) {}
  int iOpenFile(const char*) override { return 0; }
  int iCloseFile() override { return 0; }
  int jGetAudioStrmCount() override { return m_nStreams; }
  int jGetDecodableStrmCount() override { return m_nStreams; }
  // A refused index returns before m_nSelected is touched, so the stream selected last stays
  // recorded.
  int iSelectAudioStrm(int index) override {
    if (index == m_nRejected) return NiDll::NiFFmpeg::kTranscodeErr_NoDecoder;
    m_nSelected = index;
    return 0;
  }
  // Not a whole number on purpose of the checks: 60.7 must show as a slider maximum of 60 and as
  // "01:00", so the fraction is dropped, not rounded.
  double jGetDurationSec() override { return 60.7; }
  int iSetOutputFormat(int rate, int channels) override {
    m_nAskedRate = rate;
    m_nAskedChannels = channels;
    return 0;
  }
  // The answer does not depend on what iSetOutputFormat was asked for. Setting m_nRate to 0 gives
  // the format that the chooser must refuse.
  int iGetOutputFormat(int* rate, int* bits, int* channels) override {
    *rate = m_nRate;
    *bits = 16;
    *channels = 2;
    return 0;
  }
  // The pause lies between Enter and Leave to widen the time in which a read from the worker would
  // be caught as an overlap. It is outside the mutex, which guards only the list that the tests
  // read.
  int iSeekSec(double seconds) override {
    Enter();
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Seeks.push_back(seconds);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    Leave();
    return 0;
  }
  double jGetPosSec() override { return 0; }
  // snprintf cuts text that does not fit and still ends it with a zero. An index beyond m_Tags
  // gives two empty strings and an error code, so with six streams and five tags, stream 5 is the
  // unknown one.
  int iGetAudioStrmInfo(int index, char* language, int languageSize, char* title, int titleSize) override {
    const bool known = index >= 0 && index < int(m_Tags.size());
    std::snprintf(language, size_t(languageSize), "%s", known ? m_Tags[size_t(index)].first.c_str() : "");
    std::snprintf(title, size_t(titleSize), "%s", known ? m_Tags[size_t(index)].second.c_str() : "");
    return known ? 0 : NiDll::NiFFmpeg::kTranscodeErr_NoAudioTrack;
  }
  // Gives back the full count asked for without filling the buffer. The error flag is looked at
  // before the end flag, and both return before m_nReads goes up, so that counter holds successful
  // reads only.
  int iReadPcm(void*, int bytes) override {
    Enter();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    Leave();
    if (m_bError) return -5;
    if (m_bEof) return 0;
    m_nReads++;
    return bytes;
  }

  // Returns a copy made under the lock, so the caller can look through it while further seeks are
  // added.
  std::vector<double> Seeks() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Seeks;
  }
  // Gives -1.0 when there was no seek yet, a value that cannot be mistaken for a seek to the
  // start.
  double LastSeek() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Seeks.empty() ? -1.0 : m_Seeks.back();
  }

  int m_nStreams;
  std::vector<std::pair<std::string, std::string>> m_Tags;  // language and title per stream
  // With -1 no listed stream is refused; a test sets the index that iSelectAudioStrm should turn
  // down.
  int m_nRejected = -1;
  int m_nSelected = -1;
  int m_nRate = 22050;
  int m_nAskedRate = 0, m_nAskedChannels = 0;
  // Atomic because the test sets or reads these while the chooser's worker is inside iReadPcm.
  std::atomic<bool> m_bEof{false};
  std::atomic<bool> m_bError{false};
  std::atomic<int> m_nReads{0};
  std::atomic<int> m_nOverlaps{0};

 private:
  // fetch_add returns the count before the addition: 0 means that nobody was inside, while 1 means
  // that another seek or read had not left yet, and that is counted as an overlap. Nothing is
  // blocked here, so keeping the calls apart is left wholly to the chooser.
  void Enter() {
    if (m_nInside.fetch_add(1) != 0) m_nOverlaps++;
  }
  void Leave() { m_nInside.fetch_sub(1); }
  std::atomic<int> m_nInside{0};
  std::mutex m_Mutex;
  std::vector<double> m_Seeks;
};

// Always room for more; the play position is whatever the test sets (or the last SetPos).
class CFakeOut : public NiDll::NiAudioDll::IAudioOut {
 public:
  // Defined below the class, since both bodies use globals declared after it.
  CFakeOut();
  ~CFakeOut() override;
  // The comma operator counts the call and then returns 0 for success.
  int Init() override { return ++m_nInits, 0; }
  int Uninit() override { return ++m_nUninits, 0; }
  // Keeps the arguments in the order received, so one comparison with {22050, 2, 16, 200, 200}
  // covers rate, channels, bits, buffer and latency.
  int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) override {
    m_Open = {rate, channels, bits, bufferMs, latencyMs};
    return 0;
  }
  int Close() override { return 0; }
  int IsBusy() override { return 0; }
  // Counts the call and takes over the position, so a test can tell a stop, which resets to 0,
  // from a plain position change.
  int Reset(int posMs) override {
    m_nResets++;
    m_nPosMs = posMs;
    return 0;
  }
  int GetFreeBytes() override { return 8192; }
  // The pause slows the worker down: GetFreeBytes reports room at every call, so nothing else in
  // this fake would hold the writing back.
  int Write(const void*, int bytes) override {
    m_nWritten += bytes;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    return bytes;
  }
  int GetPos() override { return m_nPosMs; }
  int SetVolume(int) override { return 0; }
  int GetVolume() override { return 255; }
  // The value is stored twice because m_nPosMs is also changed by Reset and by the tests, while
  // m_nLastSetPos keeps what the chooser asked for last.
  int SetPos(int posMs) override {
    m_nPosMs = posMs;
    m_nLastSetPos = posMs;
    return 0;
  }

  std::vector<int> m_Open;
  std::atomic<int> m_nPosMs{0};
  std::atomic<int> m_nLastSetPos{-1};
  std::atomic<int> m_nResets{0};
  std::atomic<long long> m_nWritten{0};
  int m_nInits = 0, m_nUninits = 0;
};

// The chooser creates its output through the factory, so the tests reach the newest one through
// this pointer. It is null again once that output is destroyed.
CFakeOut* g_pLastOut = nullptr;
int g_nOutsDeleted = 0;
int g_nUninitsAtDelete = 0;

CFakeOut::CFakeOut() { g_pLastOut = this; }
// The Uninit count is copied to a global because the object is gone by the time a test can look.
// The pointer is cleared only if it still names this object, so a newer output stays reachable.
CFakeOut::~CFakeOut() {
  g_nOutsDeleted++;
  g_nUninitsAtDelete = m_nUninits;
  if (g_pLastOut == this) g_pLastOut = nullptr;
}

// The factory that init() installs; the caller receives a new object and has to delete it, which
// g_nOutsDeleted lets a test confirm.
NiDll::NiAudioDll::IAudioOut* MakeFakeOut() { return new CFakeOut; }
// Stands for a system where no output can be created.
NiDll::NiAudioDll::IAudioOut* MakeNoOut() { return nullptr; }

// The converter and audio libraries of the program folder, bound once: binding a loaded library
// again leaves it the log sink it was given.
bool BindRealLibraries() {
  // A static local is initialised on the first call only, so both tests with real media share one
  // binding. The result is kept as well: after a failed audio binding, later calls return false
  // without trying again.
  static const bool bound = [] {
    const QString app = TELLIMOR_APP_DIR;
    if (NiDll::NiAudioDll::CAudioDllWrapper::SetDll((app + "/Audio.dll").toUtf8().constData(), true) != 0)
      return false;
    NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((app + "/Vandrel.dll").toStdWString().c_str());
    return true;
  }();
  return bound;
}

// The user's own slider move: the inner slider changes and the wrapper reports it.
void UserMovesSlider(TSelAudioStrmV3& chooser, int second) { chooser.Slider()->Slider()->setValue(second); }

}  // namespace

// In the tests on the fakes the test plays the part of the sound device: it sets the output's
// m_nPosMs and calls mTimerProgress_Tick to make the chooser read it. The worker thread is real,
// so its effects are awaited with QTRY_ macros or thread counts. Providers are declared before the
// chooser or dialog that uses them, so that they are destroyed after it; where that does not hold,
// aClose() must come first.
class TrackChooserTest : public QObject {
  Q_OBJECT

 private slots:
  // The driver variable is set before any test binds the audio library, which happens later in
  // BindRealLibraries().
  void initTestCase() {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QLocale::setDefault(QLocale(QLocale::English));
  }

  // Runs before each test, so the fake output is the default; a test that needs no output or the
  // real one replaces the factory in its first lines.
  void init() { TSelAudioStrmV3::SetAudioOutFactory(&MakeFakeOut); }
  // Runs after each test, so a factory replaced by one test does not reach the next.
  void cleanup() { TSelAudioStrmV3::SetAudioOutFactory(nullptr); }

  void threeStreamsListAndPlayTheFirstThenSwitchWhilePlaying() {
    CFakeProvider provider(3);
    TSelAudioStrmV3 chooser;
    QSignalSpy changed(&chooser, &TSelAudioStrmV3::sigSelAudioIdxChanged);
    // This one call fills the list, selects stream 0, opens the output and starts playing, which
    // is why the following checks need no click on Play.
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    QCOMPARE(chooser.TrackList()->count(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(chooser.TrackList()->itemText(i), QString::number(i));
    QVERIFY(!chooser.TrackCaption()->isHidden() && !chooser.TrackList()->isHidden());
    QCOMPARE(provider.m_nSelected, 0);
    QCOMPARE(chooser.jGetSelAudioIdx(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Running));
    QCOMPARE(provider.m_nAskedRate, 22050);
    QCOMPARE(provider.m_nAskedChannels, 2);
    CFakeOut* out = g_pLastOut;
    QVERIFY(out);
    QCOMPARE(out->m_nInits, 1);
    QCOMPARE(out->m_Open, std::vector<int>({22050, 2, 16, 200, 200}));
    QCOMPARE(chooser.Slider()->maximum(), 60);
    QCOMPARE(chooser.DurationLabel()->text(), QString("01:00"));
    QCOMPARE(chooser.PositionLabel()->text(), QString("00:00"));
    QVERIFY(!chooser.PlayButton()->isEnabled() && chooser.StopButton()->isEnabled());
    QVERIFY(chooser.Timer()->isActive());
    // With blocks of 2048 bytes, more than 4096 takes a third write, so the worker is looping and
    // did not stop after its first block.
    QTRY_VERIFY(out->m_nWritten.load() > 4096);

    // The tick turns milliseconds into whole seconds: 5400 gives slider value 5 and "00:05".
    out->m_nPosMs = 5400;
    chooser.mTimerProgress_Tick();
    QCOMPARE(chooser.Slider()->value(), 5);
    QCOMPARE(chooser.PositionLabel()->text(), QString("00:05"));

    // Taken just before the switch, so that exactly one further reset can be expected from it.
    const int resets = out->m_nResets;
    chooser.TrackList()->setCurrentIndex(2);
    QCOMPARE(out->m_nResets.load(), resets + 1);  // stopped for the change
    QCOMPARE(provider.m_nSelected, 2);
    QCOMPARE(chooser.jGetSelAudioIdx(), 2);
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Running));
    // The new stream goes on from the slider's whole second, not from the exact 5400 ms: the
    // provider is sent to 5.0 s and the output to 5000 ms, which keeps the two in step.
    QCOMPARE(provider.LastSeek(), 5.0);
    QCOMPARE(out->m_nLastSetPos.load(), 5000);
    QCOMPARE(changed.count(), 2);
  }

  void stopKeepsThePositionAndPlayResumesThere() {
    // The count before the chooser exists is the level to come back to once the worker has ended.
    const int threads = NmTestVictims::ThreadCount();
    CFakeProvider provider(2);
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    CFakeOut* out = g_pLastOut;
    // Both steps are needed: the slider follows the output only at a tick, and the resume below
    // starts from the slider.
    out->m_nPosMs = 42000;
    chooser.mTimerProgress_Tick();
    QCOMPARE(chooser.Slider()->value(), 42);
    chooser.StopButton()->click();
    // A stop leaves the state at Ended, not Idle; the change to Idle is made by a tick, and the
    // timer is off here.
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Ended));
    QVERIFY(chooser.PlayButton()->isEnabled() && !chooser.StopButton()->isEnabled());
    QVERIFY(!chooser.Slider()->isEnabled());
    QVERIFY(!chooser.Timer()->isActive());
    QCOMPARE(out->m_nPosMs.load(), 0);  // reset
    // Read after the click has returned, so a higher number later would mean that the worker went
    // on decoding after the stop.
    const int reads = provider.m_nReads;
    QVERIFY(NmTestVictims::WaitThreadCountAtMost(threads));  // the worker is gone
    QCOMPARE(provider.m_nReads.load(), reads);

    chooser.PlayButton()->click();
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Running));
    // The output was reset to 0, so 42 can only come from the position that the chooser kept.
    QCOMPARE(provider.LastSeek(), 42.0);
    QCOMPARE(out->m_nLastSetPos.load(), 42000);
    QTRY_VERIFY(provider.m_nReads.load() > reads);
  }

  // A decoding error ends the preview like the end of the stream, without a message.
  void naturalEndIsCollectedByTheNextTick_data() {
    // One column is enough: the flag picks which of the provider's two atomics is set, and the
    // expected results are the same for both rows.
    QTest::addColumn<bool>("decodingError");
    QTest::newRow("end of stream") << false;
    QTest::newRow("decoding error") << true;
  }
  // The end takes two steps. The worker finishes by itself and the state becomes Ended; then a
  // tick in the GUI thread collects it: state Idle, slider at 0, timer off, provider sent back to
  // 0.0 and the output reset once more.
  void naturalEndIsCollectedByTheNextTick() {
    QFETCH(bool, decodingError);
    CFakeProvider provider(1);
    TSelAudioStrmV3 chooser;
    QSignalSpy errors(&chooser, &TSelAudioStrmV3::sigError);
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    CFakeOut* out = g_pLastOut;
    out->m_nPosMs = 2500;
    chooser.mTimerProgress_Tick();
    QCOMPARE(chooser.PositionLabel()->text(), QString("00:02"));
    (decodingError ? provider.m_bError : provider.m_bEof) = true;
    QTRY_COMPARE(chooser.WorkState(), int(kWorkStts_Ended));
    // Read between the worker's end and the tick, so the extra reset is credited to the tick.
    const int resets = out->m_nResets;
    chooser.mTimerProgress_Tick();
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Idle));
    QCOMPARE(chooser.Slider()->value(), 0);
    QVERIFY(chooser.PlayButton()->isEnabled() && !chooser.StopButton()->isEnabled());
    QVERIFY(!chooser.Timer()->isActive());
    QCOMPARE(provider.LastSeek(), 0.0);
    QCOMPARE(out->m_nResets.load(), resets + 1);
    // The slider is back at 0, but the label keeps the last time played, 2500 ms shown as "00:02".
    QCOMPARE(chooser.PositionLabel()->text(), QString("00:02"));
    QCOMPARE(errors.count(), 0);

    // Both flags must be cleared before Play, or the new worker would meet the end again on its
    // first read.
    provider.m_bEof = false;
    provider.m_bError = false;
    chooser.PlayButton()->click();
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Running));
    // The last position set is 0, so after a natural end Play starts from the beginning, unlike
    // after a stop.
    QCOMPARE(out->m_nLastSetPos.load(), 0);
  }

  void oneStreamHidesTheListAndPlaysAtOnce() {
    CFakeProvider provider(1);
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    QVERIFY(chooser.TrackCaption()->isHidden() && chooser.TrackList()->isHidden());
    // The list is empty as well as hidden, so the selected index 0 does not come from the list.
    QCOMPARE(chooser.TrackList()->count(), 0);
    QCOMPARE(provider.m_nSelected, 0);
    QCOMPARE(chooser.jGetSelAudioIdx(), 0);
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Running));
  }

  void aRejectedStreamSignalsTheConverterTextAndStaysStopped() {
    CFakeProvider provider(3);
    provider.m_nRejected = 1;
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    // The spies are created after the provider is set, so the signal for the first selection of
    // stream 0 is not in their counts.
    QSignalSpy errors(&chooser, &TSelAudioStrmV3::sigError);
    QSignalSpy changed(&chooser, &TSelAudioStrmV3::sigSelAudioIdxChanged);
    chooser.TrackList()->setCurrentIndex(1);
    QCOMPARE(errors.count(), 1);
    const QString expected = NiDll::NiFFmpeg::TFFmpeg::GetErrorText(NiDll::NiFFmpeg::kTranscodeErr_NoDecoder);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(errors.at(0).at(0).toString(), expected);
    // The change is still announced once, now with no valid selection: listeners have to ask
    // jGetSelAudioIdx() and be ready for -1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(chooser.jGetSelAudioIdx(), -1);
    // The preview of stream 0 was stopped for the change and nothing was started in its place,
    // hence Ended and not Idle.
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Ended));
    QVERIFY(!chooser.Timer()->isActive());
  }

  void noOutputFailsAndPlayDoesNothing() {
    // Replaces the factory that init() has just installed; this has to happen before the provider
    // is set.
    TSelAudioStrmV3::SetAudioOutFactory(&MakeNoOut);
    CFakeProvider provider(2);
    TSelAudioStrmV3 chooser;
    QSignalSpy errors(&chooser, &TSelAudioStrmV3::sigError);
    QCOMPARE(chooser.aSetAudioProvider(&provider), -1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QString("Cannot create audio out"));
    // Without an output Play must not start a worker or move the provider, so the state stays Idle
    // and the list of seeks stays empty.
    chooser.PlayButton()->click();
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Idle));
    QVERIFY(provider.Seeks().empty());
    QCOMPARE(chooser.jGetSelAudioIdx(), -1);
  }

  void aZeroFormatIsAnUnsupportedTrack() {
    CFakeProvider provider(1);
    // A rate of 0 is reported although selecting the stream succeeds, so the refusal must come
    // from looking at the format, before the first read.
    provider.m_nRate = 0;
    TSelAudioStrmV3 chooser;
    QSignalSpy errors(&chooser, &TSelAudioStrmV3::sigError);
    QCOMPARE(chooser.aSetAudioProvider(&provider), -1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QString("Unsupported audio track!"));
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Idle));
    QCOMPARE(provider.m_nReads.load(), 0);
  }

  void sliderSeeksNeverOverlapTheWorkersPass() {
    CFakeProvider provider(1);
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    CFakeOut* out = g_pLastOut;
    QTRY_VERIFY(provider.m_nReads.load() > 0);  // the worker is decoding while the slider moves
    // The expression runs through 2 to 50 and then 1, again and again, and so differs from the
    // value before it at each step. That matters because a slider set to the value it already has
    // reports no change. The last step, i = 150, gives 1, which is the seek expected after the
    // loop.
    for (int i = 1; i <= 150; ++i) {
      UserMovesSlider(chooser, i % 50 + 1);
      // Checked straight after the move, without an event loop: the seek is carried out inside the
      // slider's own signal, 1 second becoming 1000 ms.
      QCOMPARE(out->m_nLastSetPos.load(), (i % 50 + 1) * 1000);
    }
    QCOMPARE(provider.LastSeek(), 1.0);
    // The fake only counts overlaps and does not prevent them, so 0 after 150 seeks against a
    // running worker shows that the chooser keeps them apart.
    QCOMPARE(provider.m_nOverlaps.load(), 0);
    // Idle: a move only sets where the next start begins.
    chooser.StopButton()->click();
    // The tick by hand takes the state from Ended to Idle. Without it the move below would start
    // playback again, as the test after this one shows.
    chooser.mTimerProgress_Tick();
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Idle));
    const size_t seeks = provider.Seeks().size();
    UserMovesSlider(chooser, 7);
    // In Idle the move reaches neither provider nor output; the value 7 is used at the next Play.
    QCOMPARE(provider.Seeks().size(), seeks);
    chooser.PlayButton()->click();
    QCOMPARE(provider.LastSeek(), 7.0);
    QCOMPARE(out->m_nLastSetPos.load(), 7000);
  }

  // A finished stream not yet collected by the tick: a slider move starts again from there.
  void sliderMoveAfterANaturalEndRestarts() {
    CFakeProvider provider(1);
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    provider.m_bEof = true;
    // No tick is called here, because it would make the state Idle and the slider move would then
    // start nothing.
    QTRY_COMPARE(chooser.WorkState(), int(kWorkStts_Ended));
    // Cleared before the move, since the restarted worker would otherwise end on its first read.
    provider.m_bEof = false;
    UserMovesSlider(chooser, 12);
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Running));
    QCOMPARE(provider.LastSeek(), 12.0);
    QCOMPARE(g_pLastOut->m_nLastSetPos.load(), 12000);
    QTRY_VERIFY(provider.m_nReads.load() > 0);
  }

  void closeWhilePlayingWaitsForTheWorker() {
    const int threads = NmTestVictims::ThreadCount();
    CFakeProvider provider(3);
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    // Waits for a first read, so that the close really meets a worker at work.
    QTRY_VERIFY(provider.m_nReads.load() > 0);
    // Created after the start, so only the signal sent by the close is counted.
    QSignalSpy cleared(&chooser, &TSelAudioStrmV3::sigClearError);
    QCOMPARE(chooser.aClose(), 0);
    // Taken after aClose() has returned; an unchanged number once the thread is gone shows that
    // the close waited for the worker.
    const int reads = provider.m_nReads;
    QVERIFY(NmTestVictims::WaitThreadCountAtMost(threads));
    QCOMPARE(provider.m_nReads.load(), reads);
    QCOMPARE(chooser.WorkState(), int(kWorkStts_Idle));
    QCOMPARE(chooser.TrackList()->count(), 0);
    QCOMPARE(chooser.jGetSelAudioIdx(), -1);
    QVERIFY(chooser.DurationLabel()->text().isEmpty());
    QCOMPARE(cleared.count(), 1);
    // The output stays for the next provider.
    CFakeOut* out = g_pLastOut;
    CFakeProvider second(2);
    QCOMPARE(chooser.aSetAudioProvider(&second), 0);
    // The same address means that the first output was used again and no second one was made.
    QCOMPARE(g_pLastOut, out);
    QCOMPARE(second.m_nSelected, 0);
    // The second provider ends before the chooser: its worker stops first.
    QCOMPARE(chooser.aClose(), 0);
  }

  void destroyingWhilePlayingStopsAndReleasesTheOutput() {
    const int threads = NmTestVictims::ThreadCount();
    CFakeProvider provider(2);
    // Earlier tests have deleted outputs too, so only the difference from this number counts.
    const int deleted = g_nOutsDeleted;
    {
      // The inner block destroys the chooser while the provider lives on, so the provider's read
      // counter can still be looked at afterwards.
      TSelAudioStrmV3 chooser;
      QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
      QTRY_VERIFY(provider.m_nReads.load() > 0);
    }
    QCOMPARE(g_nOutsDeleted, deleted + 1);
    // One Uninit had been made when the output was destroyed, so the destructor closes the device
    // down first and deletes it after that.
    QCOMPARE(g_nUninitsAtDelete, 1);
    const int reads = provider.m_nReads;
    QVERIFY(NmTestVictims::WaitThreadCountAtMost(threads));
    QCOMPARE(provider.m_nReads.load(), reads);
  }

  // Each stream's language tag and title stand beside its number; an untagged stream, an
  // undetermined language or a stream the provider knows nothing of shows the number alone.
  void tracksShowTheirLanguageAndTitleBesideTheNumber() {
    // Long enough to be cut: the list shows 47 characters and an ellipsis, 48 in all, while the
    // tooltip keeps all 60.
    const QString longTitle = QString(60, QChar('x'));
    // One stream more than there are tags, so iGetAudioStrmInfo fails for stream 5 and the list
    // must show a bare "5".
    CFakeProvider provider(6);
    // In order: language and title, language only, title only, the undetermined code "und", and a
    // language with a title that is too long. "und" is treated like no language, so stream 3 shows
    // as "3".
    provider.m_Tags = {{"rus", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
                       {"eng", ""},
                       {"", "Commentary"},
                       {"und", ""},
                       {"ger", longTitle.toStdString()}};
    TSelAudioStrmV3 chooser;
    QCOMPARE(chooser.aSetAudioProvider(&provider), 0);
    QStringList texts, tips;
    for (int i = 0; i < chooser.TrackList()->count(); ++i) {
      texts << chooser.TrackList()->itemText(i);
      tips << chooser.TrackList()->itemData(i, Qt::ToolTipRole).toString();
    }
    const QString cut = QString(47, QChar('x')) + QChar(0x2026);
    QCOMPARE(texts, QStringList({QString::fromUtf8("0 - rus - \xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"),
                                 "1 - eng", "2 - Commentary", "3", "4 - ger - " + cut, "5"}));
    QCOMPARE(tips.at(4), "4 - ger - " + longTitle);
    QCOMPARE(tips.at(1), QString("1 - eng"));
    // The texts do not change what is selected: the index stays the stream number.
    chooser.TrackList()->setCurrentIndex(4);
    QCOMPARE(chooser.jGetSelAudioIdx(), 4);
    QCOMPARE(provider.m_nSelected, 4);
  }

  // The dialog's help names the button that the chooser shows.
  void dialogHelpNamesThePlayButton() {
    CFakeProvider provider(2);
    VSelAudioStrmDilg dialog;
    dialog.aInitialize("/m/film.mkv", &provider);
    // The text is taken from the button itself, so a renamed button also fails here if the help
    // does not follow.
    const QString button = dialog.Chooser()->PlayButton()->text();
    QCOMPARE(button, QString("Play"));
    QVERIFY2(dialog.MessageLabel()->text().contains("click \"" + button + "\" to play this file"),
             qPrintable(dialog.MessageLabel()->text()));
    QVERIFY(!dialog.MessageLabel()->text().contains("Start Play"));
  }

  void dialogShowsTheStreamCountInRedAndTheChoosersErrors() {
    CFakeProvider provider(3);
    VSelAudioStrmDilg dialog;
    QCOMPARE(dialog.windowTitle(), QString("Choose the correct audio track"));
    QCOMPARE(dialog.aInitialize("/m/film.mkv", &provider), 0);
    QCOMPARE(dialog.FileLabel()->text(), QString("/m/film.mkv"));
    QVERIFY(dialog.MessageLabel()->text().startsWith(
        "This media file contains 3 audio streams. So you must choose the correct language.\n"));
    // Each colour group is looked at, because a palette holds its colours per group and the text
    // must stay red when the window is inactive or disabled too.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      QCOMPARE(dialog.MessageLabel()->palette().color(group, QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(dialog.Chooser()->TrackList()->count(), 3);
    QCOMPARE(dialog.Chooser()->WorkState(), int(kWorkStts_Running));
    QCOMPARE(dialog.jGetSelAudioIdx(), 0);

    // Set only after the dialog has opened on stream 0, so the failure comes from the user's later
    // choice.
    provider.m_nRejected = 2;
    dialog.Chooser()->TrackList()->setCurrentIndex(2);
    QCOMPARE(dialog.ErrorLine()->text(),
             NiDll::NiFFmpeg::TFFmpeg::GetErrorText(NiDll::NiFFmpeg::kTranscodeErr_NoDecoder));
    QCOMPARE(dialog.jGetSelAudioIdx(), -1);
    // The button stays usable even though nothing is selected, so a caller can get an accepted
    // dialog with index -1.
    QVERIFY(dialog.AcceptButton()->isEnabled());
    // A choice that works clears the error line and makes the index valid again.
    dialog.Chooser()->TrackList()->setCurrentIndex(1);
    QVERIFY(dialog.ErrorLine()->text().isEmpty());
    QCOMPARE(dialog.jGetSelAudioIdx(), 1);
  }

  void dialogWithoutOutputStillOpensWithTheError() {
    TSelAudioStrmV3::SetAudioOutFactory(&MakeNoOut);
    CFakeProvider provider(2);
    VSelAudioStrmDilg dialog;
    // The failure is both returned and shown in the dialog's own line, so a caller may still open
    // the dialog to let the user read it.
    QCOMPARE(dialog.aInitialize("/m/film.mkv", &provider), -1);
    QCOMPARE(dialog.ErrorLine()->text(), QString("Cannot create audio out"));
  }

  // The film input on the real libraries: a two-track film asks, a one-track WAV does not.
  void filmInputChoosesTheTrackInTheDialog() {
    // Takes out the fake output that init() installed, so that the chooser inside the dialog
    // creates the real one.
    TSelAudioStrmV3::SetAudioOutFactory(nullptr);
    QVERIFY(BindRealLibraries());
    const QString mkv = QString::fromStdString(NmTestMedia::TwoTrackMkv());
    const QString wav = QString::fromStdString(NmTestMedia::ToneWav());
    QVERIFY(!mkv.isEmpty() && !wav.isEmpty());

    NmTest::CScriptedPrompt prompt;
    NmCwCreate::NsInputRaw::TInputAudioSnglChooseAudioTrack input;
    QSignalSpy contained(&input, &NmCwCreate::NsInputRaw::TInputRawBase::sigContainChanged);
    int itemsSeen = 0, stateSeen = -1;
    // Plays the user when the input opens its dialog. The cast guards against another dialog,
    // which is answered with Rejected, and int(...) gives both returns the one type that the
    // lambda needs.
    prompt.QueueDialog([&](QDialog* d) {
      auto* dialog = qobject_cast<VSelAudioStrmDilg*>(d);
      if (!dialog) return int(QDialog::Rejected);
      itemsSeen = dialog->Chooser()->TrackList()->count();
      stateSeen = dialog->Chooser()->WorkState();
      // Stream 1 is chosen because 0 is selected from the start and would not show that the choice
      // reaches the input.
      dialog->Chooser()->TrackList()->setCurrentIndex(1);
      dialog->AcceptButton()->click();
      return dialog->result();
    });
    QCOMPARE(input.oInputOneFile(mkv), 0);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(prompt.Calls().back().dialogClass, QString("NmCwCreate::NsBase::VSelAudioStrmDilg"));
    QCOMPARE(itemsSeen, 2);
    QCOMPARE(stateSeen, int(kWorkStts_Running));
    QCOMPARE(input.jGetAudioTrackIdx(), 1);
    QCOMPARE(input.aGetFile(), mkv);
    QCOMPARE(contained.count(), 1);

    // Cancel: refused with an empty error line; the track stays as it was.
    prompt.QueueDialog(QDialog::Rejected);
    // A cancelled dialog returns -1 and empties the file but leaves the track index, so
    // jGetAudioTrackIdx() means something only together with a file.
    QCOMPARE(input.oInputOneFile(mkv), -1);
    QCOMPARE(input.aGetFile(), QString(""));
    QVERIFY(!input.PathField()->isEnabled());
    QVERIFY(input.ErrorLine()->text().isEmpty());
    QCOMPARE(input.jGetAudioTrackIdx(), 1);
    // Still 1: the refused file does not announce a change of content.
    QCOMPARE(contained.count(), 1);

    // One stream: no dialog, track 0.
    QCOMPARE(input.oInputOneFile(wav), 0);
    // The count stays at the two dialogs of the film, one accepted and one cancelled.
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 2);
    QCOMPARE(input.jGetAudioTrackIdx(), 0);
    QCOMPARE(input.aGetFile(), wav);
    QCOMPARE(contained.count(), 2);

    // A non-media file: the opener's own message.
    QCOMPARE(input.oInputOneFile(QString::fromStdString(NmTestMedia::TextFilmAvi())), -1);
    QVERIFY(!input.ErrorLine()->text().isEmpty());
    QCOMPARE(input.aGetFile(), QString(""));
    // Each queued answer was used, so no expected dialog was missed.
    QCOMPARE(prompt.Pending(), size_t(0));
  }

  // The real converter on a film whose tracks carry language tags and titles.
  void filmInputShowsTheTagsOfATaggedFilm() {
    TSelAudioStrmV3::SetAudioOutFactory(nullptr);
    QVERIFY(BindRealLibraries());
    const QString mkv = QString::fromStdString(NmTestMedia::TaggedTwoTrackMkv());
    QVERIFY(!mkv.isEmpty());
    NmTest::CScriptedPrompt prompt;
    NmCwCreate::NsInputRaw::TInputAudioSnglChooseAudioTrack input;
    QStringList seen;
    // The texts are copied while the dialog is open, since its list is only reachable from here.
    // They come from the file's own tags, read by the real converter and not by the fake provider.
    prompt.QueueDialog([&](QDialog* d) {
      auto* dialog = qobject_cast<VSelAudioStrmDilg*>(d);
      if (!dialog) return int(QDialog::Rejected);
      for (int i = 0; i < dialog->Chooser()->TrackList()->count(); ++i)
        seen << dialog->Chooser()->TrackList()->itemText(i);
      dialog->Chooser()->TrackList()->setCurrentIndex(1);
      dialog->AcceptButton()->click();
      return dialog->result();
    });
    QCOMPARE(input.oInputOneFile(mkv), 0);
    QCOMPARE(seen, QStringList({QString::fromUtf8("0 - rus - \xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 "
                                                  "\xd0\xb4\xd1\x83\xd0\xb1\xd0\xbb\xd1\x8f\xd0\xb6"),
                                "1 - eng - Original soundtrack"}));
    QCOMPARE(input.jGetAudioTrackIdx(), 1);
  }

  // Runs after the last test, when the choosers and inputs, all locals of their tests, are gone,
  // so none of them still uses the audio library.
  void cleanupTestCase() { NiDll::NiAudioDll::CAudioDllWrapper::FreeDll(); }
};

// This test also runs under the leak checker: what Qt allocates for the offscreen platform is
// never freed by Qt itself, and is not ours to report (its test's environment asks for the full
// stacks that show it).
extern "C" const char* __lsan_default_suppressions() { return "leak:createPlatformIntegration\n"; }

QTEST_MAIN(TrackChooserTest)
#include "TrackChooserTest.moc"
