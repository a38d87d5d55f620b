// Writes small dictd dictionaries for the tests, the fuzz seeds and the benchmark: the index, the
// plain data and the dictzip form of the same data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NmDictTest {

struct SFixtureEntry {
  std::string headword;
  std::string article;
};

struct SDictdFiles {
  std::string index;  // sorted by the case-folded headword, LF line ends
  std::string data;
  // each entry's place in data, in the order given
  std::vector<std::pair<uint64_t, uint64_t>> places;
};

std::string Base64Number(uint64_t value);
SDictdFiles MakeDictd(const std::vector<SFixtureEntry>& entries);
// dictzip: gzip with the "RA" extra field, chunks of chunkLen bytes each flushed on their own.
std::string DictZip(const std::string& data, unsigned chunkLen, bool withName = false);

// count articles of one byte each under one headword, at places drawn at random (seeded) over
// dataBytes of random letters: a look-up of the word meets every chunk of the data again and again.
SDictdFiles OneWordManyArticles(const std::string& headword, size_t count, size_t dataBytes, unsigned seed);

// "cat", "house", "run": a small English-German dictionary.
std::vector<SFixtureEntry> SmallEngDeu();

// Writes name.index and name.dict (or name.dict.dz) into folder (made when missing).
void WriteDictd(const std::string& folder, const std::string& name, const SDictdFiles& files, bool compressed,
                unsigned chunkLen = 64);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace NmDictTest
