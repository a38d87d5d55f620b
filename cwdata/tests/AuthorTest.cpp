// The version list of the script files.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CwTestSupport.h"
#include "cwdata/CAuthor.h"
#include "CwErr.h"
#include "xmlstore/IXmlParser.h"

using NmCwFileV3::CAuthor;
using NmCwFileV3::CAuthorEditorItem;

namespace {

// Parses text whose root is "Versions".
class CXmlText {
 public:
  // The text goes through a real file because the document is loaded by path. dir lives just for
  // the constructor, so Root() works from what LoadFile has put into m_Doc.
  explicit CXmlText(const std::string& text) : m_Doc(NmXml::CreateXmlDocument()) {
    CwTest::CTempDir dir;
    CwTest::WriteBytes(dir.File("v.xml"), text);
    m_Loaded = m_Doc->LoadFile(dir.WFile("v.xml").c_str());
  }
  // Null after a failed load, so a test can assert on it before reading the list.
  NmXml::IXmlElement* Root() { return m_Loaded ? m_Doc->RootElement("Versions") : nullptr; }

 private:
  std::unique_ptr<NmXml::IXmlDocument> m_Doc;
  bool m_Loaded = false;
};

// idx is pasted straight after the tag name, so a non-empty one must start with a space. Time and
// Dscr are built in because an entry without either is refused by the loader.
std::string Version(const std::string& idx, const std::string& body) {
  return "<Version" + idx + "><Time>5</Time><Dscr>d</Dscr>" + body + "</Version>";
}

// The list printed through a new document, for byte checks.
std::string Printed(CAuthor& a) {
  // Saving to a file and reading it back gives the exact bytes, with indentation and line ends,
  // that the callers search.
  std::unique_ptr<NmXml::IXmlDocument> doc(NmXml::CreateXmlDocument());
  doc->NewDocument();
  NmXml::IXmlElement* root = doc->AddRootElement("Versions");
  EXPECT_EQ(a.aSaveToXmlElem(root), 0);
  CwTest::CTempDir dir;
  EXPECT_TRUE(doc->SaveFile(dir.WFile("v.xml").c_str()));
  return CwTest::ReadBytes(dir.File("v.xml"));
}

CAuthorEditorItem Entry(int vid, bool uploaded, const char* contMd, int big = 0,
                        const char* dscr = "") {
  // Idx, isAuthor, Time and UsrNm keep their defaults. A caller that assigns the result over a
  // list entry must therefore put the entry's Idx back.
  CAuthorEditorItem e;
  e.VID = vid;
  e.IsUpld = uploaded;
  e.ContMd = contMd;
  e.McBig = big;
  e.Dscr = dscr;
  return e;
}

}  // namespace

TEST(Author, ReadRenumbersAndWritesIdxAsAttribute) {
  // The stored indexes are 7, 3 and 9, the middle one in the older-looking child element form.
  // After loading they must be 0, 1 and 2, so the position in the list decides and not the stored
  // number.
  CXmlText xml("<Versions><Nh><IsUpld>true</IsUpld></Nh>" +
               Version(" Idx=\"7\"", "<McBig>4</McBig>") +
               Version("", "<Idx>3</Idx><McAdj>2</McAdj><VID>12</VID><UsrNm>ann</UsrNm>") +
               Version(" Idx=\"9\"", "<McMsc>1</McMsc>") + "</Versions>");
  ASSERT_NE(xml.Root(), nullptr);
  CAuthor a(CAuthor::kKind_Trgt);
  ASSERT_EQ(a.aLoadFromXmlElem(xml.Root()), 0);
  ASSERT_EQ(a.aGetVerCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.aGetVerItem(i)->Idx, i);
  EXPECT_EQ(a.aGetVerItem(3), nullptr);
  EXPECT_TRUE(a.aGetCwIsUploaded());
  EXPECT_TRUE(a.aGetVerItem(0)->isAuthor);
  EXPECT_EQ(a.aGetVerItem(1)->VID, 12);
  EXPECT_EQ(a.aGetVerItem(1)->UsrNm, "ann");
  EXPECT_FALSE(a.aGetIsChanged());
  const std::string bytes = Printed(a);
  EXPECT_NE(bytes.find("<Version Idx=\"1\">"), std::string::npos);
  // The child element form is accepted on reading, but the index is written back as an attribute.
  EXPECT_EQ(bytes.find("<Idx>"), std::string::npos);
  // The author entry's counters are written as 0; the others as they are.
  EXPECT_NE(bytes.find("<McBig>0</McBig>"), std::string::npos);
  EXPECT_EQ(bytes.find("<McBig>4</McBig>"), std::string::npos);
  EXPECT_NE(bytes.find("<McAdj>2</McAdj>"), std::string::npos);
  EXPECT_NE(bytes.find("<Nh>\r\n  <IsUpld>true</IsUpld>\r\n </Nh>"), std::string::npos);
  // The native script's list has no network header.
  CAuthor n(CAuthor::kKind_Natv);
  // Loads the same tree a second time, so the header is present in the input and its absence from
  // the output comes from the kind of the list.
  ASSERT_EQ(n.aLoadFromXmlElem(xml.Root()), 0);
  EXPECT_EQ(Printed(n).find("<Nh>"), std::string::npos);
}

