// The target script: creation, byte layout, reload, load codes, paragraphs, dialogues and VobSub
// packets, and saves that fail.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "platform/tests/Privileges.h"
#include "CwFixture.h"
#include "CwTestSupport.h"
#include "base/CBaseNCodec.h"
#include "cwdata/CCwIfoTrgt.h"
#include "CwErr.h"
#include "platform/PlatformRandom.h"
#include "platform/tests/ChildProcess.h"
#include "xmlstore/IXmlParser.h"

using namespace NmCwFileV3;
using namespace CwTest;

namespace {

// Tests pass this table with a count of 2 or 3, so the order of the rows matters. The texts hold
// XML markup characters and multi-byte UTF-8. The second one is split before the e, which would
// otherwise be read as one more digit of the hex escape.
const SFixtureLine kLines[] = {
    {"Dlg00001", 1000, 2500, "Tom & \"Jerry\" <run>", "Tom und Jerry"},
    {"Dlg00002", 3000, 4200, "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80", "Hallo"},
    {"Dlg00003", 5000, 7000, "Bye", "Tsch\xc3\xbcss"},
};

// The golden file of that name; CWDATA_WRITE_GOLDEN=1 rewrites it after a deliberate change of
// the layout.
std::string Golden(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(TELLIMOR_TEST_DATA) + "/" + name;
  // Any value of the variable counts, even an empty one. The file is written and then read back,
  // so in such a run the caller compares the bytes with themselves.
  if (std::getenv("CWDATA_WRITE_GOLDEN")) WriteBytes(path, bytes);
  return ReadBytes(path);
}

// Text of the stored ContMd and of the element hash of "Body" in the file as it now reads.
void BodyHashAndContMd(const std::wstring& path, std::string* hash, std::string* contMd) {
  // The hash is computed anew from the file on disk, not taken from a model in memory, so
  // comparing it with the stored ContMd checks what was really saved. A failed ASSERT ends only
  // this helper and leaves both out strings as the caller passed them.
  std::unique_ptr<NmXml::IXmlDocument> doc(NmXml::CreateXmlDocument());
  ASSERT_TRUE(doc->LoadFile(path.c_str()));
  NmXml::IXmlElement* root = doc->RootElement("Tellimor");
  ASSERT_NE(root, nullptr);
  char buf[NmXml::kXmlHashBufSize] = {};
  ASSERT_EQ(NmXml::GetXmlUtil()->HashElement(root->FirstChildElement("Body"), buf, sizeof(buf)), 0);
  *hash = buf;
  NmXml::IXmlElement* v = root->FirstChildElement("Versions")->FirstChildElement("Version");
  // Walks to the last Version element, whose ContMd is the one that belongs to the current Body.
  // With a single Version the loop body does not run and last stays at the first.
  NmXml::IXmlElement* last = v;
  while ((v = v->NextSiblingElement("Version"))) last = v;
  *contMd = last->FirstChildElement("ContMd")->GetText();
}

// The name is fixed, so a second call with the same folder overwrites the script and returns the
// same path.
std::wstring WriteTrgt(const CTempDir& dir, const std::string& text) {
  WriteBytes(dir.File("t.mt1"), text);
  return dir.WFile("t.mt1");
}

// The one paragraph has end 0, which a load turns into the audio length: with the default it
// covers 0 to 60000. Callers vary only the dialogue set.
std::string TrgtWithDilgs(const std::string& dilgSet, int audioLenMs = 60000) {
  return TrgtFileText(DefaultMainHdr("Tellimor.MainScript"), DefaultTrgtBodyHdr(audioLenMs),
                      "<Hdr><Count>1</Count></Hdr><Prgp BMs=\"0\" EMs=\"0\"><Nam /></Prgp>",
                      dilgSet);
}

}  // namespace

