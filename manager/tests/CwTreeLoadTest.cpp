// The tree of a root as its worker builds it at the start: the index file read into the tree and
// the folder scan's files taken in. The look-ups by name do not walk the siblings, and a file of
// the writer's own form, read straight into the tree, gives the tree the XML store's document
// gives.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "manager/CCwTreeItem.h"

namespace {

using NmStavik::CCwTreeRootItem;
using NmStavik::CRootLock;
using NmStavik::SIndexEntry;
using NmStavik::SRootCtx;

// Leaves the root element open; a test text has to close it with "</Root>" itself.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Root>\r\n";

// One courseware element in the form the library writes. The name goes in as it is, so a caller
// passes it already escaped, or deliberately wrong.
std::string CwItem(const std::string& name, const std::string& indent = "  ") {
  return indent + "<Item Type=\"cw\" Name=\"" + name + "\">\r\n" + indent +
         " <NdUp Cw=\"true\" Tg=\"false\" Ts=\"true\" />\r\n" + indent +
         " <HvNw Mn=\"false\" Ts=\"true\" DfMn=\"false\" DfTs=\"false\" Tm=\"17\" />\r\n" + indent +
         " <Hash>B80532F14B5EE20D61650F701D496FEB</Hash>\r\n" + indent + "</Item>\r\n";
}

// Truncating lets a test replace an earlier index, and comparing the byte count turns a short
// write into a failure. The file is closed on return, before a load opens it.
bool Write(const QString& path, const std::string& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// What one load gave, kept as values so that two loads can be compared after their trees are gone.
struct SLoaded {
  int result = 0;
  bool streamed = false;
  bool incomplete = false;
  std::vector<SIndexEntry> tree;
};

// Loads the index of dir into a fresh context and root, so nothing carries over from one load to
// the next. The order of the locals matters: the lock is released first, then the root goes, and
// the context with the mutex goes last.
SLoaded Load(const QString& dir, CCwTreeRootItem::EIndexRead how) {
  SRootCtx ctx;
  CCwTreeRootItem root(&ctx, dir);
  CRootLock lock(ctx.mutex);
  SLoaded out;
  out.result = root.aLoadXml(how);
  out.streamed = ctx.indexStreamed;
  out.incomplete = ctx.indexIncomplete;
  root.SnapshotChildren(&out.tree);
  return out;
}

// Gives each test its own temporary folder as the root of the tree; the folder is removed with the
// fixture.
class CwTreeLoad : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(m_Tmp.isValid()); }
  QString Dir() const { return m_Tmp.path(); }
  // A root is given only its folder, so the index must have this name to be found.
  QString Index() const { return m_Tmp.path() + "/Stavik.dat"; }
  QTemporaryDir m_Tmp;
};

