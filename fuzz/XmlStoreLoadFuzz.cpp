// Feeds arbitrary bytes to the XML store's load, then walks the loaded tree and reads every
// element's text and typed values as the courseware, settings and index readers do.
#include <cstdint>
#include <cstring>

#include "xmlstore/CIXmlParser.h"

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
  if (doc.LoadFromMemory(reinterpret_cast<const char*>(data), size)) {
    Walk(doc.RootElement(nullptr), 0);
    Walk(doc.RootElement("Tellimor"), 0);
  }
  return 0;
}
