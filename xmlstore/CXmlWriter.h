// The store's printed layout as a stream of nodes: indentation, escaping, attribute quoting, the
// short form of an empty element, the line ends, and the element digest. The tree printer and the
// write-only documents both print through it, so both give the same bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Md4.h"

namespace NmXml {

class CXmlWriter {
 public:
  // Where the printed bytes go, in pieces of at most 64 KiB.
  class ISink {
   public:
    virtual bool Write(const char* data, size_t size) = 0;

   protected:
    ~ISink() = default;
  };

  enum ELineEnd { kLineEnd_Lf, kLineEnd_CrLf };

  // depth: the depth at which top-level nodes print (a part printed apart from its document
  // starts one level or more down).
  CXmlWriter(ISink* sink, int spacesPerLevel, ELineEnd lineEnd = kLineEnd_Lf, int depth = 0);
  CXmlWriter(const CXmlWriter&) = delete;
  CXmlWriter& operator=(const CXmlWriter&) = delete;

  void Declaration(const char* version, const char* encoding, const char* standalone);
  // An element: its attributes follow at once, then its children, then EndElement.
  void StartElement(const char* name, size_t length);
  // An attribute of the element just started; one of a name already given replaces that value
  // in its place.
  void Attribute(const char* name, size_t nameLength, const char* value, size_t valueLength);
  void EndElement();
  void Text(const char* text, size_t length);
  void Cdata(const char* text, size_t length);
  void Comment(const char* text, size_t length);
  // A node kept from a loaded file without a known kind: "<", its text, ">".
  void Unknown(const char* text, size_t length);
  // An element another writer printed one level below the open one, with the same line ends
  // and indentation, placed as its next child; its bytes in pieces.
  void Printed(const std::string* pieces, size_t count);
  // The line end that follows each top-level node of a whole document.
  void LineEnd();
  // Bytes outside the layout (a byte-order mark).
  void Raw(const void* data, size_t size);

  // The next element started is also fed, as it prints alone at depth 0 with LF line ends and one
  // space per level (the element hash), to an MD4 digest; Digest gives its 32 upper-case hexadecimal digits once the element has ended.
  void DigestNextElement();
  const std::string& Digest() const { return m_digest; }

  // Elements started and not yet ended.
  int OpenElements() const { return static_cast<int>(m_frames.size()); }
  // Hands the buffered bytes to the sink. False once a write to the sink failed or a call broke
  // the order of the layout (an attribute after a child, an end without a start).
  bool Flush();
  bool Ok() const { return m_ok; }

  // TinyXML's entity rules: & < > " ' and bytes below 32.
  static void AppendEscaped(std::string& out, const char* text, size_t length);

  // Texts and attribute values printed from here on hold only what XML 1.0 allows in a
  // document (off at first): see CleanText.
  void SetWellFormedText(bool on) { m_wellFormed = on; }
  // The text as well-formed UTF-8 of characters that XML 1.0 allows: control characters other
  // than tab, line feed and carriage return are dropped; bytes that are no UTF-8, encoded
  // surrogates, U+FFFE and U+FFFF become U+FFFD. False, with *out untouched, when the text
  // needs no change.
  static bool CleanText(const char* text, size_t length, std::string* out);

 private:
  struct SFrame {
    size_t nameAt;      // the name's place in m_names
    size_t nameLength;
    int children;
    bool firstIsText;
    bool startOpen;     // attributes may still follow
  };
  // An attribute of the open start tag: its raw name in m_attrNames, its bytes in m_buf.
  struct SAttr {
    size_t nameAt, nameLength, start, end;
  };

  // Bytes waiting for the sink or the digest; room is made before each write.
  class CBuffer {
   public:
    // The first write allocates capacity bytes (more when it needs them).
    explicit CBuffer(size_t capacity) : m_cap(0), m_first(capacity) {}
    char* Room(size_t n) {
      if (m_cap - m_len < n) Grow(n);
      return m_data.get() + m_len;
    }
    void Used(char* end) { m_len = static_cast<size_t>(end - m_data.get()); }
    void Append(const char* p, size_t n) {
      if (n == 0) return;
      std::memcpy(Room(n), p, n);
      m_len += n;
    }
    void Append(char c) {
      *Room(1) = c;
      ++m_len;
    }
    const char* Data() const { return m_data.get(); }
    size_t Size() const { return m_len; }
    void Clear() { m_len = 0; }
    void Truncate(size_t n) { m_len = n; }
    // Drops the first n bytes.
    void Consume(size_t n) {
      if (n == 0) return;
      std::memmove(m_data.get(), m_data.get() + n, m_len - n);
      m_len -= n;
    }

   private:
    void Grow(size_t n);
    std::unique_ptr<char[]> m_data;
    size_t m_len = 0;
    size_t m_cap;
    size_t m_first;
  };

  void BeginChild(bool isText);
  // The attributes, in m_buf alone until the start tag closes, reach the digest then.
  void CloseStartTag(SFrame& f);
  // " name=\"value\"" into m_buf.
  void WriteAttribute(const char* name, size_t nameLength, const char* value, size_t valueLength);
  bool StartTagOpen() const { return !m_frames.empty() && m_frames.back().startOpen; }
  size_t AttrsAt() const { return m_attrs.empty() ? m_buf.Size() : m_attrs.front().start; }
  bool WriteOut(const char* data, size_t size);
  void NewLine();
  void Indent(int depth);
  void Put(const char* text, size_t length) {
    m_buf.Append(text, length);
    if (m_digestOn) m_dig.Append(text, length);
  }
  void Put(char c) {
    m_buf.Append(c);
    if (m_digestOn) m_dig.Append(c);
  }
  // Bytes that may hold line feeds of their own (names, comments, CDATA).
  void PutRaw(const char* text, size_t length);
  void PutEscaped(const char* text, size_t length);
  int ChildDepth() const { return m_depth + static_cast<int>(m_frames.size()); }
  void FlushIfFull();
  void FlushDigest();

  ISink* m_sink;
  bool m_wellFormed = false;
  std::string m_clean;  // the cleaned text being printed
  int m_spaces;
  bool m_crlf;
  int m_depth;
  bool m_ok = true;
  CBuffer m_buf;
  std::vector<SFrame> m_frames;
  std::string m_names;
  std::vector<SAttr> m_attrs;
  std::string m_attrNames;

  bool m_digestNext = false;
  bool m_digestOn = false;
  size_t m_digestLevel = 0;   // frames below the digested element
  int m_digestDepth = 0;      // its depth in the document
  CBuffer m_dig;
  NmUtils::NmHash::CMd4 m_md4;
  std::string m_digest;
};

}  // namespace NmXml
