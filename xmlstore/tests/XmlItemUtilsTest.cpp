/*
 * Tests the static helpers that read and write child elements and attributes as text, number, flag
 * or binary data. Each test starts from a new document with one empty root and works on that root.
 * Values are written, read back and often compared with the printed element, which also shows
 * order and empty elements. The last two tests cover a missing item, first with a return of -1 and
 * then with a throw, as a flag in the call decides.
 */
#include "XmlTestSupport.h"

#include <cstring>
#include <functional>

using namespace XmlTest;
using NmXml::IXmlDocument;
using NmXml::IXmlElement;

namespace {

class XmlItemUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    m_doc.reset(NmXml::CreateXmlDocument());
    m_doc->NewDocument();
    m_root = m_doc->AddRootElement("R");
  }
  std::unique_ptr<IXmlDocument> m_doc;
  // Belongs to m_doc, so it is valid for as long as that document lives and is never deleted here.
  IXmlElement* m_root = nullptr;
};

}  // namespace

TEST_F(XmlItemUtils, ChildValuesRoundTrip) {
  // The last four arguments are the throw flag, the error code, the message and where to store the
  // code. With the flag set, a failed lookup would throw and end the test.
  EXPECT_EQ(CXmlItemUtils::AddChildText(m_root, "T", "hello", true, 1, "t", nullptr), 0);
  // A second add under the same name appends another child and does not replace the first; the
  // read below finds the earlier one.
  EXPECT_EQ(CXmlItemUtils::AddChildText(m_root, "T", "second", true, 1, "t", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::AddChildInt(m_root, "I", -42, true, 1, "i", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::AddChildBool(m_root, "B", true, true, 1, "b", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::AddChildText(m_root, "E", "", true, 1, "e", nullptr), 0);
  m_root->AddChildElement("Bare");

  std::string s = "x";
  EXPECT_EQ(CXmlItemUtils::GetChildText(m_root, "T", s, true, 1, "t", nullptr), 0);
  EXPECT_EQ(s, "hello");  // the first of two
  int n = 0;
  EXPECT_EQ(CXmlItemUtils::GetChildInt(m_root, "I", n, true, 1, "i", nullptr), 0);
  EXPECT_EQ(n, -42);
  bool b = false;
  EXPECT_EQ(CXmlItemUtils::GetChildBool(m_root, "B", b, true, 1, "b", nullptr), 0);
  EXPECT_TRUE(b);
  // Text behaves unlike the number and the flag below: a child without text succeeds and sets the
  // string to empty, here over "hello".
  EXPECT_EQ(CXmlItemUtils::GetChildText(m_root, "Bare", s, true, 1, "t", nullptr), 0);
  EXPECT_EQ(s, "");
  // A child without text leaves the number and the flag as they were.
  n = 7;
  EXPECT_EQ(CXmlItemUtils::GetChildInt(m_root, "Bare", n, true, 1, "i", nullptr), 0);
  EXPECT_EQ(n, 7);
  b = true;
  EXPECT_EQ(CXmlItemUtils::GetChildBool(m_root, "Bare", b, true, 1, "b", nullptr), 0);
  EXPECT_TRUE(b);
  // Adding an empty text still gives the element a text node, so E prints with a start and an end
  // tag, while Bare without one prints as a single tag.
  EXPECT_EQ(PrintedElement(m_root),
            "<R>\n <T>hello</T>\n <T>second</T>\n <I>-42</I>\n <B>true</B>\n <E></E>\n <Bare />\n</R>");
}

TEST_F(XmlItemUtils, AttributeValuesRoundTrip) {
  EXPECT_EQ(CXmlItemUtils::SetAttrText(m_root, "s", "v", true, 1, "s", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::SetAttrInt(m_root, "n", 12, true, 1, "n", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::SetAttrBool(m_root, "b", true, true, 1, "b", nullptr), 0);
  // Setting the attribute again changes its value in place: in the print below s keeps its
  // position before n.
  EXPECT_EQ(CXmlItemUtils::SetAttrText(m_root, "s", "w", true, 1, "s", nullptr), 0);
  std::string s;
  int n = 0;
  bool b = false;
  EXPECT_EQ(CXmlItemUtils::GetAttrText(m_root, "s", s, true, 1, "s", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::GetAttrInt(m_root, "n", n, true, 1, "n", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::GetAttrBool(m_root, "b", b, true, 1, "b", nullptr), 0);
  EXPECT_EQ(s, "w");
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(b);
  EXPECT_EQ(PrintedElement(m_root), "<R s=\"w\" n=\"12\" b=\"true\" />");
}

TEST_F(XmlItemUtils, BinaryFillsBufferExactly) {
  // The bytes include zero and values above 0x7F, which plain XML text could not carry unchanged.
  const unsigned char data[6] = {0x00, 0xFF, 0x10, 0x80, 0x7F, 0x01};
  EXPECT_EQ(CXmlItemUtils::AddChildBinary(m_root, "D", data, 6, true, 1, "d", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::SetAttrBinary(m_root, "a", data, 6, true, 1, "a", nullptr), 0);
  EXPECT_EQ(CXmlItemUtils::AddChildBinary(m_root, "Z", data, 0, true, 1, "z", nullptr), 0);

  for (bool attr : {false, true}) {
    // The calls below are told 10 of these 12 bytes: the data fills 0 to 5, zeros fill 6 to 9, and
    // the fill byte at 10 must survive.
    unsigned char big[12];
    std::memset(big, 0xEE, sizeof big);
    // Shorter text than the buffer: zeros after the data.
    if (attr)
      EXPECT_EQ(CXmlItemUtils::GetAttrBinary(m_root, "a", big, 10, true, 1, "a", nullptr), 0);
    else
      EXPECT_EQ(CXmlItemUtils::GetChildBinary(m_root, "D", big, 10, true, 1, "d", nullptr), 0);
    EXPECT_EQ(std::memcmp(big, data, 6), 0);
    for (int i = 6; i < 10; ++i) EXPECT_EQ(big[i], 0) << i;
    EXPECT_EQ(big[10], 0xEE);
    // Longer text than the buffer: exactly the buffer.
    unsigned char small[5];
    // Here 3 is passed for 6 stored bytes: the call succeeds with the first three, and the byte
    // after them stays 0xEE.
    std::memset(small, 0xEE, sizeof small);
    if (attr)
      EXPECT_EQ(CXmlItemUtils::GetAttrBinary(m_root, "a", small, 3, true, 1, "a", nullptr), 0);
    else
      EXPECT_EQ(CXmlItemUtils::GetChildBinary(m_root, "D", small, 3, true, 1, "d", nullptr), 0);
    EXPECT_EQ(std::memcmp(small, data, 3), 0);
    EXPECT_EQ(small[3], 0xEE);
  }
  // Zero bytes: an empty text, read back as a zero-filled buffer.
  std::string s = "x";
  CXmlItemUtils::GetChildText(m_root, "Z", s, true, 1, "z", nullptr);
  EXPECT_EQ(s, "");
  // Starting from nonzero bytes shows that the call clears the buffer itself; the OR of all four
  // is zero when each of them is.
  unsigned char z[4] = {1, 2, 3, 4};
  EXPECT_EQ(CXmlItemUtils::GetChildBinary(m_root, "Z", z, 4, true, 1, "z", nullptr), 0);
  EXPECT_EQ(z[0] | z[1] | z[2] | z[3], 0);
  const std::string printed = PrintedElement(m_root);
  // Zero bytes are stored as an empty text, not as an element without text, which would print as
  // one tag.
  EXPECT_NE(printed.find("\n <Z></Z>\n"), std::string::npos) << printed;
}

TEST_F(XmlItemUtils, MissingItemReturnsMinusOneAndKeepsValue) {
  std::string s = "keep";
  int n = 5;
  bool b = true;
  unsigned char buf[3] = {9, 9, 9};
  // With the throw flag off, a missing item is reported by the return value alone, so the message
  // and code play no part.
  EXPECT_EQ(CXmlItemUtils::GetChildText(m_root, "No", s, false, 1, "t", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetChildInt(m_root, "No", n, false, 1, "i", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetChildBool(m_root, "No", b, false, 1, "b", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetChildBinary(m_root, "No", buf, 3, false, 1, "d", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetAttrText(m_root, "no", s, false, 1, "t", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetAttrInt(m_root, "no", n, false, 1, "i", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetAttrBool(m_root, "no", b, false, 1, "b", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::GetAttrBinary(m_root, "no", buf, 3, false, 1, "d", nullptr), -1);
  // The variables served all the calls above, so a default set before a failed read stays in
  // force.
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(b);
  EXPECT_EQ(buf[0], 9);
  // An element that cannot take a child or an attribute fails the adders and setters.
  EXPECT_EQ(CXmlItemUtils::AddChildInt(nullptr, "I", 1, false, 1, "i", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::SetAttrInt(nullptr, "i", 1, false, 1, "i", nullptr), -1);
  EXPECT_EQ(CXmlItemUtils::SetAttrText(m_root, nullptr, "v", false, 1, "t", nullptr), -1);
  // Neither the failed reads nor the refused setter may leave a child or attribute behind.
  EXPECT_EQ(PrintedElement(m_root), "<R />");
}

TEST_F(XmlItemUtils, MissingItemWithThrowStoresCodeThenThrows) {
  // An array with its own address, so the test can tell the very pointer passed in from a copy of
  // the text.
  const char kMsg[] = "Cannot find element Hd!";
  const struct {
    const char* what;
    // Taking the code pointer as a parameter lets each case run twice, with a place for the code
    // and with null.
    std::function<void(int*)> call;
  } cases[] = {
      {"child text", [&](int* e) { std::string s; CXmlItemUtils::GetChildText(m_root, "No", s, true, 0x1000000a, kMsg, e); }},
      {"child int", [&](int* e) { int n; CXmlItemUtils::GetChildInt(m_root, "No", n, true, 0x1000000a, kMsg, e); }},
      {"child bool", [&](int* e) { bool b; CXmlItemUtils::GetChildBool(m_root, "No", b, true, 0x1000000a, kMsg, e); }},
      {"child binary", [&](int* e) { unsigned char c[2]; CXmlItemUtils::GetChildBinary(m_root, "No", c, 2, true, 0x1000000a, kMsg, e); }},
      {"attr text", [&](int* e) { std::string s; CXmlItemUtils::GetAttrText(m_root, "no", s, true, 0x1000000a, kMsg, e); }},
      {"attr int", [&](int* e) { int n; CXmlItemUtils::GetAttrInt(m_root, "no", n, true, 0x1000000a, kMsg, e); }},
      {"attr bool", [&](int* e) { bool b; CXmlItemUtils::GetAttrBool(m_root, "no", b, true, 0x1000000a, kMsg, e); }},
      {"attr binary", [&](int* e) { unsigned char c[2]; CXmlItemUtils::GetAttrBinary(m_root, "no", c, 2, true, 0x1000000a, kMsg, e); }},
      {"add child", [&](int* e) { CXmlItemUtils::AddChildText(nullptr, "X", "v", true, 0x1000000a, kMsg, e); }},
      {"set attr", [&](int* e) { CXmlItemUtils::SetAttrBool(nullptr, "x", true, true, 0x1000000a, kMsg, e); }},
  };
  for (const auto& c : cases) {
    int code = 0;
    const char* caught = nullptr;
    // The helpers throw a plain const char*. If nothing is thrown, caught stays null and the check
    // after the block fails; another type would leave the test as an uncaught exception.
    try {
      c.call(&code);
    } catch (const char* msg) {
      caught = msg;
      EXPECT_EQ(code, 0x1000000a) << c.what;  // stored before the throw
    }
    // This compares addresses, not text: the message pointer must arrive unchanged, so callers
    // have to pass one that outlives the throw.
    EXPECT_EQ(caught, kMsg) << c.what;
    // Without an error-code pointer the message is still thrown.
    caught = nullptr;
    try {
      c.call(nullptr);
    } catch (const char* msg) {
      caught = msg;
    }
    EXPECT_STREQ(caught, kMsg) << c.what;
  }
}
