// The native script and the history file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CwFixture.h"
#include "CwTestSupport.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "CwErr.h"
#include "xmlstore/IXmlParser.h"

using namespace NmCwFileV3;
using namespace CwTest;

namespace {

// The second native text holds an ampersand and quotes, so the round trip also covers the escaping
// of attribute values.
const SFixtureLine kLines[] = {
    {"Dlg00001", 1000, 2500, "One", "Eins"},
    {"Dlg00002", 3000, 4200, "Two", "Zwei & \"drei\""},
};

// The golden file of that name; CWDATA_WRITE_GOLDEN=1 rewrites it after a deliberate change of
// the layout.
std::string Golden(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(TELLIMOR_TEST_DATA) + "/" + name;
  // Any value of the variable turns rewriting on, even 0. The bytes just made are then read back
  // from the file, so the caller's comparison is bound to hold in that run.
  if (std::getenv("CWDATA_WRITE_GOLDEN")) WriteBytes(path, bytes);
  return ReadBytes(path);
}

// Hashes the Body element as it stands in the written file and hands back the stored ContMd beside
// it, so a caller can see whether the writer hashed the same content. When the load fails, contMd
// stays untouched and a message comes back in place of the hash.
std::string BodyHash(const std::wstring& path, std::string* contMd) {
  std::unique_ptr<NmXml::IXmlDocument> doc(NmXml::CreateXmlDocument());
  if (!doc->LoadFile(path.c_str())) return "load failed";
  NmXml::IXmlElement* root = doc->RootElement("Tellimor");
  char buf[NmXml::kXmlHashBufSize] = {};
  NmXml::GetXmlUtil()->HashElement(root->FirstChildElement("Body"), buf, sizeof(buf));
  *contMd = root->FirstChildElement("Versions")->FirstChildElement("Version")
                ->FirstChildElement("ContMd")->GetText();
  return buf;
}

std::string Dlg(const char* nm, int b, int e, const char* txt) {
  return std::string("<Dlg Nm=\"") + nm + "\" BMs=\"" + std::to_string(b) + "\" EMs=\"" +
         std::to_string(e) + "\" Txt=\"" + txt + "\" />";
}

// Holds just the Extn and Listen modes, whose totals of 3 and 50 seconds the load test reads back.
const char* const kLrnHist =
    "<Extn><Frst>1</Frst><Last>2</Last><TotalS>3</TotalS><LrnPos>4</LrnPos></Extn>"
    "<Listen><TotalS>50</TotalS></Listen>";

}  // namespace

TEST(FileNatv, CreateWriteAndReload) {
  CTempDir dir;
  const std::wstring path = dir.WFile("film.mn1");
  {
    CCwIfoNatv natv;
    FillNatv(natv, path, kLines, 2);
    natv.aGetBodyHdr().aSetMtrlNmShow("Der Film");
    ASSERT_EQ(natv.aGetBodyHdr().aSetLang("de"), 0);
    ASSERT_EQ(natv.aUpdateForced(), 0);
  }
  const std::string bytes = ReadBytes(dir.File("film.mn1"));
  // rfind with position 0 tests for a prefix without searching the rest. The expected text pins
  // CRLF line ends and an indent of one blank per level.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Tellimor>\r\n <MainHdr>\r\n"
                        "  <FileFmtFP>Tellimor.TranScript</FileFmtFP>\r\n",
                        0),
            0u);
  EXPECT_EQ(bytes.find("<Nh>"), std::string::npos);
  EXPECT_EQ(bytes, Golden("film.mn1", bytes));
  std::string contMd;
  // The macro takes both operands by reference and compares after the call, so contMd on the right
  // already holds the value BodyHash has filled in.
  EXPECT_EQ(BodyHash(path, &contMd), contMd);

  CCwIfoNatv natv;
  ASSERT_EQ(natv.aLoadFromCwNatvFile(path), 0);
  EXPECT_EQ(natv.aGetBodyHdr().aGetMtrlNmShow(), "Der Film");
  EXPECT_EQ(natv.aGetBodyHdr().aGetLang(), "de");
  CDilgInfoNatv& d = natv.aGetDilgs();
  ASSERT_EQ(d.aGetDilgCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(d.aGetDilgName(i), kLines[i].name);
    EXPECT_EQ(d.aGetDilgBeginMs(i), kLines[i].beginMs);
    EXPECT_EQ(d.aGetDilgEndMs(i), kLines[i].endMs);
    EXPECT_STREQ(d.aGetDilgTranTxt(i), kLines[i].natvText);
    EXPECT_FALSE(d.aGetDilgConfirmed(i));  // not stored in the file
  }
  // Nothing changed: no second write.
  std::filesystem::remove(dir.File("film.mn1"));
  // With the file deleted, a skipped write shows as a file that stays missing.
  EXPECT_EQ(natv.aUpdateToCwNatvFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("film.mn1")));
}

