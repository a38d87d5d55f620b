// The longest stall of the GUI thread (the longest gap of a 5 ms timer's beats) in a study
// session of the listen frame over the real libraries: open a spoken courseware, play, hover
// over the script, go to the next dialogue, open the play-rule popup, close. Each run reports
// its longest gap and the phase it fell in; the repetitions give min, median and max.
// Reported, not asserted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "AppCwIfo.h"
#include "base/tests/ScriptedPrompt.h"
#include "base/tests/StallMeter.h"
#include "shell/AppSetting.h"
#include "shell/tests/SpokenCw.h"
#include "study/ILrnModeFrame.h"
#include "study/VPlayBttnDilg.h"
#include "study/WPlayCwListen.h"
#include "study/tests/support/RealStudyEnv.h"

namespace {

struct SFixture {
  std::unique_ptr<NmStudyTest::CRealStudyEnv> env;
  std::unique_ptr<NmTest::CScriptedPrompt> prompt;
  QString base;
  QString error;
};

SFixture& Fixture() {
  static SFixture f = [] {
    SFixture s;
    s.env = std::make_unique<NmStudyTest::CRealStudyEnv>(TELLIMOR_APP_DIR);
    s.prompt = std::make_unique<NmTest::CScriptedPrompt>(
        [](const std::string& m) { std::fprintf(stderr, "unexpected box: %s\n", m.c_str()); });
    if (!s.env->Error().isEmpty()) {
      s.error = s.env->Error();
      return s;
    }
    NmTestCw::SSpokenCwPlan plan;
    plan.libDir = s.env->AppDir();
    plan.outDir = s.env->AppDir() + "Courseware/Bench";
    plan.baseName = "Session";
    plan.cwName = "Session";
    plan.groupName = "Bench";
    plan.gapS = 1.0;
    plan.minTotalS = 120;
    plan.lines = {{"Good morning, how did you sleep?", "Guten Morgen, wie hast du geschlafen?"},
                  {"The train leaves at half past seven.", "Der Zug faehrt um halb acht."},
                  {"Could you show me the way to the museum?", "Kannst du mir den Weg zum Museum zeigen?"},
                  {"Please speak a little more slowly.", "Bitte sprich etwas langsamer."}};
    s.error = NmTestCw::MakeSpokenCw(plan);
    s.base = plan.outDir + "/" + plan.baseName;
    return s;
  }();
  return f;
}

void BM_StudySessionStall(benchmark::State& state) {
  SFixture& f = Fixture();
  if (!f.error.isEmpty()) return state.SkipWithError(f.error.toStdString().c_str());
  for (auto _ : state) {
    NmTest::CStallMeter meter;
    meter.Start();
    meter.SetPhase("open");
    std::unique_ptr<NiCwIfo::ICwIfo> cw = f.env->LoadCw(f.base);
    std::unique_ptr<NmLrnMode::ILrnModeFrame> frame(NmLrnMode::CreateLrnModeFrame(NmLrnMode::kLrnMode_Listen, nullptr));
    if (!cw || !frame) return state.SkipWithError("the courseware or the frame is missing");
    frame->resize(1100, 720);
    frame->iSetCw(cw.get());
    frame->iSetSetting(g_pSetting);
    frame->show();
    if (frame->iActivate() != 0) return state.SkipWithError("the frame cannot open the courseware");
    QTest::qWait(300);
    auto* player = frame->findChild<NmPlayCw::WPlayCwListen*>();
    if (!player) return state.SkipWithError("no listen player");

    meter.SetPhase("play");
    frame->iCtrlPlay(true);
    QTest::qWait(1500);

    meter.SetPhase("hover");
    for (QGraphicsView* view : frame->findChildren<QGraphicsView*>()) {
      QWidget* port = view->viewport();
      for (int x = 10; x < port->width(); x += 40) {
        QTest::mouseMove(port, QPoint(x, port->height() / 3));
        QTest::qWait(15);
      }
    }
    QTest::qWait(200);

    meter.SetPhase("next");
    for (int i = 0; i < 3; ++i) {
      emit player->jGetPlayBttn()->sigBttnClick(NmPlayCw::kPlayBttn_FwdDilg);
      QTest::qWait(400);
    }

    meter.SetPhase("rule popup");
    if (QToolButton* rule = player->jGetRuleBttn()) {
      rule->click();
      QTest::qWait(300);
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowFlags().testFlag(Qt::Popup)) w->close();
      QTest::qWait(200);
    }

    meter.SetPhase("close");
    frame->iCtrlStop();
    frame->iCloseCw();
    frame.reset();
    cw.reset();
    QTest::qWait(100);
    meter.Stop();
    std::fprintf(stderr, "  study session: %s\n", qPrintable(meter.Summary()));
    state.counters["stall_ms"] = meter.LongestMs();
    state.counters["over_50ms"] = meter.CountAbove(50);
  }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_StudySessionStall)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
