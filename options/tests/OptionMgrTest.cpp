// The option file (merge, put, open and save) and the option manager.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "options/json/JsonReader.h"
#include "options/mrv/Access.h"
#include "options/mrv/MrvLog.h"
#include "options/mrv/OptionFile.h"
#include "options/mrv/OptionMgr.h"
#include "base/tests/RecordingLog.h"
#include "options/tests/TestUtil.h"
#include "platform/FsCall.h"

namespace {

using namespace mrv;

std::string DefaultsText() {
  // The resource is read in text mode: CR LF becomes LF.
  std::string raw = NmTest::ReadFileBytes(OPTIONS_DEFAULTS_FILE);
  std::string text;
  // A CR is dropped only when an LF follows, so "a\r\nb\r" becomes "a\nb\r". The length test comes
  // before the look at the next character, which keeps the last byte from reading past the end.
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
  return text;
}

// Captures standard output for the life of the object.
class CaptureStdout {
 public:
  // The call that installs the new buffer returns the old one, so both happen in one initialiser.
  // It uses m_Buf, which is why m_Buf must be declared before m_pOld.
  CaptureStdout() : m_pOld(std::cout.rdbuf(m_Buf.rdbuf())) {}
  // The body runs before the members are destroyed, so std::cout has its old buffer back before
  // m_Buf goes away.
  ~CaptureStdout() { std::cout.rdbuf(m_pOld); }
  std::string Text() const { return m_Buf.str(); }

 private:
  std::ostringstream m_Buf;
  std::streambuf* m_pOld;
};

class OptionTableFixture : public ::testing::Test {
 protected:
  // The table holds plain pointers and the visitor does not own them, so the fixture deletes the
  // options. Tests use count() for keys that should be absent, because table[key] would insert a
  // null entry.
  ~OptionTableFixture() override {
    for (auto& e : table) delete e.second;
  }
  // Parses the text and lets a ConfigVisitor put its leaves into the table, starting from an empty
  // path. Calling it again merges into the same table, as a user's file is laid over the defaults.
  void Merge(const std::string& text) {
    std::istringstream in(text);
    json::UnknownElement e;
    json::Reader::Read(e, in);
    ConfigVisitor v(table, std::string());
    e.Accept(v);
  }
  OptionTable table;
  NmTest::CScopedRecordingLog log;
};

TEST_F(OptionTableFixture, LeafKindsMakeOptionTypes) {
  // The kind follows from the value: 3 and -3000 become Int, 2.5 and -2.5 Double, and 1e300 is
  // whole but far beyond an int, so it is Double as well. A text is a Colour if it begins with
  // "rgb("; in "x rgb(" that comes too late.
  Merge("{\"S\":{\"i\":3,\"d\":2.5,\"n\":-2.5,\"m\":-3000,\"c\":\"rgb(1,2,3)\",\"s\":\"x rgb(\",\"b\":true,"
        "\"big\":1e300}}");
  EXPECT_EQ(table["S/i"]->GetType(), Int);
  EXPECT_EQ(table["S/i"]->GetInt(), 3);
  EXPECT_EQ(table["S/d"]->GetType(), Double);
  EXPECT_EQ(table["S/n"]->GetType(), Double);
  EXPECT_EQ(table["S/m"]->GetInt(), -3000);
  EXPECT_EQ(table["S/c"]->GetType(), Colour);
  EXPECT_EQ(table["S/s"]->GetType(), String);
  EXPECT_EQ(table["S/b"]->GetType(), Bool);
  EXPECT_EQ(table["S/big"]->GetType(), Double);
  // The table key is "S/i", while the option's own name has a slash at both ends. Log messages use
  // the second form.
  EXPECT_EQ(table["S/i"]->GetName(), "/S/i/");
}

TEST_F(OptionTableFixture, WrongKindIsSkippedAndLaterMembersStillMerge) {
  Merge("{\"S\":{\"b\":true,\"n\":1,\"t\":\"a\"}}");
  // The first merge fixed the kinds. A text for the flag "b" is logged and skipped, the flag stays
  // true, and the members and sections after it are still taken over.
  Merge("{\"S\":{\"n\":5,\"b\":\"text\",\"t\":\"changed\"},\"New\":{\"x\":\"y\"}}");
  EXPECT_TRUE(table["S/b"]->GetBool());
  EXPECT_EQ(table["S/n"]->GetInt(), 5);
  EXPECT_EQ(table["S/t"]->GetString(), "changed");
  EXPECT_EQ(table["New/x"]->GetString(), "y");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Attempt to retrieve bool with non-bool value /S/b/"), 1);
}

TEST_F(OptionTableFixture, ListsAndTheirErrors) {
  Merge("{\"L\":{\"s\":[{\"string\":\"a\"},{\"string\":\"b\"}],\"i\":[{\"int\":2.7},{\"int\":-2.7}],"
        "\"c\":[{\"colour\":\"rgb(1)\"}],\"e\":[],\"eo\":[{}],\"bo\":[{\"bool\":true},{\"bool\":false}],"
        "\"mixed\":[{\"string\":\"a\"},{\"int\":1}],\"odd\":[{\"float\":1}],\"skip\":[{\"double\":1.5,\"other\":0}],"
        "\"notobj\":[1],\"after\":true}}");
  StringList s;
  table["L/s"]->GetListString(s);
  EXPECT_EQ(s, (StringList{"a", "b"}));
  IntList i;
  table["L/i"]->GetListInt(i);
  // Fractions in an int list are cut towards zero: 2.7 gives 2 and -2.7 gives -2.
  EXPECT_EQ(i, (IntList{2, -2}));
  EXPECT_EQ(table["L/c"]->GetType(), ListColour);
  EXPECT_EQ(table["L/bo"]->GetType(), ListBool);
  // Beside the member that names the kind, another member of the same element is passed over, here
  // "other".
  DoubleList d;
  table["L/skip"]->GetListDouble(d);
  EXPECT_EQ(d, (DoubleList{1.5}));
  // A list without a typed element has no kind, so no option is made for it. A list with an error
  // is dropped whole: "mixed" does not survive with its first element. The members after such a
  // list are still read.
  EXPECT_EQ(table.count("L/e"), 0u);
  EXPECT_EQ(table.count("L/eo"), 0u);
  EXPECT_EQ(table.count("L/mixed"), 0u);
  EXPECT_EQ(table.count("L/odd"), 0u);
  EXPECT_EQ(table.count("L/notobj"), 0u);
  EXPECT_TRUE(table["L/after"]->GetBool());
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Attempt to insert value into array of wrong type"), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Array type not handled"), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "json::Exception: Bad cast"), 1);
}