// The start's work on a library of count courseware in one folder, with a tenth more found by
// the scan: every file is looked up by its name once, and each look-up takes a few names.
TEST_F(CwTreeLoad, StartLooksEachScannedNameUpWithoutWalkingItsSiblings) {
  // The limit per file is the same for both sizes, so a cost that grows with the number of
  // siblings fails at the larger one, if not before.
  for (int count : {2000, 8000}) {
    SCOPED_TRACE(count);
    std::string text = kHead;
    text += " <Item Type=\"lib\" Name=\"Small\">\r\n" + CwItem("one", "  ") + " </Item>\r\n";
    text += " <Item Type=\"lib\" Name=\"Films\">\r\n";
    for (int i = 0; i < count; ++i) text += CwItem("cw" + std::to_string(i), "  ");
    text += " </Item>\r\n</Root>\r\n";
    ASSERT_TRUE(Write(Index(), text));

    SRootCtx ctx;
    CCwTreeRootItem root(&ctx, Dir());
    CRootLock lock(ctx.mutex);
    ASSERT_EQ(root.aLoadXml(), 0);
    ASSERT_EQ(root.Children().size(), 2u);
    ASSERT_EQ(root.Children()[1]->Children().size(), static_cast<size_t>(count));
    // The calls follow the order of a start: the index is read, the existing marks are cleared,
    // the scanned files are taken in and the scan is finished.
    root.ClearExistingBelow();
    std::vector<QString> files;
    // For 2000 this is 2200: cw0 to cw1999 are in the index already, and cw2000 to cw2199 are new
    // to the tree.
    const int scanned = count + count / 10;
    for (int i = 0; i < scanned; ++i) files.push_back(Dir() + QString("/Films/cw%1.mt1").arg(i));
    files.push_back(Dir() + "/Small/one.mt1");
    // The counter keeps running, so only the difference belongs to this call. FinishScan lies
    // outside the measured span.
    const uint64_t before = NmStavik::SiblingNameChecks();
    root.TakeScannedFiles(files);
    const uint64_t checks = NmStavik::SiblingNameChecks() - before;
    root.FinishScan();

    // Two levels a file: the library among two, the courseware by its name (and the add of a new
    // one asks again); a walk of the siblings would take about count / 2 a file.
    EXPECT_LE(checks, 8u * files.size()) << checks / files.size() << " names a file";
    ASSERT_EQ(root.Children().size(), 2u);
    // The sort may have moved the two libraries, so Films is found by its name and not by its
    // position.
    const auto& films = root.Children()[0]->Name() == "Films" ? root.Children()[0] : root.Children()[1];
    EXPECT_EQ(films->Children().size(), static_cast<size_t>(scanned));
    // One more than the scanned files of Films, for the courseware in Small.
    EXPECT_EQ(root.FlatCw().size(), static_cast<size_t>(scanned) + 1);
    // A look-up after the sort goes through a table made again.
    const uint64_t again = NmStavik::SiblingNameChecks();
    EXPECT_NE(root.FindByRelName("Films\\cw7"), nullptr);
    // Numbering starts at 0, so this is the first name that was not added: cw2200 after cw0 to
    // cw2199.
    EXPECT_EQ(root.FindByRelName("Films\\cw" + QString::number(scanned)), nullptr);
    EXPECT_LE(NmStavik::SiblingNameChecks() - again, 16u);
  }
}

// A library and a courseware of one name, and a name the file holds twice: the look-ups take the
// first of the asked kind in child order, through the table as through the walk.
TEST_F(CwTreeLoad, LookUpsAmongManySiblingsKeepChildOrderAndKind) {
  SRootCtx ctx;
  CCwTreeRootItem root(&ctx, Dir());
  CRootLock lock(ctx.mutex);
  // These take the places 0 to 39 below Lib, which the first call creates on its way.
  for (int i = 0; i < 40; ++i) ASSERT_NE(root.AddRelPath(QString("Lib\\cw%1").arg(i)), nullptr);
  // Creates the library twin at place 40 to hold inner; the next line adds a courseware of the
  // same name at place 41, which makes 42 children.
  ASSERT_NE(root.AddRelPath("Lib\\twin\\inner"), nullptr);
  ASSERT_NE(root.AddRelPath("Lib\\twin"), nullptr);
  const auto* lib = root.Children()[0];
  ASSERT_EQ(lib->Children().size(), 42u);
  // Without a type the look-up asks for a courseware, so it passes over the library that stands
  // before it.
  EXPECT_EQ(root.FindByRelName("Lib\\twin")->iGetType(), NiDll::NiStavik::kItemType_Cw);
  EXPECT_EQ(root.FindByRelName("Lib\\twin", false, NiDll::NiStavik::kItemType_Lib), lib->Children()[40]);
  EXPECT_EQ(root.FindByRelName("Lib\\twin\\inner")->Parent(), lib->Children()[40]);
  // The names of an item three levels down, narrow and wide.
  NmStavik::CCwTreeItemBase* inner = root.FindByRelName("Lib\\twin\\inner");
  // The relative name starts with a backslash and uses backslashes, while the full name joins the
  // folder and the parts with forward slashes.
  EXPECT_EQ(inner->RelFullName(), "\\Lib\\twin\\inner");
  EXPECT_EQ(inner->FullName(), Dir() + "/Lib/twin/inner");
  EXPECT_EQ(QString::fromWCharArray(inner->iGetRelFullName()), inner->RelFullName());
  EXPECT_EQ(QString::fromWCharArray(inner->iGetFullName()), inner->FullName());
  EXPECT_EQ(QString::fromWCharArray(inner->iGetName()), "inner");
  EXPECT_EQ(root.FindByRelName("Lib\\cw39"), lib->Children()[39]);
  // With true as second argument the look-up ignores case; the next line shows that the default
  // does not.
  EXPECT_EQ(root.FindByRelName("lib\\CW39", true), lib->Children()[39]);
  EXPECT_EQ(root.FindByRelName("lib\\CW39"), nullptr);
}

