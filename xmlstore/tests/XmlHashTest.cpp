/*
 * Checks that the hash of an element is the MD4, in hex, of the element printed on its own. The
 * expected value is made by printing the element or writing out its text, then digesting that text
 * with the base library, apart from HashElement. Further tests cover an element larger than two 64
 * KiB blocks and the inputs that must be refused with the caller's buffer left as it was.
 */
#include "XmlTestSupport.h"

#include <cstring>

#include "base/CBaseNCodec.h"
#include "base/Md4.h"

using namespace XmlTest;
using NmXml::IXmlDocument;
using NmXml::IXmlElement;

namespace {

// The digest has 16 bytes and each gives two hex digits, so the result is 32 characters long.
std::string Md4Hex(const std::string& s) {
  unsigned char d[NmUtils::NmHash::kMd4DigestSize];
  NmUtils::NmHash::Md4Digest(s.data(), s.size(), d);
  return NmUtils::NmHash::EncodeHex(d, NmUtils::NmHash::kMd4DigestSize);
}

// EXPECT is used because ASSERT needs a function that returns void. The buffer must come back with
// its terminating zero, or building the string would read past it.
std::string Hash(IXmlElement* e) {
  char buf[NmXml::kXmlHashBufSize];
  EXPECT_EQ(NmXml::GetXmlUtil()->HashElement(e, buf, sizeof buf), 0);
  return std::string(buf);
}

// An element of some other implementation of the interface.
class ForeignElement : public IXmlElement {
 public:
  // These stubs give fixed, empty answers. They exist so that HashElement can be handed an element
  // that is not its own type.
  IXmlElement* FirstChildElement(const char*) override { return nullptr; }
  IXmlElement* AddChildElement(const char*) override { return nullptr; }
  IXmlElement* NextSiblingElement(const char*) override { return nullptr; }
  int GetTextBool(bool*) override { return 0; }
  int SetTextBool(bool) override { return 0; }
  int GetTextInt(int*) override { return 0; }
  int SetTextInt(int) override { return 0; }
  const char* GetText() override { return ""; }
  int SetText(const char*) override { return 0; }
  int GetAttrBool(const char*, bool*) override { return -1; }
  int SetAttrBool(const char*, bool) override { return 0; }
  int GetAttrInt(const char*, int*) override { return -1; }
  int SetAttrInt(const char*, int) override { return 0; }
  int GetAttrText(const char*, const char**) override { return -1; }
  int SetAttrText(const char*, const char*) override { return 0; }
};

}  // namespace

TEST(XmlHash, EqualsMd4OfElementPrintedAlone) {
  std::unique_ptr<IXmlDocument> doc(NmXml::CreateXmlDocument());
  doc->NewDocument();
  IXmlElement* a = doc->AddRootElement("A");
  a->AddChildElement("B")->SetText("x");
  // The hashed text has no declaration, one space of indentation for each level and no line end
  // after the last tag; a change to any of these changes every hash.
  EXPECT_EQ(Hash(a), Md4Hex("<A>\n <B>x</B>\n</A>"));

  // A nested element prints from depth 0, whatever its place and the document's indentation.
  std::unique_ptr<IXmlDocument> other(NmXml::CreateXmlDocument(2));
  other->NewDocument();
  // The element sits two levels down in a document that indents by 2, and must still hash like the
  // top-level one above.
  IXmlElement* wrap = other->AddRootElement("W")->AddChildElement("V");
  IXmlElement* a2 = wrap->AddChildElement("A");
  a2->AddChildElement("B")->SetText("x");
  EXPECT_EQ(Hash(a2), Hash(a));
  // Hashing twice gives the same value, so it leaves the element unchanged.
  EXPECT_EQ(Hash(a), Hash(a));

  std::unique_ptr<IXmlDocument> sample(NmXml::CreateXmlDocument());
  BuildSample(sample.get(), true);
  IXmlElement* cw = sample->RootElement("Cw");
  const std::string printed = PrintedElement(cw);
  EXPECT_EQ(printed.find("<?xml"), std::string::npos);
  EXPECT_NE(printed.back(), '\n');
  EXPECT_EQ(Hash(cw), Md4Hex(printed));
  const std::string before = Hash(cw);
  // One changed attribute value is enough to change the hash.
  cw->SetAttrText("Amp", "changed");
  EXPECT_NE(Hash(cw), before);
  EXPECT_EQ(Hash(cw).size(), 32u);
}

TEST(XmlHash, LargeElementHashesAllBlocks) {
  std::unique_ptr<IXmlDocument> doc(NmXml::CreateXmlDocument());
  doc->NewDocument();
  IXmlElement* root = doc->AddRootElement("L");
  // Each child prints as a line end, a space, seven tag characters and its digits. For 0 to 11999
  // that makes about 156900 bytes, above the 131072 that the check below asks for.
  for (int i = 0; i < 12000; ++i) root->AddChildElement("D")->SetTextInt(i);
  const std::string printed = PrintedElement(root);
  ASSERT_GT(printed.size(), 2u * 0x10000);
  EXPECT_EQ(Hash(root), Md4Hex(printed));
}

TEST(XmlHash, RefusesForeignElementsAndShortBuffers) {
  std::unique_ptr<IXmlDocument> doc(NmXml::CreateXmlDocument());
  doc->NewDocument();
  IXmlElement* a = doc->AddRootElement("A");
  NmXml::IXmlUtil* util = NmXml::GetXmlUtil();
  // Repeated calls give the same object, so callers do not own or delete it.
  EXPECT_EQ(util, NmXml::GetXmlUtil());

  char buf[40];
  // The fill byte makes any write visible, both after a refusal and behind the end of a good
  // result.
  std::memset(buf, 'z', sizeof buf);
  // The size counts the terminating zero: 32 is one byte short.
  EXPECT_EQ(util->HashElement(a, buf, 32), -1);
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(util->HashElement(nullptr, buf, sizeof buf), -1);
  ForeignElement foreign;
  EXPECT_EQ(util->HashElement(&foreign, buf, sizeof buf), -1);
  // A wrapper of the right type but with no element behind it has nothing to print and is refused
  // as well.
  NmXml::CIXmlElement empty(nullptr, nullptr, nullptr);
  EXPECT_EQ(util->HashElement(&empty, buf, sizeof buf), -1);
  EXPECT_EQ(util->HashElement(a, nullptr, 33), -1);
  EXPECT_EQ(buf[0], 'z');

  EXPECT_EQ(util->HashElement(a, buf, 33), 0);
  EXPECT_EQ(std::strlen(buf), 32u);
  // The digits take places 0 to 31 and the zero place 32, so place 33 must still hold the fill
  // byte.
  EXPECT_EQ(buf[33], 'z');
  EXPECT_EQ(std::string(buf), Md4Hex("<A />"));
}