TEST(FileTrgt, CreateWriteAndReload) {
  CTempDir dir;
  // The folder has to exist before the save, which does not create it;
  // FailedWriteKeepsChangesAndTheOldFile relies on that.
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("cw")));
  const std::wstring path = dir.WFile("cw/film.mt1");
  {
    // This object is gone before the reload further down, so what is checked there can come only
    // from the file.
    CCwIfoTrgt trgt;
    FillTrgt(trgt, path, 90000, kLines, 3);
    trgt.aGetBodyHdr().aSetCwNm("Film");
    trgt.aGetBodyHdr().aSetLang("en");
    trgt.aGetDilgs().aSetDilgRole(0, "Tom");
    trgt.aGetDilgs().aSetDilgComment(1, "note");
    ASSERT_EQ(trgt.aUpdateForced(), 0);
    EXPECT_FALSE(trgt.aGetIsChanged());
  }
  const std::string bytes = ReadBytes(dir.File("cw/film.mt1"));
  // rfind with position 0 can match only at the very start, so a result of 0 means that the file
  // begins with this text.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Tellimor>\r\n <MainHdr>\r\n"
                        "  <FileFmtFP>Tellimor.MainScript</FileFmtFP>\r\n  <MajV>1</MajV>\r\n",
                        0),
            0u);
  // The test for i > 0 comes first, so an LF as the first byte is reported and bytes[-1] is not
  // read.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
    }
  }
  EXPECT_EQ(bytes, Golden("film.mt1", bytes));

  std::string hash, contMd;
  BodyHashAndContMd(path, &hash, &contMd);
  // The length check keeps the next comparison from passing on two empty strings.
  EXPECT_EQ(hash.size(), 32u);
  EXPECT_EQ(hash, contMd);

  CCwIfoTrgt trgt;
  ASSERT_EQ(trgt.aLoadFromMtrlTrgtFile(path), 0);
  EXPECT_TRUE(trgt.aGetIsLoaded());
  // Hash, CID, extension and audio length are not set in this test; they come from FillTrgt and
  // have to match its values.
  EXPECT_EQ(trgt.aGetMainHdr().Hash, "HASH0123456789ABCDEF0123456789AB");
  EXPECT_EQ(trgt.aGetMainHdr().CID, "cid-1");
  EXPECT_EQ(trgt.aGetBodyHdr().aGetAuExtn(), "ogg");
  EXPECT_EQ(trgt.aGetBodyHdr().aGetAuLenMs(), 90000);
  EXPECT_EQ(trgt.aGetBodyHdr().aGetCwNm(), "Film");
  EXPECT_EQ(trgt.aGetBodyHdr().aGetLang(), "en");
  CPrgpInfo& prgp = trgt.aGetPrgp();
  ASSERT_EQ(prgp.aGetPrgpCount(), 1);
  int b = -1, e = -1;
  // b and e start at -1, so the expected 0 shows that the call really stored a begin. The single
  // paragraph spans the whole audio, here the 90000 ms given to FillTrgt.
  prgp.getPrgpTimeRange(0, &b, &e);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(e, 90000);
  CDilgTrgt& d = trgt.aGetDilgs();
  ASSERT_EQ(d.aGetDilgCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(d.aGetDilgName(i), kLines[i].name);
    EXPECT_EQ(d.aGetDilgBeginMs(i), kLines[i].beginMs);
    EXPECT_EQ(d.aGetDilgEndMs(i), kLines[i].endMs);
    EXPECT_STREQ(d.aGetDilgOrigTxt(i), kLines[i].trgtText);
  }
  EXPECT_STREQ(d.aGetDilgRole(0), "Tom");
  EXPECT_STREQ(d.aGetDilgComment(1), "note");
  // A comment that was not set reads as an empty string; EXPECT_STREQ would fail on a null
  // pointer.
  EXPECT_STREQ(d.aGetDilgComment(0), "");
  // Loading fills the model without marking it as changed, otherwise the next plain update would
  // write the file again.
  EXPECT_FALSE(trgt.aGetIsChanged());
  ASSERT_EQ(trgt.aGetAuthor().aGetVerCount(), 1);
  EXPECT_EQ(trgt.aGetAuthor().aGetCurVerContMd(), contMd);
}

