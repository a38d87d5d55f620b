// Shared pieces of the XML store tests: a private folder, file bytes, the sample documents.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "base/CMemFileV2.h"
#include "platform/PlatformText.h"
#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlItemUtils.h"

namespace XmlTest {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tellimor_xml_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    ::chmod(m_dir.c_str(), 0700);
    const std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::wstring WPath(const std::string& name) const { return NmPlatform::Utf8ToWide(Path(name)); }
  std::string m_dir;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string ToCrLf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string FileContent(NmDataBuf::CMemFileV2& mem) {
  std::string out(static_cast<size_t>(mem.GetSize()), '\0');
  mem.Seek(0);
  if (!out.empty()) mem.Read(&out[0], static_cast<int>(out.size()));
  return out;
}

inline std::string Printed(NmXml::IXmlDocument* doc) {
  NmDataBuf::CMemFileV2 mem(0x10000);
  static_cast<NmXml::CIXmlDocument*>(doc)->PrintTo(&mem);
  return FileContent(mem);
}

inline std::string PrintedElement(NmXml::IXmlElement* elem) {
  NmDataBuf::CMemFileV2 mem(0x10000);
  EXPECT_EQ(NmXml::CIXmlUtil::PrintElement(elem, &mem), 0);
  return FileContent(mem);
}

// A document with every layout the store prints from its own operations.
// withUnstable adds an element with two text nodes and one with an empty text node, which
// read back as one text and as no text.
inline void BuildSample(NmXml::IXmlDocument* doc, bool withUnstable) {
  using NmXml::IXmlElement;
  doc->NewDocument();
  IXmlElement* cw = doc->AddRootElement("Cw");
  cw->SetAttrInt("Ver", 3);
  cw->SetAttrText("Nm", "say \"hi\"");
  cw->SetAttrText("Amp", "a&b<c>'d'");
  cw->SetAttrBool("Ro", false);
  cw->SetAttrInt("Ver", 4);  // replaced in place, order kept
  IXmlElement* hd = cw->AddChildElement("Hd");
  hd->AddChildElement("Hash")->SetText("A448017AAF21D8525FC10AE87AA6729D");
  hd->AddChildElement("Len")->SetTextInt(-123456);
  hd->AddChildElement("Ok")->SetTextBool(true);
  cw->AddChildElement("Empty");
  cw->AddChildElement("Esc")->SetText("1 < 2 & 3 > 2 \"q\" 'a' tab\tend");
  cw->AddChildElement("Utf")->SetText("h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5");
  if (withUnstable) {
    IXmlElement* two = cw->AddChildElement("Two");
    two->SetText("x");
    two->SetText("y");
  }
  IXmlElement* mixed = cw->AddChildElement("Mixed");
  mixed->SetText("lead");
  mixed->AddChildElement("In")->SetText("in");
  mixed->SetText("tail");
  const unsigned char bin[5] = {0, 1, 0xFE, 0xFF, 0x7F};
  CXmlItemUtils::AddChildBinary(cw, "Bin", bin, 5, false, 0, nullptr, nullptr);
  if (withUnstable) CXmlItemUtils::AddChildBinary(cw, "NoBin", bin, 0, false, 0, nullptr, nullptr);
  IXmlElement* deeper = cw->AddChildElement("Deep")->AddChildElement("Deeper");
  deeper->SetAttrText("a", "1");
  deeper->AddChildElement("Deepest")->SetText("3");
  IXmlElement* glbl = doc->AddRootElement("Glbl");
  glbl->AddChildElement("V")->SetTextInt(2);
}

// Markup that only a loaded file brings: comments, CDATA, a doctype, condensed white space.
// Written with CR LF and lone CR line ends.
inline std::string LoadedSampleBytes() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<!DOCTYPE Cw>\r\n"
         "<!-- top comment -->\r"
         "<Cw>\r\n"
         "   <Txt>  spaced   out\r\n   text  </Txt>\r\n"
         "\t<Code><![CDATA[if (a < b && c) {}]]></Code>\r\n"
         "  <!--inner-->\r\n"
         "  <Ent>&lt;&amp;&#x41;&#66;&quot;</Ent>\r\n"
         "  <Attr v='say \"x\"' w=\"it's\"/>\r\n"
         "</Cw>\r\n";
}

}  // namespace XmlTest
