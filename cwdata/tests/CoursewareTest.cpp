// A courseware loaded from its three files: the hash rule, saving back, and the position
// conversions read through the courseware interface.
#include <gtest/gtest.h>

#include <filesystem>

#include "CwFixture.h"
#include "CwTestSupport.h"
#include "cwdata/PosConvert.h"
#include "cwdata/norvel/CICwIfo.h"
#include "CwErr.h"

using namespace CwTest;
using namespace NmGlblDef;

namespace {

// The order is name, begin, end, target text, native text. The times leave a gap before d0,
// between neighbours and after d3 up to 20000, so the tests can ask for times before, on, between
// and after the dialogues.
const SFixtureLine kLines[] = {
    {"d0", 1000, 3000, "zero", "null"},
    {"d1", 4000, 6000, "one", "eins"},
    {"d2", 12000, 14000, "two", "zwei"},
    {"d3", 16000, 18000, "three", "drei"},
};

// Paragraphs [0, 10000] and [10000, 20000]; events d0, d1, end of paragraph 0, d2, d3.
void WriteCourseware(const CTempDir& dir, bool withNatv = true) {
  NmCwFileV3::CCwIfoTrgt trgt;
  FillTrgt(trgt, dir.WFile("film.mt1"), 20000, kLines, 4);
  // Two paragraphs over 20000 ms are made first; then the end of paragraph 0 is set to 10000, in
  // the gap between d1 and d2.
  trgt.aGetPrgp().aInitPrgps(2, 20000);
  trgt.aGetPrgp().aSetPrgpDlmtMs(0, 10000);
  // ASSERT_EQ leaves the function with a plain return, which is why this helper returns void.
  ASSERT_EQ(trgt.aUpdateForced(), 0);
  if (withNatv) {
    NmCwFileV3::CCwIfoNatv natv;
    FillNatv(natv, dir.WFile("film.mn1"), kLines, 4);
    ASSERT_EQ(natv.aUpdateForced(), 0);
  }
}

// A comparable and printable copy of an SActvPos, so that EXPECT_EQ can check all four fields at
// once and show both sides on failure.
struct SPos {
  int type, indx, b, e;
  bool operator==(const SPos& o) const {
    return type == o.type && indx == o.indx && b == o.b && e == o.e;
  }
};
std::ostream& operator<<(std::ostream& os, const SPos& p) {
  return os << "{" << p.type << "," << p.indx << "," << p.b << "," << p.e << "}";
}
SPos P(const SActvPos& a) { return SPos{a.Type, a.Indx, a.BeginMs, a.EndMs}; }

// The same for SDrawPos. In the expectations below, kind 1 is on event evt, 2 in the gap after it,
// 3 before the first event and 4 after the last.
struct SDraw {
  int kind, evt, ms;
  bool operator==(const SDraw& o) const { return kind == o.kind && evt == o.evt && ms == o.ms; }
};
std::ostream& operator<<(std::ostream& os, const SDraw& d) {
  return os << "{" << d.kind << "," << d.evt << "," << d.ms << "}";
}
SDraw D(const SDrawPos& d) { return SDraw{d.Kind, d.EvtIndx, d.Ms}; }

class CoursewareFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs anew for each test with its own directory and courseware object, so the edit in
    // RefreshTimes does not reach the other tests.
    WriteCourseware(m_Dir);
    ASSERT_EQ(m_Cw.iLoadFromDirBaseName(W(m_Dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), 0);
  }
  CTempDir m_Dir;
  NiiNorvel::CICwIfo m_Cw;
};

}  // namespace

