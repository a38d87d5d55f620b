// Files that end inside a multi-byte UTF-8 sequence: TinyXML steps over the whole sequence
// that a lead byte announces, so the load must neither read past its text nor accept them.
#include "xmlstore/tests/XmlTestSupport.h"

using namespace NmXml;

namespace {

class XmlCutSequence : public XmlTest::TempDirTest {};

}  // namespace

TEST_F(XmlCutSequence, FailsToLoadAndKeepsNoTree) {
  const std::string cases[] = {
      std::string("<?xml ?><t>aaaaaaaaaaaaaaaaaaaaaaaaaa") + "\xF3",
      std::string("<?xml\r\n\r\n>\r\n<t>\r\n") + "\xF3",
      std::string("<?xml\r\n><?xmlencoding='\r\n\r\n") + "\xE5",
      std::string("<?xml version=\"1.0\"?>\n<t>caf") + "\xC3",
      std::string("<?xml version=\"1.0\"?>\n<t>a</t>") + "\xF0\x9F\x98",
      std::string("<?xml version=\"1.0\"?>\r\n<t a=\"") + "\xE6\x97",
  };
  CIXmlDocument doc;
  for (const std::string& bytes : cases) {
    XmlTest::WriteBytes(Path("cut.xml"), bytes);
    EXPECT_FALSE(doc.LoadFile(WPath("cut.xml").c_str())) << bytes;
    EXPECT_EQ(nullptr, doc.RootElement(nullptr)) << bytes;
    EXPECT_FALSE(doc.LoadFromMemory(bytes.data(), bytes.size())) << bytes;
  }
  // whole sequences at the very end of the text still load
  const std::string whole = std::string("<?xml version=\"1.0\"?>\r\n<t>caf\xC3\xA9 \xF0\x9F\x98\x80</t>");
  XmlTest::WriteBytes(Path("whole.xml"), whole);
  ASSERT_TRUE(doc.LoadFile(WPath("whole.xml").c_str()));
  ASSERT_NE(nullptr, doc.RootElement("t"));
  EXPECT_STREQ("caf\xC3\xA9 \xF0\x9F\x98\x80", doc.RootElement("t")->GetText());
}
