// The read-only getter of a version-2 text material of 10,000 dialogues with its history: the
// load and the whole read walk the conversion into courseware makes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "material2/CIMtrlInfoCreateV2.h"
#include "material2/CIMtrlInfoGetV2.h"
#include "platform/PlatformText.h"

namespace {

const int kDilgs = 10000;
const int kPrgps = 50;

class CBenchMaterial {
 public:
  CBenchMaterial() {
    char tmpl[] = "/tmp/tellimor_bench_get_XXXXXX";
    // mkdtemp fills in the X's of tmpl itself and returns it, or null on failure. The files then
    // go straight into /tmp, and the destructor leaves that folder alone.
    m_dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    m_base = m_dir + "/bench";
    NmPellory::CIMtrlInfoCreateV2 c;
    c.iCreateFiles(NmPlatform::Utf8ToWide(m_base).c_str(), m_base.c_str(), kPrgps, kDilgs, L"ogg", "mha", 0);
    NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c.getIntfFixedCreate();
    NiCwIfo::NmV2::IMtrlInfoCreateHist* h = c.getIntfHistCreate();
    for (int p = 0; p < kPrgps; ++p) f->iSetPrgpInfo(p, p * 60000, (p + 1) * 60000);
    for (int i = 0; i < kDilgs; ++i) {
      // The last dialogue, 9999, begins at 2,999,700 ms and ends at 2,999,950, just inside the 50
      // paragraphs of 60,000 ms, which end at 3,000,000.
      f->iSetDilgBeginMs(i, i * 300);
      f->iSetDilgEndMs(i, i * 300 + 250);
      f->iSetDilgOrigTxt(i, (L"Dialogue line number " + std::to_wstring(i) + L" with a few more words").c_str());
      f->iSetDilgTranTxt(i, (L"Traduction de la ligne " + std::to_wstring(i) + L", caf\u00e9").c_str());
      // The two low bits of i: dialogues 0 to 3 get 0, 1, 0, 1 under 2 and 0, 0, 1, 1 under 3, so
      // each pairing of the flags turns up equally often.
      h->iSetDilgLrnFlag(2, i, i & 1);
      h->iSetDilgLrnFlag(3, i, (i >> 1) & 1);
    }
    for (int m = 0; m < 3; ++m) h->iSetLrnTotalS(m, 100 * m);
    m_ok = c.iSaveToFiles() == 0;
  }
  ~CBenchMaterial() {
    const std::string cmd = "rm -rf '" + m_dir + "'";
    if (m_dir != "/tmp" && std::system(cmd.c_str()) != 0) {
    }
  }
  bool Ok() const { return m_ok; }
  const std::string& Base() const { return m_base; }

 private:
  std::string m_dir;
  std::string m_base;
  bool m_ok = false;
};

void BM_GetterLoadAndWalk(benchmark::State& state) {
  // Built on the first call, ahead of the loop, so writing the files is not timed; later calls
  // that the benchmark library makes to settle the iteration count reuse it.
  static CBenchMaterial material;
  if (!material.Ok()) {
    state.SkipWithError("material not written");
    return;
  }
  const std::wstring wbase = NmPlatform::Utf8ToWide(material.Base());
  for (auto _ : state) {
    NmPellory::CIMtrlInfoGetV2 g;
    // The walk below reads the history's flags and totals, so a material that loads without its
    // history counts as a failure too.
    if (g.iLoadFromFiles(wbase.c_str(), material.Base().c_str(), "mha") != 0 || !g.iGetHistExist()) {
      state.SkipWithError("load failed");
      return;
    }
    NiCwIfo::NmV2::IMtrlInfoGetFixed* f = g.getIntfFixedGet();
    NiCwIfo::NmV2::IMtrlInfoGetHist* h = g.getIntfHistGet();
    size_t sum = static_cast<size_t>(f->iGetPrgpCount() + g.iGetDilgCount());
    for (int i = 0; i < g.iGetDilgCount(); ++i) {
      sum += static_cast<size_t>(f->iGetDilgBeginMs(i) + f->iGetDilgEndMs(i));
      sum += std::wcslen(f->iGetDilgOrigTxt(i)) + std::wcslen(f->iGetDilgTranTxt(i));
      sum += h->iGetDilgLrnFlag(3, i) + h->iGetDilgLrnFlag(2, i);
    }
    // Stops one short of the count: with 50 paragraphs p runs from 0 to 48.
    for (int p = 0; p + 1 < f->iGetPrgpCount(); ++p) {
      int b = 0, e = 0;
      f->iGetPrgpInfo(p, &b, &e);
      sum += static_cast<size_t>(e);
    }
    for (int m = 0; m < 4; ++m)
      sum += static_cast<size_t>(h->iGetLrnFrst(m) + h->iGetLrnLast(m) + h->iGetLrnTotalS(m));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GetterLoadAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