// One index text and whether the stream reader is expected to read it by itself.
struct SIndexCase {
  // Printed through SCOPED_TRACE, so a failure names its case.
  const char* what;
  std::string body;  // between the head and "</Root>"
  // When false, the stream load still has to end with the same result and tree as the document
  // load.
  bool streamed;
};

// The cases cover forms the stream reader takes and forms it leaves to the document reader. Some
// come in pairs around a limit: the times 2147483647 and -2147483648 are the ends of a 32-bit int
// and are streamed, while 2147483648 is one too many and is not. The test below picks the fifth
// case by its index 4, so new cases belong after it.
std::vector<SIndexCase> Cases() {
  const std::string lib = " <Item Type=\"lib\" Name=\"L\">\r\n";
  const std::string end = " </Item>\r\n";
  return {
      {"the writer's form", lib + CwItem("a") + CwItem("b") + end, true},
      {"escaped and wide names",
       lib + CwItem("a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;") + CwItem("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0") +
           CwItem("\xE2\x82\xAC \xF0\x9F\x8E\xA7") + end,
       true},
      {"nested and empty libraries",
       lib + "  <Item Type=\"lib\" Name=\"In\">\r\n" + CwItem("deep", "   ") + "  </Item>\r\n" +
           "  <Item Type=\"lib\" Name=\"E\" />\r\n  <Item Type=\"lib\" Name=\"F\"></Item>\r\n" + end,
       true},
      {"a name twice and a library beside a courseware of its name",
       lib + CwItem("x") + CwItem("x") + "  <Item Type=\"lib\" Name=\"x\">\r\n" + CwItem("y", "   ") + "  </Item>\r\n" + end,
       true},
      {"parts in another order, empty hashes",
       lib + "  <Item Name=\"p\" Type=\"cw\"><Hash /><HvNw Tm=\"-5\" DfTs=\"true\" DfMn=\"true\" Ts=\"false\" Mn=\"true\"/>"
             "<NdUp Ts=\"false\" Tg=\"true\" Cw=\"false\"/></Item>\n  <Item Type=\"cw\" Name=\"q\">\n<NdUp Cw=\"true\" "
             "Tg=\"true\" Ts=\"true\" />\n<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"0\" />\n"
             "<Hash></Hash>\n</Item>\n" + end,
       true},
      {"a hash longer than the tree keeps", lib + "  <Item Type=\"cw\" Name=\"h\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                                                 "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"0\"/><Hash>" +
                                                     std::string(90, 'A') + "</Hash></Item>\r\n" + end,
       true},
      {"a comment", lib + "<!-- note -->" + CwItem("a") + end, false},
      {"a character reference", lib + CwItem("&#x41;b") + end, false},
      {"an unknown entity", lib + CwItem("a&nbsp;b") + end, false},
      {"a missing time", lib + "  <Item Type=\"cw\" Name=\"m\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                               "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\"/><Hash>AB</Hash></Item>\r\n" + end,
       false},
      {"a missing hash", lib + "  <Item Type=\"cw\" Name=\"m\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                               "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"1\"/></Item>\r\n" + end,
       false},
      {"a flag of another spelling", lib + "  <Item Type=\"cw\" Name=\"m\"><NdUp Cw=\"TRUE\" Tg=\"true\" Ts=\"true\"/>"
                                           "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"1\"/><Hash>AB</Hash></Item>\r\n" + end,
       false},
      {"times at the ends of the range", lib + "  <Item Type=\"cw\" Name=\"m\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                                               "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"2147483647\"/><Hash>AB</Hash></Item>\r\n"
                                               "  <Item Type=\"cw\" Name=\"n\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                                               "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"-2147483648\"/><Hash>AB</Hash></Item>\r\n" + end,
       true},
      {"a time beyond the range", lib + "  <Item Type=\"cw\" Name=\"m\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                                        "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"2147483648\"/><Hash>AB</Hash></Item>\r\n" + end,
       false},
      {"a hash with spaces", lib + "  <Item Type=\"cw\" Name=\"m\"><NdUp Cw=\"true\" Tg=\"true\" Ts=\"true\"/>"
                                   "<HvNw Mn=\"false\" Ts=\"false\" DfMn=\"false\" DfTs=\"false\" Tm=\"1\"/><Hash> A  B </Hash></Item>\r\n" + end,
       false},
      {"an attribute the writer never writes", " <Item Type=\"lib\" Name=\"L\" Size=\"3\">\r\n" + CwItem("a") + end, false},
      {"an attribute without a value", " <Item Type=\"lib\" Name=\"L\" cw/>\r\n <Item Type=\"lib\" Name=\"M\" cw>\r\n" + CwItem("a") + end, false},
      {"an attribute twice", " <Item Type=\"lib\" Name=\"L\" Name=\"M\">\r\n" + CwItem("a") + end, false},
      {"single quotes", " <Item Type='lib' Name='L&quot;'>\r\n" + CwItem("a") + end, true},
      {"a bare quote in a value", " <Item Type='lib' Name='L\"'>\r\n" + CwItem("a") + end, false},
      {"quotes that do not pair", " <Item Type=\"lib\" Name='L\">\r\n" + CwItem("a") + end, false},
      {"an unusable name", lib + CwItem("..") + CwItem("a") + end, false},
      {"a name with a line feed reference", lib + CwItem("a&#xA;b") + end, false},
      {"an item of no known type", " <Item Type=\"none\" Name=\"N\">\r\n" + CwItem("a") + end, false},
      {"text inside a library", lib + "words" + CwItem("a") + end, false},
      {"a broken UTF-8 name", lib + CwItem("a\xC3") + CwItem("\xE2\x82") + end, false},
      {"an item cut off", lib + CwItem("a") + "  <Item Type=\"cw\" Name=\"b\"><NdUp Cw=\"tr", false},
      {"a close tag of another name", lib + CwItem("a") + " </Lib>\r\n", false},
      {"an element after the root", lib + CwItem("a") + end + "</Root>\r\n<Root/>\r\n", false},
      {"libraries nested deeper than the stream reads",
       [] {
         std::string s;
         // Opens 70 libraries inside each other; the second loop closes as many, so the text is
         // well formed and only its depth is special.
         for (int i = 0; i < 70; ++i) s += "<Item Type=\"lib\" Name=\"d\">";
         s += CwItem("a");
         for (int i = 0; i < 70; ++i) s += "</Item>";
         return s;
       }(),
       false},
  };
}

