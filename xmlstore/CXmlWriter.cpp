/*
 * Prints XML nodes into m_buf, which goes to the sink in pieces, and at the same time feeds a
 * chosen element to an MD4 digest through m_dig in a layout of its own. A stack of frames records
 * the open elements; BeginChild closes the parent's start tag and counts the child, and EndElement
 * picks the closing form from that count. Attributes stay in m_buf until their start tag closes,
 * so that a repeated name can replace its value. Calls must follow document order; a wrong order
 * or a failed write clears m_ok, which is never set again and stops further output.
 */
#include "xmlstore/CXmlWriter.h"

#include <cstring>

#include "base/CBaseNCodec.h"

namespace NmXml {

namespace {

// Both the fill level at which a buffer is emptied and the largest piece one sink Write receives.
constexpr size_t kPiece = 0x10000;

// Bytes from 128 up are not marked, so multi-byte UTF-8 passes through unchanged.
struct SEscapeTable {
  bool escape[256];
  constexpr SEscapeTable() : escape() {
    for (int c = 0; c < 256; ++c)
      escape[c] = c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
  }
};

constexpr SEscapeTable kEscape;

// Writes the escaped text at out (at most 6 bytes per input byte); returns the end. *quoted
// is set when the text held a double quote.
char* EscapeInto(char* out, const char* text, size_t length, bool* quoted = nullptr) {
  static const char kHex[] = "0123456789ABCDEF";
  const char* end = text + length;
  while (text < end) {
    const char* run = text;
    while (text < end && !kEscape.escape[static_cast<unsigned char>(*text)]) ++text;
    // Copies the run of plain bytes in one step; a text without special bytes takes a single pass
    // of the loop.
    std::memcpy(out, run, static_cast<size_t>(text - run));
    out += text - run;
    if (text == end) break;
    const unsigned char c = static_cast<unsigned char>(*text++);
    switch (c) {
      case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
      case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
      case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
      case '"':
        std::memcpy(out, "&quot;", 6);
        out += 6;
        if (quoted) *quoted = true;
        break;
      case '\'': std::memcpy(out, "&apos;", 6); out += 6; break;
      default: {
        // Just the bytes below 32 get here, so two digits are enough: a line feed (10) gives
        // digits 0 and A. The result is 6 bytes long, which keeps to the bound callers reserve.
        const char num[6] = {'&', '#', 'x', kHex[c >> 4], kHex[c & 15], ';'};
        std::memcpy(out, num, 6);
        out += 6;
      }
    }
  }
  return out;
}

// Bounds the room reserved at a time to 6 * 4096 = 24576 bytes, however long the text is.
constexpr size_t kEscapeSlice = 0x1000;  // input bytes escaped per step

bool IsCont(const unsigned char* p, size_t at, size_t n) {
  return at < n && (p[at] & 0xC0) == 0x80;
}

// At p[at]: the length of the character there when XML may hold it; else 0 with *drop set for a
// control character to leave out, or *skip set to the bytes that one U+FFFD replaces.
size_t AllowedAt(const unsigned char* p, size_t at, size_t n, bool* drop, size_t* skip) {
  const unsigned char b = p[at];
  *drop = false;
  *skip = 1;
  if (b < 0x80) {
    if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r') return 1;
    *drop = true;
    return 0;
  }
  size_t len = 0;
  // The narrowed ranges below shut out overlong forms (after E0 and F0) and values above U+10FFFF
  // (after F4).
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    // A stray continuation byte, C0, C1 or F5 and above: replaced alone, as *skip is still 1.
    return 0;
  }
  if (at + 1 >= n || p[at + 1] < lo || p[at + 1] > hi) return 0;
  for (size_t k = 2; k < len; ++k) {
    // The k bytes before the bad one form a valid beginning and are replaced together: E2 82 41
    // gives one U+FFFD for E2 82, and 41 is then read as a character of its own.
    if (!IsCont(p, at + k, n)) {
      *skip = k;
      return 0;
    }
  }
  // A surrogate (ED A0..BF) or U+FFFE, U+FFFF (EF BF BE..BF): one character, replaced.
  if ((b == 0xED && p[at + 1] >= 0xA0) || (b == 0xEF && p[at + 1] == 0xBF && p[at + 2] >= 0xBE)) {
    *skip = 3;
    return 0;
  }
  return len;
}

}  // namespace

