// A root's start with its index: Stavik.dat of COUNT courseware in 20 libraries read into the
// tree and the folder scan's files taken in, as the root's worker does before the first look-up;
// the index read straight into the tree and through the XML store's document, side by side.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "manager/CCwTreeItem.h"

namespace {

const int kLibs = 20;

struct SIndexRoot {
  QTemporaryDir tmp;
  std::vector<QString> files;
};

SIndexRoot* Root(int count) {
  static std::vector<std::pair<int, SIndexRoot*>> made;
  for (auto& m : made)
    if (m.first == count) return m.second;
  auto* r = new SIndexRoot;
  if (!r->tmp.isValid()) std::abort();
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Root>\r\n";
  for (int l = 1; l <= kLibs; ++l) {
    text += " <Item Type=\"lib\" Name=\"Lib" + std::to_string(l) + "\">\r\n";
    for (int c = 1; c <= count / kLibs; ++c) {
      text += "  <Item Type=\"cw\" Name=\"cw" + std::to_string(c) +
              "\">\r\n   <NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\" />\r\n   <HvNw Mn=\"false\" Ts=\"false\" "
              "DfMn=\"false\" DfTs=\"false\" Tm=\"0\" />\r\n   <Hash>B80532F14B5EE20D61650F701D496FEB</Hash>\r\n  </Item>\r\n";
      r->files.push_back(r->tmp.path() + QString("/Lib%1/cw%2.mt1").arg(l).arg(c));
    }
    text += " </Item>\r\n";
  }
  text += "</Root>\r\n";
  QFile f(r->tmp.path() + "/Stavik.dat");
  if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
    std::abort();
  made.emplace_back(count, r);
  return r;
}

void Start(benchmark::State& state, NmStavik::CCwTreeRootItem::EIndexRead how) {
  SIndexRoot* r = Root(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    NmStavik::SRootCtx ctx;
    NmStavik::CCwTreeRootItem root(&ctx, r->tmp.path());
    NmStavik::CRootLock lock(ctx.mutex);
    if (root.aLoadXml(how) != 0) std::abort();
    root.ClearExistingBelow();
    root.TakeScannedFiles(r->files);
    root.FinishScan();
    if (root.FlatCw().size() != r->files.size()) std::abort();
  }
  // Seconds a courseware: the same at every count when the start is linear.
  state.counters["per_cw"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IndexStartStreamed(benchmark::State& state) { Start(state, NmStavik::CCwTreeRootItem::kIndexRead_Stream); }
void BM_IndexStartDocument(benchmark::State& state) { Start(state, NmStavik::CCwTreeRootItem::kIndexRead_Document); }

BENCHMARK(BM_IndexStartStreamed)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexStartDocument)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