TEST_F(OptionTableFixture, NullLeafAndNullTop) {
  Merge("{\"S\":{\"a\":null,\"b\":1}}");
  EXPECT_EQ(table.count("S/a"), 0u);
  EXPECT_EQ(table["S/b"]->GetInt(), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Attempt to read null value"), 1);

  // A fresh UnknownElement is null. As a leaf, null is logged and skipped, but at the top there is
  // nothing to go on with, so the visitor throws.
  json::UnknownElement nothing;
  ConfigVisitor v(table, std::string());
  try {
    nothing.Accept(v);
    FAIL();
  } catch (const OptionJsonValueNull& e) {
    EXPECT_STREQ(e.GetName(), "options/value");
  }
}

TEST(OptionFileUtil, ParentDir) {
  // The last separator of either kind decides, and it is kept in the result. A bare file name
  // gives "." so that the result can be used as a folder.
  EXPECT_EQ(util::ParentDir("a\\b/c\\d.txt"), "a\\b/");
  EXPECT_EQ(util::ParentDir("c:\\dir\\file"), "c:\\dir\\");
  EXPECT_EQ(util::ParentDir("file"), ".");
  EXPECT_EQ(util::ParentDir("/abs/file"), "/abs/");
}

TEST(OptionFileIo, OpenReadsCrLfAsLf) {
  NmTest::CTempDir dir;
  NmTest::WriteFileBytes(dir / "in", "{\r\n\"a\" : 1\r\n}\r");
  // Open returns a stream that the caller has to delete. It turns CR LF into LF, but a CR on its
  // own, like the one at the end here, comes through.
  std::unique_ptr<std::istream> in(io::Open(dir / "in"));
  std::ostringstream all;
  all << in->rdbuf();
  EXPECT_EQ(all.str(), "{\n\"a\" : 1\n}\r");
  try {
    io::Open(dir / "missing");
    FAIL();
  } catch (const acs::AcsNotFound&) {
  }
}

// The text goes to a temporary first and Close puts it in place of the old file. A Save destroyed
// without Close removes its temporary and leaves the old file alone.
TEST(OptionFileIo, SaveReplacesOnlyOnClose) {
  NmTest::CTempDir dir;
  const std::string path = dir / "CfgApp";
  const std::vector<std::string> justTheFile = {"CfgApp"};
  {
    io::Save save(path, false);
    save.Stream() << "first";
    save.Close();
  }
  EXPECT_EQ(NmTest::ReadFileBytes(path), "first");
  {
    io::Save save(path, false);
    save.Stream() << "second";
    save.Close();
  }
  EXPECT_EQ(NmTest::ReadFileBytes(path), "second");
  EXPECT_EQ(NmTest::EntriesOf(dir.Path()), justTheFile);
  {
    // Abandoned: no Close.
    io::Save save(path, false);
    save.Stream() << "abandoned";
  }
  EXPECT_EQ(NmTest::ReadFileBytes(path), "second");
  EXPECT_EQ(NmTest::EntriesOf(dir.Path()), justTheFile);
}

// Two writers of one option file (two instances of the program) each write a temporary of their
// own: neither meets, removes or renames the other's, whatever it is called.
TEST(OptionFileIo, WritersOfOneFileKeepToTheirOwnTemporaries) {
  NmTest::CTempDir dir;
  const std::string path = dir / "CfgApp";
  ASSERT_TRUE(NmTest::WriteFileBytes(path, "old"));
  ASSERT_TRUE(NmTest::WriteFileBytes(path + "_tmp", "another writer's"));
  {
    // Both savers are open at the same time, each with its own text. Each Close replaces the whole
    // file, so the one that closes last wins and nothing is mixed.
    io::Save first(path, false), second(path, false);
    first.Stream() << "first";
    second.Stream() << "second";
    first.Close();
    EXPECT_EQ(NmTest::ReadFileBytes(path), "first");
    second.Close();
  }
  EXPECT_EQ(NmTest::ReadFileBytes(path), "second");
  EXPECT_EQ(NmTest::ReadFileBytes(path + "_tmp"), "another writer's");
  EXPECT_EQ(NmTest::EntriesOf(dir.Path()), (std::vector<std::string>{"CfgApp", "CfgApp_tmp"}));
}

// A write, flush, close or rename of the save that fails: Close throws, the old file stays as it
// was and no temporary is left. A write that writes part is carried on, and the save lands whole.
TEST(OptionFileIo, FailedStepOfTheSaveKeepsTheOldFile) {
  const struct {
    const char* rule;
    bool saved;
  } cases[] = {{"write:1:eio", false}, {"write:1:enospc", false}, {"sync:1:eio", false},
               {"close:1:eio", false}, {"rename:1:eio", false},  {"write:1:short", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    NmTest::CTempDir dir;
    const std::string path = dir / "CfgApp";
    ASSERT_TRUE(NmTest::WriteFileBytes(path, "old"));
    {
      io::Save save(path, false);
      save.Stream() << "new";
      // The rules are set after the text went into the stream and still hit the save, because the
      // writing to disk happens in Close. They are lifted before the Save is destroyed, so its
      // tidying up and the reads below run without faults.
      NmPlatform::SetFaultRules(c.rule);
      if (c.saved)
        EXPECT_NO_THROW(save.Close());
      else
        EXPECT_THROW(save.Close(), io::IOFatal);
      NmPlatform::SetFaultRules("");
    }
    EXPECT_EQ(NmTest::ReadFileBytes(path), c.saved ? "new" : "old");
    EXPECT_EQ(NmTest::EntriesOf(dir.Path()), std::vector<std::string>{"CfgApp"});
  }
}

TEST(OptionFileIo, ReadOnlyFileIsMadeWritable) {
  NmTest::CTempDir dir;
  // The next part runs without privileges and has to create files in this folder. It cannot run as
  // root, for whom a read-only file would be no obstacle.
  NmTest::GiveToNobody(dir.Path());
  const std::string path = dir / "CfgApp";
  // The number tells which step failed: 1 the preparation, 2 an exception from the save, 3 a wrong
  // content afterwards.
  const int r = NmTest::RunUnprivileged([&] {
    if (!NmTest::WriteFileBytes(path, "old")) return 1;
    ::chmod(path.c_str(), 0444);
    try {
      io::Save save(path, false);
      save.Stream() << "new";
      save.Close();
    } catch (const Exception&) {
      return 2;
    }
    return NmTest::ReadFileBytes(path) == "new" ? 0 : 3;
  });
  EXPECT_EQ(r, 0);
}

class OptionMgrFixture : public ::testing::Test {
 protected:
  // The previous sink is remembered before the global pointer is changed, and the destructor puts
  // it back. Otherwise the pointer would refer to a destroyed member after the test.
  OptionMgrFixture() : sink("mrv_log"), previousSink(log::GlobalSink) { log::GlobalSink = &sink; }
  ~OptionMgrFixture() override { log::GlobalSink = previousSink; }

  // With write set to false the file is left as it is, which serves two purposes: a first start
  // without a file, and loading again what an earlier manager saved. An empty text with write left
  // at true is different, as it makes an empty file.
  std::unique_ptr<COptionMgr> Make(const std::string& userText, bool write = true) {
    if (write) NmTest::WriteFileBytes(file, userText);
    std::unique_ptr<COptionMgr> mgr(new COptionMgr(file, DefaultsText()));
    // The constructor takes the defaults, and this second step lays the user's file over them.
    mgr->aConfigUser();
    return mgr;
  }

  NmTest::CTempDir dir;
  // Built from dir, so it must stay declared after it.
  std::string file = dir / "CfgApp";
  NmTest::CScopedRecordingLog log;
  log::LogSink sink;
  log::LogSink* previousSink;
};

TEST_F(OptionMgrFixture, FirstStartGivesTheDefaultsAndGoldenFile) {
  std::unique_ptr<COptionMgr> mgr = Make("", false);
  // The defaults hold 23 options. Other tests count from this number, for example 24 when the
  // user's file brings one more.
  EXPECT_EQ(mgr->Options().size(), 23u);
  EXPECT_EQ(mgr->aGetOption("App/Ask Before Exit")->GetBool(), true);
  EXPECT_EQ(mgr->aGetOption("Lang/Target Language Proficiency")->GetString(), "Novice");
  EXPECT_EQ(mgr->aGetOption("Plain/Begin_Offset")->GetInt(), -3000);
  // A first start lacks the option file: that is normal and says nothing.
  EXPECT_EQ(mgr->KeptBadCopy(), "");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "File or path not found."), 0);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);
  // The sink saw the start and the open.
  ASSERT_GE(sink.RecordCount(), 2u);
  EXPECT_EQ(sink.Record(0)->Text(), "New COptionMgr object");
  EXPECT_STREQ(sink.Record(1)->section, "mrv/io/open/file");

  mgr->aFlush();
  EXPECT_EQ(NmTest::ReadFileBytes(file), NmTest::ReadFileBytes(TELLIMOR_TEST_DATA "/CfgApp.golden"));
  EXPECT_EQ(NmTest::EntriesOf(dir.Path()), std::vector<std::string>{"CfgApp"});

  // Loading the written file again changes nothing.
  std::unique_ptr<COptionMgr> again = Make("", false);
  again->aFlush();
  EXPECT_EQ(NmTest::ReadFileBytes(file), NmTest::ReadFileBytes(TELLIMOR_TEST_DATA "/CfgApp.golden"));
}

