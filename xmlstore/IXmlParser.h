// The XML store: documents and elements over TinyXML with plain results, printed into an
// in-memory file before the bytes reach the disk or the element hash.
#pragma once

namespace NmXml {

class IXmlElement {
 public:
  virtual IXmlElement* FirstChildElement(const char* name) = 0;
  // Always a new element, linked as the last child.
  virtual IXmlElement* AddChildElement(const char* name) = 0;
  virtual IXmlElement* NextSiblingElement(const char* name) = 0;
  // Text getters leave *out unchanged when the element has no text.
  virtual int GetTextBool(bool* out) = 0;
  virtual int SetTextBool(bool value) = 0;
  virtual int GetTextInt(int* out) = 0;
  virtual int SetTextInt(int value) = 0;
  // "" when the element has no text; never null.
  virtual const char* GetText() = 0;
  // Appends a new text node; existing text is kept.
  virtual int SetText(const char* text) = 0;
  // Attribute getters return -1 when the attribute is missing.
  virtual int GetAttrBool(const char* name, bool* out) = 0;
  virtual int SetAttrBool(const char* name, bool value) = 0;
  virtual int GetAttrInt(const char* name, int* out) = 0;
  virtual int SetAttrInt(const char* name, int value) = 0;
  virtual int GetAttrText(const char* name, const char** out) = 0;
  // Replaces the value of an existing attribute in place, else appends a new one.
  virtual int SetAttrText(const char* name, const char* value) = 0;
  virtual ~IXmlElement() {}
};

class IXmlDocument {
 public:
  // Starts the document afresh with the declaration <?xml version="1.0" encoding="UTF-8"?>.
  virtual int NewDocument() = 0;
  // True when the whole file was read and parsed; after a failure the document is empty.
  virtual bool LoadFile(const wchar_t* path) = 0;
  // Writes a temporary file beside the target, then renames it over the target.
  virtual bool SaveFile(const wchar_t* path) = 0;
  virtual IXmlElement* RootElement(const char* name) = 0;
  virtual IXmlElement* AddRootElement(const char* name) = 0;
  virtual ~IXmlDocument() {}
};

class IXmlUtil {
 public:
  // Writes the 32 hexadecimal digits of the element's MD4 and a terminating zero; bufSize
  // counts that zero and must be at least 33. -1 for a foreign element or a short buffer.
  virtual int HashElement(IXmlElement* elem, char* buf, int bufSize) = 0;
  virtual ~IXmlUtil() {}
};

constexpr int kXmlHashBufSize = 33;

// A new empty document printed with one space per level; the caller owns it.
IXmlDocument* CreateXmlDocument();
// The same with another indentation: the program's settings file uses 2, the version-2
// material history 4.
IXmlDocument* CreateXmlDocument(int spacesPerLevel);

// The library's one utility object; never deleted.
IXmlUtil* GetXmlUtil();

}  // namespace NmXml
