/*
 * Checks the nesting depth counted from raw bytes and the load limit that rests on it. One table
 * runs its documents through both the TinyXML tree and the byte count and wants the same number
 * from the two. A second table loads documents at and past the limit from memory, and the last
 * test does the same through files. The small builders at the top make the deep inputs, so their
 * depth follows from an argument.
 */
#include "XmlTestSupport.h"

#include <tinyxml.h>

#include <vector>

#include "xmlstore/CXmlDepthScan.h"
#include "xmlstore/tests/XmlTreeDepth.h"

using namespace XmlTest;
using NmXml::CIXmlDocument;

namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// Nested(2, "x") gives <a><a>x</a></a>, which has depth 2: the inner text adds no level.
std::string Nested(int levels, const std::string& inner = "") {
  return Repeated("<a>", levels) + inner + Repeated("</a>", levels);
}

// The depth counts elements alone, with the outermost as 1, so <r><a/></r> is 2 and text, comments
// or CDATA add nothing.
struct DepthCase {
  const char* name;
  std::string bytes;
  int depth;  // as TinyXML nests the elements
};

}  // namespace

// Markup that holds '<' or '>' without opening an element, and TinyXML's reading rules that
// swallow or skip markup bytes: the count must be the depth of the tree TinyXML builds.
TEST(XmlDepth, CountMatchesTheTreeTinyXmlBuilds) {
  // The cases with a UTF-8 lead byte need this declaration. With it, \xC3 in <r>\xC3<a>x</r> takes
  // the next '<' along, so no <a> opens and the depth is 1; without it the bytes are read one by
  // one and <a> counts.
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const DepthCase cases[] = {
      {"plain", decl + "<r><a><b/></a><c>x</c></r>", 3},
      {"self-closing", "<r><a/><a /><a x='1'/></r>", 2},
      {"comment", "<r><!-- <a><a><a> </r> --><b/></r>", 2},
      {"comment holding an end tag", "<r><a><!-- </a></r> --></a></r>", 2},
      {"cdata", "<r><![CDATA[<a><a></a></r>]]><b/></r>", 2},
      {"processing instruction ends at its first >", "<?pi x?><r><?pi a=\"x>\"<a/>?></r>", 2},
      {"processing instruction inside", "<r><?pi <a> ?><b/></r>", 2},
      {"doctype", "<!DOCTYPE r><r><a><b/></a></r>", 3},
      {"quoted > and <", "<r a=\"<a><a>\" b='></r>'><c/></r>", 2},
      {"bare value takes <", "<r a=<b>><c/></r>", 2},
      {"end tag with space", "<r><a></a  ><b/></r >", 2},
      {"stray < is markup to the next >", "<r>< a><b/></r>", 2},
      {"end tag at the top is markup", "</x><r><a/></r>", 2},
      {"declaration inside with a quoted end tag", "<r><?xml version=\"></r>\"?><a><b/></a></r>", 3},
      {"hex reference reaches its ;", "<r>&#x<a><a>x41;<b/></r>", 2},
      {"decimal reference reaches its ;", "<r>&#<a><a>#12;<b/></r>", 2},
      {"reference closing nothing", "<r>&#x</r>x41;<b/></r>", 2},
      {"utf-8 lead byte takes the <", decl + "<r>\xC3<a>x</r>", 1},
      {"utf-8 lead byte takes a quote", decl + "<r a=\"\xE2\"\"><b/>\"></r>", 1},
      {"lone continuation byte", decl + "<r>\x80<a/></r>", 2},
      {"C0 and F5 take one byte", decl + "<r>\xC0<a>\xF5<b/></a></r>", 3},
      {"no declaration: bytes one by one", "<r>\xC3<a><b/></a></r>", 3},
      {"legacy encoding: bytes one by one", "<?xml version='1.0' encoding='latin1'?><r>\xC3<a/></r>", 2},
      {"bare utf-8 encoding", "<?xml version='1.0' encoding=utf-8 ?><r>\xC3<a/></r>", 1},
      {"encoding by reference", "<?xml encoding='&#117;tf-8'?><r>\xC3<a/></r>", 1},
      {"byte-order mark", "\xEF\xBB\xBF<r>\xC3<a/></r>", 1},
      {"byte-order marks as space in tags", "\xEF\xBB\xBF<r \xEF\xBB\xBF><a \xEF\xBB\xBF/><b>\xEF\xBF\xBF</b></r>", 2},
      {"text after the root ends the parse", "<r/>x<a><a><a></a></a></a>", 1},
      {"nested 200", Nested(200), 200},
      {"deep nesting inside a comment", "<r><!--" + Nested(5000) + "--></r>", 1},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    CIXmlDocument doc;
    // A document that fails to load has no tree to measure, so each case must be one that TinyXML
    // accepts by its own reading rules.
    ASSERT_TRUE(doc.LoadFromMemory(c.bytes.data(), c.bytes.size()));
    // The tree confirms the number in the table and the next line checks the count against it, so
    // a failure shows whether the expectation or the count is off.
    EXPECT_EQ(NmTest::XmlTreeDepth(doc.TinyDocument()), c.depth);
    EXPECT_EQ(CIXmlDocument::NestingDepth(c.bytes.data(), c.bytes.size()), c.depth);
  }
}

// The load refuses a deep document before TinyXML sees it, and leaves an empty document as
// for any parse error; the last depth below the limit loads.
TEST(XmlDepth, DeepDocumentIsAParseError) {
  const struct {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"at the limit", Nested(NmXml::kXmlMaxDepth, "x"), true},
      {"one past the limit", Nested(NmXml::kXmlMaxDepth + 1, "x"), false},
      {"100000 closed", Nested(100000), false},
      {"100000 unclosed", Repeated("<a>", 100000), false},
      {"100000 with attributes and CR LF",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Repeated("<a b=\"1\">\r\n", 100000), false},
      {"100000 after a byte-order mark", "\xEF\xBB\xBF" + Nested(100000), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CIXmlDocument doc;
    // The old root gives a refused load something to remove; on a new document the null check
    // below would pass without the load doing anything.
    doc.AddRootElement("Old");
    EXPECT_EQ(doc.LoadFromMemory(c.bytes.data(), c.bytes.size()), c.loads);
    if (!c.loads) {
      EXPECT_EQ(doc.RootElement(nullptr), nullptr);
    }
  }
}

class XmlDepthFile : public TempDirTest {};

TEST_F(XmlDepthFile, LoadFileRefusesADeepFile) {
  // The start tags are never closed and each has its own CR LF line, so the count must go on
  // across line ends.
  WriteBytes(Path("deep.xml"), Repeated("<a>\r\n", 100000));
  WriteBytes(Path("fine.xml"), Nested(200));
  std::unique_ptr<NmXml::IXmlDocument> doc(NmXml::CreateXmlDocument());
  EXPECT_FALSE(doc->LoadFile(WPath("deep.xml").c_str()));
  EXPECT_EQ(doc->RootElement("a"), nullptr);
  // The same object loads again here: a refusal must not spoil the document for the next file.
  EXPECT_TRUE(doc->LoadFile(WPath("fine.xml").c_str()));
  EXPECT_NE(doc->RootElement("a"), nullptr);
}