TEST(FileNatv, LoadCodes) {
  // A wrong fingerprint, a broken line or cut-off XML gives the format code, while MajV 2 has a
  // code of its own. A header count of 1 without a line is refused as a format error too.
  struct {
    const char* what;
    std::string text;
    int code;
  } cases[] = {
      {"valid", NatvFileText(DefaultMainHdr("Tellimor.TranScript"), "<Hdr><DlgCnt>0</DlgCnt></Hdr>"), 0},
      {"target fingerprint",
       NatvFileText(DefaultMainHdr("Tellimor.MainScript"), "<Hdr><DlgCnt>0</DlgCnt></Hdr>"),
       kCwErr_NatvFormat},
      {"MajV 2",
       NatvFileText("<FileFmtFP>Tellimor.TranScript</FileFmtFP><MajV>2</MajV><Hash /><CID />",
                    "<Hdr><DlgCnt>0</DlgCnt></Hdr>"),
       kCwErr_NatvVersion},
      {"line without text",
       NatvFileText(DefaultMainHdr("Tellimor.TranScript"),
                    "<Hdr><DlgCnt>1</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" />"),
       kCwErr_NatvFormat},
      {"count 1, no line",
       NatvFileText(DefaultMainHdr("Tellimor.TranScript"), "<Hdr><DlgCnt>1</DlgCnt></Hdr>"),
       kCwErr_NatvFormat},
      {"oversized packet",
       NatvFileText(DefaultMainHdr("Tellimor.TranScript"),
                    "<Hdr><DlgCnt>1</DlgCnt></Hdr><Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\" Txt=\"\">"
                    "<VobS VPL=\"100000\" VDL=\"10\" VPk=\"AAAA\" /></Dlg>"),
       kCwErr_NatvFormat},
      {"truncated", "<?xml version=\"1.0\" ?>\n<Tellimor>\n<MainHdr>", kCwErr_NatvFormat},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    WriteBytes(dir.File("n.mn1"), c.text);
    CCwIfoNatv natv;
    EXPECT_EQ(natv.aLoadFromCwNatvFile(dir.WFile("n.mn1")), c.code) << c.what;
    EXPECT_EQ(natv.aGetIsLoaded(), c.code == 0) << c.what;
  }
  CTempDir dir;
  CCwIfoNatv natv;
  EXPECT_EQ(natv.aLoadFromCwNatvFile(dir.WFile("missing.mn1")), kCwErr_NatvNotExist);
}

TEST(FileNatv, CountIsWhatWasRead) {
  CTempDir dir;
  // The header says 0 while two lines follow. The loader counts the lines it has read and sets
  // DlgCnt to 2, so a count that is too low does no harm, unlike the count of 1 without a line in
  // the test above.
  WriteBytes(dir.File("n.mn1"),
             NatvFileText(DefaultMainHdr("Tellimor.TranScript"),
                          "<Hdr><DlgCnt>0</DlgCnt></Hdr>" + Dlg("a", 0, 10, "x") + Dlg("a", 20, 30, "y")));
  CCwIfoNatv natv;
  ASSERT_EQ(natv.aLoadFromCwNatvFile(dir.WFile("n.mn1")), 0);
  EXPECT_EQ(natv.aGetDilgs().aGetDilgCount(), 2);
  EXPECT_EQ(natv.aGetDilgs().aGetHdr().DlgCnt, 2);
  // Native names are not made unique.
  EXPECT_STREQ(natv.aGetDilgs().aGetDilgName(1), "a");
}

TEST(FileNatv, WritingDropsEmptyLinesAndFitsUnconfirmedTimes) {
  CTempDir dir;
  CCwIfoNatv natv;
  natv.aCreateNew(dir.WFile("n.mn1"));
  CDilgInfoNatv& d = natv.aGetDilgs();
  d.aInitDilgs(0);
  // Confirmed lines keep their times, and an unconfirmed one is clamped between the end of the
  // confirmed line before it and the begin of the one after it. For E these limits cross: the
  // begin rises from 21000 to 22000, the end falls from 24000 to 21500, and swapping the two gives
  // a valid span again.
  struct {
    int b, e;
    const char* txt;
    bool confirmed;
  } lines[] = {
      {0, 6000, "A", true},       // fixed neighbour ending at 6000
      {5000, 9000, "B", false},   // fitted into [6000, 8000]
      {8000, 10000, "C", true},   // fixed neighbour beginning at 8000
      {11000, 12000, "", false},  // no content: not written
      {20000, 22000, "D", true},  // ends at 22000
      {21000, 24000, "E", false}, // between 22000 and 21500: [22000, 21500] swapped
      {21500, 30000, "F", true},
  };
  for (size_t i = 0; i < sizeof(lines) / sizeof(lines[0]); ++i) {
    d.aInsDilg(static_cast<int>(i), lines[i].b, lines[i].e);
    d.aSetDilgName(static_cast<int>(i), ("n" + std::to_string(i)).c_str());
    d.aSetDilgTranTxt(static_cast<int>(i), lines[i].txt);
    d.aSetDilgConfirmed(static_cast<int>(i), lines[i].confirmed);
  }
  ASSERT_EQ(natv.aUpdateForced(), 0);
  const std::string bytes = ReadBytes(dir.File("n.mn1"));
  // Seven lines less the empty n3 make 6. Idx is given out anew while writing, so n4 has Idx 3 and
  // n5 has Idx 4.
  EXPECT_NE(bytes.find("<DlgCnt>6</DlgCnt>"), std::string::npos);
  EXPECT_NE(bytes.find("<Dlg Idx=\"1\" Nm=\"n1\" BMs=\"6000\" EMs=\"8000\" Txt=\"B\" />"),
            std::string::npos);
  EXPECT_NE(bytes.find("<Dlg Idx=\"3\" Nm=\"n4\" BMs=\"20000\""), std::string::npos);
  EXPECT_NE(bytes.find("<Dlg Idx=\"4\" Nm=\"n5\" BMs=\"21500\" EMs=\"22000\" Txt=\"E\" />"),
            std::string::npos);
  EXPECT_EQ(bytes.find("Nm=\"n3\""), std::string::npos);
}

TEST(FileNatv, LanguageCode) {
  CCwIfoNatvBodyHdr h;
  // Codes of two or three letters are taken, those of one or four refused. A refused code leaves
  // the default of two dashes in place and does not mark the header as changed.
  EXPECT_EQ(h.aSetLang("deut"), -1);
  EXPECT_EQ(h.aGetLang(), "--");
  EXPECT_FALSE(h.aGetIsChanged());
  EXPECT_EQ(h.aSetLang("d"), -1);
  EXPECT_EQ(h.aSetLang("de"), 0);
  EXPECT_EQ(h.aSetLang("deu"), 0);
  EXPECT_EQ(h.aGetLang(), "deu");
  EXPECT_TRUE(h.aGetIsChanged());
}

TEST(FileNatv, FailedWriteKeepsChanges) {
  CTempDir dir;
  CCwIfoNatv natv;
  // The folder does not exist yet, so the write fails. The changes stay marked, which lets the
  // same object write again once the folder is there; were the mark cleared, the second call would
  // skip the write and the data would be lost.
  FillNatv(natv, dir.WFile("none/n.mn1"), kLines, 2);
  EXPECT_EQ(natv.aUpdateToCwNatvFile(), kCwErr_NatvSave);
  EXPECT_TRUE(natv.aGetIsChanged());
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("none")));
  EXPECT_EQ(natv.aUpdateToCwNatvFile(), 0);
  EXPECT_FALSE(natv.aGetIsChanged());
}

