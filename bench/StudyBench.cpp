// The study strips over a two-hour courseware (7 200 000 ms, 2 400 dialogues, 60 paragraphs),
// 1920 pixels wide: one repaint of each layer (vRedraw, then grab), beside QPainter drawing the
// same number of column lines into a pixmap of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLine>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVector>
#include <memory>

#include "study/WThumbnailLrnDilg.h"
#include "study/WThumbnailLrnTime.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCw::NmThumbnail;

namespace {

const int kWidth = 1920;
const int kHeight = 24;

NmStudyTest::FakeCw& TwoHours() {
  // Made on first use and not deleted, so the pointer that OpenStrip hands to each strip stays
  // valid until the process ends.
  static NmStudyTest::FakeCw* cw = [] {
    auto* c = new NmStudyTest::FakeCw;
    c->SetAudioLenMs(7200000);
    c->ClearDilgs();
    // Each dialogue lasts 2 s in a 3 s slot: the first runs from 500 to 2500 ms, the last (i =
    // 2399) from 7197500 to 7199500, just inside the audio.
    for (int i = 0; i < 2400; ++i) c->AddDilg(i * 3000 + 500, i * 3000 + 2500);
    std::vector<int> ends;
    // A paragraph ends every 120000 ms, so each holds 40 dialogues and the 60th ends exactly at
    // the audio's length.
    for (int p = 1; p <= 60; ++p) ends.push_back(p * 120000);
    c->SetPrgpEnds(ends);
    return c;
  }();
  return *cw;
}

template <class TStrip>
std::unique_ptr<TStrip> OpenStrip() {
  std::unique_ptr<TStrip> s(new TStrip(nullptr));
  s->resize(kWidth, kHeight);
  s->show();
  // The events of showing and resizing are handled here, so that they do not fall into the timed
  // loop of BM_Layer.
  QCoreApplication::processEvents();
  s->iSetCw(&TwoHours());
  s->iOpenCw();
  s->iSetPlayMark(100);
  return s;
}

void MoveTo(QWidget* w, int x) {
  QMouseEvent ev(QEvent::MouseMove, QPointF(x, 10), w->mapToGlobal(QPoint(x, 10)), Qt::NoButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

template <class TStrip>
void BM_Layer(benchmark::State& state) {
  const int layer = static_cast<int>(state.range(0));
  auto strip = OpenStrip<TStrip>();
  int x = 100;
  for (auto _ : state) {
    // Only layer 2 gets a mouse move before its repaint, so that it is drawn for a new pointer
    // position; the move itself is not timed. x starts at 100, so the first pass moves to 900.
    if (layer == 2) {
      state.PauseTiming();
      x = x == 100 ? 900 : 100;
      MoveTo(strip.get(), x);
      state.ResumeTiming();
    }
    strip->vRedraw(layer);
    QPixmap shot = strip->grab();
    benchmark::DoNotOptimize(shot);
  }
}

// QPainter alone: one line per column in two colours, into a pixmap of the strip's size.
void BM_QPainterLines(benchmark::State& state) {
  QPixmap pix(kWidth, kHeight);
  QVector<QLine> a, b;
  // Columns not divisible by 3 go to a, the rest to b: 1280 and 640 lines of the 1920.
  for (int x = 0; x < kWidth; ++x) (x % 3 ? a : b).append(QLine(x, 4, x, kHeight / 2));
  for (auto _ : state) {
    pix.fill(QColor(236, 233, 216));
    QPainter p(&pix);
    p.setPen(QPen(QColor(173, 207, 232), 1));
    p.drawLines(a);
    p.setPen(QPen(Qt::lightGray, 1));
    p.drawLines(b);
    // The painter must let go of the pixmap before the next pass fills it.
    p.end();
    benchmark::DoNotOptimize(pix);
  }
}

void Args(benchmark::internal::Benchmark* b) {
  // One repaint per repetition, so the aggregates describe the spread of 100 single repaints
  // instead of a mean over a long loop. Each repetition calls the benchmark again, with a new
  // strip opened outside the timing.
  b->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Layer, WThumbnailLrnTime)->Arg(0)->Arg(1)->Arg(2)->Apply(Args);
BENCHMARK_TEMPLATE(BM_Layer, WThumbnailLrnDilg)->Arg(0)->Arg(1)->Arg(2)->Apply(Args);
BENCHMARK(BM_QPainterLines)->Apply(Args);

int main(int argc, char** argv) {
  // The platform is read when the QApplication is made, so the default has to be set before it; a
  // value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
