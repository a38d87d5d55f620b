#include "xmlstore/CXmlWriter.h"

#include <cstring>

#include "base/CBaseNCodec.h"

namespace NmXml {

namespace {

constexpr size_t kPiece = 0x10000;

struct SEscapeTable {
  bool escape[256];
  SEscapeTable() {
    for (int c = 0; c < 256; ++c)
      escape[c] = c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
  }
};

const SEscapeTable kEscape;

}  // namespace

CXmlWriter::CXmlWriter(ISink* sink, int spacesPerLevel, ELineEnd lineEnd, int depth)
    : m_sink(sink),
      m_spaces(spacesPerLevel < 0 ? 0 : spacesPerLevel),
      m_crlf(lineEnd == kLineEnd_CrLf),
      m_depth(depth < 0 ? 0 : depth) {
  m_buf.reserve(kPiece + 4096);
}

void CXmlWriter::AppendEscaped(std::string& out, const char* text, size_t length) {
  size_t run = 0;  // start of the bytes copied as they stand
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!kEscape.escape[c]) continue;
    out.append(text + run, i - run);
    run = i + 1;
    switch (c) {
      case '&': out.append("&amp;", 5); break;
      case '<': out.append("&lt;", 4); break;
      case '>': out.append("&gt;", 4); break;
      case '"': out.append("&quot;", 6); break;
      case '\'': out.append("&apos;", 6); break;
      default: {
        static const char kHex[] = "0123456789ABCDEF";
        const char num[6] = {'&', '#', 'x', kHex[c >> 4], kHex[c & 15], ';'};
        out.append(num, 6);
      }
    }
  }
  out.append(text + run, length - run);
}

// ---------------------------------------------------------------- bytes

void CXmlWriter::Put(const char* text, size_t length) {
  m_buf.append(text, length);
  if (m_digestOn) m_dig.append(text, length);
}

void CXmlWriter::Put(char c) {
  m_buf += c;
  if (m_digestOn) m_dig += c;
}

void CXmlWriter::PutRaw(const char* text, size_t length) {
  const char* lf = m_crlf ? static_cast<const char*>(std::memchr(text, '\n', length)) : nullptr;
  if (!lf) {
    Put(text, length);
    return;
  }
  if (m_digestOn) m_dig.append(text, length);
  const char* end = text + length;
  while (lf) {
    m_buf.append(text, static_cast<size_t>(lf - text));
    m_buf.append("\r\n", 2);
    text = lf + 1;
    lf = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(end - text)));
  }
  m_buf.append(text, static_cast<size_t>(end - text));
}

void CXmlWriter::PutEscaped(const char* text, size_t length) {
  const size_t at = m_buf.size();
  AppendEscaped(m_buf, text, length);
  if (m_digestOn) m_dig.append(m_buf, at, std::string::npos);
}

void CXmlWriter::NewLine() {
  if (m_crlf)
    m_buf.append("\r\n", 2);
  else
    m_buf += '\n';
  if (m_digestOn) m_dig += '\n';
}

void CXmlWriter::Indent(int depth) {
  const int n = depth * m_spaces;
  if (n <= 0) return;
  m_buf.append(static_cast<size_t>(n), ' ');
  if (m_digestOn && n > m_digestIndent) m_dig.append(static_cast<size_t>(n - m_digestIndent), ' ');
}

void CXmlWriter::FlushIfFull() {
  if (m_buf.size() >= kPiece) Flush();
  if (m_dig.size() >= kPiece) FlushDigest();
}

void CXmlWriter::FlushDigest() {
  if (!m_dig.empty()) m_md4.Update(m_dig.data(), m_dig.size());
  m_dig.clear();
}

bool CXmlWriter::Flush() {
  for (size_t at = 0; m_ok && at < m_buf.size(); at += kPiece) {
    const size_t n = m_buf.size() - at < kPiece ? m_buf.size() - at : kPiece;
    if (!m_sink || !m_sink->Write(m_buf.data() + at, n)) m_ok = false;
  }
  m_buf.clear();
  return m_ok;
}

// ---------------------------------------------------------------- nodes

void CXmlWriter::BeginChild(bool isText) {
  if (m_frames.empty()) return;
  SFrame& f = m_frames.back();
  if (f.startOpen) {
    Put('>');
    f.startOpen = false;
  }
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
  if (m_digestNext) {
    m_digestNext = false;
    m_digestOn = true;
    m_digestLevel = m_frames.size();
    m_digestIndent = ChildDepth() * m_spaces;
    m_digest.clear();
    m_dig.clear();
    m_md4.Init();
  }
  Indent(ChildDepth());
  Put('<');
  PutRaw(name, length);
  m_frames.push_back(SFrame{m_names.size(), length, 0, false, true});
  m_names.append(name, length);
}

void CXmlWriter::Attribute(const char* name, size_t nameLength, const char* value,
                           size_t valueLength) {
  if (m_frames.empty() || !m_frames.back().startOpen) {
    m_ok = false;
    return;
  }
  const char quote = std::memchr(value, '"', valueLength) ? '\'' : '"';
  Put(' ');
  PutEscaped(name, nameLength);
  const char open[2] = {'=', quote};
  Put(open, 2);
  PutEscaped(value, valueLength);
  Put(quote);
}

void CXmlWriter::EndElement() {
  if (m_frames.empty()) {
    m_ok = false;
    return;
  }
  const SFrame f = m_frames.back();
  m_frames.pop_back();
  const char* name = m_names.data() + f.nameAt;
  if (f.children == 0) {
    Put(" />", 3);
  } else {
    if (f.children > 1 || !f.firstIsText) {
      NewLine();
      Indent(ChildDepth());
    }
    Put("</", 2);
    PutRaw(name, f.nameLength);
    Put('>');
  }
  m_names.resize(f.nameAt);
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

void CXmlWriter::Printed(const char* data, size_t size) {
  // The bytes carry the document's line ends and indentation, not the digest's form.
  if (m_digestOn) m_ok = false;
  BeginChild(false);
  if (size < kPiece) {
    m_buf.append(data, size);
    FlushIfFull();
    return;
  }
  Flush();
  for (size_t at = 0; m_ok && at < size; at += kPiece) {
    const size_t n = size - at < kPiece ? size - at : kPiece;
    if (!m_sink || !m_sink->Write(data + at, n)) m_ok = false;
  }
}

void CXmlWriter::LineEnd() {
  NewLine();
  FlushIfFull();
}

void CXmlWriter::Raw(const void* data, size_t size) {
  m_buf.append(static_cast<const char*>(data), size);
  FlushIfFull();
}

void CXmlWriter::DigestNextElement() { m_digestNext = true; }

}  // namespace NmXml