TEST(FileHist, CreateWriteAndReload) {
  CTempDir dir;
  const std::wstring path = dir.WFile("film.mh1");
  {
    CCwIfoPriv priv;
    priv.aCreateNew(path);
    priv.aSetHash("HASH0123456789ABCDEF0123456789AB");
    priv.aSetCID("cid-1");
    CDilgInfoPriv& d = priv.aGetDilgs();
    d.aInitDilgs(2);
    d.aSetDilgName(0, "Dlg00001");
    d.aSetDilgBeginMs(0, 1000);
    d.aSetDilgEndMs(0, 2500);
    d.aSetDilgName(1, "Dlg00002");
    d.aSetDilgBeginMs(1, 3000);
    d.aSetDilgEndMs(1, 4200);
    d.aSetDiff(0, 1, 3);
    d.aSetDiff(1, 2, 200);
    d.aSetDiff(1, 3, 1);
    d.aSetDiff(1, 4, 9);  // memory only
    // A new history records learning times at once.
    CCwIfoPrivLrnMode& lrn = priv.aGetLrnMode();
    // The end call closes the period: 1000 to 1600 adds 600 seconds, and the two times become the
    // first and last of the mode.
    EXPECT_EQ(lrn.iBeginLrn(kLrnMode_Listen, 1000), 0);
    EXPECT_EQ(lrn.iEndLrn(kLrnMode_Listen, 1600), 0);
    EXPECT_EQ(lrn.iSetLrnPos(kLrnMode_Modify, 7), 0);
    ASSERT_EQ(priv.aUpdateToCwHistFile(false), 0);
  }
  const std::string bytes = ReadBytes(dir.File("film.mh1"));
  EXPECT_EQ(bytes, Golden("film.mh1", bytes));
  EXPECT_EQ(bytes.find("Vo"), std::string::npos);

  CCwIfoPriv priv;
  ASSERT_EQ(priv.aLoadFromCwHistFile(path), 0);
  EXPECT_EQ(priv.aGetMainHdr().Hash, "HASH0123456789ABCDEF0123456789AB");
  CCwIfoPrivLrnMode& lrn = priv.aGetLrnMode();
  EXPECT_EQ(lrn.iGetLrnTotalS(kLrnMode_Listen), 600);
  EXPECT_EQ(lrn.iGetLrnFrst(kLrnMode_Listen), 1000);
  EXPECT_EQ(lrn.iGetLrnLast(kLrnMode_Listen), 1600);
  int pos = 0;
  lrn.iGetLrnPos(kLrnMode_Modify, &pos);
  EXPECT_EQ(pos, 7);
  CDilgInfoPriv& d = priv.aGetDilgs();
  ASSERT_EQ(d.aGetDilgCount(), 2);
  EXPECT_STREQ(d.aGetDilgName(1), "Dlg00002");
  EXPECT_EQ(d.aGetDiff(0, 1), 3);
  // Levels come back as signed bytes, so 200 reads as -56.
  EXPECT_EQ(d.aGetDiff(1, 2), static_cast<signed char>(200));
  EXPECT_EQ(d.aGetDiff(1, 3), 1);
  EXPECT_EQ(d.aGetDiff(1, 4), 0);  // not stored
  EXPECT_FALSE(priv.aGetIsChanged());
}

