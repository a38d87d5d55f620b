// The store's printed layout as a stream of nodes: indentation, escaping, attribute quoting, the
// short form of an empty element, the line ends, and the element digest. The tree printer and the
// write-only documents both print through it, so both give the same bytes.
#pragma once

#include <cstddef>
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
  void Attribute(const char* name, size_t nameLength, const char* value, size_t valueLength);
  void EndElement();
  void Text(const char* text, size_t length);
  void Cdata(const char* text, size_t length);
  void Comment(const char* text, size_t length);
  // A node kept from a loaded file without a known kind: "<", its text, ">".
  void Unknown(const char* text, size_t length);
  // An element another writer printed one level below the open one, with the same line ends
  // and indentation, placed as its next child.
  void Printed(const char* data, size_t size);
  // The line end that follows each top-level node of a whole document.
  void LineEnd();
  // Bytes outside the layout (a byte-order mark).
  void Raw(const void* data, size_t size);

  // The next element started is also fed, as it prints alone at depth 0 with LF line ends, to an
  // MD4 digest; Digest gives its 32 upper-case hexadecimal digits once the element has ended.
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

 private:
  struct SFrame {
    size_t nameAt;      // the name's place in m_names
    size_t nameLength;
    int children;
    bool firstIsText;
    bool startOpen;     // attributes may still follow
  };

  void BeginChild(bool isText);
  void NewLine();
  void Indent(int depth);
  void Put(const char* text, size_t length);
  void Put(char c);
  // Bytes that may hold line feeds of their own (names, comments, CDATA).
  void PutRaw(const char* text, size_t length);
  void PutEscaped(const char* text, size_t length);
  int ChildDepth() const { return m_depth + static_cast<int>(m_frames.size()); }
  void FlushIfFull();
  void FlushDigest();

  ISink* m_sink;
  int m_spaces;
  bool m_crlf;
  int m_depth;
  bool m_ok = true;
  std::string m_buf;
  std::vector<SFrame> m_frames;
  std::string m_names;

  bool m_digestNext = false;
  bool m_digestOn = false;
  size_t m_digestLevel = 0;   // frames below the digested element
  int m_digestIndent = 0;     // spaces its own lines carry in the document
  std::string m_dig;
  NmUtils::NmHash::CMd4 m_md4;
  std::string m_digest;
};

}  // namespace NmXml
