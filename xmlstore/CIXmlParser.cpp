/*
 * Offers TinyXML trees through the document and element interfaces, and prints or hashes them.
 * Input is normalised and checked before TinyXML sees it, and replaces the current tree only as a
 * whole. Elements are thin wrappers around tree nodes: the document owns those of the top level,
 * an element those of its children, and callers get plain pointers they must not delete. These
 * stay usable across a reload because the old tree is then kept. Saving, printing and hashing
 * share one printer and differ in the sink behind the writer.
 */
#include "xmlstore/CIXmlParser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <tinyxml.h>

#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"
#include "platform/PlatformText.h"
#include "xmlstore/CXmlDepthScan.h"
#include "xmlstore/CXmlPrinter.h"
#include "xmlstore/CXmlSinks.h"
#include "xmlstore/CXmlWriter.h"

namespace NmXml {

namespace {

constexpr size_t kParsePadding = 8;
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};

// The match is exact: "True", "1" or " true" all count as false.
bool TextToBool(const char* text) { return std::strcmp(text, "true") == 0; }

std::string FsPath(const wchar_t* path) {
  return NmPlatform::ToFsPath(NmPlatform::WideToUtf8(path));
}

// Every CR LF and every lone CR become LF.
size_t NormaliseLineEnds(char* p, size_t n) {
  // Works in place, which is possible because the write index never passes the read index. The
  // five bytes of "a\r\nb\r" become "a\nb\n" and 4 is returned; what lies behind that length is
  // left over and has to be cut off by the caller.
  size_t w = 0;
  for (size_t r = 0; r < n; ++r) {
    if (p[r] == '\r') {
      p[w++] = '\n';
      if (r + 1 < n && p[r + 1] == '\n') ++r;
    } else {
      p[w++] = p[r];
    }
  }
  return w;
}

}  // namespace

// ---------------------------------------------------------------- elements

CIXmlElement::CIXmlElement(TiXmlElement* elem, CIXmlDocument* doc, CIXmlElement* parent)
    : m_elem(elem), m_doc(doc), m_parent(parent) {}

// Frees the wrappers made for children and, through them, their own. The TinyXML nodes are not
// deleted here, as they belong to the tree.
CIXmlElement::~CIXmlElement() {
  for (auto& w : m_owned) w.reset();
}

// Each call makes a new wrapper, even for a node that already has one, and keeps it until this
// element is destroyed. The returned pointer stays valid while the list grows, since the wrapper
// itself is on the heap.
CIXmlElement* CIXmlElement::Adopt(TiXmlElement* elem, CIXmlDocument* doc, CIXmlElement* parent) {
  m_owned.emplace_back(new CIXmlElement(elem, doc, parent));
  return m_owned.back().get();
}

IXmlElement* CIXmlElement::FirstChildElement(const char* name) {
  if (!m_elem) return nullptr;
  TiXmlElement* child = name ? m_elem->FirstChildElement(name) : m_elem->FirstChildElement();
  // The null document marks the child as not top-level, so NextSiblingElement later finds its
  // owner through the parent.
  return child ? Adopt(child, nullptr, this) : nullptr;
}