TEST(FileHist, SettingsSurviveALoadAndSave) {
  CTempDir dir;
  WriteBytes(dir.File("h.mh1"), PrivFileText(DefaultMainHdr("Tellimor.History"), kLrnHist, true,
                                             "<Hdr><DlgCnt>0</DlgCnt></Hdr>"));
  CCwIfoPriv priv;
  ASSERT_EQ(priv.aLoadFromCwHistFile(dir.WFile("h.mh1")), 0);
  ASSERT_EQ(priv.aUpdateForced(), 0);
  const std::string bytes = ReadBytes(dir.File("h.mh1"));
  // LrnModeHist has a Listen element too. Matching the DrawDilg child behind it finds the one in
  // the settings.
  const size_t listen = bytes.find("<Listen>\r\n   <DrawDilg>");
  ASSERT_NE(listen, std::string::npos) << bytes;
  // Both searches must meet at one place: the first PopDict inside Listen is false, and no false
  // value stands before it. The next check looks past Imit, so the value has not spread to that
  // mode.
  EXPECT_EQ(bytes.find("<PopDict>false</PopDict>"), bytes.find("<PopDict>", listen));
  EXPECT_EQ(bytes.find("<PopDict>false</PopDict>", bytes.find("<Imit>", listen)), std::string::npos);
}