TEST(FileTrgt, SecondWriteWithoutChangesWritesNothingAndForcedWriteDoes) {
  CTempDir dir;
  const std::wstring path = dir.WFile("a.mt1");
  CCwIfoTrgt trgt;
  FillTrgt(trgt, path, 60000, kLines, 2);
  ASSERT_EQ(trgt.aUpdateToMtrlTrgtFile(), 0);
  ASSERT_TRUE(std::filesystem::exists(dir.File("a.mt1")));
  // With the file removed, its absence after the next update proves that nothing was written; the
  // update still returns 0.
  std::filesystem::remove(dir.File("a.mt1"));
  ASSERT_EQ(trgt.aUpdateToMtrlTrgtFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.mt1")));
  ASSERT_EQ(trgt.aUpdateForced(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("a.mt1")));
  // A changed text gives a new digest.
  const std::string before = trgt.aGetAuthor().aGetCurVerContMd();
  // The setter has to mark the script as changed, since the plain update below writes only then.
  // The new digest must differ from the one kept in before and match the Body as it now stands on
  // disk.
  trgt.aGetDilgs().aSetDilgOrigTxt(0, "changed");
  ASSERT_EQ(trgt.aUpdateToMtrlTrgtFile(), 0);
  std::string hash, contMd;
  BodyHashAndContMd(path, &hash, &contMd);
  EXPECT_NE(contMd, before);
  EXPECT_EQ(hash, contMd);
}

// Each row with a full script differs from the valid one in one respect, so the code can be traced
// to that change. A missing MajV loads, while a MajV that is 2 or not a number gives the version
// code. Missing required fields, a wrong fingerprint and text that is not a script all give the
// format code.
TEST(FileTrgt, LoadCodes) {
  const std::string okBody = DefaultTrgtBodyHdr(60000);
  const std::string prgp = "<Hdr><Count>0</Count></Hdr>";
  const std::string dilgs = "<Hdr><DlgCnt>0</DlgCnt></Hdr>";
  struct {
    const char* what;
    std::string text;
    int code;
  } cases[] = {
      {"valid", TrgtFileText(DefaultMainHdr("Tellimor.MainScript"), okBody, prgp, dilgs), 0},
      {"no MajV",
       TrgtFileText("<FileFmtFP>Tellimor.MainScript</FileFmtFP><Hash /><CID />", okBody, prgp, dilgs),
       0},
      {"fingerprint of the native script",
       TrgtFileText(DefaultMainHdr("Tellimor.TranScript"), okBody, prgp, dilgs), kCwErr_TrgtFormat},
      {"MajV 2",
       TrgtFileText("<FileFmtFP>Tellimor.MainScript</FileFmtFP><MajV>2</MajV><Hash /><CID />",
                    okBody, prgp, dilgs),
       kCwErr_TrgtVersion},
      {"MajV not a number",
       TrgtFileText("<FileFmtFP>Tellimor.MainScript</FileFmtFP><MajV>one</MajV><Hash /><CID />",
                    okBody, prgp, dilgs),
       kCwErr_TrgtVersion},
      {"no CID",
       TrgtFileText("<FileFmtFP>Tellimor.MainScript</FileFmtFP><Hash />", okBody, prgp, dilgs),
       kCwErr_TrgtFormat},
      {"no LnPrfcy",
       TrgtFileText(DefaultMainHdr("Tellimor.MainScript"),
                    "<Lang>en</Lang><AuExtn>ogg</AuExtn><AuLenMs>5</AuLenMs>", prgp, dilgs),
       kCwErr_TrgtFormat},
      {"no AuLenMs",
       TrgtFileText(DefaultMainHdr("Tellimor.MainScript"),
                    "<Lang>en</Lang><LnPrfcy /><AuExtn>ogg</AuExtn>", prgp, dilgs),
       kCwErr_TrgtFormat},
      {"other root", "<?xml version=\"1.0\" ?>\n<Other />\n", kCwErr_TrgtFormat},
      {"not XML", "this is not a script", kCwErr_TrgtFormat},
      {"empty file", "", kCwErr_TrgtFormat},
  };
  for (const auto& c : cases) {
    // A folder and an object for each row, so that no state is carried from one load to the next.
    CTempDir dir;
    CCwIfoTrgt trgt;
    EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(WriteTrgt(dir, c.text)), c.code) << c.what;
    EXPECT_EQ(trgt.aGetIsLoaded(), c.code == 0) << c.what;
  }
  CTempDir dir;
  CCwIfoTrgt trgt;
  EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(dir.WFile("missing.mt1")), kCwErr_TrgtNotExist);
  // The folder itself is passed as the file: the path exists but cannot be read as a script, and
  // the code differs from that of a missing file.
  EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(W(dir.Path())), kCwErr_TrgtUnreadable);
}

TEST(FileTrgt, TruncatedScriptNeverLoadsWithFewerDialogues) {
  CTempDir dir;
  const std::wstring path = dir.WFile("t.mt1");
  {
    CCwIfoTrgt trgt;
    FillTrgt(trgt, path, 60000, kLines, 3);
    ASSERT_EQ(trgt.aUpdateForced(), 0);
  }
  const std::string full = ReadBytes(dir.File("t.mt1"));
  // The cut falls inside the third dialogue, after two complete ones. Elements are left open, so
  // the text is no longer well-formed XML and the whole load fails with a count of 0, not 2. A
  // dialogue count higher than the number of children would not be enough to refuse it, as
  // DialogueSetReading shows.
  const size_t cut = full.find("Dlg00003");
  ASSERT_NE(cut, std::string::npos);
  WriteBytes(dir.File("t.mt1"), full.substr(0, cut));
  CCwIfoTrgt trgt;
  EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(path), kCwErr_TrgtFormat);
  EXPECT_FALSE(trgt.aGetIsLoaded());
  EXPECT_EQ(trgt.aGetDilgs().aGetDilgCount(), 0);
}