// An option file that is not there is quiet, also in a missing folder; one that cannot be there
// (a file in its path), or cannot be read, is logged.
TEST_F(OptionMgrFixture, OnlyAnOptionFileThatShouldBeThereIsLogged) {
  const std::string inFile = dir / "plain";
  ASSERT_TRUE(NmTest::WriteFileBytes(inFile, "x"));
  const struct {
    const char* what;
    std::string path;
    int lines;
  } cases[] = {
      {"no file", dir / "CfgOther", 0},
      {"no folder", dir / "Usr2/CfgApp", 0},
      {"a file in the path", inFile + "/CfgApp", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rounds share one log, so it is emptied to let the counts begin at zero.
    log->Clear();
    COptionMgr mgr(c.path, DefaultsText());
    mgr.aConfigUser();
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "File or path not found."), c.lines);
    EXPECT_EQ(mgr.Options().size(), 23u);
  }
}

TEST_F(OptionMgrFixture, RepeatCountAsTextIsSkippedAndTheRestLoads) {
  std::unique_ptr<COptionMgr> mgr =
      Make("{\"ModiTrgt\":{\"Add_Auto\":true,\"Repeat_Count\":\"3\",\"Repeat_Contin\":true},"
           "\"Study\":{\"Cw Ended\":\"No Repeat\"}}");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Attempt to retrieve int with non-int value /ModiTrgt/Repeat_Count/"), 1);
  // This 3 comes from the defaults and not from the text "3", which is refused. The members before
  // and after it are taken over.
  EXPECT_EQ(mgr->aGetOption("ModiTrgt/Repeat_Count")->GetInt(), 3);
  EXPECT_TRUE(mgr->aGetOption("ModiTrgt/Add_Auto")->GetBool());
  EXPECT_TRUE(mgr->aGetOption("ModiTrgt/Repeat_Contin")->GetBool());
  EXPECT_EQ(mgr->aGetOption("Study/Cw Ended")->GetString(), "No Repeat");
}