TEST(Author, ReadFailures) {
  struct {
    const char* what;
    std::string text;
    int code;
  } cases[] = {
      {"no Time", "<Versions><Version Idx=\"0\"><Dscr /></Version></Versions>",
       kCwErr_AuthorFormat},
      {"no Dscr", "<Versions><Version Idx=\"0\"><Time>1</Time></Version></Versions>",
       kCwErr_AuthorFormat},
      {"empty list", "<Versions />", 0},
  };
  // Each failing text lacks just one required element; in the first, an empty Dscr is present, so
  // the code comes from the missing Time. A list without entries is no error.
  for (auto& c : cases) {
    CXmlText xml(c.text);
    CAuthor a(CAuthor::kKind_Trgt);
    EXPECT_EQ(a.aLoadFromXmlElem(xml.Root()), c.code) << c.what;
  }
}

TEST(Author, CurrentVersion) {
  CAuthor a(CAuthor::kKind_Trgt);
  int vid = 0;
  a.aGetCurVID(&vid);  // an empty list first gets one entry
  EXPECT_EQ(vid, -1);
  EXPECT_EQ(a.aGetVerCount(), 1);
  a.aGetVerItem(0)->VID = 5;
  // The appended entry has no version id yet, so the current id is still the 5 of the entry before
  // it.
  a.aAppendVer();
  a.aGetCurVID(&vid);
  EXPECT_EQ(vid, 5);
  // The last entry takes the changes while its VID or UID is -1; else a new one is made.
  EXPECT_EQ(a.aGetCurVerForModi(), a.aGetVerItem(1));
  a.aGetVerItem(1)->VID = 6;
  // With both ids set the entry is closed, and the next request for an entry to modify appends
  // one, whose Idx is 2.
  a.aGetVerItem(1)->UID = 3;
  CAuthorEditorItem* cur = a.aGetCurVerForModi();
  EXPECT_EQ(a.aGetVerCount(), 3);
  EXPECT_EQ(cur->Idx, 2);
  cur->aAddModiCount(CAuthorEditorItem::kModi_Adj);
  EXPECT_TRUE(a.aGetIsChanged());
  cur->aSubModiCount(CAuthorEditorItem::kModi_Adj);
  // One addition and two subtractions: the count stops at 0 and does not become -1.
  cur->aSubModiCount(CAuthorEditorItem::kModi_Adj);
  EXPECT_EQ(cur->McAdj, 0);
  CAuthorEditorItem* author = a.aGetVerItem(0);
  // Changes by the author are not counted, so McBig stays 0 after the addition.
  author->isAuthor = true;
  author->aAddModiCount(CAuthorEditorItem::kModi_Big);
  EXPECT_EQ(author->McBig, 0);
  a.aSetCurVerContMd("ABC");
  EXPECT_EQ(a.aGetCurVerContMd(), "ABC");
}

// A last entry that is not uploaded itself still counts as uploaded when an uploaded entry stands
// before it, its content digest is the same and its change counts are 0. The cases break these
// conditions one at a time.
TEST(Author, IsTheCurrentVersionUploaded) {
  struct {
    const char* what;
    std::vector<CAuthorEditorItem> list;
    bool expect;
  } cases[] = {
      {"last uploaded", {Entry(1, true, "X")}, true},
      {"one entry", {Entry(1, false, "X")}, false},
      {"unchanged since the upload", {Entry(1, true, "X"), Entry(-1, false, "X")}, true},
      {"content changed without counts", {Entry(1, true, "X"), Entry(-1, false, "Y")}, false},
      {"counted changes", {Entry(1, true, "X"), Entry(-1, false, "X", 1)}, false},
      {"nothing uploaded", {Entry(1, false, "X"), Entry(-1, false, "X")}, false},
  };
  for (auto& c : cases) {
    CAuthor a(CAuthor::kKind_Trgt);
    for (size_t i = 0; i < c.list.size(); ++i) {
      a.aAppendVer();
      CAuthorEditorItem* e = a.aGetVerItem(static_cast<int>(i));
      // Assigning the whole table entry also overwrites Idx and isAuthor, so the values that
      // aAppendVer gave are saved and put back.
      const int idx = e->Idx;
      const bool isAuthor = e->isAuthor;
      *e = c.list[i];
      e->Idx = idx;
      e->isAuthor = isAuthor;
    }
    // Starts as the opposite of the expected answer, so a call that leaves the out value unwritten
    // fails the case.
    bool up = !c.expect;
    EXPECT_EQ(a.aGetCurVerIsUploaded(&up), 0);
    EXPECT_EQ(up, c.expect) << c.what;
  }
}

