/*
 * Walks the index bytes once from front to back with the cursor m_p and hands the items to a sink
 * as they are read. Read runs Document, which goes through Items and Item, the two calling each
 * other for nested libraries, while CwParts reads the inside of a courseware. A step that meets
 * anything unexpected returns false, and that false passes up and ends the whole reading. The
 * attributes share the buffer m_Value, so each value has to be used before the next one is read.
 */
#include "manager/CCwIndexStream.h"

#include <climits>
#include <cstring>

#include "manager/CCwTreeItem.h"

namespace NmStavik {

namespace {

// Deeper libraries than this are left to the XML store's reading.
constexpr int kMaxLibDepth = 64;

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsHashChar(char c) { return IsNameChar(c) || (c >= '0' && c <= '9'); }

bool Is(const char* name, size_t len, const char* what) {
  return std::strlen(what) == len && std::memcmp(name, what, len) == 0;
}

// "true" or "false"; false for anything else.
bool Flag(const std::string& v, bool* out) {
  if (v == "true") *out = true;
  else if (v == "false") *out = false;
  else return false;
  return true;
}

// An optional minus and one to ten digits of a number in the range of int, which atoi reads
// exactly.
bool Number(const std::string& v, int* out) {
  const bool minus = !v.empty() && v[0] == '-';
  const size_t from = minus ? 1 : 0;
  // Refuses an empty text and a lone minus. Ten digits at most keep n far inside long long, so the
  // range test below sees the true number.
  if (v.size() == from || v.size() - from > 10) return false;
  long long n = 0;
  for (size_t i = from; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
    n = n * 10 + (v[i] - '0');
  }
  if (minus) n = -n;
  // The sign is applied before this test, so "-2147483648" passes while "2147483648" does not.
  if (n < INT_MIN || n > INT_MAX) return false;
  *out = static_cast<int>(n);
  return true;
}

}  // namespace

bool CCwIndexStream::Read(const char* data, size_t size, ISink* sink) {
  if (!data || !sink) return false;
  CCwIndexStream s(data, size, sink);
  return s.Document();
}

bool CCwIndexStream::AtSpace() const {
  return m_p < m_End && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r');
}

void CCwIndexStream::SkipSpace() {
  while (AtSpace()) ++m_p;
}

// Moves the cursor only on a full match, so callers can try one text after another from the same
// place.
bool CCwIndexStream::Literal(const char* text) {
  const size_t n = std::strlen(text);
  if (static_cast<size_t>(m_End - m_p) < n || std::memcmp(m_p, text, n) != 0) return false;
  m_p += n;
  return true;
}

int CCwIndexStream::TagEnd() {
  SkipSpace();
  if (Literal("/>")) return 1;
  if (Literal(">")) return 0;
  return -1;
}

int CCwIndexStream::Attribute(const char** name, size_t* nameLen, std::string* value) {
  // In Type="cw"Name="a" the second call returns 0 with the cursor on N; TagEnd then finds no tag
  // end and the item is refused.
  if (!AtSpace()) return 0;
  SkipSpace();
  if (m_p < m_End && (*m_p == '/' || *m_p == '>')) return 0;
  const char* start = m_p;
  while (m_p < m_End && IsNameChar(*m_p)) ++m_p;
  if (m_p == start) return -1;
  *name = start;
  *nameLen = static_cast<size_t>(m_p - start);
  // The writer quotes with ' a value that holds a double quote.
  if (!Literal("=")) return -1;
  if (m_p == m_End || (*m_p != '"' && *m_p != '\'')) return -1;
  const char quote = *m_p++;
  value->clear();
  static const struct {
    const char* text;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  while (m_p < m_End) {
    const unsigned char c = static_cast<unsigned char>(*m_p);
    if (c == static_cast<unsigned char>(quote)) {
      ++m_p;
      return 1;
    }
    if (c < 0x20 || c == '<' || c == '>' || c == '"' || c == '\'') return -1;
    // Literal has already moved past a matched entity, and its result is not scanned again:
    // "&amp;lt;" gives the text "&lt;" and not a less-than sign.
    if (c == '&') {
      bool known = false;
      for (const auto& e : kEntities)
        if (Literal(e.text)) {
          value->push_back(e.c);
          known = true;
          break;
        }
      if (!known) return -1;
      continue;
    }
    if (c < 0x80) {
      value->push_back(static_cast<char>(c));
      ++m_p;
      continue;
    }
    // A whole UTF-8 sequence, as the XML store copies it; anything else is left to the store.
    const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
    // The lead byte and its followers must all lie before m_End: for 0xE2 more is 2, so at least
    // three bytes have to remain.
    if (more < 0 || m_End - m_p <= more) return -1;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(m_p[k]) & 0xC0) != 0x80) return -1;
    value->append(m_p, static_cast<size_t>(more) + 1);
    m_p += more + 1;
  }
  return -1;
}