TEST(FileTrgt, Paragraphs) {
  // expect holds the begin and end of each paragraph after the load. Count decides how many
  // children are read: too few are an error, surplus ones are ignored, and a count of 0 or none
  // gives one paragraph over the whole audio. An end of 0 or -1 becomes the audio length, so 30000
  // to -1 loads as 30000 to 60000.
  struct {
    const char* what;
    std::string prgp;
    int code;
    std::vector<std::pair<int, int>> expect;
  } cases[] = {
      {"count 0 and no paragraph", "<Hdr><Count>0</Count></Hdr>", 0, {{0, 60000}}},
      {"no count", "<Hdr />", 0, {{0, 60000}}},
      {"count 3, two children",
       "<Hdr><Count>3</Count></Hdr><Prgp BMs=\"0\" EMs=\"10\"><Nam /></Prgp>"
       "<Prgp BMs=\"10\" EMs=\"20\"><Nam /></Prgp>",
       kCwErr_TrgtFormat, {}},
      {"count 1, three children",
       "<Hdr><Count>1</Count></Hdr><Prgp BMs=\"0\" EMs=\"10\"><Nam /></Prgp>"
       "<Prgp BMs=\"10\" EMs=\"20\"><Nam /></Prgp><Prgp BMs=\"20\" EMs=\"30\"><Nam /></Prgp>",
       0, {{0, 10}}},
      {"times as children",
       "<Hdr><Count>2</Count></Hdr><Prgp><BMs>0</BMs><EMs>30000</EMs><Nam /></Prgp>"
       "<Prgp BMs=\"30000\"><EMs>-1</EMs><Nam>two</Nam></Prgp>",
       0, {{0, 30000}, {30000, 60000}}},
      {"end 0 runs to the audio end",
       "<Hdr><Count>1</Count></Hdr><Prgp BMs=\"0\" EMs=\"0\"><Nam /></Prgp>", 0, {{0, 60000}}},
      {"missing name",
       "<Hdr><Count>1</Count></Hdr><Prgp BMs=\"0\" EMs=\"10\" />", kCwErr_TrgtFormat, {}},
      {"no block header", "<Prgp BMs=\"0\" EMs=\"10\"><Nam /></Prgp>", kCwErr_TrgtFormat, {}},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    CCwIfoTrgt trgt;
    const std::string text =
        TrgtFileText(DefaultMainHdr("Tellimor.MainScript"), DefaultTrgtBodyHdr(60000), c.prgp,
                     "<Hdr><DlgCnt>0</DlgCnt></Hdr>");
    ASSERT_EQ(trgt.aLoadFromMtrlTrgtFile(WriteTrgt(dir, text)), c.code) << c.what;
    // A refused load has no paragraphs to compare; only its code is checked.
    if (c.code != 0) continue;
    CPrgpInfo& p = trgt.aGetPrgp();
    ASSERT_EQ(p.aGetPrgpCount(), static_cast<int>(c.expect.size())) << c.what;
    for (size_t i = 0; i < c.expect.size(); ++i) {
      int b = 0, e = 0;
      p.getPrgpTimeRange(static_cast<int>(i), &b, &e);
      EXPECT_EQ(std::make_pair(b, e), c.expect[i]) << c.what << " paragraph " << i;
    }
  }
}

TEST(FileTrgt, ParagraphOperations) {
  CPrgpInfo p;
  int ms = 0;
  EXPECT_EQ(p.getPrgpEndMs(0, &ms), -1);  // not loaded
  // A count of 0 still gives one paragraph, from 0 to the given end.
  p.aInitPrgps(0, 90000);
  ASSERT_EQ(p.aGetPrgpCount(), 1);
  p.getPrgpEndMs(0, &ms);
  EXPECT_EQ(ms, 90000);
  p.aInitPrgps(3, -1);
  ASSERT_EQ(p.aGetPrgpCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // Both start at 9, a value no paragraph has here, so a call that stored nothing would be
    // noticed.
    int b = 9, e = 9;
    p.getPrgpTimeRange(i, &b, &e);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(e, -1);
  }
  p.aInitPrgps(1, 30000);
  // Inserting splits the paragraph at the given time: 0 to 30000 becomes 0 to 10000 and 10000 to
  // 30000, and the second call splits the latter at 20000.
  EXPECT_EQ(p.aInsertPrgp(0, 10000), 0);
  EXPECT_EQ(p.aInsertPrgp(1, 20000), 0);
  ASSERT_EQ(p.aGetPrgpCount(), 3);
  EXPECT_EQ(p.aGetPrgpIndxByMs(9999), 0);
  // A paragraph's end is not part of it: 9999 still belongs to paragraph 0, but 10000 is the begin
  // of paragraph 1.
  EXPECT_EQ(p.aGetPrgpIndxByMs(10000), 1);
  EXPECT_EQ(p.aGetPrgpIndxByMs(45000), 2);  // none: the last
  // The delimiter after paragraph 0 moves both sides.
  p.aSetChanged(false);
  // Clearing the flag first shows that this call sets it. The begin of paragraph 1 is read below,
  // because moving the end of paragraph 0 must not leave a gap or an overlap.
  EXPECT_EQ(p.aSetPrgpDlmtMs(0, 12000), 0);
  EXPECT_TRUE(p.aGetIsChanged());
  int b = 0, e = 0;
  p.getPrgpTimeRange(1, &b, &e);
  EXPECT_EQ(b, 12000);
  // The last paragraph has no delimiter after it: refused, nothing changes.
  p.aSetChanged(false);
  EXPECT_EQ(p.aSetPrgpDlmtMs(2, 25000), -1);
  p.getPrgpEndMs(2, &ms);
  EXPECT_EQ(ms, 30000);
  EXPECT_FALSE(p.aGetIsChanged());
  // An index beyond the count hands out the last end.
  ms = 0;
  EXPECT_EQ(p.getPrgpEndMs(7, &ms), -1);
  EXPECT_EQ(ms, 30000);
  // Both indices are included, so merging 0 to 2 joins the three paragraphs into one from 0 to
  // 30000. Only index 0 is then left, and a merge up to index 1 is refused.
  EXPECT_EQ(p.MergePrgp(0, 2), 0);
  ASSERT_EQ(p.aGetPrgpCount(), 1);
  p.getPrgpTimeRange(0, &b, &e);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(e, 30000);
  EXPECT_EQ(p.MergePrgp(0, 1), -1);
}

