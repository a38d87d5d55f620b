/*
 * Walks a TinyXML tree depth first and replays it as calls on a CXmlWriter, which keeps the
 * nesting depth. PrintDocument hands each top-level node to PrintNode, which recurses through the
 * children of elements. Names and values go over as pointer and length, with no escaping done
 * here.
 */
#include "xmlstore/CXmlPrinter.h"

#include <string>

#include <tinyxml.h>

#include "xmlstore/CXmlWriter.h"

namespace NmXml {

void CXmlPrinter::PrintDocument(const TiXmlNode& document) {
  for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
    PrintNode(*node);
    // Comes after the last node too: a declaration and a root give two line ends.
    m_writer.LineEnd();
  }
}

void CXmlPrinter::PrintNode(const TiXmlNode& node) {
  const std::string& value = node.ValueTStr();
  switch (node.Type()) {
    case TiXmlNode::TINYXML_DOCUMENT:
      PrintDocument(node);
      break;

    case TiXmlNode::TINYXML_ELEMENT: {
      const TiXmlElement& elem = *node.ToElement();
      m_writer.StartElement(value.data(), value.size());
      // Attributes are sent before the children because they belong to the start tag; EndElement
      // follows the whole subtree. The recursion goes one call deeper per nested element.
      for (const TiXmlAttribute* a = elem.FirstAttribute(); a; a = a->Next()) {
        const std::string& name = a->NameTStr();
        const std::string& v = a->ValueStr();
        m_writer.Attribute(name.data(), name.size(), v.data(), v.size());
      }
      for (const TiXmlNode* child = elem.FirstChild(); child; child = child->NextSibling())
        PrintNode(*child);
      m_writer.EndElement();
      break;
    }

    case TiXmlNode::TINYXML_TEXT:
      if (node.ToText()->CDATA())
        m_writer.Cdata(value.data(), value.size());
      else
        m_writer.Text(value.data(), value.size());
      break;

    case TiXmlNode::TINYXML_COMMENT:
      m_writer.Comment(value.data(), value.size());
      break;

    case TiXmlNode::TINYXML_DECLARATION: {
      const TiXmlDeclaration& decl = *node.ToDeclaration();
      m_writer.Declaration(decl.Version(), decl.Encoding(), decl.Standalone());
      break;
    }

    default:  // a node TinyXML kept without knowing its kind
      m_writer.Unknown(value.data(), value.size());
      break;
  }
}

}  // namespace NmXml