TEST_F(OptionMgrFixture, ExtraMemberIsKeptAndWrittenBack) {
  std::unique_ptr<COptionMgr> mgr = Make("{\"App\":{\"Skin\":\"dark\"}}");
  EXPECT_EQ(mgr->Options().size(), 24u);
  EXPECT_EQ(mgr->aGetOption("App/Skin")->GetString(), "dark");
  mgr->aFlush();
  EXPECT_NE(NmTest::ReadFileBytes(file).find("\t\t\"Skin\" : \"dark\""), std::string::npos);
}

TEST_F(OptionMgrFixture, MissingCommaAppliesCompleteSections) {
  CaptureStdout out;
  std::unique_ptr<COptionMgr> mgr = Make(
      "{\n\"App\":{\"Ask Before Exit\":false},\n\"Google\":{\"Auto Translate\":false},\n"
      "\"Lang\":{\"Target Language\":\"fr\"\n \"Native Language\":\"de\"},\n\"Study\":{\"Cw Ended\":\"No Repeat\"}}");
  EXPECT_FALSE(mgr->aGetOption("App/Ask Before Exit")->GetBool());
  EXPECT_FALSE(mgr->aGetOption("Google/Auto Translate")->GetBool());
  EXPECT_EQ(mgr->aGetOption("Lang/Target Language")->GetString(), "en");
  EXPECT_EQ(mgr->aGetOption("Study/Cw Ended")->GetString(), "Repeat Lib");
  EXPECT_EQ(out.Text(), "json::ParseException: Unexpected token: Native Language, Line/offset: 5/2\n\n");
}