// Here the count is an upper limit: with 0 the children are ignored, and with 5 the three that
// exist are taken. This is more lenient than for paragraphs, where missing children fail the load.
// A positive count with no child at all is still an error, as is a child without its required
// attributes.
TEST(FileTrgt, DialogueSetReading) {
  struct {
    const char* what;
    std::string dilgSet;
    int code;
    int count;
  } cases[] = {
      {"count 0, three children ignored",
       "<Hdr><DlgCnt>0</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" Txt=\"\" />"
       "<Dlg Nm=\"b\" BMs=\"0\" EMs=\"1\" Txt=\"\" /><Dlg Nm=\"c\" BMs=\"0\" EMs=\"1\" Txt=\"\" />",
       0, 0},
      {"count 5, three children",
       "<Hdr><DlgCnt>5</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" Txt=\"\" />"
       "<Dlg Nm=\"b\" BMs=\"0\" EMs=\"1\" Txt=\"\" /><Dlg Nm=\"c\" BMs=\"0\" EMs=\"1\" Txt=\"\" />",
       0, 3},
      {"count 2, no child", "<Hdr><DlgCnt>2</DlgCnt></Hdr>", kCwErr_TrgtFormat, 0},
      {"no header", "<Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" Txt=\"\" />", kCwErr_TrgtFormat, 0},
      {"missing text", "<Hdr><DlgCnt>1</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" />",
       kCwErr_TrgtFormat, 0},
      {"word without text",
       "<Hdr><DlgCnt>1</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" Txt=\"\"><w n=\"x\" /></Dlg>",
       kCwErr_TrgtFormat, 0},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    CCwIfoTrgt trgt;
    ASSERT_EQ(trgt.aLoadFromMtrlTrgtFile(WriteTrgt(dir, TrgtWithDilgs(c.dilgSet))), c.code)
        << c.what;
    EXPECT_EQ(trgt.aGetDilgs().aGetIsLoaded(), c.code == 0) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(trgt.aGetDilgs().aGetDilgCount(), c.count) << c.what;
      // The header count is brought into line with what was read: a file that says 5 and has three
      // children ends up with 3.
      EXPECT_EQ(trgt.aGetDilgs().aGetHdr().DlgCnt, c.count) << c.what;
    }
  }
}

TEST(FileTrgt, DuplicateNameIsRenamedAndWordsAreKeptInOrder) {
  CTempDir dir;
  // The input differs on purpose from what a save prints: Idx is 9 on the first line, word zz
  // comes before aa, and the second line has empty r and c attributes besides its duplicate name.
  const std::wstring path = WriteTrgt(
      dir, TrgtWithDilgs("<Hdr><DlgCnt>2</DlgCnt></Hdr>"
                         "<Dlg Idx=\"9\" Nm=\"same\" BMs=\"0\" EMs=\"1000\" Txt=\"one\" bS=\"true\">"
                         "<w n=\"zz\" s=\"two\" ex=\"x\" /><w n=\"aa\" b=\"3\" s=\"one\" /></Dlg>"
                         "<Dlg Nm=\"same\" BMs=\"2000\" EMs=\"3000\" Txt=\"two\" r=\"\" c=\"\" />"));
  CCwIfoTrgt trgt;
  ASSERT_EQ(trgt.aLoadFromMtrlTrgtFile(path), 0);
  CDilgTrgt& d = trgt.aGetDilgs();
  ASSERT_EQ(d.aGetDilgCount(), 2);
  EXPECT_STREQ(d.aGetDilgName(0), "same");
  const std::string renamed = d.aGetDilgName(1);
  EXPECT_NE(renamed, "same");
  // The replacement name is eight letters or digits, which need no escaping in the file.
  EXPECT_EQ(renamed.size(), 8u);
  for (char ch : renamed) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)));
  EXPECT_STREQ(d.aGetDilgOrigTxt(1), "two");
  ASSERT_EQ(d.aGetDilgItem(0)->Words.size(), 2u);
  ASSERT_EQ(trgt.aUpdateForced(), 0);
  const std::string bytes = ReadBytes(dir.File("t.mt1"));
  // Idx is now the line's position, 0 and not the 9 of the input. Word aa comes before zz, and bS
  // stands before Txt, whatever the order in the input was.
  EXPECT_NE(bytes.find("<Dlg Idx=\"0\" Nm=\"same\" BMs=\"0\" EMs=\"1000\" bS=\"true\" Txt=\"one\">\r\n"
                       "    <w n=\"aa\" b=\"3\" s=\"one\" />\r\n"
                       "    <w n=\"zz\" s=\"two\" ex=\"x\" />\r\n"
                       "   </Dlg>"),
            std::string::npos)
      << bytes;
  // The new name is saved with the line, and the empty r and c attributes are left out.
  EXPECT_NE(bytes.find("<Dlg Idx=\"1\" Nm=\"" + renamed + "\" BMs=\"2000\" EMs=\"3000\" Txt=\"two\" />"),
            std::string::npos);
}

