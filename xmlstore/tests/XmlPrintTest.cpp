/*
 * Checks the text the XML store prints against three references: literal strings, golden files
 * from the test data folder, and TinyXML's own printer and escaper. Documents are built through
 * the store's interface or loaded from memory, printed into a memory file, and compared byte for
 * byte.
 */
#include "XmlTestSupport.h"

#include <tinyxml.h>

#include "xmlstore/CXmlWriter.h"

#include <unistd.h>

using namespace XmlTest;
using NmXml::IXmlDocument;
using NmXml::IXmlElement;

namespace {

std::string Golden(const char* name) { return ReadBytes(std::string(TELLIMOR_TEST_DATA) + "/" + name); }

// TinyXML's own printer to a FILE, the layout the store keeps with four spaces per level.
std::string TinyPrint(TiXmlDocument* doc) {
  FILE* f = std::tmpfile();
  doc->Print(f);
  std::fflush(f);
  // Printing leaves the file position at the end, so ftell gives the byte count here. It has to be
  // read before the rewind.
  std::string out(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(&out[0], 1, out.size(), f), out.size());
  std::fclose(f);
  return out;
}

}  // namespace

TEST(XmlPrint, SmallLayouts) {
  std::unique_ptr<IXmlDocument> doc(NmXml::CreateXmlDocument());
  doc->NewDocument();
  IXmlElement* a = doc->AddRootElement("A");
  a->AddChildElement("B")->SetText("x");
  EXPECT_EQ(Printed(doc.get()), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<A>\n <B>x</B>\n</A>\n");
  EXPECT_EQ(PrintedElement(a), "<A>\n <B>x</B>\n</A>");

  IXmlElement* e = doc->AddRootElement("E");
  EXPECT_EQ(PrintedElement(e), "<E />");
  // Each SetText call adds a text node of its own. A lone text keeps the end tag on its line, as
  // with B above, while two texts push it onto a new line.
  e->SetText("x");
  e->SetText("y");
  EXPECT_EQ(PrintedElement(e), "<E>xy\n</E>");
  IXmlElement* q = doc->AddRootElement("Q");
  // A value holding a double quote is put in single quotes, and the quote inside it is still
  // escaped.
  q->SetAttrText("d", "a\"b");
  q->SetAttrText("s", "it's");
  q->SetAttrText("nl", "1\n2");
  EXPECT_EQ(PrintedElement(q), "<Q d='a&quot;b' s=\"it&apos;s\" nl=\"1&#x0A;2\" />");
}

TEST(XmlPrint, GoldenFilesPinTheLayout) {
  std::unique_ptr<IXmlDocument> one(NmXml::CreateXmlDocument());
  BuildSample(one.get(), true);
  EXPECT_EQ(Printed(one.get()), Golden("built_indent1.xml"));

  std::unique_ptr<IXmlDocument> two(NmXml::CreateXmlDocument(2));
  BuildSample(two.get(), true);
  EXPECT_EQ(Printed(two.get()), Golden("built_indent2.xml"));

  NmXml::CIXmlDocument loaded;
  const std::string bytes = LoadedSampleBytes();
  ASSERT_TRUE(loaded.LoadFromMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(Printed(&loaded), Golden("loaded_indent1.xml"));
}

TEST(XmlPrint, FourSpacesMatchTinyXmlFilePrinter) {
  for (int sample = 0; sample < 2; ++sample) {
    NmXml::CIXmlDocument doc(4);
    if (sample == 0) {
      BuildSample(&doc, true);
    } else {
      const std::string bytes = LoadedSampleBytes();
      ASSERT_TRUE(doc.LoadFromMemory(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(Printed(&doc), TinyPrint(doc.TinyDocument())) << sample;
  }
}

TEST(XmlPrint, EscapingFollowsTinyXml) {
  std::string all;
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (const std::string& s : {all, std::string("plain"), std::string("&amp;&#x41;"), std::string()}) {
    std::string mine, tiny;
    NmXml::CXmlWriter::AppendEscaped(mine, s.data(), s.size());
    TiXmlBase::EncodeString(s, &tiny);
    EXPECT_EQ(mine, tiny);
  }
}

TEST(XmlPrint, LargeDocumentCrossesBlocks) {
  // More than one 64 KiB block of printed text, in the in-memory file and on disk.
  std::unique_ptr<IXmlDocument> doc(NmXml::CreateXmlDocument());
  doc->NewDocument();
  IXmlElement* root = doc->AddRootElement("L");
  std::string expect = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<L>";
  for (int i = 0; i < 8000; ++i) {
    IXmlElement* d = root->AddChildElement("D");
    d->SetAttrInt("i", i);
    d->SetText("0123456789");
    expect += "\n <D i=\"" + std::to_string(i) + "\">0123456789</D>";
  }
  expect += "\n</L>\n";
  // Each D takes 24 bytes plus its digits, so 8000 of them give 192000 + 30890 = 222890 bytes,
  // above the 196608 asked for here. Fewer elements could leave the block boundaries untested.
  ASSERT_GT(expect.size(), 3u * 0x10000);
  EXPECT_EQ(Printed(doc.get()), expect);
}
