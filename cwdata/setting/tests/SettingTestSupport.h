// Helpers of the learning-setting tests: a captured log, XML in and out.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/DbgGlobal.h"
#include "cwdata/tests/CaptureLog.h"
#include "platform/PlatformText.h"
#include "xmlstore/CIXmlParser.h"

namespace SettingTest {

// Records every log line while it is the global log.
using CCaptureLog = CwTest::CCaptureLog;

// A document <Tellimor><NAME>...</NAME></Tellimor> parsed from text; Elem() is the child.
class CXmlIn {
 public:
  CXmlIn(const std::string& childXml, const char* childName) {
    Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tellimor>" + childXml + "</Tellimor>\n", childName);
  }
  // A whole document as CXmlOut::Text() gives it.
  static std::unique_ptr<CXmlIn> FromDocument(const std::string& docText, const char* childName) {
    std::unique_ptr<CXmlIn> in(new CXmlIn);
    in->Parse(docText, childName);
    return in;
  }
  bool Ok() const { return m_ok && m_elem; }
  NmXml::IXmlElement* Elem() const { return m_elem; }

 private:
  CXmlIn() = default;
  void Parse(const std::string& text, const char* childName) {
    m_ok = m_doc.LoadFromMemory(text.data(), text.size());
    NmXml::IXmlElement* root = m_doc.RootElement("Tellimor");
    m_elem = root ? root->FirstChildElement(childName) : nullptr;
  }

  NmXml::CIXmlDocument m_doc;
  NmXml::IXmlElement* m_elem = nullptr;
  bool m_ok = false;
};

// A new document with an empty element <Tellimor><NAME/></Tellimor> to save into; Text() prints it.
class CXmlOut {
 public:
  explicit CXmlOut(const char* childName) : m_doc(NmXml::CreateXmlDocument()) {
    m_doc->NewDocument();
    m_elem = m_doc->AddRootElement("Tellimor")->AddChildElement(childName);
  }
  NmXml::IXmlElement* Elem() const { return m_elem; }
  NmXml::IXmlDocument* Doc() const { return m_doc.get(); }

  // The document's bytes as they are saved.
  std::string Text() const {
    char tmpl[] = "/tmp/tellimor_cwset_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return std::string();
    close(fd);
    m_doc->SaveFile(NmPlatform::Utf8ToWide(tmpl).c_str());
    std::ifstream in(tmpl, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(tmpl);
    return ss.str();
  }

 private:
  std::unique_ptr<NmXml::IXmlDocument> m_doc;
  NmXml::IXmlElement* m_elem = nullptr;
};

inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

}  // namespace SettingTest
