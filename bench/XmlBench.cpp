// Printing and parsing a document of 5,001 elements: the XML store against TinyXML's own
// TiXmlPrinter and TiXmlDocument::Parse on the same document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <tinyxml.h>
#include <unistd.h>

#include "base/CMemFileV2.h"
#include "platform/PlatformText.h"
#include "xmlstore/CIXmlParser.h"

namespace {

// A root and 1,000 dialogues of five elements each, much like a target script.
std::unique_ptr<NmXml::CIXmlDocument> MakeDocument() {
  std::unique_ptr<NmXml::CIXmlDocument> doc(new NmXml::CIXmlDocument(1));
  doc->NewDocument();
  NmXml::IXmlElement* root = doc->AddRootElement("Dilgs");
  // Pass i = 7 gives a Dilg with Id 7 that begins at 17500, ends at 19600 and has level 7 % 5 = 2,
  // so neighbouring lines leave a gap of 400.
  for (int i = 0; i < 1000; ++i) {
    NmXml::IXmlElement* d = root->AddChildElement("Dilg");
    d->SetAttrInt("Id", i);
    d->SetAttrText("Nm", "aB3dE5gH");
    d->AddChildElement("Bgn")->SetTextInt(i * 2500);
    d->AddChildElement("End")->SetTextInt(i * 2500 + 2100);
    // The text holds an apostrophe, quotes, an ampersand and both angle brackets, so printing has
    // to escape characters and parsing has to resolve entities.
    d->AddChildElement("Txt")->SetText("It's the \"line\" number & more < text > here.");
    d->AddChildElement("Lvl")->SetTextInt(i % 5);
  }
  return doc;
}

std::string Print(NmXml::CIXmlDocument& doc) {
  NmDataBuf::CMemFileV2 mem(0x10000);
  doc.PrintTo(&mem);
  // The size is known only once the document is printed, and the rewind makes the read start at
  // the first byte instead of where printing left the position.
  std::string out(static_cast<size_t>(mem.GetSize()), '\0');
  mem.Seek(0);
  mem.Read(&out[0], static_cast<int>(out.size()));
  return out;
}

// The document is built before the loop and stays out of the timing. The memory file is made anew
// in each pass, so its allocation and growth are measured too.
void BM_StorePrint(benchmark::State& state) {
  auto doc = MakeDocument();
  int64_t bytes = 0;
  for (auto _ : state) {
    NmDataBuf::CMemFileV2 mem(0x10000);
    doc->PrintTo(&mem);
    bytes += mem.GetSize();
    benchmark::DoNotOptimize(mem.GetSize());
  }
  state.SetBytesProcessed(bytes);
}

// Walks the TinyXML tree beneath the same store document with TinyXML's visitor. The byte rate
// counts this printer's own output, so compare times rather than rates if the two layouts differ
// in size.
void BM_TinyXmlPrinter(benchmark::State& state) {
  auto doc = MakeDocument();
  int64_t bytes = 0;
  for (auto _ : state) {
    TiXmlPrinter printer;
    doc->TinyDocument()->Accept(&printer);
    bytes += static_cast<int64_t>(printer.Size());
    benchmark::DoNotOptimize(printer.CStr());
  }
  state.SetBytesProcessed(bytes);
}

// The text is printed once, outside the timing, by the same helper that feeds BM_TinyXmlParse, so
// both parsers read equal input. Building and destroying the document belong to each timed pass.
void BM_StoreParse(benchmark::State& state) {
  auto src = MakeDocument();
  const std::string text = Print(*src);
  for (auto _ : state) {
    NmXml::CIXmlDocument doc;
    if (!doc.LoadFromMemory(text.data(), text.size())) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_StoreLoadFile(benchmark::State& state) {
  auto src = MakeDocument();
  // mkstemp writes the final name over the X characters, so this must be a writable array. It also
  // creates the file, and the descriptor is closed because saving and loading go by path.
  char tmpl[] = "/tmp/tellimor_xml_bench_XXXXXX";
  const int fd = ::mkstemp(tmpl);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  ::close(fd);
  const std::wstring path = NmPlatform::Utf8ToWide(tmpl);
  // An error set before the loop makes it run no passes, and control still reaches the unlink that
  // removes the file.
  if (!src->SaveFile(path.c_str())) state.SkipWithError("save failed");
  for (auto _ : state) {
    NmXml::CIXmlDocument doc;
    if (!doc.LoadFile(path.c_str())) state.SkipWithError("load failed");
  }
  ::unlink(tmpl);
}

void BM_TinyXmlParse(benchmark::State& state) {
  auto src = MakeDocument();
  const std::string text = Print(*src);
  for (auto _ : state) {
    TiXmlDocument doc;
    // Parse takes no length and stops at the terminating null, hence c_str(). Failure is read from
    // Error() afterwards.
    doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (doc.Error()) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_StorePrint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyXmlPrinter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreLoadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
