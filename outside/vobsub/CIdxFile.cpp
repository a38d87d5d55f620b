/*
 * Parses the text index of a subtitle pair. Parse cuts the text into lines and ParseLine
 * recognises each key with a CCursor and stores the value in the object. The order of lines
 * matters: a timestamp goes to the stream of the last id line and is shifted by the delays read
 * since that line. The first bad line of a known key ends the parse with a numbered message, and
 * what was read before it stays in the object, so the caller must check the result.
 */
#include "outside/vobsub/CIdxFile.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace NmVobSub {

namespace {

// A cursor over one line.
class CCursor {
 public:
  explicit CCursor(const std::string& s, size_t pos = 0) : m_s(s), m_pos(pos) {}

  void SkipSpace() {
    while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) ++m_pos;
  }
  bool AtEnd() {
    SkipSpace();
    return m_pos >= m_s.size();
  }
  bool Take(char c) {
    SkipSpace();
    // On a mismatch only the spaces are passed, so the caller can try another character.
    if (m_pos < m_s.size() && m_s[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  // The word given, ignoring case, followed by ':' (spaces allowed before it).
  bool TakeKey(const char* key) {
    SkipSpace();
    size_t p = m_pos;
    for (const char* k = key; *k; ++k, ++p) {
      // Only the line's character is lowered, so key must be given in lower case. A word that
      // differs leaves the cursor before it, and ParseLine can try the next key.
      if (p >= m_s.size() || std::tolower(static_cast<unsigned char>(m_s[p])) != *k) return false;
    }
    m_pos = p;
    return Take(':');
  }
  // Decimal digits, at most maxDigits of them, into a value of at most maxValue.
  bool Decimal(int maxDigits, int64_t maxValue, int64_t* out) {
    SkipSpace();
    int64_t v = 0;
    int n = 0;
    while (m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos]))) {
      // The digit limit stops v from overflowing before the range check. Leading zeros count as
      // digits: 0012 fails a limit of 3.
      if (++n > maxDigits) return false;
      v = v * 10 + (m_s[m_pos++] - '0');
    }
    if (n == 0 || v > maxValue) return false;
    *out = v;
    return true;
  }
  // Hexadecimal digits, at most maxDigits of them.
  bool Hex(int maxDigits, uint64_t* out) {
    SkipSpace();
    uint64_t v = 0;
    int n = 0;
    while (m_pos < m_s.size() && std::isxdigit(static_cast<unsigned char>(m_s[m_pos]))) {
      if (++n > maxDigits) return false;
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(m_s[m_pos++])));
      // The character was lowered, so anything above '9' lies between 'a' and 'f'. The largest
      // limit used, 16 digits, just fills the 64 bits.
      v = (v << 4) | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (n == 0) return false;
    *out = v;
    return true;
  }
  // Letters up to the next space or comma.
  std::string Word() {
    SkipSpace();
    const size_t start = m_pos;
    while (m_pos < m_s.size() && m_s[m_pos] != ',' && m_s[m_pos] != ' ' && m_s[m_pos] != '\t') ++m_pos;
    return m_s.substr(start, m_pos - start);
  }
  // [-]hh:mm:ss:mmm in milliseconds.
  bool Time(int64_t* ms) {
    // The sign covers the whole time: -00:00:01:500 is -1500. The last field is a number of
    // milliseconds, not a fraction, so ":5" means 5 ms.
    const bool negative = Take('-');
    int64_t h, m, s, f;
    if (!Decimal(3, 999, &h) || !Take(':') || !Decimal(2, 59, &m) || !Take(':') || !Decimal(2, 59, &s) ||
        !Take(':') || !Decimal(3, 999, &f))
      return false;
    *ms = ((h * 60 + m) * 60 + s) * 1000 + f;
    if (negative) *ms = -*ms;
    return true;
  }

 private:
  // Held by reference: the line must outlive the cursor.
  const std::string& m_s;
  size_t m_pos;
};

bool ParseColours(CCursor& c, uint32_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !c.Take(',')) return false;
    uint64_t v = 0;
    // Six digits keep a colour within 0x00RRGGBB.
    if (!c.Hex(6, &v)) return false;
    out[i] = static_cast<uint32_t>(v);
  }
  return true;
}

// Needed because a time may reach 999:59:59:999, which is 3599999999 ms and more than an int
// holds.
int ClampMs(int64_t ms) {
  if (ms > INT_MAX) return INT_MAX;
  if (ms < -INT_MAX) return -INT_MAX;
  return static_cast<int>(ms);
}

}  // namespace