// The first loop just measures the allowed beginning, so a text that needs no change is never
// copied. The second loop goes on from the first bad byte. A byte 01 between a and b gives ab; a
// byte FF there gives a, U+FFFD, b.
bool CXmlWriter::CleanText(const char* text, size_t length, std::string* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t at = 0;
  bool drop = false;
  size_t skip = 1;
  size_t len = 0;
  while (at < length && (len = AllowedAt(p, at, length, &drop, &skip)) != 0) at += len;
  if (at == length) return false;
  out->assign(text, at);
  while (at < length) {
    len = AllowedAt(p, at, length, &drop, &skip);
    if (len) {
      out->append(text + at, len);
      at += len;
    } else {
      if (!drop) out->append("\xEF\xBF\xBD", 3);
      at += skip;
    }
  }
  return true;
}

// Moves the bytes, so pointers from Room or Data do not outlive the next write. That is why
// attributes are kept as offsets.
void CXmlWriter::CBuffer::Grow(size_t n) {
  size_t cap = m_cap ? m_cap * 2 : m_first;
  if (cap < m_len + n) cap = m_len + n;
  std::unique_ptr<char[]> data(new char[cap]);
  if (m_len) std::memcpy(data.get(), m_data.get(), m_len);
  m_data = std::move(data);
  m_cap = cap;
}

// Negative indentation or depth counts as 0. The buffers' first allocation has 32 KiB beyond
// kPiece, so a node that starts just below the flush level can often be added without growing.
CXmlWriter::CXmlWriter(ISink* sink, int spacesPerLevel, ELineEnd lineEnd, int depth)
    : m_sink(sink),
      m_spaces(spacesPerLevel < 0 ? 0 : spacesPerLevel),
      m_crlf(lineEnd == kLineEnd_CrLf),
      m_depth(depth < 0 ? 0 : depth),
      m_buf(kPiece + 0x8000),
      m_dig(kPiece + 0x8000) {}

// Grows out for the worst case of 6 bytes per input byte, then cuts it back to what was written.
void CXmlWriter::AppendEscaped(std::string& out, const char* text, size_t length) {
  const size_t at = out.size();
  out.resize(at + 6 * length);
  char* end = EscapeInto(&out[0] + at, text, length);
  out.resize(static_cast<size_t>(end - out.data()));
}

// ---------------------------------------------------------------- bytes

void CXmlWriter::PutRaw(const char* text, size_t length) {
  const char* lf = m_crlf ? static_cast<const char*>(std::memchr(text, '\n', length)) : nullptr;
  if (!lf) {
    Put(text, length);
    return;
  }
  // The digest takes the text with its bare line feeds, before the loop turns them into CR LF for
  // the sink.
  if (m_digestOn) m_dig.Append(text, length);
  const char* end = text + length;
  while (lf) {
    m_buf.Append(text, static_cast<size_t>(lf - text));
    m_buf.Append("\r\n", 2);
    text = lf + 1;
    lf = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(end - text)));
  }
  m_buf.Append(text, static_cast<size_t>(end - text));
}

void CXmlWriter::PutEscaped(const char* text, size_t length) {
  if (m_wellFormed && CleanText(text, length, &m_clean)) {
    text = m_clean.data();
    length = m_clean.size();
  }
  // Escaping works byte by byte, so a slice may end inside a UTF-8 character without harm. Line
  // feeds come out as character references, so sink and digest can take the same bytes.
  while (length > 0) {
    const size_t n = length < kEscapeSlice ? length : kEscapeSlice;
    char* out = m_buf.Room(6 * n);
    char* end = EscapeInto(out, text, n);
    if (m_digestOn) m_dig.Append(out, static_cast<size_t>(end - out));
    m_buf.Used(end);
    text += n;
    length -= n;
  }
}

void CXmlWriter::NewLine() {
  if (m_crlf)
    m_buf.Append("\r\n", 2);
  else
    m_buf.Append('\n');
  if (m_digestOn) m_dig.Append('\n');
}

// With 2 spaces per level and the digested element at depth 3, its child at depth 4 gets 8 spaces
// in the output and 1 in the digest.
void CXmlWriter::Indent(int depth) {
  const int n = depth * m_spaces;
  if (n > 0) {
    char* out = m_buf.Room(static_cast<size_t>(n));
    std::memset(out, ' ', static_cast<size_t>(n));
    m_buf.Used(out + n);
  }
  // The digest's form has one space per level below the digested element.
  if (m_digestOn && depth > m_digestDepth) {
    const size_t k = static_cast<size_t>(depth - m_digestDepth);
    char* d = m_dig.Room(k);
    std::memset(d, ' ', k);
    m_dig.Used(d + k);
  }
}

void CXmlWriter::FlushIfFull() {
  // The bytes of an open start tag stay, so that an attribute can still be replaced.
  if (m_buf.Size() >= kPiece && !StartTagOpen()) Flush();
  // This needs no check for an open start tag, because attributes stay out of m_dig until the tag
  // closes.
  if (m_dig.Size() >= kPiece) FlushDigest();
}