TEST(FileHist, FailedWriteKeepsChanges) {
  CTempDir dir;
  CCwIfoPriv priv;
  priv.aCreateNew(dir.WFile("none/h.mh1"));
  priv.aGetDilgs().aInitDilgs(1);
  priv.aGetLrnMode().iSetLrnPos(kLrnMode_Listen, 3);
  // The history, its learning modes and its levels each answer for their own change mark, and a
  // failed write must leave all three set.
  EXPECT_EQ(priv.aUpdateToCwHistFile(false), kCwErr_PrivSave);
  EXPECT_TRUE(priv.aGetIsChanged());
  EXPECT_TRUE(priv.aGetLrnMode().aGetIsChanged());
  EXPECT_TRUE(priv.aGetDilgs().aGetIsChanged());
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("none")));
  EXPECT_EQ(priv.aUpdateToCwHistFile(false), 0);
  EXPECT_FALSE(priv.aGetIsChanged());
  CCwIfoPriv empty;
  // Even a forced update is refused for an object that was neither created nor loaded.
  EXPECT_EQ(empty.aUpdateForced(), kCwErr_BadArg);
}

TEST(FileHist, LearningPeriods) {
  CCwIfoPrivLrnMode lrn;
  EXPECT_EQ(lrn.iBeginLrn(kLrnMode_Listen, 10), -1);  // not loaded
  lrn.aSetLoaded(true);
  EXPECT_EQ(lrn.iBeginLrn(kLrnMode_Listen, 1000), 0);
  // Ending a mode that is not running is refused and leaves Listen running, so the end at 1600
  // still closes the period begun at 1000.
  EXPECT_EQ(lrn.iEndLrn(kLrnMode_Extn, 1200), -1);  // not the running mode
  EXPECT_EQ(lrn.aGetRunningMode(), kLrnMode_Listen);
  EXPECT_EQ(lrn.iEndLrn(kLrnMode_Listen, 1600), 0);
  EXPECT_EQ(lrn.iGetLrnTotalS(kLrnMode_Listen), 600);
  EXPECT_EQ(lrn.iBeginLrn(kLrnMode_Listen, 5000), 0);
  EXPECT_EQ(lrn.iEndLrn(kLrnMode_Listen, 5100), 0);
  // The second period adds 100 to the 600. The first time stays at 1000 while the last one moves
  // on to 5100.
  EXPECT_EQ(lrn.iGetLrnTotalS(kLrnMode_Listen), 700);
  EXPECT_EQ(lrn.iGetLrnFrst(kLrnMode_Listen), 1000);
  EXPECT_EQ(lrn.iGetLrnLast(kLrnMode_Listen), 5100);
  EXPECT_EQ(lrn.iSetLrnFrst(kLrnMode_Extn, 5), 0);
  EXPECT_EQ(lrn.iGetLrnFrst(kLrnMode_Extn), 5);
  EXPECT_EQ(lrn.iGetLrnFrst(kLrnMode_Imit), 0);
  EXPECT_EQ(lrn.iGetLrnFrst(kLrnMode_Listen), 1000);
  EXPECT_EQ(lrn.iSetLrnPos(9, 1), -1);
  EXPECT_EQ(lrn.iGetLrnTotalS(kLrnMode_Modify), 0);
}

