/*
 * Tests documents through the interface: trees are built or loaded, saved to a temporary folder,
 * and then compared as bytes, as printed text or by reading values back. The save tests also look
 * at what lies in the folder afterwards, at the mode of a replaced file and at a save that the
 * system refuses. The load tests cover cut and broken input and demand an empty document after
 * each failure. Elements are reached through wrapper pointers that belong to their document, so no
 * test deletes one.
 */
#include "XmlTestSupport.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace XmlTest;
using NmXml::IXmlDocument;
using NmXml::IXmlElement;

namespace {

class XmlDocument : public TempDirTest {};

// The factory hands over a raw pointer that the caller must delete, so it goes straight into a
// unique_ptr. The number is the indentation for each level.
std::unique_ptr<IXmlDocument> NewDoc(int spaces = 1) {
  return std::unique_ptr<IXmlDocument>(NmXml::CreateXmlDocument(spaces));
}

}  // namespace

TEST_F(XmlDocument, PrintSaveLoadPrintGivesSameBytes) {
  for (int spaces : {1, 2, 4}) {
    SCOPED_TRACE(spaces);
    auto doc = NewDoc(spaces);
    BuildSample(doc.get(), false);
    const std::string first = Printed(doc.get());
    ASSERT_TRUE(doc->SaveFile(WPath("a.xml").c_str()));
    const std::string disk = ReadBytes(Path("a.xml"));
    EXPECT_EQ(disk, ToCrLf(first));  // CR LF on disk, no byte-order mark
    // A line end on disk is CR LF, so an LF straight after another LF would be one that lacks its
    // CR.
    EXPECT_EQ(disk.find("\n\n"), std::string::npos);

    // A new document takes nothing over from the first, so equal prints prove that the file alone
    // carries the content. Saving again must then give the same bytes, or files would drift with
    // each load and save.
    auto back = NewDoc(spaces);
    ASSERT_TRUE(back->LoadFile(WPath("a.xml").c_str()));
    EXPECT_EQ(Printed(back.get()), first);
    ASSERT_TRUE(back->SaveFile(WPath("b.xml").c_str()));
    EXPECT_EQ(ReadBytes(Path("b.xml")), disk);
  }
  // Markup from a loaded file survives the same way.
  WriteBytes(Path("in.xml"), LoadedSampleBytes());
  // Loading condenses white space, so the input bytes are no measure here. The print after the
  // first load is compared with the print after a save and a second load.
  auto in = NewDoc();
  ASSERT_TRUE(in->LoadFile(WPath("in.xml").c_str()));
  const std::string first = Printed(in.get());
  ASSERT_TRUE(in->SaveFile(WPath("out.xml").c_str()));
  auto again = NewDoc();
  ASSERT_TRUE(again->LoadFile(WPath("out.xml").c_str()));
  EXPECT_EQ(Printed(again.get()), first);
}

TEST_F(XmlDocument, ByteOrderMarkOnlyWhenLoadedWithOne) {
  const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A>\r\n <B>x</B>\r\n</A>\r\n";
  WriteBytes(Path("bom.xml"), "\xEF\xBB\xBF" + body);
  WriteBytes(Path("plain.xml"), body);
  auto withBom = NewDoc();
  ASSERT_TRUE(withBom->LoadFile(WPath("bom.xml").c_str()));
  ASSERT_TRUE(withBom->SaveFile(WPath("bom2.xml").c_str()));
  // The print puts a space before ?> that the input lacks, so the saved file differs from the body
  // by that one byte.
  const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<A>\r\n <B>x</B>\r\n</A>\r\n";
  EXPECT_EQ(ReadBytes(Path("bom2.xml")), "\xEF\xBB\xBF" + expected);
  EXPECT_EQ(Printed(withBom.get()).substr(0, 5), "<?xml");  // the mark is not part of the print

  // The same body without the mark must give the same expected text, which leaves the mark as the
  // sole difference between the two files.
  auto plain = NewDoc();
  ASSERT_TRUE(plain->LoadFile(WPath("plain.xml").c_str()));
  ASSERT_TRUE(plain->SaveFile(WPath("plain2.xml").c_str()));
  EXPECT_EQ(ReadBytes(Path("plain2.xml")), expected);

  // A new document after a load with the mark has none.
  withBom->NewDocument();
  // This object was loaded with the mark and has saved it once, so a flag that outlived
  // NewDocument would show in the saved file.
  withBom->AddRootElement("A");
  ASSERT_TRUE(withBom->SaveFile(WPath("new.xml").c_str()));
  EXPECT_EQ(ReadBytes(Path("new.xml")).substr(0, 5), "<?xml");
}