void CXmlWriter::FlushDigest() {
  if (m_dig.Size()) m_md4.Update(m_dig.Data(), m_dig.Size());
  m_dig.Clear();
}

// 150000 bytes go out as 65536, 65536 and 18928. After the first failure nothing more is written,
// and a null sink fails at the first byte.
bool CXmlWriter::WriteOut(const char* data, size_t size) {
  for (size_t at = 0; m_ok && at < size; at += kPiece) {
    const size_t n = size - at < kPiece ? size - at : kPiece;
    if (!m_sink || !m_sink->Write(data + at, n)) m_ok = false;
  }
  return m_ok;
}

bool CXmlWriter::Flush() {
  if (!StartTagOpen()) {
    WriteOut(m_buf.Data(), m_buf.Size());
    // Cleared even when the write failed, so a dead sink does not make the buffer grow without
    // end.
    m_buf.Clear();
    return m_ok;
  }
  // With a start tag open, what precedes its first attribute goes out and the attributes move to
  // the front of the buffer. Their offsets must move along: with keep at 500, one at 500 to 510
  // becomes 0 to 10.
  const size_t keep = AttrsAt();
  WriteOut(m_buf.Data(), keep);
  m_buf.Consume(keep);
  for (SAttr& a : m_attrs) {
    a.start -= keep;
    a.end -= keep;
  }
  return m_ok;
}

// ---------------------------------------------------------------- nodes

void CXmlWriter::CloseStartTag(SFrame& f) {
  // The attributes are the last bytes in m_buf at this point, so this must run before anything
  // else is put after them, and before m_attrs is cleared.
  if (m_digestOn && !m_attrs.empty())
    m_dig.Append(m_buf.Data() + m_attrs.front().start, m_buf.Size() - m_attrs.front().start);
  m_attrs.clear();
  m_attrNames.clear();
  f.startOpen = false;
}

void CXmlWriter::BeginChild(bool isText) {
  // A top-level node has no parent to close and gets no line end before it; the caller adds one
  // with LineEnd.
  if (m_frames.empty()) return;
  SFrame& f = m_frames.back();
  if (f.startOpen) {
    CloseStartTag(f);
    Put('>');
  }
  // Text stays on the parent's line, while other nodes start a new one. EndElement reads both
  // fields to place the end tag.
  if (++f.children == 1) f.firstIsText = isText;
  if (!isText) NewLine();
}

void CXmlWriter::Declaration(const char* version, const char* encoding, const char* standalone) {
  BeginChild(false);
  Put("<?xml ", 6);
  const struct {
    const char* name;
    size_t length;
    const char* value;
  } fields[] = {{"version", 7, version}, {"encoding", 8, encoding}, {"standalone", 10, standalone}};
  for (const auto& f : fields) {
    // A null or empty field is left out.
    if (!f.value || !*f.value) continue;
    Put(f.name, f.length);
    Put("=\"", 2);
    PutRaw(f.value, std::strlen(f.value));
    Put("\" ", 2);
  }
  Put("?>", 2);
  FlushIfFull();
}

void CXmlWriter::StartElement(const char* name, size_t length) {
  BeginChild(false);
  // Switched on after BeginChild, so the parent's closing bracket and line end stay out of the
  // digest.
  if (m_digestNext) {
    m_digestNext = false;
    m_digestOn = true;
    // Taken before the push: with two elements open it is 2, and just the end of this element
    // brings the stack back to 2.
    m_digestLevel = m_frames.size();
    m_digestDepth = ChildDepth();
    m_digest.clear();
    m_dig.Clear();
    m_md4.Init();
  }
  Indent(ChildDepth());
  Put('<');
  PutRaw(name, length);
  // Names lie end to end in m_names, so the offset is taken before the name is appended.
  m_frames.push_back(SFrame{m_names.size(), length, 0, false, true});
  m_names.append(name, length);
}

void CXmlWriter::WriteAttribute(const char* name, size_t nameLength, const char* value,
                                size_t valueLength) {
  if (m_wellFormed && CleanText(value, valueLength, &m_clean)) {
    value = m_clean.data();
    valueLength = m_clean.size();
  }
  // The 4 extra bytes are the space, the equals sign and the two quotes.
  char* out = m_buf.Room(6 * (nameLength + valueLength) + 4);
  *out++ = ' ';
  out = EscapeInto(out, name, nameLength);
  *out++ = '=';
  // The opening quote's place is left free, since the choice of quote is known after the value has
  // been scanned.
  char* open = out++;
  bool quoted = false;
  char* end = EscapeInto(out, value, valueLength, &quoted);
  // A value holding a double quote goes in single quotes.
  const char quote = quoted ? '\'' : '"';
  *open = quote;
  *end++ = quote;
  m_buf.Used(end);
}

