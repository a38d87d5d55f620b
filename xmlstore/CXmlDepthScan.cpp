#include "xmlstore/CXmlDepthScan.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace NmXml {

namespace {

constexpr size_t kStop = static_cast<size_t>(-1);

// Bytes a UTF-8 lead byte takes in TinyXML's reading (C0, C1 and F5 to FF take one).
int Utf8Length(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 1;
}

bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsAlpha(unsigned char c) { return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHex(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameStart(unsigned char c) { return IsAlpha(c) || c == '_'; }
bool IsNameChar(unsigned char c) { return IsAlpha(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c == ':'; }
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

class CDepthScan {
 public:
  CDepthScan(const char* data, size_t size, int limit)
      : m_p(reinterpret_cast<const unsigned char*>(data)), m_n(data ? size : 0), m_limit(limit) {}

  int Run();

 private:
  unsigned char At(size_t i) const { return i < m_n ? m_p[i] : 0; }
  bool Starts(size_t i, const char* tag, bool noCase) const {
    for (; *tag; ++i, ++tag) {
      const unsigned char c = At(i), t = static_cast<unsigned char>(*tag);
      if (!c || (noCase ? Lower(c) != Lower(t) : c != t)) return false;
    }
    return true;
  }
  size_t Find(size_t i, const char* tag) const;
  size_t SkipSpace(size_t i) const;
  size_t SkipName(size_t i) const;
  size_t Entity(size_t i, std::string* value) const;
  size_t TextUntil(size_t i, unsigned char end, std::string* value) const;
  size_t Attribute(size_t i, std::string* value) const;
  size_t Declaration(size_t i, bool* utf8);
  size_t StartTag(size_t i, bool* opened) const;

  const unsigned char* m_p;
  size_t m_n;
  int m_limit;
  bool m_utf8 = false;
};

// Position of tag at or after i, or kStop; the text ends at its first zero byte.
size_t CDepthScan::Find(size_t i, const char* tag) const {
  for (; At(i); ++i)
    if (Starts(i, tag, false)) return i;
  return kStop;
}

size_t CDepthScan::SkipSpace(size_t i) const {
  for (;;) {
    if (m_utf8 && At(i) == 0xEF &&
        ((At(i + 1) == 0xBB && At(i + 2) == 0xBF) || (At(i + 1) == 0xBF && (At(i + 2) == 0xBE || At(i + 2) == 0xBF)))) {
      i += 3;
    } else if (IsSpace(At(i))) {
      ++i;
    } else {
      return i;
    }
  }
}

size_t CDepthScan::SkipName(size_t i) const {
  if (!IsNameStart(At(i))) return kStop;
  while (IsNameChar(At(i))) ++i;
  return i;
}

// A reference at i ('&'): the position after it, kStop where TinyXML gives up. Numeric
// references reach to the next ';' and check only the characters back to the last '#' or 'x'.
size_t CDepthScan::Entity(size_t i, std::string* value) const {
  static const struct {
    const char* text;
    char c;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  if (At(i + 1) == '#' && At(i + 2)) {
    const bool hex = At(i + 2) == 'x';
    if (hex && !At(i + 3)) return kStop;
    const size_t q = Find(i + (hex ? 3 : 2), ";");
    if (q == kStop) return kStop;
    unsigned long code = 0, mult = 1;
    for (size_t r = q - 1; At(r) != (hex ? 'x' : '#'); --r) {
      const unsigned char c = At(r);
      if (hex ? !IsHex(c) : !IsDigit(c)) return kStop;
      const unsigned long digit = IsDigit(c) ? c - '0' : Lower(c) - 'a' + 10;
      code += mult * digit;
      mult *= hex ? 16 : 10;
    }
    if (value) value->push_back(static_cast<char>(code));
    return q + 1;
  }
  for (const auto& e : kNamed)
    if (Starts(i, e.text, false)) {
      if (value) value->push_back(e.c);
      return i + std::strlen(e.text);
    }
  if (value) value->push_back('&');
  return i + 1;
}

// Text up to the byte end, read a character at a time: the position of end, or kStop when the
// input runs out first or a reference is broken.
size_t CDepthScan::TextUntil(size_t i, unsigned char end, std::string* value) const {
  for (;;) {
    const unsigned char c = At(i);
    if (!c) return kStop;
    if (c == end) return i;
    const int len = m_utf8 ? Utf8Length(c) : 1;
    if (len == 1 && c == '&') {
      i = Entity(i, value);
      if (i == kStop) return kStop;
    } else {
      if (value) value->append(reinterpret_cast<const char*>(m_p + i), i + len <= m_n ? len : m_n - i);
      i += len;
    }
  }
}

// name = value, quoted or bare; the position after it.
size_t CDepthScan::Attribute(size_t i, std::string* value) const {
  i = SkipName(SkipSpace(i));
  if (i == kStop || !At(i)) return kStop;
  i = SkipSpace(i);
  if (At(i) != '=') return kStop;
  i = SkipSpace(i + 1);
  const unsigned char q = At(i);
  if (!q) return kStop;
  if (q == '"' || q == '\'') {
    i = TextUntil(i + 1, q, value);
    return i == kStop ? kStop : i + 1;
  }
  for (unsigned char c = At(i); c && !IsSpace(c) && c != '/' && c != '>'; c = At(++i)) {
    if (c == '"' || c == '\'') return kStop;
    if (value) value->push_back(static_cast<char>(c));
  }
  return i;
}

// "<?xml" at i, in any case: the position after it; *utf8 tells what its encoding names.
size_t CDepthScan::Declaration(size_t i, bool* utf8) {
  std::string encoding;
  i += 5;
  for (;;) {
    if (!At(i)) return kStop;
    if (At(i) == '>') break;
    i = SkipSpace(i);
    if (Starts(i, "version", true) || Starts(i, "standalone", true)) {
      i = Attribute(i, nullptr);
    } else if (Starts(i, "encoding", true)) {
      encoding.clear();
      i = Attribute(i, &encoding);
    } else {
      while (At(i) && At(i) != '>' && !IsSpace(At(i))) ++i;
    }
    if (i == kStop) return kStop;
  }
  const char* enc = encoding.c_str();
  *utf8 = !*enc || strncasecmp(enc, "UTF-8", 5) == 0 || strncasecmp(enc, "UTF8", 4) == 0;
  return i + 1;
}

// An element's start tag at i ('<' and a name): the position after it; *opened when it has
// content (no "/>").
size_t CDepthScan::StartTag(size_t i, bool* opened) const {
  i = SkipName(i + 1);
  if (i == kStop || !At(i)) return kStop;
  for (;;) {
    i = SkipSpace(i);
    const unsigned char c = At(i);
    if (!c) return kStop;
    if (c == '/') {
      if (At(i + 1) != '>') return kStop;
      *opened = false;
      return i + 2;
    }
    if (c == '>') {
      *opened = true;
      return i + 1;
    }
    i = Attribute(i, nullptr);
    if (i == kStop || !At(i)) return kStop;
  }
}

int CDepthScan::Run() {
  int depth = 0, deepest = 0;
  bool encodingKnown = false;
  size_t i = 0;
  if (At(0) == 0xEF && At(1) == 0xBB && At(2) == 0xBF) m_utf8 = encodingKnown = true;
  i = SkipSpace(i);
  while (At(i)) {
    if (At(i) != '<') {
      // text: only inside an element; at the top it ends the parse
      if (depth == 0) break;
      i = TextUntil(i, '<', nullptr);
      if (i == kStop) break;
    } else if (depth > 0 && Starts(i, "</", false)) {
      i = SkipName(i + 2);
      if (i == kStop) break;
      i = SkipSpace(i);
      if (At(i) != '>') break;
      ++i;
      --depth;
    } else if (Starts(i, "<?xml", true)) {
      bool utf8 = false;
      i = Declaration(i, &utf8);
      if (i == kStop) break;
      if (depth == 0 && !encodingKnown) {
        m_utf8 = utf8;
        encodingKnown = true;
      }
    } else if (Starts(i, "<!--", false)) {
      i = Find(i + 4, "-->");
      if (i == kStop) break;
      i += 3;
    } else if (Starts(i, "<![CDATA[", false)) {
      i = Find(i + 9, "]]>");
      if (i == kStop) break;
      i += 3;
    } else if (IsNameStart(At(i + 1))) {
      bool opened = false;
      i = StartTag(i, &opened);
      if (i == kStop) break;
      if (depth + 1 > deepest) {
        deepest = depth + 1;
        if (deepest > m_limit) return m_limit + 1;
      }
      if (opened) ++depth;
    } else {
      // "<!…", a processing instruction, "</" at the top, a stray '<': up to the first '>'
      i = Find(i + 1, ">");
      if (i == kStop) break;
      ++i;
    }
    i = SkipSpace(i);
  }
  return deepest;
}

}  // namespace

int XmlNestingDepth(const char* data, size_t size, int limit) {
  return CDepthScan(data, size, limit).Run();
}

}  // namespace NmXml
