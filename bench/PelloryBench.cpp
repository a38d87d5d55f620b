// Reading a version-2 text material of 10,000 dialogues (50 paragraphs, all five strings of
// every dialogue), against reading the same file with one fread and walking its record heads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "material2/CBytesV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlHdrV2.h"
#include "platform/PlatformText.h"

namespace {

using NmPellory::CMtrlInfoFixedV2;
using NmPellory::kDilgMagic;
using NmPellory::Le16;
using NmPellory::Le32;

const int kDilgs = 10000;
const int kPrgps = 50;

// The material, written once per run into a temporary folder.
class CBenchMaterial {
 public:
  CBenchMaterial() {
    char tmpl[] = "/tmp/tellimor_bench_mf2_XXXXXX";
    m_dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    m_path = m_dir + "/bench.mf2";
    CMtrlInfoFixedV2 m;
    m.CreateNew(NmPlatform::Utf8ToWide(m_path), kPrgps, kDilgs, L"ogg", 0);
    for (int p = 0; p < kPrgps; ++p) m.Prgp().SetInfo(p, p * 60000, (p + 1) * 60000);
    for (int i = 0; i < kDilgs; ++i) {
      m.Dilg().SetBeginMs(i, i * 300);
      m.Dilg().SetEndMs(i, i * 300 + 250);
      m.Dilg().SetOrigText(i, L"Dialogue line number " + std::to_wstring(i) + L" with a few more words \U0001F600");
      m.Dilg().SetTranText(i, L"Traduction de la ligne " + std::to_wstring(i) + L", caf\u00e9");
      m.Dilg().Txt().SetExtra(i, L"note " + std::to_wstring(i), L"", L"x");
    }
    if (m.SaveNew() != 0) std::abort();
    m_wpath = NmPlatform::Utf8ToWide(m_path);
  }
  ~CBenchMaterial() {
    std::remove(m_path.c_str());
    ::rmdir(m_dir.c_str());
  }
  const std::string& Path() const { return m_path; }
  const std::wstring& WPath() const { return m_wpath; }

 private:
  std::string m_dir, m_path;
  std::wstring m_wpath;
};

CBenchMaterial& Material() {
  static CBenchMaterial material;
  return material;
}

void BM_LoadTextMaterial(benchmark::State& state) {
  const std::wstring& path = Material().WPath();
  for (auto _ : state) {
    CMtrlInfoFixedV2 m;
    if (m.LoadReadOnly(path) != 0 || m.Dilg().Count() != kDilgs) state.SkipWithError("load failed");
    size_t chars = 0;
    for (int i = 0; i < m.Dilg().Count(); ++i) chars += m.Dilg().OrigText(i).size() + m.Dilg().TranText(i).size();
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_LoadTextMaterial)->Unit(benchmark::kMillisecond);

// The load alone: a text is widened when it is first read, which this one leaves to its user.
void BM_LoadTextMaterialNoTextRead(benchmark::State& state) {
  const std::wstring& path = Material().WPath();
  for (auto _ : state) {
    CMtrlInfoFixedV2 m;
    if (m.LoadReadOnly(path) != 0 || m.Dilg().Count() != kDilgs) state.SkipWithError("load failed");
    int64_t ends = 0;
    for (int i = 0; i < m.Dilg().Count(); ++i) ends += m.Dilg().EndMs(i);
    benchmark::DoNotOptimize(ends);
  }
}
BENCHMARK(BM_LoadTextMaterialNoTextRead)->Unit(benchmark::kMillisecond);

// One fread of the whole file, then the text records' heads walked by their string lengths.
// The bytes are read into an uninitialised buffer, as the load reads them, and every head's
// magic is checked, as the load checks it.
void BM_FreadAndWalkHeads(benchmark::State& state) {
  const std::string& path = Material().Path();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const size_t size = static_cast<size_t>(std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    const uint8_t* bytes = buffer.get();
    if (std::fread(buffer.get(), 1, size, f) != size) state.SkipWithError("read failed");
    std::fclose(f);
    size_t pos = Le32(bytes + 40) + 32;
    int64_t sum = 0;
    int heads = 0;
    for (int i = 0; i < kDilgs && pos + 32 <= size; ++i) {
      const uint8_t* h = bytes + pos;
      heads += std::memcmp(h, kDilgMagic, 4) == 0;
      sum += static_cast<int32_t>(Le32(h + 8));
      pos += 32;
      for (int k = 0; k < 5; ++k) pos += Le16(h + 16 + 2 * k);
    }
    if (heads != kDilgs) state.SkipWithError("walk lost the records");
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FreadAndWalkHeads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