bool CIdxFile::Fail(int lineNo, const char* what) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "line %d: %s", lineNo, what);
  m_error = buf;
  return false;
}

bool CIdxFile::Parse(const char* text, size_t size) {
  *this = CIdxFile();
  // The object was reset above, so nothing of an earlier parse remains. A last line without a line
  // feed is read as well.
  size_t pos = 0;
  int lineNo = 0;
  std::string line;
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n') ++end;
    line.assign(text + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineNo;
    if (!ParseLine(line, lineNo)) return false;
    pos = end + 1;
  }
  if (!m_hasPalette) {
    m_error = "no palette";
    return false;
  }
  return true;
}

bool CIdxFile::ParseLine(const std::string& line, int lineNo) {
  CCursor c(line);
  if (c.AtEnd() || c.Take('#')) return true;
  if (c.TakeKey("size")) {
    int64_t w, h;
    if (!c.Decimal(5, 4096, &w) || !c.Take('x') || !c.Decimal(5, 4096, &h)) return Fail(lineNo, "bad size");
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    return true;
  }
  if (c.TakeKey("palette")) {
    if (!ParseColours(c, m_palette, 16)) return Fail(lineNo, "bad palette");
    m_hasPalette = true;
    return true;
  }
  if (c.TakeKey("custom colors")) {
    const std::string onOff = c.Word();
    // Only "on" switches the custom colours on; another word of two or three characters counts as
    // off.
    if (onOff.size() != 2 && onOff.size() != 3) return Fail(lineNo, "bad custom colors");
    m_customOn = (onOff.size() == 2 && std::tolower(static_cast<unsigned char>(onOff[0])) == 'o' &&
                  std::tolower(static_cast<unsigned char>(onOff[1])) == 'n');
    // ", tridx: XXXX, colors: c0, c1, c2, c3"
    const size_t at = line.find("colors:", line.find(':') + 1);
    // The search above starts behind the first colon because the key "custom colors:" itself
    // contains "colors:". The tridx value is not read.
    if (at == std::string::npos) return Fail(lineNo, "bad custom colors");
    CCursor cc(line, at + 7);
    if (!ParseColours(cc, m_custom, 4)) return Fail(lineNo, "bad custom colors");
    return true;
  }
  if (c.TakeKey("langidx")) {
    int64_t v;
    if (!c.Decimal(3, 999, &v)) return Fail(lineNo, "bad langidx");
    m_langIdx = static_cast<int>(v);
    return true;
  }
  if (c.TakeKey("id")) {
    if (m_streams.size() >= kMaxStreams) return Fail(lineNo, "too many streams");
    SIdxStream s;
    std::string code = c.Word();
    if (code.size() > 31) code.resize(31);
    s.code = code;
    if (c.Take(',') && c.TakeKey("index")) {
      int64_t v;
      if (!c.Decimal(3, 999, &v)) return Fail(lineNo, "bad stream index");
      // A number from 32 to 999 is treated like a missing one, -1, while a longer one fails the
      // line.
      s.subStream = v <= 31 ? static_cast<int>(v) : -1;
    }
    m_streams.push_back(s);
    // Delays belong to one stream, so each id line starts again at 0.
    m_delayMs = 0;
    return true;
  }
  if (c.TakeKey("delay")) {
    int64_t ms;
    if (!c.Time(&ms)) return Fail(lineNo, "bad delay");
    // Delays add up: 00:00:01:000 followed by -00:00:00:400 shifts the timestamps after them by
    // 600 ms.
    m_delayMs += ms;
    if (m_delayMs > INT_MAX || m_delayMs < -INT_MAX) return Fail(lineNo, "delay out of range");
    return true;
  }
  if (c.TakeKey("timestamp")) {
    int64_t ms;
    uint64_t filePos;
    if (!c.Time(&ms) || !c.Take(',') || !c.TakeKey("filepos") || !c.Hex(16, &filePos))
      return Fail(lineNo, "bad timestamp");
    if (m_streams.empty()) return true;  // a picture of no stream
    SIdxStream& s = m_streams.back();
    if (s.pictures.size() >= kMaxPictures) return Fail(lineNo, "too many pictures");
    SIdxPicture p;
    p.beginMs = ClampMs(ms + m_delayMs);
    p.filePos = filePos;
    s.pictures.push_back(p);
    return true;
  }
  return true;
}

}  // namespace NmVobSub