// A line whose name an earlier line has gets a name of its own, the same at every load (its
// levels are kept under it), and never one that a later line has in the file.
TEST(FileTrgt, DuplicateNamesAreTheSameAtEveryLoad) {
  // Three lines share one name and the caller picks the fourth, so it can be made to clash with a
  // name that a load handed out.
  const auto script = [](const std::string& last) {
    return TrgtWithDilgs("<Hdr><DlgCnt>4</DlgCnt></Hdr>"
                         "<Dlg Nm=\"same\" BMs=\"0\" EMs=\"1000\" Txt=\"a\" />"
                         "<Dlg Nm=\"same\" BMs=\"2000\" EMs=\"3000\" Txt=\"b\" />"
                         "<Dlg Nm=\"same\" BMs=\"4000\" EMs=\"5000\" Txt=\"c\" />"
                         "<Dlg Nm=\"" + last + "\" BMs=\"6000\" EMs=\"7000\" Txt=\"d\" />");
  };
  // Loads with a new object at each call, so equal results cannot come from remembered state. A
  // failed load returns an empty list, which the size checks of the callers catch.
  const auto names = [](const std::wstring& path) {
    std::vector<std::string> out;
    CCwIfoTrgt trgt;
    if (trgt.aLoadFromMtrlTrgtFile(path) != 0) return out;
    for (int i = 0; i < trgt.aGetDilgs().aGetDilgCount(); ++i) out.push_back(trgt.aGetDilgs().aGetDilgName(i));
    return out;
  };
  CTempDir dir;
  const std::wstring path = WriteTrgt(dir, script("other"));
  const std::vector<std::string> first = names(path);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], "same");
  EXPECT_EQ(first[3], "other");
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 4u);
  // Nothing is saved between the loads, so the file still has the duplicates, and the new names
  // have to follow from its content and not from chance.
  EXPECT_EQ(names(path), first);
  EXPECT_EQ(names(path), first);

  // Overwrites the script behind path. The fourth line now has the name that the second line was
  // given before, so the second line has to get another one while the fourth keeps its own.
  WriteTrgt(dir, script(first[1]));
  const std::vector<std::string> taken = names(path);
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[3], first[1]);
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), 4u);
  EXPECT_EQ(names(path), taken);
}

TEST(FileTrgt, VobSubPacketRoundTrip) {
  CTempDir dir;
  const std::wstring path = dir.WFile("v.mt1");
  std::vector<uint8_t> packet(1000);
  // The values wrap at 256 and differ between neighbours, so a shifted or shortened packet does
  // not compare equal.
  for (size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(i * 7 + 3);
  uint8_t palette[64], colours[16];
  for (int i = 0; i < 64; ++i) palette[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 16; ++i) colours[i] = static_cast<uint8_t>(200 + i);
  {
    CCwIfoTrgt trgt;
    FillTrgt(trgt, path, 60000, kLines, 2);
    CDilgTrgt& d = trgt.aGetDilgs();
    d.aSetVobSubHdr(true, palette, colours);
    ASSERT_EQ(d.aSetVobSubPacket(1, packet.data(), 1000, 600), 0);
    // The buffer has only 1000 bytes, so the refusal of 70000 has to come before any byte is
    // copied. The next call is refused because its data length of 101 exceeds the packet length of
    // 100.
    EXPECT_EQ(d.aSetVobSubPacket(0, packet.data(), 70000, 10), -1);
    EXPECT_EQ(d.aSetVobSubPacket(0, packet.data(), 100, 101), -1);
    ASSERT_EQ(trgt.aUpdateForced(), 0);
  }
  CCwIfoTrgt trgt;
  ASSERT_EQ(trgt.aLoadFromMtrlTrgtFile(path), 0);
  CDilgTrgt& d = trgt.aGetDilgs();
  // exists starts as true, so the expected false must have been stored by the call.
  bool exists = true;
  const uint8_t* bytes = nullptr;
  int pl = 0, dl = 0;
  ASSERT_EQ(d.aGetVobSubPacket(0, &exists, &bytes, &pl, &dl), 0);
  EXPECT_FALSE(exists);
  ASSERT_EQ(d.aGetVobSubPacket(1, &exists, &bytes, &pl, &dl), 0);
  ASSERT_TRUE(exists);
  EXPECT_EQ(pl, 1000);
  EXPECT_EQ(dl, 600);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + pl), packet);
  bool has = false, ic = false;
  const uint8_t* pal = nullptr;
  const uint8_t* col = nullptr;
  d.aGetVobSubHdr(&has, &pal, &ic, &col);
  EXPECT_TRUE(has);
  EXPECT_TRUE(ic);
  EXPECT_EQ(std::vector<uint8_t>(pal, pal + 64), std::vector<uint8_t>(palette, palette + 64));
  EXPECT_EQ(std::vector<uint8_t>(col, col + 16), std::vector<uint8_t>(colours, colours + 16));
}

