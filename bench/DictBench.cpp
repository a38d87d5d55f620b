// Dict.so's hover look-up in a generated dictd dictionary of 100,000 headwords with dictzip data:
// from HoverLookup to the article text in the pop-up, the reader's look-up alone, the first open
// of the index, and zcat of the whole data file (what the random-access header spares); and the
// hover over headwords of many articles, long ones or tens of thousands of one byte each, with
// what it reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "outside/Dict.h"
#include "outside/dict/CDictCatalog.h"
#include "outside/dict/CDictdDictionary.h"
#include "outside/dict/CDictdIndex.h"
#include "outside/dict/DictState.h"
#include "outside/dict/tests/CountingByteSource.h"
#include "outside/dict/tests/DictdFixture.h"
#include "platform/PlatformLibrary.h"

namespace {

namespace fs = std::filesystem;
using namespace NiDll::NiDict;

const int kHeadwords = 100000;

struct SBenchDict {
  fs::path appDir;
  std::vector<std::string> words;  // a sample of headwords, in random order
  uint64_t dataBytes = 0;
};

std::string Word(std::mt19937& gen) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<int> len(3, 12), letter(0, 25);
  std::string w;
  for (int i = len(gen); i > 0; --i) w += kLetters[letter(gen)];
  return w;
}

const SBenchDict& Dictionary() {
  static SBenchDict d = [] {
    SBenchDict out;
    out.appDir = fs::temp_directory_path() / ("bench_dict_" + std::to_string(::getpid()));
    std::mt19937 gen(7);
    std::vector<NmDictTest::SFixtureEntry> entries;
    entries.reserve(kHeadwords);
    for (int i = 0; i < kHeadwords; ++i) {
      const std::string w = Word(gen) + std::to_string(i);  // unique
      entries.push_back({w, w + "\n   " + Word(gen) + " {m}; " + Word(gen) + " " + Word(gen) + "\n   (" + Word(gen) +
                                ") " + Word(gen) + "\n"});
    }
    const NmDictTest::SDictdFiles files = NmDictTest::MakeDictd(entries);
    out.dataBytes = files.data.size();
    NmDictTest::WriteDictd((out.appDir / "dict").string(), "eng-deu", files, true, 58315);
    std::shuffle(entries.begin(), entries.end(), gen);
    for (int i = 0; i < 4096; ++i) out.words.push_back(entries[size_t(i)].headword);
    return out;
  }();
  return d;
}

class CAppDirs : public IAppDirs {
 public:
  explicit CAppDirs(const QString& d) : m_Dir(d + "/") {}
  QString GetAppDir() override { return m_Dir; }
  QString GetDataDir() override { return m_Dir; }

 private:
  QString m_Dir;
};

const SDictIntf* Intf() {
  static const SDictIntf* intf = [] {
    const std::string dir = TELLIMOR_APP_DIR;
    void* h = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Dict.dll", dir));
    if (!h) return static_cast<const SDictIntf*>(nullptr);
    auto get = reinterpret_cast<PFnGetDictIntf>(NmPlatform::LibrarySymbol(h, "GetIntf"));
    return get ? get() : nullptr;
  }();
  return intf;
}

QAbstractScrollArea* PopupText() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "dictPopup") return w->findChild<QAbstractScrollArea*>("dictPopupText");
  return nullptr;
}

void BM_HoverLookup(benchmark::State& state) {
  const SBenchDict& d = Dictionary();
  const SDictIntf* intf = Intf();
  if (!intf) {
    state.SkipWithError("Dict.so not loaded");
    return;
  }
  static CAppDirs dirs(QString::fromStdString(d.appDir.string()));
  intf->InitDll(&dirs, nullptr);
  IDict* dict = intf->GetDict();
  dict->iEnablePopDict();
  dict->HoverLookup(QString::fromStdString(d.words[0]), 0, "en");  // opens the dictionary
  size_t i = 1, chars = 0;
  for (auto _ : state) {
    const QString text = "see " + QString::fromStdString(d.words[i++ % d.words.size()]) + " here";
    dict->HoverLookup(text, 6, "en");
    QAbstractScrollArea* shown = PopupText();
    if (!shown) {
      state.SkipWithError("no pop-up");
      break;
    }
    chars += size_t(shown->property("text").toString().size());
  }
  benchmark::DoNotOptimize(chars);
  dict->iDisablePopDict();
}
BENCHMARK(BM_HoverLookup)->Unit(benchmark::kMicrosecond);

// What the reads of this process have taken so far: bytes (rchar of /proc/self/io) and calls
// (syscr), -1 when unknown.
struct SReadSoFar {
  long long bytes = -1;
  long long calls = -1;
};
SReadSoFar ReadSoFar() {
  SReadSoFar r;
  std::FILE* f = std::fopen("/proc/self/io", "r");
  if (f) {
    if (std::fscanf(f, "rchar: %lld wchar: %*lld syscr: %lld", &r.bytes, &r.calls) != 2) r = SReadSoFar();
    std::fclose(f);
  }
  return r;
}

