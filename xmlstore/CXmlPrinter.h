// Prints TinyXML nodes through the store's writer.
#pragma once

class TiXmlNode;

namespace NmXml {

class CXmlWriter;

class CXmlPrinter {
 public:
  explicit CXmlPrinter(CXmlWriter& writer) : m_writer(writer) {}
  CXmlPrinter(const CXmlPrinter&) = delete;
  CXmlPrinter& operator=(const CXmlPrinter&) = delete;

  // A document prints each top-level node followed by a line end.
  void PrintDocument(const TiXmlNode& document);
  // One node at the writer's depth, without a trailing line end.
  void PrintNode(const TiXmlNode& node);

 private:
  CXmlWriter& m_writer;
};

}  // namespace NmXml