// Loads each text twice, by the document and by the stream, and takes the document's outcome as
// the measure for the stream's.
TEST_F(CwTreeLoad, StreamedIndexGivesTheTreeOfTheDocument) {
  for (const SIndexCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::string text = kHead + c.body;
    // Recognises the cut-off case by its last six characters. The size test comes first, because a
    // shorter body would make the start position wrap around.
    const bool cut = c.body.size() > 6 && c.body.compare(c.body.size() - 6, 6, "Cw=\"tr") == 0;
    // The cut-off text has to end in the middle of a value, and the case with an element after the
    // root brings its own close tag; the others get theirs here.
    if (c.body.find("</Root>") == std::string::npos && !cut) text += "</Root>\r\n";
    ASSERT_TRUE(Write(Index(), text));
    const SLoaded doc = Load(Dir(), CCwTreeRootItem::kIndexRead_Document);
    ASSERT_TRUE(Write(Index(), text));  // a refused file was set aside
    const SLoaded stream = Load(Dir(), CCwTreeRootItem::kIndexRead_Stream);
    EXPECT_EQ(stream.streamed, c.streamed);
    EXPECT_FALSE(doc.streamed);
    // These three comparisons hold for refused texts too, so falling back must not change the
    // outcome.
    EXPECT_EQ(stream.result, doc.result);
    EXPECT_EQ(stream.incomplete, doc.incomplete);
    EXPECT_TRUE(stream.tree == doc.tree);
    // Two empty trees would also be equal; for the streamed cases the document must therefore have
    // been read completely and hold something.
    if (c.streamed) {
      EXPECT_EQ(doc.result, 0);
      EXPECT_FALSE(doc.incomplete);
      EXPECT_FALSE(doc.tree.empty());
    }
  }
  // Either way each item holds what the file says.
  ASSERT_TRUE(Write(Index(), kHead + Cases()[4].body + "</Root>\r\n"));
  const SLoaded s = Load(Dir(), CCwTreeRootItem::kIndexRead_Stream);
  ASSERT_TRUE(s.streamed);
  ASSERT_EQ(s.tree.size(), 1u);
  ASSERT_EQ(s.tree[0].children.size(), 2u);
  const SIndexEntry& p = s.tree[0].children[0];
  EXPECT_EQ(p.name, "p");
  EXPECT_EQ(p.tm, -5);
  EXPECT_TRUE(p.hash.isEmpty());
  // The expected flags stand in the order Cw, Tg, Ts and Mn, Ts, DfMn, DfTs. The text lists them
  // in reverse, so a reader that went by position and not by name would fail here.
  const bool nd[3] = {false, true, false}, hv[4] = {true, false, true, true};
  for (int f = 0; f < 3; ++f) EXPECT_EQ(p.ndUp[f], nd[f]) << f;
  for (int f = 0; f < 4; ++f) EXPECT_EQ(p.hvNw[f], hv[f]) << f;
}