TEST(FileTrgt, VobSubSizesAreCheckedBeforeUse) {
  // Encodes ten bytes, so VPL="10" is the one length in the table that fits the data.
  const std::string small = NmUtils::NmHash::EncodeTxt64(
      reinterpret_cast<const unsigned char*>("0123456789"), 10);
  // The lengths come from the file and are checked before the data is used: VPL must be from 1 to
  // 65536 and covered by the data, VDL from 0 to VPL. So 65537 fails by one, VDL 11 fails against
  // VPL 10, and VPL 11 fails because only ten bytes were encoded.
  struct {
    const char* what;
    std::string vobs;
    int code;
  } cases[] = {
      {"valid", "<VobS VPL=\"10\" VDL=\"4\" VPk=\"" + small + "\" />", 0},
      {"oversized VPL", "<VobS VPL=\"2000000000\" VDL=\"4\" VPk=\"" + small + "\" />",
       kCwErr_TrgtFormat},
      {"VPL just over the limit", "<VobS VPL=\"65537\" VDL=\"4\" VPk=\"" + small + "\" />",
       kCwErr_TrgtFormat},
      {"VPL 0", "<VobS VPL=\"0\" VDL=\"0\" VPk=\"\" />", kCwErr_TrgtFormat},
      {"negative VDL", "<VobS VPL=\"10\" VDL=\"-1\" VPk=\"" + small + "\" />", kCwErr_TrgtFormat},
      {"VDL beyond VPL", "<VobS VPL=\"10\" VDL=\"11\" VPk=\"" + small + "\" />", kCwErr_TrgtFormat},
      {"data shorter than VPL", "<VobS VPL=\"11\" VDL=\"4\" VPk=\"" + small + "\" />",
       kCwErr_TrgtFormat},
      {"no data", "<VobS VPL=\"10\" VDL=\"4\" />", kCwErr_TrgtFormat},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    CCwIfoTrgt trgt;
    const std::string set = "<Hdr><DlgCnt>1</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" Txt=\"\">" +
                            c.vobs + "</Dlg>";
    EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(WriteTrgt(dir, TrgtWithDilgs(set))), c.code) << c.what;
  }
}

TEST(FileTrgt, FailedWriteKeepsChangesAndTheOldFile) {
  CTempDir dir;
  // No folder for the file: the write fails and reports the save code.
  {
    CCwIfoTrgt trgt;
    FillTrgt(trgt, dir.WFile("missing/x.mt1"), 60000, kLines, 2);
    EXPECT_EQ(trgt.aUpdateToMtrlTrgtFile(), kCwErr_TrgtSave);
    // The change flags have to survive a failed write, because the plain update after the folder
    // is created writes only if something still counts as changed.
    EXPECT_TRUE(trgt.aGetIsChanged());
    EXPECT_TRUE(trgt.aGetDilgs().aGetIsChanged());
    EXPECT_TRUE(trgt.aGetMainHdrChanged());
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("missing")));
    EXPECT_EQ(trgt.aUpdateToMtrlTrgtFile(), 0);
    EXPECT_FALSE(trgt.aGetIsChanged());
    CCwIfoTrgt again;
    EXPECT_EQ(again.aLoadFromMtrlTrgtFile(dir.WFile("missing/x.mt1")), 0);
    EXPECT_EQ(again.aGetDilgs().aGetDilgCount(), 2);
  }
  // A write that runs out of room (file size limit in a child process) leaves the old file as
  // it was, byte for byte.
  const std::wstring path = dir.WFile("old.mt1");
  {
    CCwIfoTrgt trgt;
    FillTrgt(trgt, path, 60000, kLines, 3);
    ASSERT_EQ(trgt.aUpdateForced(), 0);
  }
  const std::string before = ReadBytes(dir.File("old.mt1"));
  std::string why;
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // the other tests keep their normal state.
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error, which the update can then report.
    std::signal(SIGXFSZ, SIG_IGN);
    CCwIfoTrgt trgt;
    // _exit leaves the child at once, without running the test framework's own shutdown a second
    // time. The different codes tell the parent which step failed.
    if (trgt.aLoadFromMtrlTrgtFile(path) != 0) _exit(10);
    // Three texts of 4000 characters make the new file far larger than the 256 bytes allowed
    // below, so the write cannot fit.
    for (int i = 0; i < 3; ++i) trgt.aGetDilgs().aSetDilgOrigTxt(i, std::string(4000, 'x').c_str());
    rlimit lim{256, 256};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(11);
    const int r = trgt.aUpdateToMtrlTrgtFile();
    if (r != kCwErr_TrgtSave) _exit(12);
    if (!trgt.aGetDilgs().aGetIsChanged()) _exit(13);
    _exit(0);
  }
  EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the update past the size limit", &why), 0) << why;
  EXPECT_EQ(ReadBytes(dir.File("old.mt1")), before);
  CCwIfoTrgt trgt;
  EXPECT_EQ(trgt.aLoadFromMtrlTrgtFile(path), 0);
}

