/*
 * Builds dictd dictionaries in memory and writes them to disk. MakeDictd and OneWordManyArticles
 * fill an SDictdFiles whose index lines carry offset and length in the digits of Base64Number.
 * DictZip packs the data into chunks that can be inflated one by one, and WriteDictd puts index
 * and data under one base name. Failures of zlib or of a file write are thrown as
 * std::runtime_error.
 */
#include "outside/dict/tests/DictdFixture.h"

#include <zlib.h>

#include <QString>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace NmDictTest {
namespace {

void PutLe16(std::string* s, unsigned v) {
  s->push_back(char(v & 0xff));
  s->push_back(char((v >> 8) & 0xff));
}

void PutLe32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s->push_back(char((v >> (8 * i)) & 0xff));
}

std::string Folded(const std::string& s) { return QString::fromUtf8(s.c_str()).toCaseFolded().toStdString(); }

}  // namespace

// Digits are put in from the lowest six bits upwards, each in front of the last: 1000 is 15 * 64 +
// 40 and gives "Po". The do loop makes 0 come out as "A" and not as an empty field.
std::string Base64Number(uint64_t value) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value & 63]);
    value >>= 6;
  } while (value);
  return out;
}

SDictdFiles MakeDictd(const std::vector<SFixtureEntry>& entries) {
  SDictdFiles f;
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    f.places.emplace_back(f.data.size(), entries[i].article.size());
    f.data += entries[i].article;
    order[i] = i;
  }
  // Only the index is sorted; data and places keep the given order. SmallEngDeu is indexed as cat,
  // house, run, although run lies at offset 0 and cat at 22. Being stable, the sort keeps entries
  // with equal folded headwords in the order given.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return Folded(entries[a].headword) < Folded(entries[b].headword);
  });
  for (size_t i : order)
    f.index += entries[i].headword + "\t" + Base64Number(f.places[i].first) + "\t" +
               Base64Number(f.places[i].second) + "\n";
  return f;
}

std::string DictZip(const std::string& data, unsigned chunkLen, bool withName) {
  std::vector<std::string> chunks;
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  // Negative window bits give raw deflate without a zlib wrapper, as the gzip header and trailer
  // are written by hand below.
  if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(chunkLen, data.size() - at);
    const bool last = at + n >= data.size();
    // Leaves room for data that does not shrink: a single deflate call has to take in the whole
    // chunk, and leftover input is an error.
    std::string out(n + n / 2 + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    zs.avail_in = uInt(n);
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = uInt(out.size());
    // A full flush ends on a byte boundary and drops the history, so inflating can start at any
    // chunk. 130 bytes in chunks of 64 give pieces of 64, 64 and 2, the last closed with Z_FINISH.
    const int rc = deflate(&zs, last ? Z_FINISH : Z_FULL_FLUSH);
    if ((last && rc != Z_STREAM_END) || (!last && rc != Z_OK) || zs.avail_in != 0)
      throw std::runtime_error("deflate");
    out.resize(out.size() - zs.avail_out);
    chunks.push_back(out);
    at += n;
  } while (at < data.size());
  deflateEnd(&zs);

  std::string gz = {char(0x1f), char(0x8b), 8, char(withName ? 4 | 8 : 4), 0, 0, 0, 0, 0, 3};
  // For n chunks: 2 bytes of id, 2 of length, 6 for version, chunk length and count, then 2 per
  // chunk, so 10 + 2n here and 6 + 2n for the inner length. Each value must fit in 16 bits.
  PutLe16(&gz, unsigned(10 + 2 * chunks.size()));
  gz += "RA";
  PutLe16(&gz, unsigned(6 + 2 * chunks.size()));
  PutLe16(&gz, 1);
  PutLe16(&gz, chunkLen);
  PutLe16(&gz, unsigned(chunks.size()));
  for (const std::string& c : chunks)
    PutLe16(&gz, unsigned(c.size()));
  if (withName) {
    gz += "fixture.dict";
    gz.push_back('\0');
  }
  for (const std::string& c : chunks)
    gz += c;
  PutLe32(&gz, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))));
  PutLe32(&gz, uint32_t(data.size()));
  return gz;
}

SDictdFiles OneWordManyArticles(const std::string& headword, size_t count, size_t dataBytes, unsigned seed) {
  SDictdFiles f;
  std::mt19937 gen(seed);
  f.data.resize(dataBytes);
  for (char& c : f.data) c = char('a' + gen() % 26);
  std::uniform_int_distribution<uint64_t> place(0, dataBytes - 1);
  for (size_t i = 0; i < count; ++i) {
    // Index line i belongs to places[i], and places may repeat. "B" is the length 1.
    f.places.emplace_back(place(gen), 1);
    f.index += headword + "\t" + Base64Number(f.places.back().first) + "\tB\n";
  }
  return f;
}

std::vector<SFixtureEntry> SmallEngDeu() {
  return {
      {"run", "run\n   laufen; rennen\n"},
      {"cat", "cat\n   Katze {f}\n"},
      {"house", "house\n   Haus {n}; Gebäude {n}\n"},
  };
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Flushing first brings out errors of buffered bytes; a failed open also still shows in the
  // stream state.
  if (!out.flush())
    throw std::runtime_error("cannot write " + path);
}

void WriteDictd(const std::string& folder, const std::string& name, const SDictdFiles& files, bool compressed,
                unsigned chunkLen) {
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/" + name + ".index", files.index);
  if (compressed)
    WriteFile(folder + "/" + name + ".dict.dz", DictZip(files.data, chunkLen));
  else
    WriteFile(folder + "/" + name + ".dict", files.data);
}

}  // namespace NmDictTest
