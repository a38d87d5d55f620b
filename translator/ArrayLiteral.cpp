#include "translator/ArrayLiteral.h"

namespace NmTranslator {

namespace {

class CLitParser {
 public:
  explicit CLitParser(const QByteArray& body) : m_p(body.constData()), m_End(body.constData() + body.size()) {}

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
        // an empty element
        out->items.push_back(std::make_shared<SLitValue>());
        ++m_p;
        continue;
      }
      auto item = std::make_shared<SLitValue>();
      if (!ParseValue(item.get(), depth)) return false;
      out->items.push_back(item);
      SkipBlanks();
      if (m_p == m_End) return false;
      if (*m_p == ',') {
        ++m_p;
      } else if (*m_p != ']') {
        return false;
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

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

  static void AppendCodePoint(QByteArray* bytes, unsigned cp) {
    QString s;
    if (cp >= 0x10000) {
      s.append(QChar(static_cast<ushort>(0xD800 + ((cp - 0x10000) >> 10))));
      s.append(QChar(static_cast<ushort>(0xDC00 + ((cp - 0x10000) & 0x3FF))));
    } else {
      s.append(QChar(static_cast<ushort>(cp)));
    }
    bytes->append(s.toUtf8());
  }

  // The string's bytes are UTF-8; escapes are JSON's.
  bool ParseString(QString* out) {
    ++m_p;  // '"'
    QByteArray bytes;
    while (m_p != m_End) {
      const char c = *m_p++;
      if (c == '"') {
        *out = QString::fromUtf8(bytes);
        return true;
      }
      if (c == '\n' || c == '\r') return false;
      if (c != '\\') {
        bytes.append(c);
        continue;
      }
      if (m_p == m_End) return false;
      const char e = *m_p++;
      switch (e) {
        case '"': bytes.append('"'); break;
        case '\\': bytes.append('\\'); break;
        case '/': bytes.append('/'); break;
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'n': bytes.append('\n'); break;
        case 'r': bytes.append('\r'); break;
        case 't': bytes.append('\t'); break;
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
          if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate
          AppendCodePoint(&bytes, cp);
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

EnReplyResult ParseArrayLiteral(const QByteArray& body, SLitValue* out) {
  if (body.size() > kReplyMaxBytes) return kReply_TooLarge;
  SLitValue v;
  if (!CLitParser(body).ParseTop(&v)) return kReply_NotArray;
  *out = std::move(v);
  return kReply_Ok;
}

EnReplyResult ReadTranslation(const QByteArray& body, QString* out) {
  out->clear();
  SLitValue top;
  const EnReplyResult r = ParseArrayLiteral(body, &top);
  if (r != kReply_Ok) return r;
  if (top.items.isEmpty() || top.items[0]->kind != SLitValue::kArray) return kReply_Ok;
  for (const auto& segment : top.items[0]->items) {
    if (segment->kind != SLitValue::kArray || segment->items.isEmpty()) continue;
    const SLitValue& first = *segment->items[0];
    if (first.kind == SLitValue::kString) out->append(first.text);
  }
  return kReply_Ok;
}

}  // namespace NmTranslator
