// Prints TinyXML nodes in the store's exact layout into an in-memory file.
#pragma once

#include <cstddef>
#include <string>

class TiXmlNode;

namespace NmDataBuf {
class IFile;
}

namespace NmXml {

class CXmlPrinter {
 public:
  CXmlPrinter(NmDataBuf::IFile* out, int spacesPerLevel);
  ~CXmlPrinter();
  CXmlPrinter(const CXmlPrinter&) = delete;
  CXmlPrinter& operator=(const CXmlPrinter&) = delete;

  // A document prints each top-level node followed by a line feed.
  void PrintDocument(const TiXmlNode& document);
  // One node at a depth, without a trailing line feed.
  void PrintNode(const TiXmlNode& node, int depth);
  // Hands the buffered bytes to the file.
  void Flush();

  // TinyXML's entity rules: & < > " ' and bytes below 32.
  static void AppendEscaped(std::string& out, const char* text, size_t length);

 private:
  void Put(const char* text, size_t length);
  void Put(const char* text);
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void PutEscaped(const std::string& text);
  void Indent(int depth);

  NmDataBuf::IFile* m_out;
  int m_spaces;
  std::string m_buf;
};

}  // namespace NmXml
