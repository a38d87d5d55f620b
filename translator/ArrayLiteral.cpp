/*
 * Turns a reply's bytes into a tree of SLitValue nodes and joins the translated texts found in it.
 * ReadTranslation calls ParseArrayLiteral, which checks the size and runs a recursive descent
 * parser over the body. The parser's methods share one cursor, m_p, which moves forward to m_End;
 * a false from any of them ends the whole parse. The parser points into the caller's bytes, so
 * these must outlive it.
 */
#include "translator/ArrayLiteral.h"

namespace NmTranslator {

namespace {

class CLitParser {
 public:
  explicit CLitParser(const QByteArray& body) : m_p(body.constData()), m_End(body.constData() + body.size()) {}

  // The top array counts as depth 1. Anything but white space after its closing bracket fails the
  // parse, so "[1] x" is refused.
  bool ParseTop(SLitValue* out) {
    SkipBlanks();
    if (m_p == m_End || *m_p != '[') return false;
    if (!ParseArray(out, 1)) return false;
    SkipBlanks();
    return m_p == m_End;
  }

 private:
  void SkipBlanks() {
    while (m_p != m_End && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
  }

  // The cursor moves only on a full match. What follows the word is not looked at here: in
  // "[truex]" ParseArray refuses the x, as it wants a comma or a bracket.
  bool Literal(const char* word) {
    const char* q = m_p;
    for (; *word; ++word, ++q)
      if (q == m_End || *q != *word) return false;
    m_p = q;
    return true;
  }

  bool ParseValue(SLitValue* out, int depth) {
    if (m_p == m_End) return false;
    switch (*m_p) {
      case '[':
        return ParseArray(out, depth + 1);
      case '"':
        out->kind = SLitValue::kString;
        return ParseString(&out->text);
      case 't':
        out->kind = SLitValue::kBool;
        out->b = true;
        return Literal("true");
      case 'f':
        out->kind = SLitValue::kBool;
        // b keeps its default false, because ParseArray hands in a fresh node for each element.
        return Literal("false");
      case 'n':
        out->kind = SLitValue::kNull;
        return Literal("null");
      default:
        out->kind = SLitValue::kNumber;
        return ParseNumber(&out->number);
    }
  }

  bool ParseArray(SLitValue* out, int depth) {
    // Bounds the recursion, and so the stack a reply can use: 64 nested arrays pass, the 65th
    // fails.
    if (depth > kReplyMaxDepth) return false;
    out->kind = SLitValue::kArray;
    ++m_p;  // '['
    for (;;) {
      SkipBlanks();
      if (m_p == m_End) return false;
      if (*m_p == ']') {
        ++m_p;
        return true;
      }
      if (*m_p == ',') {
        // an empty element: counted, no node
        ++out->size;
        ++m_p;
        continue;
      }
      auto item = std::make_shared<SLitValue>();
      if (!ParseValue(item.get(), depth)) return false;
      // The index is the size before this element, holes included, which keeps items sorted by
      // index as At needs.
      out->items.push_back({out->size++, std::move(item)});
      SkipBlanks();
      if (m_p == m_End) return false;
      // The separator is consumed here so that the top of the loop does not count it as a hole. A
      // trailing comma therefore adds nothing: "[1,]" has size 1. A closing bracket is left for
      // the top of the loop.
      if (*m_p == ',') {
        ++m_p;
      } else if (*m_p != ']') {
        return false;
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // At least one digit must follow the sign, the point and the exponent mark, so "-", "1." and
  // "1e" fail. Leading zeros are accepted.
  bool ParseNumber(double* out) {
    const char* b = m_p;
    if (m_p != m_End && *m_p == '-') ++m_p;
    const char* digits = m_p;
    while (m_p != m_End && Digit(*m_p)) ++m_p;
    if (m_p == digits) return false;
    if (m_p != m_End && *m_p == '.') {
      ++m_p;
      const char* frac = m_p;
      while (m_p != m_End && Digit(*m_p)) ++m_p;
      if (m_p == frac) return false;
    }
    if (m_p != m_End && (*m_p == 'e' || *m_p == 'E')) {
      ++m_p;
      if (m_p != m_End && (*m_p == '+' || *m_p == '-')) ++m_p;
      const char* exp = m_p;
      while (m_p != m_End && Digit(*m_p)) ++m_p;
      if (m_p == exp) return false;
    }
    // out of range reads as infinity; numbers are never part of the text
    *out = QByteArray(b, static_cast<int>(m_p - b)).toDouble();
    return true;
  }

  // Moves the cursor past the four digits only when all of them are hexadecimal.
  bool Hex4(unsigned* out) {
    if (m_End - m_p < 4) return false;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = m_p[i];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    m_p += 4;
    *out = v;
    return true;
  }

  // The mask ignores the lowest bit and the plane, so it catches the last two code points of every
  // plane: 0x1FFFF & 0xFFFE is 0xFFFE.
  static bool NonCharacter(unsigned cp) { return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }

  static void AppendCodePoint(QString* out, unsigned cp) {
    if (NonCharacter(cp)) return;
    // QString holds UTF-16, so a code point above 0xFFFF becomes a surrogate pair: 0x1F600 less
    // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      out->append(QChar(static_cast<ushort>(0xD800 + ((cp - 0x10000) >> 10))));
      out->append(QChar(static_cast<ushort>(0xDC00 + ((cp - 0x10000) & 0x3FF))));
    } else {
      out->append(QChar(static_cast<ushort>(cp)));
    }
  }

  static bool Cont(const char* p, const char* end, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (p >= end) return false;
    const unsigned char c = static_cast<unsigned char>(*p);
    return c >= lo && c <= hi;
  }

  // One UTF-8 sequence from m_p - 1, whose lead byte is at least 0x80; false (nothing consumed
  // past the lead byte) when it is not a well-formed sequence.
  bool Utf8Sequence(unsigned* cp) {
    const char* p = m_p - 1;
    const unsigned char lead = static_cast<unsigned char>(*p);
    int more = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      // The narrower ranges for the second byte refuse overlong forms after 0xE0 and 0xF0, and
      // values above 0x10FFFF after 0xF4.
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // more bytes. For C3 A9, 3 shifted by 6 and joined with 0x29 gives 0xE9.
    unsigned v = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if (!(k == 1 ? Cont(p + k, m_End, lo, hi) : Cont(p + k, m_End))) return false;
      v = (v << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
    }
    m_p = p + 1 + more;
    *cp = v;
    return true;
  }

  // The string's bytes are UTF-8; escapes are JSON's.
  bool ParseString(QString* out) {
    ++m_p;  // '"'
    out->clear();
    while (m_p != m_End) {
      const char c = *m_p++;
      if (c == '"') return true;
      // A raw line break inside a string fails the parse; it has to come as an escape.
      if (c == '\n' || c == '\r') return false;
      if (static_cast<unsigned char>(c) >= 0x80) {
        unsigned cp = 0;
        // After a failure only the lead byte is consumed and the next bytes are read on their own:
        // E2 82 41 gives kUndecodable twice, then "A".
        if (Utf8Sequence(&cp)) AppendCodePoint(out, cp);
        else out->append(QChar(kUndecodable));
        continue;
      }
      if (c != '\\') {
        out->append(QChar(static_cast<ushort>(c)));
        continue;
      }
      if (m_p == m_End) return false;
      const char e = *m_p++;
      switch (e) {
        case '"': out->append('"'); break;
        case '\\': out->append('\\'); break;
        case '/': out->append('/'); break;
        case 'b': out->append('\b'); break;
        case 'f': out->append('\f'); break;
        case 'n': out->append('\n'); break;
        case 'r': out->append('\r'); break;
        case 't': out->append('\t'); break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(&cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF && m_End - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
            const char* keep = m_p;
            m_p += 2;
            unsigned low = 0;
            if (Hex4(&low) && low >= 0xDC00 && low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              m_p = keep;
            }
          }
          if (cp >= 0xD800 && cp <= 0xDFFF) out->append(QChar(kUndecodable));  // a lone surrogate
          else AppendCodePoint(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  const char* m_p;
  const char* m_End;
};

}  // namespace

// A binary search for the first item whose index is not below the one asked for; the position in
// items differs from the index once there is a hole. The node returned still belongs to the tree.
const SLitValue* SLitValue::At(int index) const {
  // items are in index order
  int lo = 0, hi = items.size();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (items[mid].index < index) lo = mid + 1;
    else hi = mid;
  }
  return lo < items.size() && items[lo].index == index ? items[lo].value.get() : nullptr;
}

EnReplyResult ParseArrayLiteral(const QByteArray& body, SLitValue* out) {
  if (body.size() > kReplyMaxBytes) return kReply_TooLarge;
  // Parsing goes into a local value, so a refused body leaves *out as it was.
  SLitValue v;
  if (!CLitParser(body).ParseTop(&v)) return kReply_NotArray;
  *out = std::move(v);
  return kReply_Ok;
}

// For [[["Hola ","Hello "],["mundo","world"]]] the result is "Hola mundo". A segment that is not
// an array, or whose element 0 is not a string, is skipped without an error, so kReply_Ok can come
// with an empty text.
EnReplyResult ReadTranslation(const QByteArray& body, QString* out) {
  out->clear();
  SLitValue top;
  const EnReplyResult r = ParseArrayLiteral(body, &top);
  if (r != kReply_Ok) return r;
  const SLitValue* segments = top.At(0);
  if (!segments || segments->kind != SLitValue::kArray) return kReply_Ok;
  for (const SLitItem& segment : segments->items) {
    if (segment.value->kind != SLitValue::kArray) continue;
    const SLitValue* first = segment.value->At(0);
    if (first && first->kind == SLitValue::kString) out->append(first->text);
  }
  return kReply_Ok;
}

}  // namespace NmTranslator
