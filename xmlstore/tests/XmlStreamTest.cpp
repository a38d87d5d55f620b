// Write-only documents print the bytes the tree of the same calls prints, into memory and into
// files, and parts carry the element hash of their element.
#include "XmlTestSupport.h"

#include <climits>

#include "xmlstore/CXmlStreamDocument.h"

using namespace XmlTest;
using NmXml::CXmlStreamDocument;
using NmXml::CXmlStreamFile;
using NmXml::CXmlStreamPart;
using NmXml::CXmlWriter;
using NmXml::IXmlDocument;
using NmXml::IXmlElement;

namespace {

class CStringSink : public CXmlWriter::ISink {
 public:
  // Checks that no single write is larger than 64 KiB. It reports success each time, so a failed
  // Finish in these tests never comes from the sink.
  bool Write(const char* data, size_t size) override {
    EXPECT_LE(size, 0x10000u);
    bytes.append(data, size);
    return true;
  }
  std::string bytes;
};

std::string AllBytes() {
  std::string all;
  // Starts at 1 because callers pass the result on as a C string, which a zero byte would end.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  return all;
}

// Escaping, quoting, replaced attributes and values at the edges.
void FillSpecial(IXmlElement* e) {
  // All attributes are set before the first child, since a write-only document refuses them once
  // the element has content.
  e->SetAttrText("all", AllBytes().c_str());
  e->SetAttrText("both", "it's \"so\"");
  // Replaced further down by a shorter value, while "both" grows longer. Each must keep its first
  // position, so a streamed start tag cannot be written until its attributes are final.
  e->SetAttrText("gone", "a long value that is replaced by a short one");
  e->SetAttrText("yen", "\xC2\xA5 100 \xE3\x81\x8B\xE3\x82\x99 \xFF stray");
  e->SetAttrText("gone", "x");
  e->SetAttrText("both", "now longer than it was, with 'single' quotes");
  e->SetAttrText("empty", "");
  e->SetAttrInt("min", INT_MIN);
  e->SetAttrBool("t", true);
  e->AddChildElement("All")->SetText(AllBytes().c_str());
  // The literal is split before the e because a hex escape would otherwise take that letter as
  // another digit.
  e->AddChildElement("Gr\xC3\xBC\xC3\x9F" "e")->SetText("CR\rLF\nTAB\t<&>\xF0\x9F\x98\x80");
  e->AddChildElement("Int")->SetTextInt(INT_MAX);
  // An empty text still counts as content: the element prints with separate start and end tags
  // instead of the short form.
  e->AddChildElement("NoText")->SetText("");
  IXmlElement* two = e->AddChildElement("Two");
  // The null text adds a node that prints nothing, yet it makes two texts with the next call, so
  // the end tag moves to its own line.
  two->SetText(nullptr);
  two->SetText("\"");
  IXmlElement* mixed = e->AddChildElement("Mixed");
  mixed->AddChildElement("First");
  mixed->SetText("after");
  mixed->AddChildElement("Last")->SetAttrText("a", "<b>");
}

void BuildSpecial(IXmlDocument* doc) {
  doc->NewDocument();
  FillSpecial(doc->AddRootElement("Special"));
  doc->AddRootElement("Tail")->SetTextBool(false);
}

// Enough children that the body crosses several 64 KiB pieces.
void FillLarge(IXmlElement* body) {
  body->SetAttrText("kind", "large");
  FillSpecial(body->AddChildElement("Head"));
  IXmlElement* set = body->AddChildElement("Set");
  // A childless D takes at least 48 bytes without indent or line end, so 3000 of them exceed
  // 144000 bytes, more than two blocks of 65536.
  for (int i = 0; i < 3000; ++i) {
    IXmlElement* d = set->AddChildElement("D");
    d->SetAttrInt("i", i);
    d->SetAttrText("t", ("line " + std::to_string(i) + " & \"more\" \xC3\xA9").c_str());
    // Indexes 0, 7, 14 and so on get a child, which mixes short-form elements with ones that have
    // an end tag.
    if (i % 7 == 0) d->AddChildElement("w")->SetText("<x>");
  }
}

std::string TreePrint(void (*build)(IXmlDocument*), int spaces) {
  NmXml::CIXmlDocument doc(spaces);
  build(&doc);
  return Printed(&doc);
}

std::string StreamPrint(void (*build)(IXmlDocument*), int spaces) {
  CStringSink sink;
  CXmlStreamDocument doc(&sink, CXmlWriter::kLineEnd_Lf, spaces);
  build(&doc);
  // Finish has to run before the bytes are read, because the last root stays open until the
  // document knows that nothing more follows.
  EXPECT_TRUE(doc.Finish());
  return sink.bytes;
}

// These wrappers fix the second argument of BuildSample so that it fits the one-argument builder
// pointer.
void BuildSampleAll(IXmlDocument* doc) { BuildSample(doc, true); }
void BuildSampleStable(IXmlDocument* doc) { BuildSample(doc, false); }

class XmlStreamFile : public TempDirTest {};

}  // namespace

