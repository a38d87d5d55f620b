// The longest stall of the GUI thread (the longest gap of a 5 ms timer's beats) while a learner
// makes courseware: a film through the single conversion page over the real libraries, and the
// whole VobSub wizard (input, audio track, language streams of a 1,000-picture pair, name,
// output place, conversion). Each run reports its longest gap and the phase it fell in; the
// repetitions give min, median and max. Reported, not asserted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

#include "base/tests/ScriptedPrompt.h"
#include "base/tests/StallMeter.h"
#include "bench/FilmBenchInputs.h"
#include "bench/GuiBenchMain.h"
#include "bench/StallReport.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/EuAudioQuality.h"
#include "creation/TAudioQuality.h"
#include "creation/TInputAudio.h"
#include "creation/TInputRaw.h"
#include "creation/TSelVobSubLangIndx.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "creation/WWizardVobSub.h"
#include "creation/tests/CreationRunSupport.h"
#include "cwdata/vobsub/tests/SpuTestPacket.h"
#include "outside/vobsub/tests/VobSubPairWriter.h"
#include "shell/CVobSubLoaderDllWrapper.h"

using namespace NmCwCreate;
using namespace NmCreationTest;

namespace {

// The film is 120 s long, and the cue count given to MakeFilmInputs follows from it: 120 / 2 - 1 =
// 59.
const int kFilmSeconds = 120;
const int kPictures = 1000;

// Adds the VobSub index to the film inputs. The inherited ok covers the pair as well, so one check
// before a run is enough.
struct SInputs : NmBench::SFilmInputs {
  QString idx;
};

// Two streams of 1,000 pictures each (a bar of letters' width changing with i), one every 3 s.
bool WriteBigPair(const std::string& base) {
  // Both streams' packets go interleaved into one .sub, while the index lists each stream as a
  // block of its own. That is why the index text is gathered in two strings and joined after the
  // loop.
  VobSubTest::CPsWriter ps;
  std::string en = "\nid: en, index: 0\n", ru = "\nid: ru, index: 1\n";
  SpuTest::SOptions o;
  o.stopDelay = 176;
  for (int i = 0; i < kPictures; ++i) {
    for (int s = 0; s < 2; ++s) {
      // Widths stay within 200 to 479 and heights cycle through 40, 50 and 60. For i = 10, s = 1:
      // 200 + (370 + 11) % 280 = 301 wide and 40 + (10 % 3) * 10 = 50 high.
      const int w = 200 + (i * 37 + s * 11) % 280, h = 40 + (i % 3) * 10;
      SpuTest::SPicture pic(w, h, 0);
      for (int y = 2; y < h - 2; ++y)
        for (int x = 4; x < w - 4; ++x) pic.Set(x, y, uint8_t(1 + ((x / 6 + y / 5 + i) % 3)));
      // The second stream runs 500 ms behind the first: picture 2 starts at 7000 ms in stream 0
      // and at 7500 ms in stream 1. The packet takes its time in 90 kHz ticks, hence ms * 90,
      // while the index line takes milliseconds.
      const int64_t ms = 1000 + 3000 * int64_t(i) + 500 * s;
      // The packet has to be added before its index line is written, because the line needs the
      // position that AddPacket returns.
      const uint64_t pos = ps.AddPacket(SpuTest::BuildPacket(pic, o).bytes, s, ms * 90);
      (s == 0 ? en : ru) += VobSubTest::IdxTimestamp(ms, pos);
    }
  }
  const std::string idx = "# VobSub index file, v7\nsize: 720x480\norg: 0, 0\n" + VobSubTest::PaletteLine() +
                          "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000\n"
                          "forced subs: OFF\nlangidx: 0\n" + en + ru;
  // The index is written only once the .sub has been saved, and a failure of either makes the
  // inputs unusable.
  return ps.Save(base + ".sub") && VobSubTest::SaveText(base + ".idx", idx);
}

SInputs& Inputs() {
  // Built on the first call and shared by both benchmarks and their repetitions. Each benchmark
  // calls this before it starts its meter, so making the film and the pair never counts as a
  // stall.
  static SInputs* in = [] {
    auto* s = new SInputs;
    NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::SetDll(
        (QStringLiteral(TELLIMOR_APP_DIR) + "/vobsub.dll").toStdWString().c_str());
    s->ok = NmBench::MakeFilmInputs(s, kFilmSeconds, kFilmSeconds / 2 - 1);
    s->idx = s->folder.src + "/film.idx";
    // The base has no extension, so the pair becomes film.sub and film.idx beside film.mkv,
    // matching the idx path set above.
    s->ok = s->ok && WriteBigPair((s->folder.src + "/film").toStdString());
    return s;
  }();
  return *in;
}

// qWaitFor keeps processing events while it waits, so the meter's timer and the conversion's
// signals go on being served. It returns false when ms runs out first.
bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

// Start to Finished of one courseware from the film (second track) and an SRT, FM preset.
void BM_FilmCreationStall(benchmark::State& state) {
  SInputs& in = Inputs();
  if (!in.ok) return state.SkipWithError("inputs or libraries missing");
  NmTest::CScriptedPrompt prompt([](const std::string& m) { std::fprintf(stderr, "unexpected: %s\n", m.c_str()); });
  for (auto _ : state) {
    // Each repetition creates courseware with the same name, "Film", so the previous one's files
    // are removed first, before the meter starts.
    NmBench::ClearLibrary(in);
    NmTest::CStallMeter meter;
    meter.Start();
    meter.SetPhase("pages");
    // Declared before the wizard because the page is handed its address; rec is therefore
    // destroyed after w.
    NsRawSttf::CRawSttfSingle2Sub rec;
    NmBench::DescribeFilmRun(in, &rec);
    CSingleRunWizard w;
    w.Page()->SetRawStffSngl(&rec);
    if (!ChooseLibraryAndGoOn(w, in.folder.lib)) return state.SkipWithError("output place refused");
    w.Page()->AudioQuality()->PresetList()->setCurrentIndex(NmConvert::kAudioQ_FM);
    QTest::qWait(20);
    // Connected before Start is clicked, so that even a run ending inside the click is counted.
    // Any state other than Converting counts as an end, and last tells success from failure.
    int ends = 0;
    EuConvertStatus last = kConvStts_Converting;
    QObject::connect(w.Page(), &NmConvert::VPageConvertBase::sigConvertingStateChanged, [&](EuConvertStatus s) {
      if (s != kConvStts_Converting) ++ends, last = s;
    });
    // Work done directly in the click handler falls in "Start"; what the event loop delivers
    // afterwards falls in "run".
    meter.SetPhase("Start");
    w.Page()->StartButton()->click();
    meter.SetPhase("run");
    const bool done = WaitFor([&] { return ends > 0; }, 120000);
    meter.Stop();
    // A timeout and an end other than Finished both become errors, so a gap is reported only for a
    // completed conversion.
    if (!done || last != kConvStts_Finished) return state.SkipWithError("the run did not finish");
    NmBench::ReportStall(state, "film creation", meter);
  }
}

// The VobSub wizard from its first page to the end of its conversion.
void BM_VobSubWizardStall(benchmark::State& state) {
  SInputs& in = Inputs();
  if (!in.ok) return state.SkipWithError("inputs or libraries missing");
  NmTest::CScriptedPrompt prompt([](const std::string& m) { std::fprintf(stderr, "unexpected: %s\n", m.c_str()); });
  // Starts again at 0 in every repetition, and with one iteration each the courseware is named
  // "VobSub 0" every time. The removal at the top of the loop clears the files of the repetition
  // before.
  int run = 0;
  for (auto _ : state) {
    for (const QString& f : Listing(in.folder.root)) QFile::remove(in.folder.root + "/" + f);
    NmTest::CStallMeter meter;
    meter.Start();
    meter.SetPhase("open");
    NwVobSub::WWizardVobSub w;
    int ends = 0;
    EuConvertStatus last = kConvStts_Converting;
    QObject::connect(w.ConvertSinglePage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged,
                     [&](EuConvertStatus s) {
                       if (s != kConvStts_Converting) ++ends, last = s;
                     });
    w.show();
    // These short waits let the event loop run, so that work a step has queued is charged to that
    // step's phase and not to the next.
    QTest::qWait(20);
    meter.SetPhase("input");
    w.next();
    w.InputPage()->MediaInput()->oInputOneFile(in.film);
    w.InputPage()->VobSubInput()->oInputOneFile(in.idx);
    QTest::qWait(20);
    meter.SetPhase("audio track");
    w.next();
    // The page becomes complete only after events have been processed, so the wizard moves on once
    // it reports so, or gives up after 20 s.
    if (!WaitFor([&] { return w.AudioPage()->isComplete(); }, 20000)) return state.SkipWithError("no audio track");
    meter.SetPhase("language streams");
    w.next();
    if (!WaitFor([&] { return w.LangIndxPage()->IsLoaded(); }, 20000)) return state.SkipWithError("pair not read");
    w.LangIndxPage()->NativeSelector()->NextButton()->click();
    QTest::qWait(20);
    meter.SetPhase("name");
    w.next();
    w.NamePage()->NameField()->setText(QString("VobSub %1").arg(run++));
    QTest::qWait(20);
    meter.SetPhase("output place");
    w.next();
    QTest::qWait(20);
    meter.SetPhase("conversion page");
    w.next();
    QTest::qWait(20);
    meter.SetPhase("Start");
    w.ConvertSinglePage()->StartButton()->click();
    // The wait below also ends on ends > 0, so a run that stops before the subtitle step does not
    // use up the whole 120 s. Its result is ignored because the next wait decides.
    meter.SetPhase("run");
    // The subtitle step is the run's last: its own phase.
    WaitFor([&] { return ends > 0 || w.ConvertSinglePage()->aGetConvertStep() == NmConvert::kConvStep_Subtitles; },
            120000);
    meter.SetPhase("scripts");
    const bool done = WaitFor([&] { return ends > 0; }, 120000);
    // Closing the wizard is still measured; the meter stops only after the events that follow have
    // been handled.
    meter.SetPhase("close");
    w.close();
    QTest::qWait(20);
    meter.Stop();
    if (!done || last != kConvStts_Finished) return state.SkipWithError("the run did not finish");
    NmBench::ReportStall(state, "VobSub wizard", meter);
  }
}

BENCHMARK(BM_FilmCreationStall)->Apply(NmBench::ThreeRunsMinMax);
BENCHMARK(BM_VobSubWizardStall)->Apply(NmBench::ThreeRunsMinMax);

}  // namespace

int main(int argc, char** argv) {
  // The window is made once the application exists and reset before it goes, since a widget must
  // not outlive its QApplication. The end callback is passed first, the start callback second.
  std::unique_ptr<QWidget> window;
  return NmBench::RunGuiBenchmarks(argc, argv, [&] { window.reset(); }, [&] {
    window = NmBench::ShowMainWindowStandIn(QStringLiteral(TELLIMOR_APP_DIR) + "/images");
  });
}
