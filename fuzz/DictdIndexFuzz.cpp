// Feeds arbitrary text to the dictd index reader, then looks up every headword it kept (and a few
// words of its own) against 4 KiB of article data, so that offsets and lengths from the index meet
// the bounds checks of the data, also under a small bound of a look-up's reads; then searches the
// same text in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "outside/dict/CByteSource.h"
#include "outside/dict/CDictdDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kData(4096, 'a');
  NmDict::CDictdDictionary dict;
  std::string err;
  const std::string index(reinterpret_cast<const char*>(data), size);
  if (!dict.OpenMemory("eng-fuz", index, std::make_unique<NmDict::CMemoryByteSource>(kData.data(), kData.size()),
                       false, &err))
    return 0;
  volatile size_t sink = 0;
  const size_t n = dict.Index().TableCount();
  for (size_t i = 0; i < n && i < 256; ++i) {
    const auto& e = dict.Index().At(i);
    for (const auto& a : dict.Lookup(QString::fromUtf8(e.headword.data(), int(e.headword.size()))))
      sink = sink + size_t(a.text.size());
  }
  for (const char* w : {"", "a", "house", "\xc3\x84rger"})
    sink = sink + dict.Lookup(QString::fromUtf8(w)).size();
  // under a small bound of articles, text and work, the rest counted
  for (size_t i = 0; i < n && i < 16; ++i) {
    const auto& e = dict.Index().At(i);
    NmDict::SReadBound bound;
    bound.article = 100;
    bound.left = 300;
    bound.reads = 3;
    bound.work = 250;
    sink = sink + dict.Lookup(QString::fromUtf8(e.headword.data(), int(e.headword.size())), &bound).size() +
           bound.leftOut;
  }
  // the search over the text itself, in order or not
  NmDict::CDictdIndex inPlace;
  inPlace.AttachInPlace(index.data(), index.size());
  for (size_t i = 0; i < n && i < 64; ++i) {
    const auto& e = dict.Index().At(i);
    sink = sink + inPlace.FindInText(QString::fromUtf8(e.headword.data(), int(e.headword.size()))).size();
  }
  for (const char* w : {"a", "house", "zz"})
    sink = sink + inPlace.Find(QString::fromUtf8(w)).size() + inPlace.FindInText(QString::fromUtf8(w)).size();
  return 0;
}