TEST(XmlStream, PrintsTheBytesOfTheTree) {
  const struct {
    const char* name;
    void (*build)(IXmlDocument*);
  } builders[] = {{"sample", BuildSampleAll}, {"stable", BuildSampleStable}, {"special", BuildSpecial}};
  for (const auto& b : builders) {
    for (int spaces : {0, 1, 2, 4}) {
      SCOPED_TRACE(std::string(b.name) + " " + std::to_string(spaces));
      const std::string tree = TreePrint(b.build, spaces);
      EXPECT_EQ(StreamPrint(b.build, spaces), tree);
    }
  }
  // The layout both follow, spelt out for a few cases.
  const std::string special = StreamPrint(BuildSpecial, 1);
  EXPECT_NE(special.find("<Special all='&#x01;&#x02;"), std::string::npos);
  // The quote character follows the final value: the first value of "both" held double quotes, but
  // its replacement has only single ones, so the attribute ends up in double quotes.
  EXPECT_NE(special.find(" both=\"now longer than it was, with &apos;single&apos; quotes\" gone=\"x\" "
                         "yen=\"\xC2\xA5 100 \xE3\x81\x8B\xE3\x82\x99 \xFF stray\" empty=\"\" "
                         "min=\"-2147483648\" t=\"true\">\n"),
            std::string::npos)
      << special;
  // CR, LF and TAB in text become character references, while multi-byte UTF-8 passes through as
  // it is.
  EXPECT_NE(special.find("\n <Gr\xC3\xBC\xC3\x9F" "e>CR&#x0D;LF&#x0A;TAB&#x09;&lt;&amp;&gt;\xF0\x9F\x98\x80</Gr"),
            std::string::npos);
  EXPECT_NE(special.find("\n <NoText></NoText>\n <Two>&quot;\n </Two>\n <Mixed>\n  <First />after\n"
                         "  <Last a=\"&lt;b&gt;\" />\n </Mixed>\n</Special>\n<Tail>false</Tail>\n"),
            std::string::npos);
}

// With well-formed text on, texts and attribute values hold only what XML 1.0 allows; without
// it the store prints them as the tree does.
TEST(XmlStream, WellFormedTextKeepsOnlyWhatXmlAllows) {
  // Shows how many U+FFFD replace a bad sequence. One cut short gives a single mark, as E2 82
  // does, and so does a three-byte surrogate. Where the lead byte is not allowed (C0) or its
  // second byte takes it out of range (F4 90), each byte gets its own mark, so F4 90 80 80 gives
  // four.
  const struct {
    const char* what;
    std::string text;
    std::string printed;
  } cases[] = {
      {"plain", "a<b", "a&lt;b"},
      {"allowed controls", "t\tl\nr\r", "t&#x09;l&#x0A;r&#x0D;"},
      {"other controls dropped", "a\x01" "b\x1F", "ab"},
      {"stray byte", "x\xFFy", "x\xEF\xBF\xBDy"},
      {"continuation without a lead", "\x80", "\xEF\xBF\xBD"},
      {"overlong form", "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut at the end", "\xE2\x82", "\xEF\xBF\xBD"},
      {"cut before ASCII", "\xF0\x9F\x98z", "\xEF\xBF\xBDz"},
      {"surrogate", "\xED\xBF\xBF", "\xEF\xBF\xBD"},
      {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"U+FFFE, U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"U+FFFD itself", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool on : {true, false}) {
      CStringSink sink;
      CXmlStreamDocument doc(&sink, CXmlWriter::kLineEnd_Lf, 1);
      doc.SetWellFormedText(on);
      // NewDocument is not called, so no declaration is printed and the expected text begins with
      // the element itself.
      IXmlElement* root = doc.AddRootElement("R");
      ASSERT_EQ(root->SetAttrText("a", c.text.c_str()), 0);
      ASSERT_EQ(root->SetText(c.text.c_str()), 0);
      ASSERT_TRUE(doc.Finish());
      std::string expected;
      if (on) {
        expected = c.printed;
      } else {
        // With the option off, the expected text comes from the store's plain escaper, which keeps
        // stray bytes and writes control characters as references.
        CXmlWriter::AppendEscaped(expected, c.text.data(), c.text.size());
      }
      EXPECT_EQ(sink.bytes, "<R a=\"" + expected + "\">" + expected + "</R>\n");
    }
  }
}