// Entry 0 is an uploaded version and must stay as it is. Entries 1 and 2 have VID -1 and become
// one entry: McBig 2 + 3 = 5, McAdj 1 + 0 = 1, McMsc 0 + 4 = 4.
TEST(Author, AddVersionFoldsThePendingEntries) {
  CAuthor a(CAuthor::kKind_Trgt);
  for (int i = 0; i < 3; ++i) a.aAppendVer();
  *a.aGetVerItem(0) = Entry(1, true, "A", 0, "a");
  a.aGetVerItem(0)->Idx = 0;
  *a.aGetVerItem(1) = Entry(-1, false, "B", 2, "b;");
  a.aGetVerItem(1)->Idx = 1;
  a.aGetVerItem(1)->McAdj = 1;
  *a.aGetVerItem(2) = Entry(-1, false, "C", 3, "c");
  a.aGetVerItem(2)->Idx = 2;
  a.aGetVerItem(2)->McMsc = 4;
  // Taken before the call and compared with "not less", since both times may fall in the same
  // second.
  const int before = static_cast<int>(std::time(nullptr));
  ASSERT_EQ(a.aAddVersion("bob", 42, 77), 0);
  ASSERT_EQ(a.aGetVerCount(), 2);
  EXPECT_EQ(a.aGetVerItem(0)->ContMd, "A");
  const CAuthorEditorItem* last = a.aGetVerItem(1);
  EXPECT_EQ(last->McBig, 5);
  EXPECT_EQ(last->McAdj, 1);
  EXPECT_EQ(last->McMsc, 4);
  EXPECT_EQ(last->Dscr, "b;c");
  EXPECT_EQ(last->Idx, 1);
  EXPECT_EQ(last->UsrNm, "bob");
  EXPECT_EQ(last->UID, 42);
  EXPECT_EQ(last->VID, 77);
  EXPECT_GE(last->Time, before);
  // Counts and descriptions are merged, but the digest is that of the last pending entry, "C" and
  // not "B".
  EXPECT_EQ(last->ContMd, "C");
}

TEST(Author, AddEditorAndUploadMarks) {
  CAuthor a(CAuthor::kKind_Trgt);
  for (int i = 0; i < 3; ++i) a.aAppendVer();
  a.aGetVerItem(0)->Dscr = "first";
  a.aGetVerItem(1)->Dscr = "second";
  a.aGetVerItem(2)->Dscr = "third";
  a.aGetVerItem(2)->ContMd = "LAST";
  // Unlike aAddVersion, this folds the whole list into a single author entry with VID 0.
  // Descriptions are joined by line breaks and the digest comes from the last entry.
  ASSERT_EQ(a.aAddEditor("eve", 9), 0);
  ASSERT_EQ(a.aGetVerCount(), 1);
  const CAuthorEditorItem* only = a.aGetVerItem(0);
  EXPECT_EQ(only->Dscr, "first\nsecond\nthird");
  EXPECT_EQ(only->ContMd, "LAST");
  EXPECT_TRUE(only->isAuthor);
  EXPECT_EQ(only->VID, 0);
  EXPECT_EQ(only->UsrNm, "eve");
  EXPECT_EQ(only->UID, 9);
  EXPECT_GT(only->Time, 0);
  a.aAppendVer();
  a.aGetVerItem(1)->ContMd = "LAST";
  // Clears the mark left by the earlier edits, so that the check further down shows that marking
  // uploads sets it again.
  a.aSetChanged(false);
  a.aSetVerUploaded("NONE");
  EXPECT_FALSE(a.aGetVerItem(0)->IsUpld);
  // Both entries now hold this digest, yet just the first one is marked; the second waits for
  // aSetAllVerUploaded.
  a.aSetVerUploaded("LAST");
  EXPECT_TRUE(a.aGetVerItem(0)->IsUpld);
  EXPECT_FALSE(a.aGetVerItem(1)->IsUpld);
  a.aSetAllVerUploaded();
  EXPECT_TRUE(a.aGetVerItem(1)->IsUpld);
  EXPECT_TRUE(a.aGetIsChanged());
  // Validity: a later entry without version id, counts or upload is not valid.
  CAuthorEditorItem e;
  // With a later Idx and all else at its defaults the entry is not valid; a single counted change
  // is enough to make it so.
  e.Idx = 2;
  EXPECT_FALSE(e.aGetIsValid());
  e.McMsc = 1;
  EXPECT_TRUE(e.aGetIsValid());
}