TEST_F(XmlDocument, TruncatedFileFailsToLoad) {
  auto doc = NewDoc();
  BuildSample(doc.get(), true);
  ASSERT_TRUE(doc->SaveFile(WPath("whole.xml").c_str()));
  const std::string whole = ReadBytes(Path("whole.xml"));
  WriteBytes(Path("in.xml"), LoadedSampleBytes());
  const std::string loaded = ReadBytes(Path("in.xml"));

  for (const std::string& bytes : {whole, loaded}) {
    // Line ends at the tail are left out of the cuts: a cut among them keeps every element whole,
    // and the load would rightly succeed.
    size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
    // The sample has a second top-level element; a cut just after the first one leaves a
    // complete document of one element, which no check can tell from a whole file.
    const size_t firstEnd = bytes.find("</Cw>") + 5;
    // Every other cut before the last '>' fails; the document is left empty.
    for (size_t cut = 0; cut < end; ++cut) {
      WriteBytes(Path("cut.xml"), bytes.substr(0, cut));
      auto back = NewDoc();
      // True when the cut lies behind the first element with nothing but line ends in between. If
      // </Cw> ends at 100 and CR LF follows, the next '<' is at 102: cuts 100, 101 and 102 are
      // complete, while 103 keeps a lone '<' and must fail.
      const bool complete = cut >= firstEnd && bytes.find_first_not_of("\r\n", firstEnd) >= cut;
      ASSERT_EQ(back->LoadFile(WPath("cut.xml").c_str()), complete) << cut << ": " << bytes.substr(0, cut);
      if (!complete) {
        ASSERT_EQ(back->RootElement("Cw"), nullptr) << cut;
      }
    }
    // The text without its last line end still counts as a whole document.
    WriteBytes(Path("cut.xml"), bytes.substr(0, end));
    auto back = NewDoc();
    EXPECT_TRUE(back->LoadFile(WPath("cut.xml").c_str()));
  }
}

TEST_F(XmlDocument, FailedLoadKeepsNoTree) {
  auto doc = NewDoc();
  WriteBytes(Path("good.xml"), "<A><B>1</B></A>\n<C/>\n");
  ASSERT_TRUE(doc->LoadFile(WPath("good.xml").c_str()));
  // The wrapper is kept on purpose across the failed load below, to show that its element outlives
  // the tree being dropped.
  IXmlElement* a = doc->RootElement("A");
  ASSERT_NE(a, nullptr);
  // Parses as far as <A>...</A>, then fails at the broken second element.
  WriteBytes(Path("bad.xml"), "<A><B>1</B></A>\n<C><D></C>\n");
  EXPECT_FALSE(doc->LoadFile(WPath("bad.xml").c_str()));
  // The first element was parsed without error, yet it must be gone too: a failed load leaves
  // nothing, not the part read so far.
  EXPECT_EQ(doc->RootElement("A"), nullptr);
  EXPECT_EQ(doc->RootElement("C"), nullptr);
  // A wrapper from before the failed load still reads its old element.
  EXPECT_STREQ(a->FirstChildElement("B")->GetText(), "1");

  for (const char* bytes : {"", "   \n", "no markup", "<A>\0</A>"}) {
    // The last input holds a zero byte, where strlen would stop at 3. It is the one that starts
    // with '<', so it gets its full length of 8: three for <A>, one for the zero, four for </A>.
    WriteBytes(Path("odd.xml"), std::string(bytes, bytes[0] == '<' ? 8 : std::strlen(bytes)));
    EXPECT_FALSE(doc->LoadFile(WPath("odd.xml").c_str())) << bytes;
  }
  EXPECT_FALSE(doc->LoadFile(WPath("missing.xml").c_str()));
  EXPECT_FALSE(doc->LoadFile(NmPlatform::Utf8ToWide(m_dir).c_str()));  // a folder
  EXPECT_FALSE(doc->LoadFile(nullptr));
}