TEST(FileTrgt, WriteWithoutPathAndUnload) {
  CCwIfoTrgt trgt;
  // Gives the script a change to save. Without a path the update is refused, and the change must
  // stay marked.
  trgt.aGetBodyHdr().aSetCwNm("x");
  EXPECT_EQ(trgt.aUpdateToMtrlTrgtFile(), kCwErr_BadArg);
  EXPECT_TRUE(trgt.aGetBodyHdr().aGetIsChanged());
  // Unloading also clears the path and puts the body header back to its defaults, "--" for the
  // language and -1 for the index.
  trgt.aUnload();
  EXPECT_FALSE(trgt.aGetIsLoaded());
  EXPECT_TRUE(trgt.aGetPath().empty());
  EXPECT_EQ(trgt.aGetBodyHdr().aGetLang(), "--");
  EXPECT_EQ(trgt.aGetBodyHdr().aGetIdx(), -1);
}

// Loads in a child process that runs as user nobody (the tests run as root, who may read and
// write anything): a file only read needs to be readable and keeps its mode; a file loaded for
// writing is given write access where its owner may change it, else it is refused as not
// writable. The bytes read once give the same script as the load for writing.
TEST(FileTrgt, AccessOfReadAndWriteLoadsAsAnotherUser) {
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  constexpr uid_t kNobody = NmTestPriv::kNobody;
  CTempDir dir;
  // Opens the folder to others, as the child gives up root and must still reach the files in it,
  // and may need to create files beside them.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::wstring good = dir.WFile("good.mt1");
  {
    CCwIfoTrgt trgt;
    FillTrgt(trgt, good, 60000, kLines, 3);
    // A known value that the child compares after its load, together with the line count, to tell
    // a complete load from one that merely returned 0.
    trgt.aSetHash("0123456789ABCDEF0123456789ABCDEF");
    ASSERT_EQ(trgt.aUpdateForced(), 0);
  }
  const std::string bytes = ReadBytes(dir.File("good.mt1"));
  ASSERT_EQ(::mkdir(dir.File("folder.mt1").c_str(), 0777), 0);
  // nobodyOwns hands the file to the user the child runs as, willWrite is passed on to the load,
  // and mode is set just before it. modeAfter shows whether the load changed the access.
  struct SCase {
    const char* what;
    const char* name;   // "" for the file that does not exist
    mode_t mode;
    bool nobodyOwns;
    bool willWrite;
    int code;
    int modeAfter;      // -1: not checked
  };
  // Only the file that nobody owns gains write access: 0444 becomes 0644. The same mode under
  // another owner is refused with the save code and stays 0444, and a plain read changes no mode.
  const SCase cases[] = {
      {"read-only file, read", "ro.mt1", 0444, false, false, 0, 0444},
      {"write-only file, read", "wo.mt1", 0222, false, false, kCwErr_TrgtUnreadable, 0222},
      {"no access, read", "none.mt1", 0000, false, false, kCwErr_TrgtUnreadable, 0000},
      {"read-only file of another owner, for writing", "ro-root.mt1", 0444, false, true, kCwErr_TrgtSave, 0444},
      {"read-only file of its own, for writing", "ro-own.mt1", 0444, true, true, 0, 0644},
      {"a folder, read", "folder.mt1", 0, false, false, kCwErr_TrgtUnreadable, -1},
      {"missing, read", "", 0, false, false, kCwErr_TrgtNotExist, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File(*c.name ? c.name : "missing.mt1");
    // The folder already exists and the missing file must stay missing, so neither is written
    // here.
    if (*c.name && std::string(c.name) != "folder.mt1") {
      WriteBytes(file, bytes);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      if (c.nobodyOwns) {
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
      }
    }
    std::string why;
    const pid_t pid = NmTestChild::ForkAlone(&why);
    ASSERT_GE(pid, 0) << why;
    if (pid == 0) {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups. The extra groups are dropped too, since they could still grant access to a file.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(255);
      CCwIfoTrgt trgt;
      const int r = trgt.aLoadFromMtrlTrgtFile(W(file), c.willWrite);
      if (r != c.code) _exit(10);
      if (r == 0 && (trgt.aGetMainHdr().Hash != "0123456789ABCDEF0123456789ABCDEF" ||
                     trgt.aGetDilgs().aGetDilgCount() != 3))
        _exit(11);
      _exit(0);
    }
    EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the load as nobody", &why), 0) << why;
    // The parent reads the mode after the child has ended. The mask 0777 strips the file type, so
    // the result can be compared with the plain access bits.
    if (c.modeAfter >= 0) {
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(static_cast<int>(st.st_mode & 0777), c.modeAfter);
    }
  }
}