void CXmlWriter::Attribute(const char* name, size_t nameLength, const char* value,
                           size_t valueLength) {
  if (!StartTagOpen()) {
    m_ok = false;
    return;
  }
  for (size_t i = 0; i < m_attrs.size(); ++i) {
    SAttr& a = m_attrs[i];
    if (a.nameLength != nameLength ||
        std::memcmp(m_attrNames.data() + a.nameAt, name, nameLength) != 0)
      continue;
    // The new value may differ in length, so the attributes after the old one are set aside and
    // put back behind it.
    const std::string tail(m_buf.Data() + a.end, m_buf.Size() - a.end);
    m_buf.Truncate(a.start);
    WriteAttribute(name, nameLength, value, valueLength);
    const size_t end = m_buf.Size();
    m_buf.Append(tail.data(), tail.size());
    // If the old attribute ended at 16 and the new one ends at 20, a following one at 16 to 24
    // moves to 20 to 28. The loop needs the old a.end, so that is updated last.
    for (size_t j = i + 1; j < m_attrs.size(); ++j) {
      m_attrs[j].start = m_attrs[j].start - a.end + end;
      m_attrs[j].end = m_attrs[j].end - a.end + end;
    }
    a.end = end;
    return;
  }
  SAttr a;
  a.nameAt = m_attrNames.size();
  a.nameLength = nameLength;
  a.start = m_buf.Size();
  m_attrNames.append(name, nameLength);
  WriteAttribute(name, nameLength, value, valueLength);
  a.end = m_buf.Size();
  m_attrs.push_back(a);
}

void CXmlWriter::EndElement() {
  if (m_frames.empty()) {
    m_ok = false;
    return;
  }
  SFrame f = m_frames.back();
  m_frames.pop_back();
  // Points into m_names, so the name must be printed before the resize below drops it.
  const char* name = m_names.data() + f.nameAt;
  if (f.startOpen) CloseStartTag(f);
  if (f.children == 0) {
    Put(" />", 3);
  } else {
    // An element whose one child is text keeps its end tag on the same line. The frame is already
    // popped, so ChildDepth is the element's own depth.
    if (f.children > 1 || !f.firstIsText) {
      NewLine();
      Indent(ChildDepth());
    }
    Put("</", 2);
    PutRaw(name, f.nameLength);
    Put('>');
  }
  m_names.resize(f.nameAt);
  // Comes after the end tag was put, so that the tag is part of the digest.
  if (m_digestOn && m_frames.size() == m_digestLevel) {
    FlushDigest();
    m_digestOn = false;
    unsigned char digest[NmUtils::NmHash::kMd4DigestSize];
    m_md4.Final(digest);
    m_digest = NmUtils::NmHash::EncodeHex(digest, NmUtils::NmHash::kMd4DigestSize);
  }
  FlushIfFull();
}

void CXmlWriter::Text(const char* text, size_t length) {
  BeginChild(true);
  PutEscaped(text, length);
  FlushIfFull();
}

void CXmlWriter::Cdata(const char* text, size_t length) {
  BeginChild(true);
  // BeginChild adds no line end for text, so it is added here. As a lone child the section counts
  // as text, and the end tag then follows on the next line without indentation.
  NewLine();
  Indent(ChildDepth());
  Put("<![CDATA[", 9);
  PutRaw(text, length);
  Put("]]>", 3);
  NewLine();
  FlushIfFull();
}

void CXmlWriter::Comment(const char* text, size_t length) {
  BeginChild(false);
  Indent(ChildDepth());
  Put("<!--", 4);
  PutRaw(text, length);
  Put("-->", 3);
  FlushIfFull();
}

void CXmlWriter::Unknown(const char* text, size_t length) {
  BeginChild(false);
  Indent(ChildDepth());
  Put('<');
  PutRaw(text, length);
  Put('>');
  FlushIfFull();
}

void CXmlWriter::Printed(const std::string* pieces, size_t count) {
  // The bytes carry the document's line ends and indentation, not the digest's form.
  if (m_digestOn) m_ok = false;
  BeginChild(false);
  // The pieces bypass m_buf, so everything buffered must go out before them. BeginChild has closed
  // the start tag, so this empties the buffer.
  Flush();
  for (size_t i = 0; i < count; ++i) WriteOut(pieces[i].data(), pieces[i].size());
}

void CXmlWriter::LineEnd() {
  NewLine();
  FlushIfFull();
}

void CXmlWriter::Raw(const void* data, size_t size) {
  // Goes out as given: no line end conversion, and nothing reaches the digest.
  m_buf.Append(static_cast<const char*>(data), size);
  FlushIfFull();
}

// Stays set through other nodes until StartElement consumes it.
void CXmlWriter::DigestNextElement() { m_digestNext = true; }

}  // namespace NmXml