IXmlElement* CIXmlElement::AddChildElement(const char* name) {
  if (!m_elem) return nullptr;
  try {
    TiXmlElement* child = new TiXmlElement(name ? name : "");
    // LinkEndChild hands the node over to the tree, which deletes it; the wrapper only points to
    // it.
    m_elem->LinkEndChild(child);
    return Adopt(child, nullptr, this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

IXmlElement* CIXmlElement::NextSiblingElement(const char* name) {
  if (!m_elem) return nullptr;
  TiXmlElement* sib = name ? m_elem->NextSiblingElement(name) : m_elem->NextSiblingElement();
  if (!sib) return nullptr;
  // The sibling goes to the owner of this element, not to this element. A loop over many siblings
  // thus fills one flat list instead of a chain in which each wrapper owns the next and
  // destruction recurses along it.
  if (m_doc) return m_doc->Adopt(sib);
  if (m_parent) return m_parent->Adopt(sib, nullptr, m_parent);
  return Adopt(sib, nullptr, nullptr);
}

int CIXmlElement::GetTextBool(bool* out) {
  if (!m_elem || !out) return -1;
  // An element without text leaves *out as it was and still returns 0, so callers can put a
  // default there first.
  if (const char* t = m_elem->GetText()) *out = TextToBool(t);
  return 0;
}

int CIXmlElement::SetTextBool(bool value) { return SetText(value ? "true" : "false"); }

int CIXmlElement::GetTextInt(int* out) {
  if (!m_elem || !out) return -1;
  // atoi reports no error: "12abc" gives 12 and "abc" gives 0. Missing text keeps the caller's
  // value, as in GetTextBool.
  if (const char* t = m_elem->GetText()) *out = std::atoi(t);
  return 0;
}

int CIXmlElement::SetTextInt(int value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d", value);
  return SetText(buf);
}

// Returns an empty string instead of null, so the result can be used unchecked. It otherwise
// points into the tree and is not a copy.
const char* CIXmlElement::GetText() {
  if (!m_elem) return "";
  const char* t = m_elem->GetText();
  return t ? t : "";
}

int CIXmlElement::SetText(const char* text) {
  if (!m_elem) return -1;
  try {
    // The text becomes a new last child; children already there remain in front of it.
    m_elem->LinkEndChild(new TiXmlText(text ? text : ""));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int CIXmlElement::GetAttrBool(const char* name, bool* out) {
  const char* v = nullptr;
  // GetAttrText must come first: it fails for a missing attribute, and only after that is v known
  // not to be null. Unlike the text getters, a missing value is an error here, and *out is left
  // alone.
  if (GetAttrText(name, &v) != 0 || !out) return -1;
  *out = TextToBool(v);
  return 0;
}

int CIXmlElement::SetAttrBool(const char* name, bool value) {
  return SetAttrText(name, value ? "true" : "false");
}

int CIXmlElement::GetAttrInt(const char* name, int* out) {
  const char* v = nullptr;
  if (GetAttrText(name, &v) != 0 || !out) return -1;
  *out = std::atoi(v);
  return 0;
}

int CIXmlElement::SetAttrInt(const char* name, int value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d", value);
  return SetAttrText(name, buf);
}

int CIXmlElement::GetAttrText(const char* name, const char** out) {
  const char* v = (m_elem && name) ? m_elem->Attribute(name) : nullptr;
  // A failed lookup sets *out to null rather than keeping the old value. On success the pointer
  // refers to the attribute in the tree.
  if (out) *out = v;
  return v ? 0 : -1;
}

int CIXmlElement::SetAttrText(const char* name, const char* value) {
  if (!m_elem || !name) return -1;
  try {
    m_elem->SetAttribute(name, value ? value : "");
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // TinyXML's SetAttribute returns nothing, so reading the attribute back is the way to notice
  // that it was not stored.
  return m_elem->Attribute(name) ? 0 : -1;
}

// ---------------------------------------------------------------- documents

CIXmlDocument::CIXmlDocument(int spacesPerLevel)
    : m_doc(new TiXmlDocument()), m_bom(false), m_spaces(spacesPerLevel < 0 ? 0 : spacesPerLevel) {}

// The wrappers point into the live tree or a retired one, so they go before both.
CIXmlDocument::~CIXmlDocument() {
  for (auto& w : m_owned) w.reset();
  m_doc.reset();
  m_retired.clear();
}

// Passing this document marks the wrapper as top-level, which makes its siblings come back here
// for their wrappers.
CIXmlElement* CIXmlDocument::Adopt(TiXmlElement* elem) {
  m_owned.emplace_back(new CIXmlElement(elem, this, nullptr));
  return m_owned.back().get();
}

// Wrappers handed out earlier may still point into the old tree, so it is deleted at once only if
// there are none. Example: load A, take its root, load B. A moves to m_retired and the root of A
// stays readable until the document is destroyed.
void CIXmlDocument::ReplaceTree(std::unique_ptr<TiXmlDocument> doc, bool bom) {
  if (m_owned.empty())
    m_doc = std::move(doc);
  else {
    // The old tree has to be moved away before the assignment, which would otherwise delete it.
    m_retired.push_back(std::move(m_doc));
    m_doc = std::move(doc);
  }
  m_bom = bom;
}

int CIXmlDocument::NewDocument() {
  std::unique_ptr<TiXmlDocument> doc(new TiXmlDocument());
  // The new tree holds just the declaration and no root element; AddRootElement links the root
  // behind it.
  doc->Parse(kDeclaration, nullptr, TIXML_DEFAULT_ENCODING);
  ReplaceTree(std::move(doc), false);
  return 0;
}

std::unique_ptr<TiXmlDocument> CIXmlDocument::Parse(const char* data, size_t size, bool* bom) {
  // The text goes to TinyXML as a zero-terminated string, so a zero byte inside it would end the
  // parse early and hide the rest of the file.
  if (!data || size == 0 || std::memchr(data, 0, size)) return nullptr;
  std::string text(data, size);
  const size_t length = NormaliseLineEnds(&text[0], text.size());
  *bom = length >= 3 && std::memcmp(text.data(), kBom, 3) == 0;
  // TinyXML steps over the whole length that a UTF-8 lead byte announces, also past the end
  // of the text: the rewrite's tail and a few more bytes after it are zeros.
  text.resize(length);
  text.append(kParsePadding, '\0');
  // TinyXML recurses once per level: a deep document would end the program.
  if (XmlNestingDepth(text.data(), length, kXmlMaxDepth) > kXmlMaxDepth) return nullptr;

  std::unique_ptr<TiXmlDocument> doc(new TiXmlDocument());
  doc->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (doc->Error()) return nullptr;
  // TinyXML accepts a file cut inside a declaration, comment or other markup after the
  // last element: a document has an element and ends with a complete tag.
  if (!doc->FirstChildElement()) return nullptr;
  // White space after the last tag is allowed: for "<a/>\n" the end moves from 5 to 4 and the '>'
  // before it is accepted. "<a/><!-- x" ends in 'x' and is refused. CR needs no test because the
  // line ends are already normalised.
  size_t end = length;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n')) --end;
  if (end == 0 || text[end - 1] != '>') return nullptr;
  return doc;
}

// Applies the same line-end rewrite and limit as Parse, so both judge a text by the same depth.
// Null data counts as depth 0.
int CIXmlDocument::NestingDepth(const char* data, size_t size) {
  if (!data) return 0;
  std::string text(data, size);
  return XmlNestingDepth(text.data(), NormaliseLineEnds(&text[0], text.size()), kXmlMaxDepth);
}

bool CIXmlDocument::LoadFromMemory(const char* data, size_t size) {
  bool bom = false;
  std::unique_ptr<TiXmlDocument> doc;
  // Running out of memory while parsing is treated like malformed input: the caller gets false and
  // an empty document.
  try {
    doc = Parse(data, size, &bom);
  } catch (const std::bad_alloc&) {
    doc.reset();  // no room for the tree: no document
  }
  const bool ok = doc != nullptr;
  // A failed load leaves an empty document, never a part of the file.
  ReplaceTree(ok ? std::move(doc) : std::unique_ptr<TiXmlDocument>(new TiXmlDocument()), ok && bom);
  return ok;
}

bool CIXmlDocument::LoadFile(const wchar_t* path) { return LoadFileResult(path) == 0; }

// Returns 0 on success, the error code of the read, or kNotADocument if the bytes were read but
// rejected. A null path gives EINVAL. In each failing case the previous content is replaced by an
// empty document.
int CIXmlDocument::LoadFileResult(const wchar_t* path) {
  std::string bytes;
  // A regular file of at most the input bound, opened without waiting for a FIFO's writer, read
  // no further than the size found, and read once more after a read fault.
  const int err = path ? NmPlatform::ReadRegularFileTwice(FsPath(path), NmPlatform::kMaxInputFileBytes, &bytes) : EINVAL;
  if (err != 0) {
    ReplaceTree(std::unique_ptr<TiXmlDocument>(new TiXmlDocument()), false);
    return err;
  }
  return LoadFromMemory(bytes.data(), bytes.size()) ? 0 : kNotADocument;
}

// Unlike SaveFile, this writes no byte order mark even if the loaded file had one, and leaves the
// line ends at the writer's default.
void CIXmlDocument::PrintTo(NmDataBuf::IFile* out) const {
  if (!out) return;
  CXmlMemFileSink sink(out);
  CXmlWriter writer(&sink, m_spaces);
  CXmlPrinter(writer).PrintDocument(*m_doc);
  writer.Flush();
}

// Output goes to a temporary file, and Commit runs only if Flush succeeded, so a write error
// leaves the existing file in place. Files are written with CR LF although the tree holds LF, and
// a byte order mark found on loading is written back.
bool CIXmlDocument::SaveFile(const wchar_t* path) {
  if (!path) return false;
  CXmlReplaceFileSink file(path);
  if (!file.Ok()) return false;
  CXmlWriter writer(&file, m_spaces, CXmlWriter::kLineEnd_CrLf);
  if (m_bom) writer.Raw(kBom, sizeof kBom);
  CXmlPrinter(writer).PrintDocument(*m_doc);
  // Without a rename the temporary file goes with the sink.
  return writer.Flush() && file.Commit();
}

// A null name takes the first top-level element whatever it is called. Each call makes another
// wrapper for the document to keep.
IXmlElement* CIXmlDocument::RootElement(const char* name) {
  TiXmlElement* e = name ? m_doc->FirstChildElement(name) : m_doc->FirstChildElement();
  return e ? Adopt(e) : nullptr;
}

IXmlElement* CIXmlDocument::AddRootElement(const char* name) {
  try {
    TiXmlElement* e = new TiXmlElement(name ? name : "");
    m_doc->LinkEndChild(e);
    return Adopt(e);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------- element hash

int CIXmlUtil::PrintElement(IXmlElement* elem, NmDataBuf::IFile* out) {
  // Only this implementation's elements carry a TinyXML node, so a foreign element, like a null
  // one, ends in -1.
  CIXmlElement* own = dynamic_cast<CIXmlElement*>(elem);
  if (!own || !own->TinyElement() || !out) return -1;
  CXmlMemFileSink sink(out);
  CXmlWriter writer(&sink, 1);
  CXmlPrinter(writer).PrintNode(*own->TinyElement());
  writer.Flush();
  return 0;
}

int CIXmlUtil::HashElement(IXmlElement* elem, char* buf, int bufSize) {
  // The buffer must hold the whole hex digest and its closing zero; a smaller one is refused
  // before anything is written.
  if (!buf || bufSize < kXmlHashBufSize) return -1;
  CIXmlElement* own = dynamic_cast<CIXmlElement*>(elem);
  if (!own || !own->TinyElement()) return -1;
  CXmlDigestSink digest;
  // The digest covers the printed form with a fixed indent of 1, as in PrintElement, so the
  // document's own indent setting has no influence. A change to the printer or to this indent
  // changes the hashes.
  CXmlWriter writer(&digest, 1);
  CXmlPrinter(writer).PrintNode(*own->TinyElement());
  // Has to come before HexDigest, or output still held by the writer would be missing from the
  // digest.
  writer.Flush();
  const std::string hex = digest.HexDigest();
  std::memcpy(buf, hex.c_str(), hex.size() + 1);
  return 0;
}

// ---------------------------------------------------------------- factories

IXmlDocument* CreateXmlDocument() { return new CIXmlDocument(1); }

// The caller owns the returned document. A negative indent is raised to 0 by the constructor.
IXmlDocument* CreateXmlDocument(int spacesPerLevel) { return new CIXmlDocument(spacesPerLevel); }

// One shared object for the whole program, created on the first call; callers must not delete it.
IXmlUtil* GetXmlUtil() {
  static CIXmlUtil util;
  return &util;
}

}  // namespace NmXml