bool CCwIndexStream::Document() {
  Literal("\xEF\xBB\xBF");
  if (!Literal("<?xml version=\"1.0\" encoding=\"UTF-8\"")) return false;
  Literal(" ");
  if (!Literal("?>")) return false;
  SkipSpace();
  if (!Literal("<Root")) return false;
  const int end = TagEnd();
  if (end < 0) return false;
  // A Root closed by "/>" is a complete index with no items, so Items runs only after a plain ">".
  if (end == 0 && !(Items(0) && Literal("</Root>"))) return false;
  SkipSpace();
  return m_p == m_End;
}

bool CCwIndexStream::Items(int depth) {
  for (;;) {
    SkipSpace();
    // Stops in front of the closing tag without consuming it; the caller knows whether Root or
    // Item has to close here.
    if (static_cast<size_t>(m_End - m_p) >= 2 && m_p[0] == '<' && m_p[1] == '/') return true;
    if (!Literal("<Item") || !Item(depth)) return false;
  }
}

bool CCwIndexStream::Item(int depth) {
  const char* name;
  size_t len;
  std::string type;
  bool haveType = false, haveName = false;
  SCw cw;
  int got;
  while ((got = Attribute(&name, &len, &m_Value)) > 0) {
    if (Is(name, len, "Type") && !haveType) {
      type = m_Value;
      haveType = true;
    } else if (Is(name, len, "Name") && !haveName) {
      cw.name = QString::fromUtf8(m_Value.data(), static_cast<int>(m_Value.size()));
      haveName = true;
    } else {
      return false;
    }
  }
  if (got < 0 || !haveType || !haveName || !IsUsableName(cw.name)) return false;
  const int end = TagEnd();
  if (end < 0) return false;
  if (type == "lib") {
    // Top items have depth 0, so 64 libraries may be nested in one another and the 65th is
    // refused, which bounds the recursion.
    if (depth >= kMaxLibDepth) return false;
    // The sink hears of the library before its children; when one of them fails, no EndLib
    // follows.
    m_pSink->BeginLib(cw.name);
    if (end == 0 && !(Items(depth + 1) && Literal("</Item>"))) return false;
    m_pSink->EndLib();
    return true;
  }
  if (type != "cw" || end != 0 || !CwParts(&cw) || !Literal("</Item>")) return false;
  m_pSink->Cw(cw);
  return true;
}

// SCw gives its flags and tm no starting values. Each part is accepted once, in any order, and the
// closing tag counts only when all three were read, so a true result means these fields are set.
bool CCwIndexStream::CwParts(SCw* cw) {
  bool nd = false, hv = false, hash = false;
  const char* name;
  size_t len;
  int got;
  for (;;) {
    SkipSpace();
    if (static_cast<size_t>(m_End - m_p) >= 2 && m_p[0] == '<' && m_p[1] == '/') return nd && hv && hash;
    if (!nd && Literal("<NdUp")) {
      static const char* const kNd[3] = {"Cw", "Tg", "Ts"};
      bool seen[3] = {false, false, false};
      while ((got = Attribute(&name, &len, &m_Value)) > 0) {
        int f = 0;
        while (f < 3 && !Is(name, len, kNd[f])) ++f;
        if (f == 3 || seen[f] || !Flag(m_Value, &cw->ndUp[f])) return false;
        seen[f] = true;
      }
      if (got < 0 || !(seen[0] && seen[1] && seen[2]) || TagEnd() != 1) return false;
      nd = true;
    } else if (!hv && Literal("<HvNw")) {
      static const char* const kHv[5] = {"Mn", "Ts", "DfMn", "DfTs", "Tm"};
      bool seen[5] = {false, false, false, false, false};
      while ((got = Attribute(&name, &len, &m_Value)) > 0) {
        int f = 0;
        while (f < 5 && !Is(name, len, kHv[f])) ++f;
        if (f == 5 || seen[f]) return false;
        // Indexes 0 to 3 are flags in the order of hvNw; index 4, Tm, is the one number.
        if (f < 4 ? !Flag(m_Value, &cw->hvNw[f]) : !Number(m_Value, &cw->tm)) return false;
        seen[f] = true;
      }
      for (bool s : seen)
        if (!s) return false;
      if (got < 0 || TagEnd() != 1) return false;
      hv = true;
    } else if (!hash && Literal("<Hash")) {
      const int end = TagEnd();
      const char* start = m_p;
      if (end == 0) {
        while (m_p < m_End && IsHashChar(*m_p)) ++m_p;
        cw->hash = QString::fromLatin1(start, static_cast<int>(m_p - start));
        if (!Literal("</Hash>")) return false;
      } else if (end == 1) {
        cw->hash.clear();
      } else {
        return false;
      }
      hash = true;
    } else {
      return false;
    }
  }
}

}  // namespace NmStavik