TEST(FileHist, LoadCodes) {
  const std::string hdr = DefaultMainHdr("Tellimor.History");
  const std::string dilgs = "<Hdr><DlgCnt>0</DlgCnt></Hdr>";
  // Two complete entries, a and b, for the cases below: with a count of 2 they load, with a count
  // of 3 the whole file is refused.
  const std::string lvlA = "<Dlg Nm=\"a\" BMs=\"0\" EMs=\"1\"><Lvl Im=\"1\" Ls=\"2\" Pr=\"3\" /></Dlg>";
  const std::string lvlB = "<Dlg Nm=\"b\" BMs=\"0\" EMs=\"1\"><Lvl Im=\"1\" Ls=\"2\" Pr=\"3\" /></Dlg>";
  struct {
    const char* what;
    std::string text;
    int code;
  } cases[] = {
      {"valid", PrivFileText(hdr, kLrnHist, true, dilgs), 0},
      {"no Setting", PrivFileText(hdr, kLrnHist, false, dilgs), kCwErr_PrivFormat},
      {"MajV 2",
       PrivFileText("<FileFmtFP>Tellimor.History</FileFmtFP><MajV>2</MajV><Hash /><CID />",
                    kLrnHist, true, dilgs),
       kCwErr_PrivVersion},
      {"script fingerprint", PrivFileText(DefaultMainHdr("Tellimor.MainScript"), kLrnHist, true, dilgs),
       kCwErr_PrivFormat},
      {"two levels",
       PrivFileText(hdr, kLrnHist, true, "<Hdr><DlgCnt>2</DlgCnt></Hdr>" + lvlA + lvlB), 0},
      // Levels that do not read whole: the history does not parse.
      {"levels short of their count",
       PrivFileText(hdr, kLrnHist, true, "<Hdr><DlgCnt>3</DlgCnt></Hdr>" + lvlA + lvlB),
       kCwErr_PrivFormat},
      {"an entry without its begin",
       PrivFileText(hdr, kLrnHist, true,
                    "<Hdr><DlgCnt>2</DlgCnt></Hdr>" + lvlA +
                        "<Dlg Nm=\"b\" MsB=\"0\" EMs=\"1\"><Lvl Im=\"1\" Ls=\"2\" Pr=\"3\" /></Dlg>"),
       kCwErr_PrivFormat},
      {"huge level count",
       PrivFileText(hdr, kLrnHist, true, "<Hdr><DlgCnt>2000000000</DlgCnt></Hdr>"), kCwErr_PrivFormat},
      {"not XML", "<Tellimor><MainHdr>", kCwErr_PrivFormat},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    WriteBytes(dir.File("h.mh1"), c.text);
    CCwIfoPriv priv;
    EXPECT_EQ(priv.aLoadFromCwHistFile(dir.WFile("h.mh1")), c.code) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(priv.aGetLrnMode().iGetLrnTotalS(kLrnMode_Extn), 3) << c.what;
      EXPECT_EQ(priv.aGetLrnMode().iGetLrnTotalS(kLrnMode_Listen), 50) << c.what;
      EXPECT_TRUE(priv.aGetDilgs().aGetIsLoaded()) << c.what;
    } else {
      // Nothing half read stays behind.
      EXPECT_FALSE(priv.aGetIsLoaded()) << c.what;
      EXPECT_EQ(priv.aGetDilgs().aGetDilgCount(), 0) << c.what;
    }
  }
  CTempDir dir;
  CCwIfoPriv priv;
  EXPECT_EQ(priv.aLoadFromCwHistFile(dir.WFile("missing.mh1")), kCwErr_PrivNotExist);
  EXPECT_FALSE(priv.aGetIsLoaded());
}

TEST(FileHist, Levels) {
  CDilgInfoPriv d;
  EXPECT_EQ(d.aGetDiff(0, 1), 0);   // beyond the count, no log
  // Reading beyond the count answers 0, but writing there fails with -1.
  EXPECT_EQ(d.aSetDiff(0, 1, 1), -1);
  d.aInitDilgs(2);
  EXPECT_EQ(d.aSetDiff(0, 4, 5), 0);
  EXPECT_EQ(d.aGetDiff(0, 4), 5);
  // Setting level 5 returns 0 although nothing is stored, and reading it gives -1. Level 6 set to
  // 255 also reads as -1, so that answer alone does not tell an absent level from a stored one.
  EXPECT_EQ(d.aSetDiff(0, 5, 7), 0);  // names no level
  EXPECT_EQ(d.aGetDiff(0, 5), -1);
  EXPECT_EQ(d.aGetDiff(0, 0), 0);
  EXPECT_EQ(d.aSetDiff(1, 6, 255), 0);
  EXPECT_EQ(d.aGetDiff(1, 6), -1);  // the low byte as a signed value
  EXPECT_EQ(d.aGetDiff(5, 1), 0);
}

