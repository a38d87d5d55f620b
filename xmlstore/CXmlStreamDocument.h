// Write-only documents: every element is printed through the store's writer while it is built,
// so no tree is kept and the bytes are those the tree of the same calls prints.
//
// They take the calls of a writer that fills its elements in document order: an element's
// attributes come before its first child or text, and adding to an element ends the elements
// opened inside it since. Setting an attribute again before that replaces its value, as on a
// tree. A call on an ended element, or an attribute after a child or text, fails and breaks the
// document: Finish then gives false. Lookups find nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "xmlstore/CXmlSinks.h"
#include "xmlstore/CXmlWriter.h"
#include "xmlstore/IXmlParser.h"

namespace NmXml {

class CXmlStreamDocument;
class CXmlStreamPart;

// Owned by its document; valid until the document is destroyed.
class CXmlStreamElement : public IXmlElement {
 public:
  IXmlElement* FirstChildElement(const char*) override { return nullptr; }
  IXmlElement* AddChildElement(const char* name) override;
  IXmlElement* NextSiblingElement(const char*) override { return nullptr; }
  int GetTextBool(bool*) override { return -1; }
  int SetTextBool(bool value) override;
  int GetTextInt(int*) override { return -1; }
  int SetTextInt(int value) override;
  const char* GetText() override { return ""; }
  int SetText(const char* text) override;
  int GetAttrBool(const char*, bool*) override { return -1; }
  int SetAttrBool(const char* name, bool value) override;
  int GetAttrInt(const char*, int*) override { return -1; }
  int SetAttrInt(const char* name, int value) override;
  int GetAttrText(const char*, const char** out) override;
  int SetAttrText(const char* name, const char* value) override;

 private:
  friend class CXmlStreamDocument;

  CXmlStreamDocument* m_doc = nullptr;
  bool m_open = false;       // started and not yet ended
  bool m_startOpen = false;  // no child or text yet: attributes may follow
};

class CXmlStreamDocument : public IXmlDocument {
 public:
  // A whole document into sink: each top-level element is followed by a line end.
  CXmlStreamDocument(CXmlWriter::ISink* sink, CXmlWriter::ELineEnd lineEnd, int spacesPerLevel = 1);
  ~CXmlStreamDocument() override;
  CXmlStreamDocument(const CXmlStreamDocument&) = delete;
  CXmlStreamDocument& operator=(const CXmlStreamDocument&) = delete;

  // Prints the declaration <?xml version="1.0" encoding="UTF-8" ?>; only before any element.
  int NewDocument() override;
  bool LoadFile(const wchar_t*) override { return false; }
  bool SaveFile(const wchar_t*) override { return false; }
  IXmlElement* RootElement(const char*) override { return nullptr; }
  IXmlElement* AddRootElement(const char* name) override;

  // Places a finished part as the next child of parent; the part must have been printed one
  // level below parent with this document's line ends and indentation.
  bool AddPart(IXmlElement* parent, const CXmlStreamPart& part);
  // Ends the open elements and hands every byte to the sink; false when the document was
  // broken or a write to the sink failed.
  bool Finish();
  // Texts and attribute values added from here on are printed as XML 1.0 allows them
  // (CXmlWriter::CleanText), so that any conforming reader reads the document.
  void SetWellFormedText(bool on) { m_writer.SetWellFormedText(on); }

 protected:
  // A part: top-level elements print at depth, with no line end after them.
  CXmlStreamDocument(CXmlWriter::ISink* sink, CXmlWriter::ELineEnd lineEnd, int spacesPerLevel,
                     int depth);
  CXmlWriter& Writer() { return m_writer; }
  const CXmlWriter& Writer() const { return m_writer; }
  void Break() { m_broken = true; }

 private:
  friend class CXmlStreamElement;

  CXmlStreamElement* Open(const char* name);
  // Ends the elements opened inside elem; false (and broken) when elem has ended.
  bool MakeTop(CXmlStreamElement* elem);
  void CloseTop();
  // Before a child or text of elem.
  bool BeginContent(CXmlStreamElement* elem);
  IXmlElement* AddChild(CXmlStreamElement* elem, const char* name);
  int AddText(CXmlStreamElement* elem, const char* text, size_t length);
  int SetAttr(CXmlStreamElement* elem, const char* name, const char* value, size_t length);

  CXmlWriter m_writer;
  bool m_document;
  bool m_broken = false;
  std::vector<CXmlStreamElement*> m_stack;
  std::vector<std::unique_ptr<CXmlStreamElement[]>> m_chunks;
  size_t m_chunkUsed;
};

// One element printed into memory apart from its document, at the depth it takes there, with
// the digest of the element as it prints alone: a part whose digest the document stores before
// the part itself.
class CXmlStreamPart : private CXmlWriter::ISink, public CXmlStreamDocument {
 public:
  CXmlStreamPart(int depth, CXmlWriter::ELineEnd lineEnd, int spacesPerLevel = 1);

  // The part's one element; a second call breaks the part.
  IXmlElement* AddRootElement(const char* name) override;
  // The printed bytes, in the pieces the writer handed over.
  const std::vector<std::string>& Pieces() const { return m_pieces; }
  std::string Bytes() const;
  // 32 upper-case hexadecimal digits; empty until Finish.
  const std::string& Digest() const { return Writer().Digest(); }

 private:
  bool Write(const char* data, size_t size) override;

  std::vector<std::string> m_pieces;
  bool m_hasRoot = false;
};

// A whole document printed straight into a file as it is built, with the CR LF line ends of
// the store's files; the file replaces path only when Commit succeeds (temporary file beside it,
// every write and the close checked, then renamed over it).
class CXmlStreamFile : private CXmlReplaceFileSink, public CXmlStreamDocument {
 public:
  explicit CXmlStreamFile(const wchar_t* path, int spacesPerLevel = 1);
  // Ends the document and replaces the file; false, with the old file untouched, when the
  // document was broken or any step of the save failed.
  bool Commit();
};

}  // namespace NmXml
