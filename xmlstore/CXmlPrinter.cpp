#include "xmlstore/CXmlPrinter.h"

#include <cstdio>
#include <cstring>

#include <tinyxml.h>

#include "base/CMemFileV2.h"

namespace NmXml {

namespace {

constexpr size_t kFlushAt = 0x10000;

inline bool NeedsEscape(unsigned char c) {
  return c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

}  // namespace

CXmlPrinter::CXmlPrinter(NmDataBuf::IFile* out, int spacesPerLevel)
    : m_out(out), m_spaces(spacesPerLevel < 0 ? 0 : spacesPerLevel) {
  m_buf.reserve(kFlushAt + 4096);
}

CXmlPrinter::~CXmlPrinter() { Flush(); }

void CXmlPrinter::Flush() {
  if (m_out && !m_buf.empty()) m_out->Write(m_buf.data(), static_cast<int>(m_buf.size()));
  m_buf.clear();
}

void CXmlPrinter::Put(const char* text, size_t length) {
  m_buf.append(text, length);
  if (m_buf.size() >= kFlushAt) Flush();
}

void CXmlPrinter::Put(const char* text) { Put(text, std::strlen(text)); }

void CXmlPrinter::Indent(int depth) {
  const size_t n = static_cast<size_t>(depth) * static_cast<size_t>(m_spaces);
  if (n > 0) {
    m_buf.append(n, ' ');
    if (m_buf.size() >= kFlushAt) Flush();
  }
}

void CXmlPrinter::AppendEscaped(std::string& out, const char* text, size_t length) {
  size_t run = 0;  // start of the bytes copied as they stand
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!NeedsEscape(c)) continue;
    out.append(text + run, i - run);
    run = i + 1;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: {
        char num[8];
        std::snprintf(num, sizeof num, "&#x%02X;", c);
        out += num;
      }
    }
  }
  out.append(text + run, length - run);
}

void CXmlPrinter::PutEscaped(const std::string& text) {
  AppendEscaped(m_buf, text.data(), text.size());
  if (m_buf.size() >= kFlushAt) Flush();
}

void CXmlPrinter::PrintDocument(const TiXmlNode& document) {
  for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
    PrintNode(*node, 0);
    Put("\n", 1);
  }
  Flush();
}

void CXmlPrinter::PrintNode(const TiXmlNode& node, int depth) {
  switch (node.Type()) {
    case TiXmlNode::TINYXML_DOCUMENT:
      PrintDocument(node);
      break;

    case TiXmlNode::TINYXML_ELEMENT: {
      const TiXmlElement& elem = *node.ToElement();
      Indent(depth);
      Put("<", 1);
      Put(elem.ValueTStr());
      for (const TiXmlAttribute* a = elem.FirstAttribute(); a; a = a->Next()) {
        const std::string& value = a->ValueStr();
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        Put(" ", 1);
        PutEscaped(a->NameTStr());
        const char open[2] = {'=', quote};
        Put(open, 2);
        PutEscaped(value);
        Put(&quote, 1);
      }
      const TiXmlNode* first = elem.FirstChild();
      if (!first) {
        Put(" />", 3);
      } else if (first == elem.LastChild() && first->ToText()) {
        Put(">", 1);
        PrintNode(*first, depth + 1);
        Put("</", 2);
        Put(elem.ValueTStr());
        Put(">", 1);
      } else {
        Put(">", 1);
        for (const TiXmlNode* child = first; child; child = child->NextSibling()) {
          if (!child->ToText()) Put("\n", 1);
          PrintNode(*child, depth + 1);
        }
        Put("\n", 1);
        Indent(depth);
        Put("</", 2);
        Put(elem.ValueTStr());
        Put(">", 1);
      }
      break;
    }

    case TiXmlNode::TINYXML_TEXT: {
      const TiXmlText& text = *node.ToText();
      if (text.CDATA()) {
        Put("\n", 1);
        Indent(depth);
        Put("<![CDATA[", 9);
        Put(text.ValueTStr());
        Put("]]>\n", 4);
      } else {
        PutEscaped(text.ValueTStr());
      }
      break;
    }

    case TiXmlNode::TINYXML_COMMENT:
      Indent(depth);
      Put("<!--", 4);
      Put(node.ValueTStr());
      Put("-->", 3);
      break;

    case TiXmlNode::TINYXML_DECLARATION: {
      const TiXmlDeclaration& decl = *node.ToDeclaration();
      Put("<?xml ", 6);
      const struct {
        const char* name;
        const char* value;
      } fields[] = {{"version", decl.Version()}, {"encoding", decl.Encoding()}, {"standalone", decl.Standalone()}};
      for (const auto& f : fields) {
        if (!f.value || !*f.value) continue;
        Put(f.name);
        Put("=\"", 2);
        Put(f.value);
        Put("\" ", 2);
      }
      Put("?>", 2);
      break;
    }

    default:  // a node TinyXML kept without knowing its kind
      Indent(depth);
      Put("<", 1);
      Put(node.ValueTStr());
      Put(">", 1);
      break;
  }
}

}  // namespace NmXml
