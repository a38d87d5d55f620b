/*
 * Turns calls that build an XML tree into printed bytes at once, keeping a stack of open elements
 * instead of a tree. An element method forwards to its document, which ends whatever was opened
 * inside that element and then prints through its CXmlWriter. A call that comes too late sets
 * m_broken, while the writer keeps a failure flag of its own. Finish joins the two and pushes out
 * the last bytes, so it must run before the output is used; a file's Commit runs it. A part prints
 * into memory, and AddPart later places its pieces in another document.
 */
#include "xmlstore/CXmlStreamDocument.h"

#include <charconv>
#include <cstring>

namespace NmXml {

namespace {

// A chunk is never resized, so pointers to its elements stay valid while more are opened.
constexpr size_t kChunk = 256;  // elements per allocation

// "%d" of the store's integer rule.
struct SIntText {
  // to_chars writes no terminating zero, so the length is kept: -42 gives 3. The longest int,
  // -2147483648, takes 11 of the 16 characters.
  explicit SIntText(int value) : length(static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text)) {}
  char text[16];
  size_t length;
};

}  // namespace

// ---------------------------------------------------------------- elements

IXmlElement* CXmlStreamElement::AddChildElement(const char* name) { return m_doc->AddChild(this, name); }

int CXmlStreamElement::SetTextBool(bool value) {
  return value ? m_doc->AddText(this, "true", 4) : m_doc->AddText(this, "false", 5);
}

int CXmlStreamElement::SetTextInt(int value) {
  const SIntText t(value);
  return m_doc->AddText(this, t.text, t.length);
}

// A null text counts as empty but still adds a text node, so the element prints with a separate
// end tag instead of the short empty form.
int CXmlStreamElement::SetText(const char* text) {
  return m_doc->AddText(this, text ? text : "", text ? std::strlen(text) : 0);
}

int CXmlStreamElement::SetAttrBool(const char* name, bool value) {
  return value ? m_doc->SetAttr(this, name, "true", 4) : m_doc->SetAttr(this, name, "false", 5);
}

int CXmlStreamElement::SetAttrInt(const char* name, int value) {
  const SIntText t(value);
  return m_doc->SetAttr(this, name, t.text, t.length);
}

int CXmlStreamElement::GetAttrText(const char*, const char** out) {
  if (out) *out = nullptr;
  return -1;
}

int CXmlStreamElement::SetAttrText(const char* name, const char* value) {
  return m_doc->SetAttr(this, name, value ? value : "", value ? std::strlen(value) : 0);
}

// ---------------------------------------------------------------- documents

CXmlStreamDocument::CXmlStreamDocument(CXmlWriter::ISink* sink, CXmlWriter::ELineEnd lineEnd,
                                       int spacesPerLevel)
    : m_writer(sink, spacesPerLevel, lineEnd, 0), m_document(true), m_chunkUsed(kChunk) {}

CXmlStreamDocument::CXmlStreamDocument(CXmlWriter::ISink* sink, CXmlWriter::ELineEnd lineEnd,
                                       int spacesPerLevel, int depth)
    : m_writer(sink, spacesPerLevel, lineEnd, depth), m_document(false), m_chunkUsed(kChunk) {}

CXmlStreamDocument::~CXmlStreamDocument() = default;

int CXmlStreamDocument::NewDocument() {
  // m_chunks gets its first entry in the first Open and never shrinks, so this also catches
  // elements that have already ended.
  if (!m_chunks.empty()) {
    m_broken = true;
    return -1;
  }
  m_writer.Declaration("1.0", "UTF-8", nullptr);
  if (m_document) m_writer.LineEnd();
  return 0;
}

CXmlStreamElement* CXmlStreamDocument::Open(const char* name) {
  // m_chunkUsed starts at kChunk, so the first element allocates the first chunk.
  if (m_chunkUsed == kChunk) {
    m_chunks.emplace_back(new CXmlStreamElement[kChunk]);
    m_chunkUsed = 0;
  }
  CXmlStreamElement* e = &m_chunks.back()[m_chunkUsed++];
  e->m_doc = this;
  e->m_open = true;
  e->m_startOpen = true;
  if (!name) name = "";
  m_writer.StartElement(name, std::strlen(name));
  m_stack.push_back(e);
  return e;
}

