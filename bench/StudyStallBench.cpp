// The longest stall of the GUI thread (the longest gap of a 5 ms timer's beats) in a study
// session of the listen frame over the real libraries: open a spoken courseware, play, hover
// over the script, go to the next dialogue, open the play-rule popup, close. Each run reports
// its longest gap and the phase it fell in; the repetitions give min, median and max. The frame
// lives in the study page's stack of a shown stand-in of the main window, as in the program.
// Reported, not asserted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <QToolButton>

#include <QFile>

#include <memory>
#include <string>

#include "AppCwIfo.h"
#include "app/VStudyMain.h"
#include "base/tests/StallMeter.h"
#include "bench/GuiBenchMain.h"
#include "bench/LargeCwFixture.h"
#include "bench/SpokenBenchFixture.h"
#include "bench/StallReport.h"
#include "shell/AppSetting.h"
#include "study/ILrnModeFrame.h"
#include "study/VPlayBttnDilg.h"
#include "study/WPlayCwListen.h"

namespace {

NmBench::SSpokenFixture& Fixture() {
  static NmBench::SSpokenFixture f = NmBench::MakeSpokenFixture(
      "Session", 120,
      {{"Good morning, how did you sleep?", "Guten Morgen, wie hast du geschlafen?"},
       {"The train leaves at half past seven.", "Der Zug faehrt um halb acht."},
       {"Could you show me the way to the museum?", "Kannst du mir den Weg zum Museum zeigen?"},
       {"Please speak a little more slowly.", "Bitte sprich etwas langsamer."}});
  return f;
}

std::unique_ptr<QWidget> g_Window;

// The courseware loaded and the listen frame made in the study page's stack, given it and made
// current, as the study page opens one; empty when both are there, else what failed.
const char* OpenInFrame(NmBench::SSpokenFixture& f, QStackedWidget* stack, std::unique_ptr<NiCwIfo::ICwIfo>* cw,
                        std::unique_ptr<NmLrnMode::ILrnModeFrame>* frame) {
  *cw = f.env->LoadCw(f.base);
  frame->reset(NmLrnMode::CreateLrnModeFrame(NmLrnMode::kLrnMode_Listen, stack));
  if (!*cw || !*frame) return "the courseware or the frame is missing";
  stack->addWidget(frame->get());
  (*frame)->iSetCw(cw->get());
  (*frame)->iSetSetting(g_pSetting);
  stack->setCurrentWidget(frame->get());
  if ((*frame)->iActivate() != 0) return "the frame cannot open the courseware";
  return "";
}

// The frame's stack page left, frame and courseware ended, the loop let settle.
void EndFrame(QStackedWidget* stack, std::unique_ptr<NiCwIfo::ICwIfo>* cw,
              std::unique_ptr<NmLrnMode::ILrnModeFrame>* frame) {
  stack->setCurrentIndex(0);
  frame->reset();
  cw->reset();
  QTest::qWait(100);
}

// As in the program: the frame is made in the study page's stack of the shown main window.
void BM_StudySessionStall(benchmark::State& state) {
  NmBench::SSpokenFixture& f = Fixture();
  QStackedWidget* stack = NmBench::StudyStack(g_Window.get());
  if (!stack) return state.SkipWithError("no main window");
  if (!f.error.isEmpty()) return state.SkipWithError(f.error.toStdString().c_str());
  for (auto _ : state) {
    NmTest::CStallMeter meter;
    meter.Start();
    meter.SetPhase("open");
    std::unique_ptr<NiCwIfo::ICwIfo> cw;
    std::unique_ptr<NmLrnMode::ILrnModeFrame> frame;
    if (const char* failed = OpenInFrame(f, stack, &cw, &frame); *failed) return state.SkipWithError(failed);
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
    EndFrame(stack, &cw, &frame);
    meter.Stop();
    NmBench::ReportStall(state, "study session", meter);
  }
}

BENCHMARK(BM_StudySessionStall)->Apply(NmBench::ThreeRunsMinMax);

// A courseware of 5,000 dialogues beside the spoken one, written once; its audio is a copy of
// the spoken one's. Empty when it is there, else what failed.
QString LargeCw(QString* base) {
  static QString error;
  static QString made;
  if (made.isEmpty() && error.isEmpty()) {
    NmBench::SSpokenFixture& f = Fixture();
    const QString large = f.base.left(f.base.lastIndexOf('/') + 1) + "Large";
    if (!NmBench::WriteLargeCourseware(large.toStdString()))
      error = "the large courseware cannot be written";
    else if (!QFile::exists(large + ".ogg") && !QFile::copy(f.base + ".ogg", large + ".ogg"))
      error = "the large courseware's audio cannot be copied";
    else
      made = large;
  }
  *base = made;
  return error;
}

// The study stack of the shown main window, the spoken fixture and the large courseware; empty
// when all are there, else what failed.
std::string LargeSetup(QStackedWidget** stack, QString* large) {
  *stack = NmBench::StudyStack(g_Window.get());
  if (!*stack) return "no main window";
  if (!Fixture().error.isEmpty()) return Fixture().error.toStdString();
  const QString error = LargeCw(large);
  return error.toStdString();
}

// What the study page does on the GUI thread when the learner picks another courseware from the
// list (VStudyMain::aOpenCw): the open one is saved and unloaded, the large one loaded into the
// same courseware object and the frame activated on it; then the large one is closed (the frame
// closes it, the object saves and unloads it).
void BM_StudyOpenLargeStall(benchmark::State& state) {
  NmBench::SSpokenFixture& f = Fixture();
  QStackedWidget* stack = nullptr;
  QString large;
  if (const std::string failed = LargeSetup(&stack, &large); !failed.empty()) return state.SkipWithError(failed.c_str());
  uint8_t level = 0;
  for (auto _ : state) {
    // The spoken courseware open in the frame, as after the learner studied it.
    std::unique_ptr<NiCwIfo::ICwIfo> cw;
    std::unique_ptr<NmLrnMode::ILrnModeFrame> frame;
    if (const char* failed = OpenInFrame(f, stack, &cw, &frame); *failed) return state.SkipWithError(failed);
    cw->getIntfDilg()->iSetDilgDiff(2, 1, 3);  // the learner rated a line: the history is saved
    QTest::qWait(300);

    NmTest::CStallMeter meter;
    meter.Start();
    meter.SetPhase("pick large");
    if (cw->iUpdateToFiles() != 0) return state.SkipWithError("the spoken courseware is not saved");
    cw->iUnload();
    if (cw->iLoadFromDirBaseName(large.toStdWString().c_str(), kCwLoad_Lrn) != 0)
      return state.SkipWithError("the large courseware does not load");
    if (frame->iActivate() != 0) return state.SkipWithError("the frame cannot open the large courseware");
    QTest::qWait(300);

    meter.SetPhase("close large");
    level = static_cast<uint8_t>(1 + level % 4);
    cw->getIntfDilg()->iSetDilgDiff(2, 7, level);
    frame->iCtrlStop();
    frame->iCloseCw();
    if (cw->iUpdateToFiles() != 0) return state.SkipWithError("the large courseware is not saved");
    cw->iUnload();
    EndFrame(stack, &cw, &frame);
    meter.Stop();
    NmBench::ReportStall(state, "open large", meter);
  }
}

BENCHMARK(BM_StudyOpenLargeStall)->Apply(NmBench::ThreeRunsMinMax);

// The same pick through the study page itself (VStudyMain::aOpenCw), as the main window does it
// when the learner picks from the list: the page was left for the list (its frame closed the
// spoken courseware), then the large one is opened; then the spoken one is picked again, which
// saves and unloads the large one. The page's leave for the list between them (the frame's
// close of the large one) is a phase of its own.
void BM_StudyPageOpenLargeStall(benchmark::State& state) {
  NmBench::SSpokenFixture& f = Fixture();
  QStackedWidget* stack = nullptr;
  QString large;
  if (const std::string failed = LargeSetup(&stack, &large); !failed.empty()) return state.SkipWithError(failed.c_str());
  for (auto _ : state) {
    std::unique_ptr<UIMain::VStudyMain> page = std::make_unique<UIMain::VStudyMain>(nullptr, stack);
    stack->addWidget(page.get());
    stack->setCurrentWidget(page.get());
    page->mBttnLrnMode_Click(NmLrnMode::kLrnMode_Listen);
    if (page->aOpenCw(f.base) != 0 || !page->CurrentFrame())
      return state.SkipWithError("the spoken courseware does not open");
    page->Courseware()->getIntfDilg()->iSetDilgDiff(2, 1, 3);
    QTest::qWait(300);
    page->aDeActivate();

    NmTest::CStallMeter meter;
    meter.Start();
    meter.SetPhase("pick large");
    if (page->aOpenCw(large) != 0 || !page->Courseware()->iGetIsLoaded())
      return state.SkipWithError("the large courseware does not open");
    QTest::qWait(300);
    // The learner goes back to the list: the frame saves and closes the large one.
    meter.SetPhase("leave large");
    page->aDeActivate();
    QTest::qWait(100);
    meter.SetPhase("pick spoken");
    if (page->aOpenCw(f.base) != 0) return state.SkipWithError("the spoken courseware does not open again");
    QTest::qWait(300);
    meter.Stop();
    page->aDeActivate();
    stack->setCurrentIndex(0);
    page.reset();
    QTest::qWait(100);
    NmBench::ReportStall(state, "page open large", meter);
  }
}

BENCHMARK(BM_StudyPageOpenLargeStall)->Apply(NmBench::ThreeRunsMinMax);

}  // namespace

int main(int argc, char** argv) {
  return NmBench::RunGuiBenchmarks(argc, argv, [] { g_Window.reset(); }, [] {
    g_Window = NmBench::ShowMainWindowStandIn(QStringLiteral(TELLIMOR_APP_DIR) + "/images");
  });
}