TEST_F(XmlDocument, FailedSaveLeavesOldFileAndNoTemporary) {
  auto doc = NewDoc();
  BuildSample(doc.get(), false);
  EXPECT_FALSE(doc->SaveFile(WPath("no/such/folder/a.xml").c_str()));
  EXPECT_FALSE(doc->SaveFile(nullptr));
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  EXPECT_FALSE(doc->SaveFile(WPath("sub").c_str()));  // a folder cannot be replaced by a file
  // ls -A also lists names that begin with a dot, so a temporary file left inside the folder would
  // make this fail.
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + m_dir + "/sub')\"").c_str()), 0);

  // A folder the user may not write: the step runs in a child process without root (as nobody,
  // or as this user where it is not root).
  const bool asNobody = NmTestPriv::CanDropToNobody();
  // The skip ends the test at this point; the checks above have run by then and still count.
  if (!asNobody && !NmTestPriv::ModesBind()) GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  ASSERT_EQ(::mkdir(Path("ro").c_str(), 0755), 0);
  // The old file must be written before the folder loses its write permission. With mode 0555
  // names in it can be read, but none can be added, renamed or removed.
  WriteBytes(Path("ro/old.xml"), "old");
  ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
  // The child that acts as nobody has to pass through the temporary folder to reach the file;
  // without search permission there, the save would fail for the wrong reason.
  ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    // The group goes first, because after setuid the process is no longer root and may not change
    // its group. Exit code 3 keeps a failed switch apart from a save that went through.
    if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // The child reports by exit code, 0 for a refused save. It leaves through _exit, which runs no
    // destructors or exit handlers, so it cannot clear away the folder that the parent still looks
    // at.
    const bool saved = doc->SaveFile(WPath("ro/old.xml").c_str());
    ::_exit(saved ? 1 : 0);
  }
  EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the save into a read-only folder", &why), 0) << why;
  EXPECT_EQ(ReadBytes(Path("ro/old.xml")), "old");
  // The listing must be the old name alone, so a temporary file beside it would show here.
  EXPECT_EQ(std::system(("test \"$(ls -A '" + m_dir + "/ro')\" = old.xml").c_str()), 0);
  ::chmod(Path("ro").c_str(), 0755);  // for the clean-up without root
}

