// Feeds arbitrary bytes to the XML store's load, then walks the loaded tree and reads every
// element's text and typed values as the courseware, settings and index readers do.
#include <tinyxml.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlDepthScan.h"
#include "xmlstore/tests/XmlTreeDepth.h"

namespace {

void Walk(NmXml::IXmlElement* elem, int depth) {
  for (; elem; elem = elem->NextSiblingElement(nullptr)) {
    bool b = false;
    int i = 0;
    const char* text = elem->GetText();
    if (text) (void)std::strlen(text);
    elem->GetTextBool(&b);
    elem->GetTextInt(&i);
    elem->GetAttrInt("Idx", &i);
    elem->GetAttrBool("IsUpld", &b);
    const char* attr = nullptr;
    if (elem->GetAttrText("Name", &attr) == 0 && attr) (void)std::strlen(attr);
    if (depth < 64) Walk(elem->FirstChildElement(nullptr), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NmXml::CIXmlDocument doc;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (doc.LoadFromMemory(bytes, size)) {
    // the count before the parse must be the depth TinyXML reached
    const int depth = NmTest::XmlTreeDepth(doc.TinyDocument());
    if (depth > NmXml::kXmlMaxDepth || depth != NmXml::CIXmlDocument::NestingDepth(bytes, size)) __builtin_trap();
    Walk(doc.RootElement(nullptr), 0);
    Walk(doc.RootElement("Tellimor"), 0);
  }
  return 0;
}