// An option file that cannot be read whole is kept as CfgApp.bad before the save replaces it,
// and the manager names the copy for the start to tell; a sound one leaves no copy.
TEST_F(OptionMgrFixture, DamagedFileIsKeptAsBadBeforeTheSave) {
  // Valid JSON can count as damaged too: a member of the wrong kind would lose its value in the
  // save. The text that is not JSON is built with a length, since its first byte is zero and would
  // end a plain C string at once.
  const struct {
    const char* what;
    std::string text;
    bool damaged;
  } cases[] = {
      {"sound", "{\"App\":{\"Ask Before Exit\":false}}", false},
      {"missing comma", "{\"Lang\":{\"Target Language\":\"fr\"\n \"Native Language\":\"de\"}}", true},
      {"cut short", "{\"App\":{\"Ask Before Ex", true},
      {"not JSON", std::string("\x00\xff\x13garbage\r\n", 13), true},
      {"member of another kind", "{\"ModiTrgt\":{\"Add_Auto\":\"yes\"}}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rounds share one folder, so a copy from the round before has to go, or the check for a
    // sound file would find it.
    std::remove((file + ".bad").c_str());
    CaptureStdout out;
    std::unique_ptr<COptionMgr> mgr = Make(c.text);
    mgr->aFlush();
    // The save goes ahead in both cases and writes the complete set of options, so the file
    // differs from the input. The copy is then the one place where the damaged text survives.
    EXPECT_NE(NmTest::ReadFileBytes(file), c.text);
    EXPECT_EQ(NmTest::PathExists(file + ".bad"), c.damaged);
    EXPECT_EQ(mgr->KeptBadCopy(), c.damaged ? file + ".bad" : std::string());
    if (c.damaged) {
      EXPECT_EQ(NmTest::ReadFileBytes(file + ".bad"), c.text);
    }
  }
}

// An option file that could not be read, also when read once more, is left as it is: the run
// keeps to the defaults, nothing is set aside and no save writes over it. A fault that the second
// read does not meet loads the file.
TEST_F(OptionMgrFixture, FileThatCannotBeReadIsLeftAsItIs) {
  const std::string text = "{\"App\":{\"Ask Before Exit\":false},\"ModiTrgt\":{\"Repeat_Count\":7}}\r\n";
  // Each try reads the bytes, then once more to find the end.
  const struct {
    const char* what;
    std::vector<const char*> faults;
    int readError;
  } cases[] = {
      {"the first read fails", {"1:eio"}, 0},
      {"the first try's end read fails", {"2:eio"}, 0},
      {"the first read is short", {"1:short"}, 0},
      {"both tries fail", {"1:eio", "3:eio"}, EIO},
      {"both end reads fail", {"2:eio", "4:eio"}, EIO},
      {"every read fails", {"1+:eio"}, EIO},
      {"every read is short", {"1+:short"}, EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(NmTest::WriteFileBytes(file, text));
    std::string rules;
    // Several faults are joined by semicolons: "2:eio" and "4:eio" become
    // "read:2:eio:CfgApp;read:4:eio:CfgApp".
    for (const char* f : c.faults) rules += std::string(rules.empty() ? "" : ";") + "read:" + f + ":CfgApp";
    NmPlatform::SetFaultRules(rules);
    std::unique_ptr<COptionMgr> mgr = Make("", false);
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(mgr->ReadError(), c.readError);
    EXPECT_EQ(mgr->KeptBadCopy(), "");
    // A value changed in memory serves as a marker: it must turn up in the file when saving is
    // allowed and must not when it is refused.
    mgr->aGetOption("Plain/Begin_Offset")->SetInt(-1234);
    if (c.readError == 0) {
      EXPECT_EQ(mgr->aGetOption("App/Ask Before Exit")->GetBool(), false);
      EXPECT_EQ(mgr->aGetOption("ModiTrgt/Repeat_Count")->GetInt(), 7);
      EXPECT_NO_THROW(mgr->aFlush());
      EXPECT_NE(NmTest::ReadFileBytes(file).find("-1234"), std::string::npos);
    } else {
      EXPECT_EQ(mgr->aGetOption("App/Ask Before Exit")->GetBool(), true);
      EXPECT_EQ(mgr->aGetOption("ModiTrgt/Repeat_Count")->GetInt(), 3);
      EXPECT_GE(log->Count(NmDbg::kDbgLvl_Err, "could not be read"), 1);
      // The refusal has its own type, IORead, unlike the IOFatal of a save that fails on the way.
      // The file keeps its bytes, so a later run can still read it.
      EXPECT_THROW(mgr->aFlush(), io::IORead);
      EXPECT_EQ(NmTest::ReadFileBytes(file), text);
    }
    EXPECT_EQ(NmTest::EntriesOf(dir.Path()), std::vector<std::string>{"CfgApp"});
  }
}

TEST_F(OptionMgrFixture, EmptyFileChangesNothing) {
  CaptureStdout out;
  std::unique_ptr<COptionMgr> mgr = Make("");
  EXPECT_EQ(mgr->Options().size(), 23u);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Attempt to read null value"), 1);
  // An empty file is not the same as a missing one: it is parsed, which prints this message and
  // logs one null value, and the defaults stay as they are.
  EXPECT_EQ(out.Text(), "json::ParseException: Unexpected end of token stream, Line/offset: 1/1\n\n");
}

TEST_F(OptionMgrFixture, LookupsAndNewOptions) {
  std::unique_ptr<COptionMgr> mgr = Make("", false);
  {
    CaptureStdout out;
    // The strict look-up throws and prints the key, and it must not leave an entry behind.
    EXPECT_THROW(mgr->aGetOption("Study/Nope"), OptionErrorNotFound);
    EXPECT_EQ(out.Text(), "mrv::COptionMgr::aGetOption Option not found: (Study/Nope)\n");
  }
  EXPECT_EQ(mgr->Options().count("Study/Nope"), 0u);
  {
    // The quiet look-up: absent is no fault.
    CaptureStdout out;
    EXPECT_EQ(mgr->aFindOption("Study/Nope"), nullptr);
    EXPECT_EQ(mgr->aFindOption(""), nullptr);
    EXPECT_EQ(out.Text(), "");
  }
  EXPECT_EQ(mgr->Options().count("Study/Nope"), 0u);

  COptionValue* v = mgr->aGetOrNewOption("Study/Counter", Int);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetInt(), 0);
  // An existing option is returned whatever kind is asked for, so the caller has to check
  // GetType() before using it. A kind outside the known ones gives null and creates nothing.
  EXPECT_EQ(mgr->aGetOrNewOption("Study/Counter", Bool), v) << "an existing option of any kind";
  EXPECT_EQ(mgr->aFindOption("Study/Counter"), v);
  EXPECT_EQ(mgr->aGetOrNewOption("Study/Bad", static_cast<EnOptionValueType>(7)), nullptr);
  EXPECT_EQ(mgr->Options().count("Study/Bad"), 0u);

  COptionValue* list = mgr->aGetOrNewOption("Lists/Names", ListString);
  list->SetListString({"a", "b"});
  mgr->aGetOrNewOption("Lists/Flags", ListBool)->SetListBool({true});
  mgr->aFlush();
  const std::string text = NmTest::ReadFileBytes(file);
  EXPECT_NE(text.find("\t\t\"Counter\" : 0"), std::string::npos);
  EXPECT_NE(text.find("\"Names\" : [\n\t\t\t{\n\t\t\t\t\"string\" : \"a\"\n\t\t\t},\n"), std::string::npos) << text;

  // The lists read back with their kinds.
  std::unique_ptr<COptionMgr> back = Make("", false);
  // The kind survives the round trip because each element is written as an object whose member
  // names it, such as "string" : "a".
  StringList names;
  back->aGetOption("Lists/Names")->GetListString(names);
  EXPECT_EQ(names, (StringList{"a", "b"}));
  EXPECT_EQ(back->aGetOption("Lists/Flags")->GetType(), ListBool);
}

TEST_F(OptionMgrFixture, PutOption) {
  json::Object root;
  // Missing sections are created on the way, so "A/b" makes A first. A repeated key throws,
  // whereas a path that leads through a leaf, as "A/b/deeper" does, returns false. Neither changes
  // the tree, which still has two members under A.
  EXPECT_TRUE(COptionMgr::aPutOption(root, "A/b", json::Number(1)));
  EXPECT_TRUE(COptionMgr::aPutOption(root, "A/c", json::Number(2)));
  EXPECT_THROW(COptionMgr::aPutOption(root, "A/b", json::Number(3)), OptionErrorDuplicateKey);
  EXPECT_FALSE(COptionMgr::aPutOption(root, "A/b/deeper", json::Number(4)));
  EXPECT_EQ(root["A"].As<json::Object>().Size(), 2u);
}

TEST_F(OptionMgrFixture, UnwritableFolderKeepsTheOldFile) {
  std::unique_ptr<COptionMgr> mgr = Make("", false);
  // Saves once while the folder is still writable, so that there is an old file to protect.
  mgr->aFlush();
  const std::string before = NmTest::ReadFileBytes(file);
  mgr->aGetOption("App/Ask Before Exit")->SetBool(false);
  ::chmod(dir.Path().c_str(), 0555);
  // The write bit is taken from the folder and not from the file, because the save has to create a
  // temporary there. The result is 0 for AcsWrite alone; 1 means another exception and 2 that the
  // save went through.
  const int r = NmTest::RunUnprivileged([&] {
    try {
      mgr->aFlush();
    } catch (const acs::AcsWrite&) {
      return 0;
    } catch (const Exception&) {
      return 1;
    }
    return 2;
  });
  ::chmod(dir.Path().c_str(), 0755);
  // The folder's permissions are restored before the checks, so the temporary folder can be
  // removed even if one of them fails.
  EXPECT_EQ(r, 0);
  EXPECT_EQ(NmTest::ReadFileBytes(file), before);
  EXPECT_EQ(NmTest::EntriesOf(dir.Path()), std::vector<std::string>{"CfgApp"});
}

}  // namespace