TEST_F(XmlDocument, SaveReplacesAndKeepsMode) {
  WriteBytes(Path("a.xml"), "old content");
  // A new file gets 0644 under the common umask 022, so 0640 shows whether the save took over the
  // mode of the file it replaced.
  ASSERT_EQ(::chmod(Path("a.xml").c_str(), 0640), 0);
  auto doc = NewDoc();
  doc->NewDocument();
  doc->AddRootElement("A");
  ASSERT_TRUE(doc->SaveFile(WPath("a.xml").c_str()));
  EXPECT_EQ(ReadBytes(Path("a.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<A />\r\n");
  struct stat st;
  ASSERT_EQ(::stat(Path("a.xml").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::system(("test \"$(ls -A '" + m_dir + "')\" = a.xml").c_str()), 0);
}

TEST_F(XmlDocument, TextAndAttributeAccess) {
  auto doc = NewDoc();
  doc->NewDocument();
  IXmlElement* r = doc->AddRootElement("R");
  IXmlElement* empty = r->AddChildElement("Empty");
  // An element without text gives an empty string, not null, while the number and flag getters
  // below succeed and leave the caller's value alone.
  EXPECT_STREQ(empty->GetText(), "");
  int n = 77;
  EXPECT_EQ(empty->GetTextInt(&n), 0);
  EXPECT_EQ(n, 77);
  bool b = true;
  EXPECT_EQ(empty->GetTextBool(&b), 0);
  EXPECT_TRUE(b);

  // A flag is true for the exact text "true" alone, so "True" and "1" are false. A number skips
  // leading blanks and stops at the first character that is no digit: " 12abc" gives 12 and "x"
  // gives 0.
  const struct {
    const char* text;
    bool asBool;
    int asInt;
  } cases[] = {{"true", true, 0}, {"True", false, 0}, {"1", false, 1}, {" 12abc", false, 12},
               {"-7", false, -7}, {"false", false, 0}, {"x", false, 0}};
  for (const auto& c : cases) {
    IXmlElement* e = r->AddChildElement("V");
    e->SetText(c.text);
    // Both variables start from a value the case does not expect, so a getter that left them
    // unchanged would fail.
    b = !c.asBool;
    n = 99;
    EXPECT_EQ(e->GetTextBool(&b), 0);
    EXPECT_EQ(e->GetTextInt(&n), 0);
    EXPECT_EQ(b, c.asBool) << c.text;
    EXPECT_EQ(n, c.asInt) << c.text;
    EXPECT_EQ(e->SetAttrText("a", c.text), 0);
    b = !c.asBool;
    EXPECT_EQ(e->GetAttrBool("a", &b), 0);
    EXPECT_EQ(b, c.asBool) << c.text;
    EXPECT_EQ(e->GetAttrInt("a", &n), 0);
    EXPECT_EQ(n, c.asInt) << c.text;
  }

  const char* v = "unchanged";
  // The text getter clears the pointer for a missing attribute, whereas the number getter below
  // keeps the old value; callers can rely on a default for numbers but not for text.
  EXPECT_EQ(r->GetAttrText("missing", &v), -1);
  EXPECT_EQ(v, nullptr);
  n = 5;
  EXPECT_EQ(r->GetAttrInt("missing", &n), -1);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(r->GetAttrBool("missing", &b), -1);

  EXPECT_EQ(r->SetAttrInt("n", 1), 0);
  EXPECT_EQ(r->SetAttrBool("f", true), 0);
  // Setting the name again replaces the value 1. The lowest int is written as a difference because
  // 2147483648 does not fit an int before the minus applies.
  EXPECT_EQ(r->SetAttrInt("n", -2147483647 - 1), 0);
  EXPECT_EQ(r->GetAttrText("n", &v), 0);
  EXPECT_STREQ(v, "-2147483648");
  EXPECT_EQ(r->GetAttrText("f", &v), 0);
  EXPECT_STREQ(v, "true");
}

TEST_F(XmlDocument, LookupsAndWrapperOwnership) {
  // The text has several elements at the top and no declaration, so RootElement has to search the
  // top level by name.
  WriteBytes(Path("s.xml"),
             "<Ver>1</Ver>\n<Glbl><I n=\"0\"/><X/><I n=\"1\"/><I n=\"2\"/></Glbl>\n<MtrlMake/>\n<PlayRule/>\n");
  auto doc = NewDoc();
  ASSERT_TRUE(doc->LoadFile(WPath("s.xml").c_str()));
  EXPECT_NE(doc->RootElement("PlayRule"), nullptr);
  IXmlElement* glbl = doc->RootElement("Glbl");
  ASSERT_NE(glbl, nullptr);
  EXPECT_EQ(doc->RootElement("Nope"), nullptr);
  IXmlElement* ver = doc->RootElement("Ver");
  ASSERT_NE(ver, nullptr);
  EXPECT_EQ(ver->NextSiblingElement("MtrlMake") != nullptr, true);

  int seen = 0;
  for (IXmlElement* i = glbl->FirstChildElement("I"); i; i = i->NextSiblingElement("I")) {
    int n = -1;
    EXPECT_EQ(i->GetAttrInt("n", &n), 0);
    EXPECT_EQ(n, seen++);
  }
  EXPECT_EQ(seen, 3);
  // Every lookup gives a new wrapper; all of them go with the document.
  EXPECT_NE(doc->RootElement("Glbl"), glbl);

  auto big = NewDoc();
  big->NewDocument();
  IXmlElement* root = big->AddRootElement("L");
  // Adding and then walking 20000 children shows that long sibling lists work. The numbers 0 to
  // 19999 sum to 199990000, so a lost or doubled child would change the count or the sum.
  for (int k = 0; k < 20000; ++k) root->AddChildElement("D")->SetTextInt(k);
  int count = 0;
  long long sum = 0;
  for (IXmlElement* d = root->FirstChildElement("D"); d; d = d->NextSiblingElement("D")) {
    int n = 0;
    d->GetTextInt(&n);
    sum += n;
    ++count;
  }
  EXPECT_EQ(count, 20000);
  EXPECT_EQ(sum, 20000LL * 19999 / 2);
  // Deleting the document here also releases the wrappers that the adds and lookups above made, so
  // root must not be used after it.
  big.reset();
}

TEST_F(XmlDocument, LoadNormalisesLineEndsAndCondensesText) {
  WriteBytes(Path("in.xml"), LoadedSampleBytes());
  auto doc = NewDoc();
  ASSERT_TRUE(doc->LoadFile(WPath("in.xml").c_str()));
  IXmlElement* cw = doc->RootElement("Cw");
  ASSERT_NE(cw, nullptr);
  // Runs of white space inside the text have become single spaces.
  EXPECT_STREQ(cw->FirstChildElement("Txt")->GetText(), "spaced out text");
  EXPECT_STREQ(cw->FirstChildElement("Code")->GetText(), "if (a < b && c) {}");
  // Text and attributes come back decoded: characters such as <, & and the quote appear as
  // themselves, not as references.
  EXPECT_STREQ(cw->FirstChildElement("Ent")->GetText(), "<&AB\"");
  const char* v = nullptr;
  EXPECT_EQ(cw->FirstChildElement("Attr")->GetAttrText("v", &v), 0);
  EXPECT_STREQ(v, "say \"x\"");
}
