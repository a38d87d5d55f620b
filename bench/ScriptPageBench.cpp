// The editor's dialogue script page over a 5,000-dialogue courseware: one Page Down with the
// layout and paint of the new page, and one character typed into a text item up to its repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <memory>
#include <utility>
#include <vector>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "views/ScriptItems.h"
#include "views/ScriptPage.h"
#include "views/tests/LinesCw.h"

namespace {

using UiDrawCwModi::WDrawCwModiTrgtDilg;

// The key clock moves on by a second per key, so no Page Down is taken for a repeat.
class CBenchPage : public WDrawCwModiTrgtDilg {
 public:
  double m_dNow = 1e6;

 protected:
  // Steps first, then returns: the first call gives 2,000,000, the next 3,000,000. The step goes
  // with each read of the clock, not with the key itself.
  double aKeyClockUs() override { return m_dNow += 1e6; }
};

struct SEnv {
  QTemporaryDir appDir;
  NmLinesTest::CLinesCw cws;
  NiCwIfo::ICwIfo* cw = nullptr;
  std::unique_ptr<CBenchPage> page;
};

// Builds the page on the first call and hands out the same one afterwards. If the courseware
// cannot be made, page stays null, which both benchmarks check before using it.
SEnv* Env() {
  static SEnv* env = [] {
    auto* e = new SEnv;
    NmAppBase::InitGlobalHotKey();
    NmAppBase::SetAppDirs(e->appDir.path() + "/");
    // The folder has to exist before the copies, since QFile::copy makes no folders.
    QDir().mkpath(GetImagesDir());
    const QDir built(TELLIMOR_APP_DIR "/images");
    for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
    std::vector<std::pair<int, int>> times;
    for (int i = 0; i < 5000; ++i) times.push_back({i * 1500, i * 1500 + 1200});
    e->cw = e->cws.MakeTimes(times, 5000 * 1500 + 1000);
    if (!e->cw) return e;
    e->page.reset(new CBenchPage);
    e->page->resize(900, 700);
    e->page->iSetCw(e->cw);
    e->page->iOpenCw();
    e->page->show();
    QApplication::processEvents();
    return e;
  }();
  return env;
}

void BM_PageDown(benchmark::State& state) {
  SEnv* e = Env();
  if (!e->page) {
    state.SkipWithError(e->cws.Error().c_str());
    return;
  }
  CBenchPage* page = e->page.get();
  page->ScrollTo(0);
  QApplication::processEvents();
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    page->iKeyPressEvent(&key);
    page->repaint();
    // repaint() paints at once, where update() would only queue the work. A graphics view draws on
    // its viewport, so each viewport is asked by itself.
    for (QGraphicsView* v : page->findChildren<QGraphicsView*>()) v->viewport()->repaint();
    state.PauseTiming();
    // Goes back to the top, untimed, when fewer than two pages remain, so that the next key has
    // room to move. With 5,000 lines and 20 visible that is a top line past 4,960.
    if (page->jTopLine() > page->jLineCount() - 2 * page->jVisibleLines()) page->ScrollTo(0);
    state.ResumeTiming();
  }
  state.counters["visible_lines"] = page->jVisibleLines();
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

void BM_TypeOneCharacter(benchmark::State& state) {
  SEnv* e = Env();
  if (!e->page) {
    state.SkipWithError(e->cws.Error().c_str());
    return;
  }
  CBenchPage* page = e->page.get();
  page->ScrollTo(2500);
  QApplication::processEvents();
  UiDrawCwModi::UiScriptModi::UiDilgItemModi::TDilgTextItem* item = nullptr;
  QGraphicsView* itemView = nullptr;
  for (QGraphicsView* v : page->findChildren<QGraphicsView*>()) {
    for (QGraphicsItem* i : v->scene()->items()) {
      if (auto* t = qgraphicsitem_cast<UiDrawCwModi::UiScriptModi::UiDilgItemModi::TDilgTextItem*>(i)) {
        item = t;
        itemView = v;
        break;
      }
    }
    if (item) break;
  }
  if (!item) {
    state.SkipWithError("no text item on the page");
    return;
  }
  bool add = true;
  for (auto _ : state) {
    // one character typed, then taken back: each is a keystroke with its write and repaint
    QTextCursor c = item->textCursor();
    // The cursor is a copy placed at the end, so the deletion in the next iteration takes back the
    // x just typed and the text does not grow with the iterations.
    c.movePosition(QTextCursor::End);
    if (add)
      c.insertText("x");
    else
      c.deletePreviousChar();
    add = !add;
    itemView->viewport()->repaint();
  }
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The environment is never deleted, so the page is destroyed here, while app still exists; a
  // widget must not outlive it.
  Env()->page.reset();
  return 0;
}