// What the library writes is read back straight into the tree, names of every kind too.
TEST_F(CwTreeLoad, WrittenIndexIsReadBackStraight) {
  // A plain name, one with the characters XML has to escape, and two outside ASCII.
  const QStringList names = {"plain", "a&b <c> \"d\" 'e'", QString::fromUtf8("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0"),
                             QString::fromUtf8("\xF0\x9F\x8E\xA7 x")};
  {
    // The inner block ends the first root before the loads, so what they find can come only from
    // the file.
    SRootCtx ctx;
    CCwTreeRootItem root(&ctx, Dir());
    {
      // The lock covers the building of the tree and is released before aSaveXml is called.
      CRootLock lock(ctx.mutex);
      for (const QString& n : names) {
        ASSERT_NE(root.AddRelPath("Lib\\" + n), nullptr);
        // The same names one library deeper, so nested items are written and read as well.
        ASSERT_NE(root.AddRelPath("Lib\\Sub\\" + n), nullptr);
      }
      root.FinishScan();
    }
    ASSERT_EQ(root.aSaveXml(), 0);
  }
  const SLoaded doc = Load(Dir(), CCwTreeRootItem::kIndexRead_Document);
  const SLoaded stream = Load(Dir(), CCwTreeRootItem::kIndexRead_Stream);
  // The stream reader has to accept the writer's own output; falling back to the document would
  // fail here even with an equal tree.
  EXPECT_TRUE(stream.streamed);
  EXPECT_FALSE(stream.incomplete);
  ASSERT_EQ(stream.tree.size(), 1u);
  // The four names and the library Sub make five children of Lib.
  EXPECT_EQ(stream.tree[0].children.size(), names.size() + 1);
  EXPECT_TRUE(stream.tree == doc.tree);
}

}  // namespace