void CXmlStreamDocument::CloseTop() {
  CXmlStreamElement* e = m_stack.back();
  m_stack.pop_back();
  e->m_open = false;
  e->m_startOpen = false;
  m_writer.EndElement();
  if (m_document && m_stack.empty()) m_writer.LineEnd();
}

// m_open is true exactly while an element is on m_stack, so the loop meets elem before the stack
// runs out. With a, b and c open, a call on a ends c, then b.
bool CXmlStreamDocument::MakeTop(CXmlStreamElement* elem) {
  if (!elem->m_open) {
    m_broken = true;
    return false;
  }
  while (m_stack.back() != elem) CloseTop();
  return true;
}

bool CXmlStreamDocument::BeginContent(CXmlStreamElement* elem) {
  if (!MakeTop(elem)) return false;
  elem->m_startOpen = false;
  return true;
}

IXmlElement* CXmlStreamDocument::AddChild(CXmlStreamElement* elem, const char* name) {
  return BeginContent(elem) ? Open(name) : nullptr;
}

int CXmlStreamDocument::AddText(CXmlStreamElement* elem, const char* text, size_t length) {
  if (!BeginContent(elem)) return -1;
  m_writer.Text(text, length);
  return 0;
}

// Needs no MakeTop: starting a child clears m_startOpen on its parent, so an element that still
// has it is the top of the stack.
int CXmlStreamDocument::SetAttr(CXmlStreamElement* elem, const char* name, const char* value,
                                size_t length) {
  // A null name fails this call alone and does not break the document.
  if (!name) return -1;
  // Only the newest element can still take attributes.
  if (!elem->m_startOpen) {
    m_broken = true;
    return -1;
  }
  m_writer.Attribute(name, std::strlen(name), value, length);
  return 0;
}

IXmlElement* CXmlStreamDocument::AddRootElement(const char* name) {
  while (!m_stack.empty()) CloseTop();
  return Open(name);
}

bool CXmlStreamDocument::AddPart(IXmlElement* parent, const CXmlStreamPart& part) {
  CXmlStreamElement* elem = dynamic_cast<CXmlStreamElement*>(parent);
  if (!elem || elem->m_doc != this) {
    m_broken = true;
    return false;
  }
  if (!BeginContent(elem)) return false;
  // Pieces holds what the part's writer has flushed so far, so the part's Finish must have run
  // before this.
  m_writer.Printed(part.Pieces().data(), part.Pieces().size());
  return true;
}

bool CXmlStreamDocument::Finish() {
  while (!m_stack.empty()) CloseTop();
  // Flushed before m_broken is looked at, so a broken document still hands over its buffered
  // bytes.
  const bool flushed = m_writer.Flush();
  return !m_broken && flushed;
}

// ---------------------------------------------------------------- parts

CXmlStreamPart::CXmlStreamPart(int depth, CXmlWriter::ELineEnd lineEnd, int spacesPerLevel)
    : CXmlStreamDocument(this, lineEnd, spacesPerLevel, depth) {}

IXmlElement* CXmlStreamPart::AddRootElement(const char* name) {
  if (m_hasRoot) {
    Break();
    return nullptr;
  }
  m_hasRoot = true;
  // Must precede the base call, which starts the element that the digest covers.
  Writer().DigestNextElement();
  return CXmlStreamDocument::AddRootElement(name);
}

// The base constructor receives this sink before m_pieces exists; that works because the writer
// just stores the pointer until it has bytes to flush.
bool CXmlStreamPart::Write(const char* data, size_t size) {
  m_pieces.emplace_back(data, size);
  return true;
}

std::string CXmlStreamPart::Bytes() const {
  std::string all;
  for (const std::string& p : m_pieces) all += p;
  return all;
}

// ---------------------------------------------------------------- files

CXmlStreamFile::CXmlStreamFile(const wchar_t* path, int spacesPerLevel)
    : CXmlReplaceFileSink(path),
      CXmlStreamDocument(this, CXmlWriter::kLineEnd_CrLf, spacesPerLevel) {}

// Finish must come first, since it hands the last bytes to the sink. The qualified name is needed:
// a plain Commit would call this method again.
bool CXmlStreamFile::Commit() {
  // Without a rename the temporary file goes with the sink.
  return Finish() && CXmlReplaceFileSink::Commit();
}

}  // namespace NmXml