// A dictionary of one headword with 60 articles of 16 MiB each, all over one 16 MiB plain data
// file, in a program folder of its own.
const fs::path& ManyLongArticles() {
  static const fs::path dir = [] {
    const fs::path appDir = fs::temp_directory_path() / ("bench_dict_long_" + std::to_string(::getpid()));
    std::string data;
    const uint64_t kBytes = 16u << 20;
    data.reserve(kBytes);
    std::mt19937 gen(11);
    while (data.size() < kBytes) data += Word(gen) + (data.size() % 70 < 10 ? "\n" : " ");
    data.resize(kBytes);
    std::string index;
    for (int i = 0; i < 60; ++i)
      index += "house\t" + NmDictTest::Base64Number(0) + "\t" + NmDictTest::Base64Number(kBytes) + "\n";
    fs::create_directories(appDir / "dict");
    NmDictTest::WriteFile((appDir / "dict/eng-deu.index").string(), index);
    NmDictTest::WriteFile((appDir / "dict/eng-deu.dict").string(), data);
    return appDir;
  }();
  return dir;
}

QWidget* Popup() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "dictPopup") return w;
  return nullptr;
}

// A hover over "house" in the dictionaries of a program folder, until the bounded text stands in
// the pop-up (drawn: and the pop-up is drawn); read_KB and reads: the bytes and the read calls of
// the process per hover (its own read of the counters among them).
void HoverHouse(benchmark::State& state, CAppDirs* dirs, bool drawn) {
  const SDictIntf* intf = Intf();
  if (!intf) {
    state.SkipWithError("Dict.so not loaded");
    return;
  }
  intf->InitDll(dirs, nullptr);
  IDict* dict = intf->GetDict();
  dict->iEnablePopDict();
  dict->HoverLookup("the mouse", 5, "en");  // opens the dictionary
  long long bytes = 0, calls = 0;
  size_t chars = 0;
  for (auto _ : state) {
    dict->HoverReset();
    const SReadSoFar before = ReadSoFar();
    dict->HoverLookup("the house", 5, "en");
    const SReadSoFar after = ReadSoFar();
    bytes += after.bytes - before.bytes;
    calls += after.calls - before.calls;
    QAbstractScrollArea* text = PopupText();
    if (!text) {
      state.SkipWithError("no pop-up");
      break;
    }
    chars += size_t(text->property("text").toString().size());
    if (drawn) chars += size_t(Popup()->grab().width());
  }
  benchmark::DoNotOptimize(chars);
  state.counters["read_KB"] = benchmark::Counter(double(bytes) / 1024, benchmark::Counter::kAvgIterations);
  state.counters["reads"] = benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
  dict->iDisablePopDict();
}

void HoverManyLongArticles(benchmark::State& state, bool drawn) {
  static CAppDirs dirs(QString::fromStdString(ManyLongArticles().string()));
  HoverHouse(state, &dirs, drawn);
}