TEST_F(CoursewareFixture, Timeline) {
  NiCwIfo::NiV3::ICwIfoEvt* e = m_Cw.getIntfEvt();
  ASSERT_EQ(e->iGetEvtCount(), 5);
  int kind = 0, sub = 0;
  // Event 2 is the end of paragraph 0, reported as kind 2 with the paragraph's index. It shifts
  // the later dialogues by one: d2 is event 3 and d3 is event 4.
  e->iGetEvtInfo(2, &kind, &sub);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(e->iGetDilgEvtIndx(2), 3);
  EXPECT_EQ(e->iGetPrgpEvtIndx(0), 2);
  int first = 0, last = 0;
  m_Cw.getIntfPrgp()->iGetPrgpDilgRange(1, &first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(GetEvtBeginMs(&m_Cw, 2), 10000);
  EXPECT_EQ(GetEvtEndMs(&m_Cw, 3), 14000);
  // An event index past the five events gives -1 instead of a time.
  EXPECT_EQ(GetEvtBeginMs(&m_Cw, 9), -1);
}

TEST_F(CoursewareFixture, TimeToDialoguePositions) {
  struct {
    int ms;
    SPos insert;
    int dilgIndx;
    SPos dilg;
  } cases[] = {
      {500, {3, 0, 500, 500}, 0, {1, -1, 500, -1}},
      {2000, {3, 0, 2000, 2000}, 0, {2, 0, 1000, 3000}},
      {3500, {3, 1, 3500, 3500}, 0, {1, -1, 3500, -1}},
      {6000, {3, 1, 6000, 6000}, 1, {2, 1, 4000, 6000}},
      {15000, {3, 3, 15000, 15000}, 2, {1, -1, 15000, -1}},
      {19000, {3, 4, 19000, 19000}, 3, {1, -1, 19000, -1}},
  };
  for (const auto& c : cases) {
    SActvPos a;
    MsToInsertActvPos(c.ms, &m_Cw, &a, -1);
    EXPECT_EQ(P(a), c.insert) << c.ms;
    // No case expects -9, so a call that writes nothing is noticed.
    int indx = -9;
    GetDilgIndxByMs(c.ms, &m_Cw, &indx, -1);
    EXPECT_EQ(indx, c.dilgIndx) << c.ms;
    SActvPos d;
    MsToDilgActvPos(c.ms, &m_Cw, &d, -1);
    EXPECT_EQ(P(d), c.dilg) << c.ms;
  }
}

TEST_F(CoursewareFixture, DialogueAndParagraphPositions) {
  SActvPos a;
  // Indexes out of range are clamped: -5 is taken as the first dialogue and 99 as the last, index
  // 3.
  DilgToActvPos(-5, &m_Cw, &a);
  EXPECT_EQ(P(a), (SPos{2, 0, 1000, 3000}));
  DilgToActvPos(99, &m_Cw, &a);
  EXPECT_EQ(P(a), (SPos{2, 3, 16000, 18000}));
  SDilgPosByMs byMs;
  DilgToDilgPosByMs(1, m_Cw.getIntfDilg(), &byMs);
  EXPECT_EQ(byMs.Kind, 2);
  EXPECT_EQ(byMs.Indx, 1);
  // The middle of d1, (4000 + 6000) / 2. The draw position below likewise uses the middle of d2,
  // 13000.
  EXPECT_EQ(byMs.Ms, 5000);
  SDrawPos d;
  DilgToDrawPos(2, &m_Cw, &d);
  EXPECT_EQ(D(d), (SDraw{1, 3, 13000}));

  struct {
    int ms, prgp;
    // The sevens are values set before the call, so a 7 in an expectation marks a field left
    // unwritten. At 5000, off the delimiters, MsToDlmtActvPos writes just Type and BeginMs.
    SPos dlmt, inPrgp;
  } cases[] = {
      {0, 0, {1, 7, 0, 7}, {9, 7, 0, 7}},
      {5000, 0, {1, 7, 5000, 7}, {9, -1, 5000, 7}},
      {10000, 1, {8, 0, 10000, 7}, {8, 0, 10000, 7}},
      {15000, 1, {1, 7, 15000, 7}, {9, 0, 15000, 7}},
      {20000, 0, {8, 1, 20000, 7}, {8, 1, 20000, 7}},
      {25000, 0, {1, 7, 25000, 7}, {9, 7, 25000, 7}},
  };
  for (const auto& c : cases) {
    int indx = -9;
    // A delimiter belongs to the paragraph that starts there, so 10000 gives 1. At the end of the
    // courseware, 20000, and beyond it the answer is 0.
    GetPrgpIndxByMs(c.ms, &m_Cw, &indx);
    EXPECT_EQ(indx, c.prgp) << c.ms;
    SActvPos dl{0, 7, 7, 7};
    MsToDlmtActvPos(c.ms, &m_Cw, &dl);
    EXPECT_EQ(P(dl), c.dlmt) << c.ms;
    SActvPos in{0, 7, 7, 7};
    // Inside a paragraph the index is that of the delimiter before it: -1 at 5000 and 0 at 15000.
    // At 0 and 25000 the index is not written.
    MsToPrgpActvPos(c.ms, &m_Cw, &in);
    EXPECT_EQ(P(in), c.inPrgp) << c.ms;
  }
}

TEST_F(CoursewareFixture, ActivePositionToDrawPosition) {
  struct {
    SActvPos a;
    SDraw d;
  } cases[] = {
      {{8, 0, 10000, 10000}, {1, 2, 10000}},
      {{2, 1, 4000, 6000}, {1, 1, 5000}},
      {{6, 2, 12000, 12000}, {1, 3, 12000}},
      {{3, 2, 11000, 11000}, {2, 2, 11000}},
      {{4, -1, 500, 500}, {3, -1, 500}},
      {{4, 1, 7000, 7000}, {2, 1, 7000}},
      {{4, 3, 19000, 19000}, {4, 4, 19000}},
      {{7, 0, 3500, 3500}, {2, 0, -1}},
      {{7, -1, 500, 500}, {3, -1, -1}},
      {{1, -1, 13000, 13000}, {1, 3, 13000}},
      {{9, 0, 19500, 19500}, {4, 4, 19500}},
      {{0, -1, 200, -1}, {3, 0, 200}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(D(GetDrawPos(&c.a, &m_Cw)), c.d) << P(c.a);
  }
}

TEST_F(CoursewareFixture, LocateKeepsAPositionThatStillHolds) {
  SDrawPos pos;
  pos.Kind = 4;
  pos.EvtIndx = 4;
  pos.Ms = 19000;
  // 19500 is still after the last event, so the whole position is kept, its old Ms of 19000
  // included.
  LocateMsInEvents(19500, &m_Cw, &pos, -1);
  EXPECT_EQ(D(pos), (SDraw{4, 4, 19000}));  // kept as it was
  // 17000 lies on d3, so the old position no longer holds and a new one is looked up with the
  // asked time.
  LocateMsInEvents(17000, &m_Cw, &pos, -1);
  EXPECT_EQ(D(pos), (SDraw{1, 4, 17000}));
  // A gap position on the last event is never kept.
  pos.Kind = 2;
  pos.EvtIndx = 4;
  LocateMsInEvents(18500, &m_Cw, &pos, -1);
  EXPECT_EQ(D(pos), (SDraw{4, 4, 18500}));
  // An event index of -1 is looked up again; both ends of an event are on it.
  pos = SDrawPos();
  pos.Kind = 3;
  LocateMsInEvents(3000, &m_Cw, &pos, -1);
  EXPECT_EQ(D(pos), (SDraw{1, 0, 3000}));
  pos.Kind = 2;
  pos.EvtIndx = 0;
  LocateMsInEvents(3500, &m_Cw, &pos, -1);
  EXPECT_EQ(pos.Ms, 3000);  // still in the gap after event 0: kept
  // The gap after event 0 ends at 4000, so the position is looked up again. 12000 is the first
  // millisecond of d2 and already counts as on it.
  LocateMsInEvents(12000, &m_Cw, &pos, 3);
  EXPECT_EQ(D(pos), (SDraw{1, 3, 12000}));
}

TEST_F(CoursewareFixture, RefreshTimes) {
  // Moves the end of d1 from 6000 to 6500. The position below starts with times of 0, so both
  // values expected afterwards must come from the courseware.
  m_Cw.aGetDilgMgr()->iSetDilgEndMs(1, 6500);
  SActvPos a{2, 1, 0, 0};
  EXPECT_EQ(RefreshActvPosTimes(&a, &m_Cw), 0);
  EXPECT_EQ(P(a), (SPos{2, 1, 4000, 6500}));
  SActvPos dl{8, 0, 1, 2};
  EXPECT_EQ(RefreshActvPosTimes(&dl, &m_Cw), 0);
  EXPECT_EQ(P(dl), (SPos{8, 0, 10000, 10000}));
  // The remaining types cannot be refreshed: the call answers -1 and leaves 11 and 22 in place.
  for (int type : {1, 3, 4, 6, 7, 9}) {
    SActvPos other{type, 1, 11, 22};
    EXPECT_EQ(RefreshActvPosTimes(&other, &m_Cw), -1) << type;
    EXPECT_EQ(P(other), (SPos{type, 1, 11, 22}));
  }
}

TEST(Courseware, EmptyCoursewarePositions) {
  CTempDir dir;
  NmCwFileV3::CCwIfoTrgt trgt;
  // A count of 0 writes a target script without dialogues.
  FillTrgt(trgt, dir.WFile("e.mt1"), 5000, kLines, 0);
  ASSERT_EQ(trgt.aUpdateForced(), 0);
  NiiNorvel::CICwIfo cw;
  ASSERT_EQ(cw.iLoadFromDirBaseName(W(dir.File("e")).c_str(), static_cast<EnCwLoadMode>(2)), 0);
  SActvPos a;
  // There is no dialogue to clamp the index to, so the call fails and the position keeps its
  // default type.
  EXPECT_EQ(DilgToActvPos(0, &cw, &a), -1);
  EXPECT_EQ(a.Type, 0);
  SActvPos ins;
  MsToInsertActvPos(100, &cw, &ins, -1);
  EXPECT_EQ(P(ins), (SPos{3, 0, 100, 100}));
  SDilgPosByMs byMs;
  EXPECT_EQ(DilgToDilgPosByMs(0, cw.getIntfDilg(), &byMs), -1);
  SActvPos t{1, -1, 100, 100};
  // No event is found, so kind and event are 0, but the asked time is still passed on.
  EXPECT_EQ(D(GetDrawPos(&t, &cw)), (SDraw{0, 0, 100}));
}

TEST(Courseware, HashRuleAndSavingBack) {
  CTempDir dir;
  WriteCourseware(dir);
  // A native script of another courseware is dropped.
  ASSERT_TRUE(ReplaceInFile(dir.File("film.mn1"), "HASH0123456789ABCDEF0123456789AB",
                            "HASHFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
  NiiNorvel::CICwIfo cw;
  // A native script with a foreign hash does not fail the load; its texts then read as empty
  // strings, not as null.
  ASSERT_EQ(cw.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), 0);
  EXPECT_FALSE(cw.aGetNatv().aGetIsLoaded());
  EXPECT_STREQ(cw.aGetDilgMgr()->iGetDilgNatvTxt(0), "");
  // The missing history is made anew and written on save with the target's hash name.
  ASSERT_FALSE(std::filesystem::exists(dir.File("film.mh1")));
  const std::string mt1 = ReadBytes(dir.File("film.mt1"));
  const std::string mn1 = ReadBytes(dir.File("film.mn1"));
  // These two changes belong to the history: a level of 3 for dialogue 2, and a listening session
  // from 1000 to 1600, which is read back below as 600.
  EXPECT_EQ(cw.aGetDilgMgr()->iSetDilgDiff(1, 2, 3), 0);
  EXPECT_EQ(cw.aGetPriv().aGetLrnMode().iBeginLrn(NmCwFileV3::kLrnMode_Listen, 1000), 0);
  EXPECT_EQ(cw.aGetPriv().aGetLrnMode().iEndLrn(NmCwFileV3::kLrnMode_Listen, 1600), 0);
  ASSERT_EQ(cw.iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(dir.File("film.mt1")), mt1);
  EXPECT_EQ(ReadBytes(dir.File("film.mn1")), mn1);
  ASSERT_TRUE(std::filesystem::exists(dir.File("film.mh1")));

  NiiNorvel::CICwIfo again;
  // Gives the native script its matching hash again, so this load takes all three files.
  ASSERT_TRUE(ReplaceInFile(dir.File("film.mn1"), "HASHFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                            "HASH0123456789ABCDEF0123456789AB"));
  ASSERT_EQ(again.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), 0);
  EXPECT_TRUE(again.aGetPriv().aGetIsLoaded());
  EXPECT_EQ(again.aGetPriv().aGetMainHdr().Hash, "HASH0123456789ABCDEF0123456789AB");
  EXPECT_EQ(again.aGetPriv().aGetLrnMode().iGetLrnTotalS(NmCwFileV3::kLrnMode_Listen), 600);
  EXPECT_EQ(again.aGetDilgMgr()->iGetDilgDiff(1, 2), 3);
  EXPECT_STREQ(again.aGetDilgMgr()->iGetDilgNatvTxt(2), "zwei");
  EXPECT_EQ(again.iUpdateToFiles(), 0);
  again.iUnload();
  // After unloading there is nothing to save, and the call says so with its own code.
  EXPECT_EQ(again.iUpdateToFiles(), kCwErr_NotLoaded);
}

TEST(Courseware, LevelsAreWrittenOnlyToTheHistory) {
  CTempDir dir;
  WriteCourseware(dir);
  {
    NiiNorvel::CICwIfo cw;
    ASSERT_EQ(cw.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), 0);
    // Creates the history beforehand, so that the later difference in film.mh1 comes from the
    // changed level and not from a new file.
    ASSERT_EQ(cw.iUpdateToFiles(), 0);  // writes the new history
  }
  const std::string mt1 = ReadBytes(dir.File("film.mt1"));
  const std::string mn1 = ReadBytes(dir.File("film.mn1"));
  const std::string mh1 = ReadBytes(dir.File("film.mh1"));
  NiiNorvel::CICwIfo cw;
  ASSERT_EQ(cw.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), 0);
  ASSERT_TRUE(cw.aGetNatv().aGetIsLoaded());
  ASSERT_TRUE(cw.aGetPriv().aGetIsLoaded());
  EXPECT_EQ(cw.aGetDilgMgr()->iSetDilgDiff(2, 1, 4), 0);
  ASSERT_EQ(cw.iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(dir.File("film.mt1")), mt1);
  EXPECT_EQ(ReadBytes(dir.File("film.mn1")), mn1);
  const std::string after = ReadBytes(dir.File("film.mh1"));
  EXPECT_NE(after, mh1);
  // The level 4 set for dialogue 1 appears in the Ls attribute of d1, while the other two levels
  // stay 0.
  EXPECT_NE(after.find("<Dlg Nm=\"d1\" BMs=\"4000\" EMs=\"6000\">\r\n   <Lvl Im=\"0\" Ls=\"4\" Pr=\"0\" />"),
            std::string::npos)
      << after;
}

TEST(Courseware, LoadCodesOfTheFileSet) {
  CTempDir dir;
  NiiNorvel::CICwIfo cw;
  EXPECT_EQ(cw.iLoadFromDirBaseName(W(dir.File("none")).c_str(), static_cast<EnCwLoadMode>(1)), kCwErr_TrgtNotExist);
  WriteCourseware(dir, false);
  // No native script: studied in the target language alone.
  ASSERT_EQ(cw.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), 0);
  EXPECT_FALSE(cw.aGetNatv().aGetIsLoaded());
  int kind = 0;
  // Without a native script the merge kind of a dialogue is 4.
  cw.aGetDilgMgr()->iGetDilgMergInfo(0, &kind, nullptr, nullptr);
  EXPECT_EQ(kind, 4);
  // Opened for editing, the native script is filled one to one.
  ASSERT_EQ(cw.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(2)), 0);
  EXPECT_EQ(cw.aGetNatv().aGetDilgs().aGetDilgCount(), 4);
  // A history of another major version fails the load.
  WriteBytes(dir.File("film.mh1"),
             PrivFileText("<FileFmtFP>Tellimor.History</FileFmtFP><MajV>2</MajV><Hash /><CID />",
                          "", true, "<Hdr><DlgCnt>0</DlgCnt></Hdr>"));
  // A missing history or a foreign native script is tolerated, but this one stops the whole load
  // with an error.
  EXPECT_EQ(cw.iLoadFromDirBaseName(W(dir.File("film")).c_str(), static_cast<EnCwLoadMode>(1)), kCwErr_PrivVersion);
}