// Two openings' copies of one history, each changed and neither saved: joined, both change sets
// stay (the seconds of both counted, each one's levels, position and setting block marked), and
// taken onto the file a third opening saved meanwhile, nothing of either is lost.
TEST(FileHist, JoinKeepsBothOpeningsChanges) {
  CTempDir dir;
  const std::wstring path = dir.WFile("h.mh1");
  {
    CCwIfoPriv base;
    base.aCreateNew(path);
    base.aSetHash("HASH0123456789ABCDEF0123456789AB");
    CDilgInfoPriv& d = base.aGetDilgs();
    // Both openings load this saved history, so they start from equal entries, and whatever
    // differs later is their own change.
    d.aInitDilgs(2);
    for (int i = 0; i < 2; ++i) {
      d.aSetDilgName(i, kLines[i].name);
      d.aSetDilgBeginMs(i, kLines[i].beginMs);
      d.aSetDilgEndMs(i, kLines[i].endMs);
    }
    ASSERT_EQ(base.aUpdateForced(), 0);
  }
  CCwIfoPriv a, b;
  ASSERT_EQ(a.aLoadFromCwHistFile(path), 0);
  ASSERT_EQ(b.aLoadFromCwHistFile(path), 0);
  // The start values are read and later inverted, so each setting really changes whatever its
  // default is.
  const bool showTarget = a.aGetSetting().getIntfExtn()->getIntfDrawDilg()->iGetShowTarget();
  const bool popDict = a.aGetSetting().getIntfImitate()->getIntfDictionary()->iGetPopDict();
  ASSERT_EQ(a.aGetLrnMode().iBeginLrn(kLrnMode_Listen, 1000), 0);
  ASSERT_EQ(a.aGetLrnMode().iEndLrn(kLrnMode_Listen, 1060), 0);
  a.aGetDilgs().aSetDiff(0, 2, 3);
  // The value goes into the entry and the mark into the change set. aSetDiff counts these levels
  // from 1 while the marks count from 0, so level 2 there is index 1 here, as the check of
  // Level[1] against aGetDiff(i, 2) shows.
  a.aGetDilgs().aGetMarks()->aSetLevel(kLines[0].name, kLines[0].beginMs, kLines[0].endMs, 1, 3);
  a.aGetSetting().getIntfExtn()->getIntfDrawDilg()->iSetShowTarget(!showTarget);
  ASSERT_EQ(b.aGetLrnMode().iBeginLrn(kLrnMode_Listen, 5000), 0);
  ASSERT_EQ(b.aGetLrnMode().iEndLrn(kLrnMode_Listen, 5030), 0);
  ASSERT_EQ(b.aGetLrnMode().iSetLrnPos(kLrnMode_Extn, 4), 0);
  b.aGetDilgs().aSetDiff(1, 2, 4);
  b.aGetDilgs().aGetMarks()->aSetLevel(kLines[1].name, kLines[1].beginMs, kLines[1].endMs, 1, 4);
  b.aGetSetting().getIntfImitate()->getIntfDictionary()->iSetPopDict(!popDict);

  a.aJoin(b);
  // Runs on the joined object and again after the merge. The total and the first time differ
  // between the runs and are passed in; the added seconds stay at 60 + 30 = 90 in both, because
  // they count what is not yet saved.
  const auto check = [&](CCwIfoPriv& p, int totalS, int frst) {
    CCwIfoPrivLrnMode& lrn = p.aGetLrnMode();
    EXPECT_EQ(lrn.iGetLrnTotalS(kLrnMode_Listen), totalS);
    EXPECT_EQ(lrn.iGetLrnLast(kLrnMode_Listen), 1060);
    EXPECT_EQ(lrn.iGetLrnFrst(kLrnMode_Listen), frst);
    int pos = -1;
    lrn.iGetLrnPos(kLrnMode_Extn, &pos);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(p.aGetChanges().aGetAddedS(kLrnMode_Listen), 90);
    EXPECT_TRUE(p.aGetChanges().aGetStudied(kLrnMode_Listen));
    EXPECT_TRUE(p.aGetChanges().aGetStudied(kLrnMode_Extn));
    ASSERT_EQ(p.aGetDilgs().aGetDilgCount(), 2);
    EXPECT_EQ(p.aGetDilgs().aGetDiff(0, 2), 3);
    EXPECT_EQ(p.aGetDilgs().aGetDiff(1, 2), 4);
    for (int i = 0; i < 2; ++i) {
      const CDilgInfoPriv& d = p.aGetDilgs();
      // Change sets are looked up by name and times, not by index, so the key is built from all
      // three.
      const SLrnChangeSet::SLevels* set =
          p.aGetChanges().aFindLevels(CDilgId(d.aGetDilgName(i), d.aGetDilgBeginMs(i), d.aGetDilgEndMs(i)));
      // A fatal assertion returns from the function it stands in, here the lambda, which must
      // therefore return void. The dereferences below are not reached with a null set.
      ASSERT_NE(set, nullptr) << "entry " << i;
      EXPECT_TRUE(set->aIsSet(1));
      EXPECT_FALSE(set->aIsSet(0) || set->aIsSet(2));
      EXPECT_EQ(set->Level[1], d.aGetDiff(i, 2));
    }
    // Two in all: a marked the first entry and b the second, and neither the join nor the merge
    // may add or double one.
    EXPECT_EQ(p.aGetChanges().Levels.size(), 2u);
    EXPECT_EQ(p.aGetSetting().getIntfExtn()->getIntfDrawDilg()->iGetShowTarget(), !showTarget);
    EXPECT_EQ(p.aGetSetting().getIntfImitate()->getIntfDictionary()->iGetPopDict(), !popDict);
    EXPECT_TRUE(p.aHasChangeSet());
  };
  {
    SCOPED_TRACE("joined");
    check(a, 90, 1000);
  }
  {
    // A third opening studies from 100 to 110 and saves, so the file now holds a total of 10 and a
    // first time of 100.
    CCwIfoPriv c;
    ASSERT_EQ(c.aLoadFromCwHistFile(path), 0);
    ASSERT_EQ(c.aGetLrnMode().iBeginLrn(kLrnMode_Listen, 100), 0);
    ASSERT_EQ(c.aGetLrnMode().iEndLrn(kLrnMode_Listen, 110), 0);
    ASSERT_EQ(c.aUpdateForced(), 0);
  }
  CCwIfoPriv disk;
  ASSERT_EQ(disk.aLoadFromCwHistFile(path), 0);
  // Puts a's unsaved changes on top of the file's state instead of replacing it: 10 seconds on
  // disk plus 90 pending make 100, and the earlier first time, 100, wins over 1000.
  a.aMergeFrom(disk);
  {
    SCOPED_TRACE("taken onto another's save");
    check(a, 100, 100);
  }
  ASSERT_EQ(a.aUpdateForced(), 0);
  CCwIfoPriv saved;
  ASSERT_EQ(saved.aLoadFromCwHistFile(path), 0);
  EXPECT_EQ(saved.aGetLrnMode().iGetLrnTotalS(kLrnMode_Listen), 100);
  EXPECT_EQ(saved.aGetDilgs().aGetDiff(0, 2), 3);
  EXPECT_EQ(saved.aGetDilgs().aGetDiff(1, 2), 4);
  EXPECT_EQ(saved.aGetSetting().getIntfExtn()->getIntfDrawDilg()->iGetShowTarget(), !showTarget);
  EXPECT_EQ(saved.aGetSetting().getIntfImitate()->getIntfDictionary()->iGetPopDict(), !popDict);
}