void BM_HoverManyLongArticles(benchmark::State& state) { HoverManyLongArticles(state, false); }
BENCHMARK(BM_HoverManyLongArticles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HoverManyLongArticlesDrawn(benchmark::State& state) { HoverManyLongArticles(state, true); }
BENCHMARK(BM_HoverManyLongArticlesDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reader alone on that headword, with the bound of a hover.
void BM_ReaderManyLongArticles(benchmark::State& state) {
  NmDict::CDictCatalog catalog;
  catalog.SetFolders({(ManyLongArticles() / "dict").string()});
  catalog.Lookup("mouse", "en");
  size_t chars = 0;
  for (auto _ : state) {
    NmDict::SReadBound bound;
    bound.article = 64 * 1024;
    bound.left = bound.article + 1024;
    const NmDict::SLookupResult r = catalog.Lookup("house", "en", &bound);
    chars += r.articles.size() + r.leftOut;
  }
  benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_ReaderManyLongArticles)->Unit(benchmark::kMicrosecond);

// A dictionary of one headword with 70,000 articles of one byte each, at places at random over
// 900,000 bytes of random letters, dictzip data in chunks of 65,535 bytes (about 0.5 MB packed),
// an index of about 0.9 MB.
const int kOneWordArticles = 70000;
const NmDictTest::SDictdFiles& OneWordFiles() {
  static const NmDictTest::SDictdFiles files = NmDictTest::OneWordManyArticles("house", kOneWordArticles, 900000, 13);
  return files;
}
const unsigned kOneWordChunk = 65535;

fs::path g_OneWordDir;  // made on first use
const fs::path& OneWordManyArticlesDir() {
  if (g_OneWordDir.empty()) {
    const fs::path appDir = fs::temp_directory_path() / ("bench_dict_one_word_" + std::to_string(::getpid()));
    NmDictTest::WriteDictd((appDir / "dict").string(), "eng-deu", OneWordFiles(), true, kOneWordChunk);
    g_OneWordDir = appDir;
  }
  return g_OneWordDir;
}

// A hover over that headword through Dict.so (see HoverHouse).
void BM_HoverOneWordManyArticles(benchmark::State& state) {
  static CAppDirs dirs(QString::fromStdString(OneWordManyArticlesDir().string()));
  HoverHouse(state, &dirs, false);
}
BENCHMARK(BM_HoverOneWordManyArticles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader alone on that headword, with a hover's bound, over the data in memory through a
// source that counts: reads (each a chunk inflated) and read_KB per look-up.
void BM_ReaderOneWordManyArticles(benchmark::State& state) {
  const std::string packed = NmDictTest::DictZip(OneWordFiles().data, kOneWordChunk);
  NmDictTest::SReadTally tally;
  NmDict::CDictdDictionary dict;
  std::string err;
  auto source = std::make_unique<NmDictTest::CCountingByteSource>(
      std::make_unique<NmDict::CMemoryByteSource>(packed.data(), packed.size()), &tally);
  if (!dict.OpenMemory("eng-deu", OneWordFiles().index, std::move(source), true, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  tally.Reset();
  size_t articles = 0;
  for (auto _ : state) {
    NmDict::SReadBound bound;
    bound.article = NmDict::kMaxShownArticleBytes;
    bound.left = NmDict::kMaxShownTextBytes;
    bound.reads = NmDict::kMaxReadArticles;
    bound.work = NmDict::kMaxLookupWork;
    articles += dict.Lookup("house", &bound).size();
  }
  benchmark::DoNotOptimize(articles);
  state.counters["reads"] = benchmark::Counter(double(tally.reads), benchmark::Counter::kAvgIterations);
  state.counters["read_KB"] = benchmark::Counter(double(tally.bytes) / 1024, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReaderOneWordManyArticles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReaderLookup(benchmark::State& state) {
  const SBenchDict& d = Dictionary();
  NmDict::CDictCatalog catalog;
  catalog.SetFolders({(d.appDir / "dict").string()});
  catalog.Lookup("x", "en");
  size_t i = 0, chars = 0;
  for (auto _ : state) {
    const NmDict::SLookupResult r = catalog.Lookup(QString::fromStdString(d.words[i++ % d.words.size()]), "en");
    chars += r.articles.empty() ? 0 : size_t(r.articles[0].text.size());
  }
  benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_ReaderLookup)->Unit(benchmark::kMicrosecond);

void BM_OpenIndex(benchmark::State& state) {
  const SBenchDict& d = Dictionary();
  for (auto _ : state) {
    NmDict::CDictCatalog catalog;
    catalog.SetFolders({(d.appDir / "dict").string()});
    benchmark::DoNotOptimize(catalog.DictionariesFor("en").size());
  }
}
BENCHMARK(BM_OpenIndex)->Unit(benchmark::kMillisecond);

// The first hover of a language on an index file: opened, searched in place, the article read.
// With the system's dictionary when it is installed, else the generated one.
std::string IndexFile() {
  const std::string system = "/usr/share/dictd/freedict-eng-deu.index";
  return fs::exists(system) ? system : (Dictionary().appDir / "dict/eng-deu.index").string();
}

void BM_FirstLookupInPlace(benchmark::State& state) {
  const std::string path = IndexFile();
  size_t hits = 0;
  for (auto _ : state) {
    NmDict::CDictdIndex idx;
    std::string err;
    if (!idx.LoadFile(path, &err)) {
      state.SkipWithError(err.c_str());
      break;
    }
    hits += idx.Find("house").size() + idx.Find("tree").size();
    state.PauseTiming();
    idx.WaitChecked();  // the worker's check is timed by BM_IndexCheck
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(path);
}
BENCHMARK(BM_FirstLookupInPlace)->Unit(benchmark::kMillisecond);

// The worker's part: the order check of the whole file.
void BM_IndexCheck(benchmark::State& state) {
  const std::string path = IndexFile();
  for (auto _ : state) {
    NmDict::CDictdIndex idx;
    std::string err;
    idx.LoadFile(path, &err);
    idx.WaitChecked();
    benchmark::DoNotOptimize(idx.Count());
  }
}
BENCHMARK(BM_IndexCheck)->Unit(benchmark::kMillisecond);

// The table the index needs when it is not in order: read, folded and sorted.
void BM_IndexTable(benchmark::State& state) {
  const std::string path = IndexFile();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string text;
    char buf[65536];
    for (size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    if (f) std::fclose(f);
    NmDict::CDictdIndex idx;
    idx.Parse(text.data(), text.size());
    benchmark::DoNotOptimize(idx.Find("house").size());
  }
}
BENCHMARK(BM_IndexTable)->Unit(benchmark::kMillisecond);

void BM_ZcatWholeData(benchmark::State& state) {
  const std::string cmd = "zcat " + (Dictionary().appDir / "dict/eng-deu.dict.dz").string() + " > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("zcat failed");
  state.counters["data_MB"] = double(Dictionary().dataBytes) / 1e6;
}
BENCHMARK(BM_ZcatWholeData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Intf()) Intf()->UninitDll();
  fs::remove_all(Dictionary().appDir);
  fs::remove_all(ManyLongArticles());
  if (!g_OneWordDir.empty()) fs::remove_all(g_OneWordDir);
  return 0;
}
