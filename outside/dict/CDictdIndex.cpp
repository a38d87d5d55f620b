#include "outside/dict/CDictdIndex.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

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

std::string CDictdIndex::Fold(const QString& word) {
  const QByteArray utf8 = word.toCaseFolded().toUtf8();
  return std::string(utf8.constData(), size_t(utf8.size()));
}

void CDictdIndex::Parse(const char* data, size_t size) {
  m_Entries.clear();
  m_BadLines = 0;
  m_FirstBadLine = 0;
  const char* p = data;
  const char* const end = data + size;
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
    SIndexEntry e;
    if (!tab1 || tab1 == p || !tab2 || !DecodeNumber(tab1 + 1, tab2, &e.offset) ||
        !DecodeNumber(tab2 + 1, numEnd, &e.length)) {
      if (!m_BadLines)
        m_FirstBadLine = lineNo;
      ++m_BadLines;
      p = next;
      continue;
    }
    e.headword.assign(p, size_t(tab1 - p));
    e.key = Fold(QString::fromUtf8(e.headword.data(), int(e.headword.size())));
    m_Entries.push_back(std::move(e));
    p = next;
  }
  std::stable_sort(m_Entries.begin(), m_Entries.end(),
                   [](const SIndexEntry& a, const SIndexEntry& b) { return a.key < b.key; });
}

bool CDictdIndex::LoadFile(const std::string& path, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (err) *err = "cannot open " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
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
    bool operator()(const SIndexEntry& e, const std::string& k) const { return e.key < k; }
    bool operator()(const std::string& k, const SIndexEntry& e) const { return k < e.key; }
  };
  const auto range = std::equal_range(m_Entries.begin(), m_Entries.end(), key, SByKey());
  for (auto it = range.first; it != range.second; ++it)
    out.push_back(&*it);
  return out;
}

}  // namespace NmDict