TEST(XmlStream, PartCarriesTheElementHashAndFitsItsDocument) {
  for (int spaces : {0, 1, 2}) {
    SCOPED_TRACE(spaces);
    NmXml::CIXmlDocument tree(spaces);
    tree.NewDocument();
    IXmlElement* root = tree.AddRootElement("Root");
    root->AddChildElement("Before")->SetText("b");
    IXmlElement* body = root->AddChildElement("Body");
    FillLarge(body);
    root->AddChildElement("After");
    char hash[NmXml::kXmlHashBufSize] = {};
    ASSERT_EQ(NmXml::GetXmlUtil()->HashElement(body, hash, sizeof hash), 0);

    // The part uses the same indent and line end as the document that takes it below, as its text
    // is already laid out when it is added.
    CXmlStreamPart part(1, CXmlWriter::kLineEnd_Lf, spaces);
    FillLarge(part.AddRootElement("Body"));
    // The digest stays empty until Finish, when the whole element has been seen.
    EXPECT_TRUE(part.Digest().empty());
    ASSERT_TRUE(part.Finish());
    EXPECT_EQ(part.Digest(), hash);
    EXPECT_GT(part.Pieces().size(), 2u);

    CStringSink sink;
    CXmlStreamDocument doc(&sink, CXmlWriter::kLineEnd_Lf, spaces);
    doc.NewDocument();
    IXmlElement* sroot = doc.AddRootElement("Root");
    sroot->AddChildElement("Before")->SetText("b");
    // The finished part becomes the next child of the open root, between Before and After, and the
    // root still takes children afterwards.
    ASSERT_TRUE(doc.AddPart(sroot, part));
    sroot->AddChildElement("After");
    ASSERT_TRUE(doc.Finish());
    EXPECT_EQ(sink.bytes, Printed(&tree));
  }
}

TEST_F(XmlStreamFile, FileBytesAreThoseOfSaveFile) {
  const auto build = [](IXmlDocument* doc) {
    BuildSample(doc, true);
    FillSpecial(doc->AddRootElement("Special"));
  };
  NmXml::CIXmlDocument tree;
  build(&tree);
  ASSERT_TRUE(tree.SaveFile(WPath("tree.xml").c_str()));
  const std::string expected = ReadBytes(Path("tree.xml"));
  // SaveFile writes the printed text with each LF turned into CR LF, so this file can serve as the
  // reference for the streamed one.
  EXPECT_EQ(expected, ToCrLf(Printed(&tree)));

  // Old content is put in place first, to show that building the document leaves the target alone
  // and that Commit replaces it.
  WriteBytes(Path("stream.xml"), "old");
  CXmlStreamFile file(WPath("stream.xml").c_str());
  build(&file);
  EXPECT_EQ(ReadBytes(Path("stream.xml")), "old");  // nothing replaced before Commit
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadBytes(Path("stream.xml")), expected);

  // A part printed with CR LF goes into a file unchanged; its digest is of the LF form.
  CXmlStreamPart part(1, CXmlWriter::kLineEnd_CrLf);
  FillLarge(part.AddRootElement("Body"));
  ASSERT_TRUE(part.Finish());
  NmXml::CIXmlDocument tree2;
  tree2.NewDocument();
  IXmlElement* body = tree2.AddRootElement("R")->AddChildElement("Body");
  FillLarge(body);
  char hash[NmXml::kXmlHashBufSize] = {};
  ASSERT_EQ(NmXml::GetXmlUtil()->HashElement(body, hash, sizeof hash), 0);
  EXPECT_EQ(part.Digest(), hash);
  CXmlStreamFile file2(WPath("part.xml").c_str());
  file2.NewDocument();
  ASSERT_TRUE(file2.AddPart(file2.AddRootElement("R"), part));
  ASSERT_TRUE(file2.Commit());
  EXPECT_EQ(ReadBytes(Path("part.xml")), ToCrLf(Printed(&tree2)));
}

TEST_F(XmlStreamFile, LineFeedsInsideLoadedMarkupGetCrLfToo) {
  WriteBytes(Path("in.xml"),
             "<?xml version=\"1.0\"?>\n<!-- two\nlines -->\n<A>\n <![CDATA[x\ny]]>\n <B>t</B>\n</A>\n");
  NmXml::CIXmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(WPath("in.xml").c_str()));
  ASSERT_TRUE(doc.SaveFile(WPath("out.xml").c_str()));
  const std::string printed = Printed(&doc);
  // These two checks make sure that the line feeds inside the comment and the CDATA section
  // survived loading. Without them the comparison below could pass with no such line feed in the
  // text.
  ASSERT_NE(printed.find("two\nlines"), std::string::npos);
  ASSERT_NE(printed.find("x\ny"), std::string::npos);
  EXPECT_EQ(ReadBytes(Path("out.xml")), ToCrLf(printed));
}

