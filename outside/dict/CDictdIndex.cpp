#include "outside/dict/CDictdIndex.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace NmDict {
namespace {

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool CDictdIndex::DecodeNumber(const char* begin, const char* end, uint64_t* value) {
  if (begin >= end)
    return false;
  uint64_t v = 0;
  for (const char* p = begin; p < end; ++p) {
    const int d = Base64Digit(*p);
    if (d < 0 || v > (UINT64_MAX >> 6))
      return false;
    v = (v << 6) | uint64_t(d);
  }
  *value = v;
  return true;
}

std::string CDictdIndex::FoldUtf8(const std::string& word) {
  // ASCII folds byte by byte, the same as the full folding would
  bool ascii = true;
  for (char c : word)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii)
    return Fold(QString::fromUtf8(word.data(), int(word.size())));
  std::string out(word);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string CDictdIndex::Fold(const QString& word) {
  const QByteArray utf8 = word.toCaseFolded().toUtf8();
  return std::string(utf8.constData(), size_t(utf8.size()));
}

void CDictdIndex::Parse(const char* data, size_t size) {
  m_Entries.clear();
  m_BadLines = 0;
  m_FirstBadLine = 0;
  m_Text.assign(data, size);
  m_Keys.clear();
  m_Keys.reserve(size);
  // places in m_Text and m_Keys; views are made once both stop growing
  struct SPlace {
    size_t head, headLen, key, keyLen;
    uint64_t offset, length;
  };
  std::vector<SPlace> places;
  places.reserve(size_t(std::count(m_Text.begin(), m_Text.end(), '\n')) + 1);
  const char* const base = m_Text.data();
  const char* p = base;
  const char* const end = base + size;
  size_t lineNo = 0;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const char* lineEnd = nl ? nl : end;
    const char* next = nl ? nl + 1 : end;
    ++lineNo;
    if (lineEnd > p && lineEnd[-1] == '\r')
      --lineEnd;
    if (lineEnd == p) {  // blank line
      p = next;
      continue;
    }
    const char* tab1 = static_cast<const char*>(std::memchr(p, '\t', size_t(lineEnd - p)));
    const char* tab2 = tab1 ? static_cast<const char*>(std::memchr(tab1 + 1, '\t', size_t(lineEnd - tab1 - 1))) : nullptr;
    // a fourth field (the headword before normalisation) may follow the length
    const char* numEnd = tab2 ? static_cast<const char*>(std::memchr(tab2 + 1, '\t', size_t(lineEnd - tab2 - 1))) : nullptr;
    if (!numEnd)
      numEnd = lineEnd;
    SPlace e;
    if (!tab1 || tab1 == p || !tab2 || !DecodeNumber(tab1 + 1, tab2, &e.offset) ||
        !DecodeNumber(tab2 + 1, numEnd, &e.length)) {
      if (!m_BadLines)
        m_FirstBadLine = lineNo;
      ++m_BadLines;
      p = next;
      continue;
    }
    e.head = size_t(p - base);
    e.headLen = size_t(tab1 - p);
    e.key = m_Keys.size();
    m_Keys += FoldUtf8(std::string(p, e.headLen));
    e.keyLen = m_Keys.size() - e.key;
    places.push_back(e);
    p = next;
  }
  m_Entries.reserve(places.size());
  for (const SPlace& e : places)
    m_Entries.push_back(SIndexEntry{std::string_view(m_Keys.data() + e.key, e.keyLen),
                                    std::string_view(base + e.head, e.headLen), e.offset, e.length});
  std::stable_sort(m_Entries.begin(), m_Entries.end(),
                   [](const SIndexEntry& a, const SIndexEntry& b) { return a.key < b.key; });
}

bool CDictdIndex::LoadFile(const std::string& path, std::string* err) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    if (err) *err = "cannot open " + path;
    return false;
  }
  const std::streamoff size = in.tellg();
  std::string text(size > 0 ? size_t(size) : 0, '\0');
  in.seekg(0);
  if (size < 0 || (size > 0 && !in.read(&text[0], size))) {
    if (err) *err = "cannot read " + path;
    return false;
  }
  Parse(text.data(), text.size());
  return true;
}

std::vector<const SIndexEntry*> CDictdIndex::Find(const QString& word) const {
  std::vector<const SIndexEntry*> out;
  const std::string key = Fold(word);
  if (key.empty())
    return out;
  struct SByKey {
    bool operator()(const SIndexEntry& e, std::string_view k) const { return e.key < k; }
    bool operator()(std::string_view k, const SIndexEntry& e) const { return k < e.key; }
  };
  const auto range = std::equal_range(m_Entries.begin(), m_Entries.end(), std::string_view(key), SByKey());
  for (auto it = range.first; it != range.second; ++it)
    out.push_back(&*it);
  return out;
}

}  // namespace NmDict
