// Documents, elements and the element hash over TinyXML's node tree.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "xmlstore/IXmlParser.h"

class TiXmlDocument;
class TiXmlElement;

namespace NmDataBuf {
class IFile;
}

namespace NmXml {

class CIXmlDocument;

// Stands for a TinyXML element of a document's tree; owned by the document or by another
// wrapper, never by the caller. It never deletes the TinyXML node.
class CIXmlElement : public IXmlElement {
 public:
  CIXmlElement(TiXmlElement* elem, CIXmlDocument* doc, CIXmlElement* parent);
  ~CIXmlElement() override;
  CIXmlElement(const CIXmlElement&) = delete;
  CIXmlElement& operator=(const CIXmlElement&) = delete;

  IXmlElement* FirstChildElement(const char* name) override;
  IXmlElement* AddChildElement(const char* name) override;
  IXmlElement* NextSiblingElement(const char* name) override;
  int GetTextBool(bool* out) override;
  int SetTextBool(bool value) override;
  int GetTextInt(int* out) override;
  int SetTextInt(int value) override;
  const char* GetText() override;
  int SetText(const char* text) override;
  int GetAttrBool(const char* name, bool* out) override;
  int SetAttrBool(const char* name, bool value) override;
  int GetAttrInt(const char* name, int* out) override;
  int SetAttrInt(const char* name, int value) override;
  int GetAttrText(const char* name, const char** out) override;
  int SetAttrText(const char* name, const char* value) override;

  TiXmlElement* TinyElement() const { return m_elem; }
  // A new wrapper owned by this one.
  CIXmlElement* Adopt(TiXmlElement* elem, CIXmlDocument* doc, CIXmlElement* parent);

 private:
  std::vector<std::unique_ptr<CIXmlElement>> m_owned;  // in creation order
  TiXmlElement* m_elem;
  CIXmlDocument* m_doc;       // set for top-level elements
  CIXmlElement* m_parent;     // set for elements reached as children
};

class CIXmlDocument : public IXmlDocument {
 public:
  explicit CIXmlDocument(int spacesPerLevel = 1);
  ~CIXmlDocument() override;
  CIXmlDocument(const CIXmlDocument&) = delete;
  CIXmlDocument& operator=(const CIXmlDocument&) = delete;

  int NewDocument() override;
  // Reads only a regular file of at most NmPlatform::kMaxInputFileBytes, without blocking on a
  // FIFO or device; anything else fails as a broken file does.
  bool LoadFile(const wchar_t* path) override;
  // What LoadFile found: 0 for a document read whole and parsed; the error of the read (an error
  // number, above 0) when the file could not be read, a short read as EIO, after the read was
  // tried once more; kNotADocument for bytes read whole that are no document (an empty file too).
  enum { kNotADocument = -1 };
  int LoadFileResult(const wchar_t* path);
  bool SaveFile(const wchar_t* path) override;
  IXmlElement* RootElement(const char* name) override;
  IXmlElement* AddRootElement(const char* name) override;

  // Parses bytes as LoadFile does after reading the file.
  bool LoadFromMemory(const char* data, size_t size);
  // Element nesting of bytes as the load counts it before parsing (line ends normalised);
  // above kXmlMaxDepth the load refuses them.
  static int NestingDepth(const char* data, size_t size);
  // The document as printed, LF line ends, without the byte-order mark.
  void PrintTo(NmDataBuf::IFile* out) const;
  bool HasByteOrderMark() const { return m_bom; }
  int SpacesPerLevel() const { return m_spaces; }

  TiXmlDocument* TinyDocument() const { return m_doc.get(); }
  CIXmlElement* Adopt(TiXmlElement* elem);

 private:
  static std::unique_ptr<TiXmlDocument> Parse(const char* data, size_t size, bool* bom);
  // Replaces the tree; the old one lives on for the wrappers that still point into it.
  void ReplaceTree(std::unique_ptr<TiXmlDocument> doc, bool bom);

  std::vector<std::unique_ptr<CIXmlElement>> m_owned;  // in creation order
  std::unique_ptr<TiXmlDocument> m_doc;
  std::vector<std::unique_ptr<TiXmlDocument>> m_retired;
  bool m_bom;
  int m_spaces;
};

class CIXmlUtil : public IXmlUtil {
 public:
  int HashElement(IXmlElement* elem, char* buf, int bufSize) override;

  // The element alone at depth 0, one space per level, no trailing line feed; -1 for a
  // foreign element.
  static int PrintElement(IXmlElement* elem, NmDataBuf::IFile* out);
};

}  // namespace NmXml