TEST_F(XmlStreamFile, CallsOutOfOrderBreakTheDocument) {
  const struct {
    const char* what;
    // Each function makes valid calls first and returns true when the late one is refused, with -1
    // from the setters and NewDocument or null from AddChildElement.
    bool (*calls)(IXmlDocument* doc);  // the result of the call that must fail
  } cases[] = {
      {"attribute after a child",
       [](IXmlDocument* d) {
         IXmlElement* e = d->AddRootElement("E");
         e->AddChildElement("C");
         return e->SetAttrText("a", "1") == -1;
       }},
      {"attribute after text",
       [](IXmlDocument* d) {
         IXmlElement* e = d->AddRootElement("E");
         e->SetText("t");
         return e->SetAttrInt("a", 1) == -1;
       }},
      {"child of an ended element",
       [](IXmlDocument* d) {
         IXmlElement* r = d->AddRootElement("R");
         IXmlElement* a = r->AddChildElement("A");
         // Adding a sibling ends A, because its end tag has to be written before B starts.
         r->AddChildElement("B");
         return a->AddChildElement("X") == nullptr;
       }},
      {"text of an ended root",
       [](IXmlDocument* d) {
         IXmlElement* a = d->AddRootElement("A");
         d->AddRootElement("B");
         return a->SetText("late") == -1;
       }},
      {"declaration after an element",
       [](IXmlDocument* d) {
         d->AddRootElement("A");
         return d->NewDocument() == -1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CStringSink sink;
    CXmlStreamDocument doc(&sink, CXmlWriter::kLineEnd_Lf);
    EXPECT_TRUE(c.calls(&doc));
    // One refused call spoils the whole document: Finish fails although the earlier calls
    // succeeded. For a file, Commit fails in the same way.
    EXPECT_FALSE(doc.Finish());

    WriteBytes(Path("old.xml"), "old");
    CXmlStreamFile file(WPath("old.xml").c_str());
    EXPECT_TRUE(c.calls(&file));
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ReadBytes(Path("old.xml")), "old");
  // The listing includes hidden names and must be exactly old.xml, so a failed Commit may leave no
  // other file in the folder.
  EXPECT_EQ(std::system(("test \"$(ls -A '" + m_dir + "')\" = old.xml").c_str()), 0);

  // A part takes one element; a document takes only its own elements as parents.
  CXmlStreamPart part(1, CXmlWriter::kLineEnd_Lf);
  ASSERT_NE(part.AddRootElement("P"), nullptr);
  // The refused second root also makes the Finish of this part fail, so a fresh part is built for
  // the next check.
  EXPECT_EQ(part.AddRootElement("Q"), nullptr);
  EXPECT_FALSE(part.Finish());
  CXmlStreamPart good(1, CXmlWriter::kLineEnd_Lf);
  good.AddRootElement("P");
  ASSERT_TRUE(good.Finish());
  NmXml::CIXmlDocument tree;
  CStringSink sink;
  CXmlStreamDocument doc(&sink, CXmlWriter::kLineEnd_Lf);
  // T belongs to a tree document, so it is refused as a parent even though the part is good, and
  // the later Finish fails too.
  EXPECT_FALSE(doc.AddPart(tree.AddRootElement("T"), good));
  EXPECT_FALSE(doc.Finish());

  // Lookups find nothing in a write-only document.
  CXmlStreamDocument look(&sink, CXmlWriter::kLineEnd_Lf);
  IXmlElement* e = look.AddRootElement("E");
  e->SetAttrText("a", "1");
  // Starts out non-null so that the check below proves the failed lookup sets the pointer to null
  // and does not leave it untouched.
  const char* v = "unchanged";
  EXPECT_EQ(e->GetAttrText("a", &v), -1);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(e->FirstChildElement(nullptr), nullptr);
  EXPECT_STREQ(e->GetText(), "");
  EXPECT_EQ(look.RootElement("E"), nullptr);
  // Lookups that find nothing are no error, unlike calls out of order, so the document can still
  // be finished.
  EXPECT_TRUE(look.Finish());

  // A save into a folder that is not there fails and leaves nothing behind.
  CXmlStreamFile missing(WPath("no/such/a.xml").c_str());
  BuildSample(&missing, false);
  // The result of the whole save is taken from Commit; the constructor and the building calls
  // before it are not checked.
  EXPECT_FALSE(missing.Commit());
}
