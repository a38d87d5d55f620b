// The in-memory courseware keeps the data library's rules where tests lean on them, and the
// position look-ups serve the program's declaration through the same templates as the library's.
#include <gtest/gtest.h>

#include "CwErr.h"
#include "cwdata/PosConvert.h"
#include "playback/tests/support/FakeCw.h"

using NmStudyTest::FakeCw;

namespace {

// Learning modes of the history.
enum { kLrnMode_Extn = 0, kLrnMode_Listen = 1 };

TEST(FakeCw, LearningPeriodsFollowTheHistoryRules) {
  FakeCw cw;
  NiCwIfo::ICwIfoPriv* priv = cw.getIntfPriv();
  EXPECT_EQ(priv->iEndLrn(kLrnMode_Listen, 10), -1) << "nothing runs";
  EXPECT_EQ(priv->iBeginLrn(kLrnMode_Listen, 1000), 0);
  EXPECT_EQ(priv->iBeginLrn(kLrnMode_Listen, 1300), 0) << "already running: nothing changes";
  EXPECT_EQ(priv->iEndLrn(kLrnMode_Extn, 1500), -1);
  EXPECT_EQ(cw.RunningMode(), kLrnMode_Listen) << "a wrong end keeps the period open";
  EXPECT_EQ(priv->iEndLrn(kLrnMode_Listen, 1600), 0);
  EXPECT_EQ(cw.Hist(kLrnMode_Listen).totalS, 600);
  EXPECT_EQ(cw.Hist(kLrnMode_Listen).frst, 1000);
  EXPECT_EQ(cw.Hist(kLrnMode_Listen).last, 1600);
  // A begin in another mode replaces the running period, which is not counted.
  priv->iBeginLrn(kLrnMode_Listen, 2000);
  priv->iBeginLrn(kLrnMode_Extn, 2500);
  priv->iEndLrn(kLrnMode_Extn, 2600);
  EXPECT_EQ(cw.Hist(kLrnMode_Listen).totalS, 600);
  EXPECT_EQ(cw.Hist(kLrnMode_Extn).totalS, 100);
  cw.SetHistLoaded(false);
  EXPECT_EQ(priv->iBeginLrn(kLrnMode_Listen, 3000), -1);

  int pos = -1;
  priv->iSetLrnPos(kLrnMode_Extn, 65000);
  priv->iGetLrnPos(kLrnMode_Extn, &pos);
  EXPECT_EQ(pos, 65000);
  priv->iGetLrnPos(kLrnMode_Listen, &pos);
  EXPECT_EQ(pos, 0) << "kept per mode";
}

TEST(FakeCw, SaveAnswersAndIsCounted) {
  FakeCw cw;
  EXPECT_EQ(cw.iUpdateToFiles(), 0);
  cw.SetUpdateAnswer(kCwErr_TrgtSave);
  EXPECT_EQ(cw.iUpdateToFiles(), kCwErr_TrgtSave);
  cw.iUnload();
  EXPECT_EQ(cw.iUpdateToFiles(), kCwErr_NotLoaded);
  EXPECT_EQ(cw.UpdateCount(), 3);
  EXPECT_EQ(cw.getIntfDilg()->iGetDilgCount(), 0);
  EXPECT_EQ(cw.getIntfPrgp()->iGetPrgpCount(), 0);
}

TEST(FakeCw, StandardContent) {
  FakeCw cw;
  NiCwIfo::ICwIfoDilg* d = cw.getIntfDilg();
  ASSERT_EQ(d->iGetDilgCount(), 6);
  EXPECT_EQ(cw.getIntfGlbl()->iGetAuLenMs(), 600000);
  EXPECT_LT(d->iGetDilgBeginMs(1) - d->iGetDilgEndMs(0), 300);
  EXPECT_GT(d->iGetDilgBeginMs(2) - d->iGetDilgEndMs(1), 500);
  int first = 0, last = 0;
  cw.getIntfPrgp()->iGetPrgpDilgRange(1, &first, &last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(cw.getIntfPrgp()->iGetPrgpDilgRange(2, &first, &last), -1);
  int b = 1, e = 1;
  EXPECT_EQ(cw.getIntfPrgp()->iGetPrgpTimeRange(7, &b, &e), -1);
  EXPECT_EQ(b + e, 0) << "out of range reads as 0 to 0";
  // Events: d0 d1 d2, the end of paragraph 0, d3 d4 d5.
  EXPECT_EQ(cw.getIntfEvt()->iGetEvtCount(), 7);
  EXPECT_EQ(cw.getIntfEvt()->iGetPrgpEvtIndx(0), 3);
  EXPECT_EQ(cw.getIntfEvt()->iGetDilgEvtIndx(3), 4);
  cw.SetKindKept(3, false);
  EXPECT_EQ(d->iGetDilgDiff(3, 0), -1);
  EXPECT_EQ(d->iGetDilgDiff(1, 4), 4);
  EXPECT_EQ(d->iGetDilgDiff(1, 40), 0) << "refused index";
  EXPECT_EQ(cw.Calls().Count("iGetDilgDiff"), 3);
}

// The look-ups are the templates that the library's tests also run, here over NiCwIfo::ICwIfo.
TEST(FakeCw, PositionLookUpsOverTheProgramsDeclaration) {
  FakeCw cw;
  NiCwIfo::ICwIfo* icw = &cw;
  const struct {
    int ms, prgp, dilg;
  } cases[] = {
      {0, 0, 0},          {2000, 0, 0},       {3100, 0, 0},  // in the gap after 0
      {299999, 0, 2},     {300000, 1, 2},     {304000, 1, 4},
      {599999, 1, 5},     {600000, 0, 5},     // past the last paragraph: 0
  };
  for (const auto& c : cases) {
    int prgp = -1, dilg = -1;
    EXPECT_EQ(NmGlblDef::GetPrgpIndxByMs(c.ms, icw, &prgp), 0);
    EXPECT_EQ(prgp, c.prgp) << c.ms;
    EXPECT_EQ(NmGlblDef::GetDilgIndxByMs(c.ms, icw, &dilg, -1), 0);
    EXPECT_EQ(dilg, c.dilg) << c.ms;
  }
  NmGlblDef::SDrawPos pos;
  NmGlblDef::DilgToDrawPos(3, icw, &pos);
  EXPECT_EQ(pos.Kind, NmGlblDef::kEvtPos_OnEvt);
  EXPECT_EQ(pos.EvtIndx, 4);
  EXPECT_EQ(pos.Ms, (300500 + 302000) / 2);
  NmGlblDef::LocateMsInEvents(301000, icw, &pos, -1);
  EXPECT_EQ(pos.EvtIndx, 4) << "kept: still inside";
  NmGlblDef::LocateMsInEvents(100000, icw, &pos, -1);
  EXPECT_EQ(pos.Kind, NmGlblDef::kEvtPos_AfterEvt);
  EXPECT_EQ(pos.EvtIndx, 2);
}

}  // namespace
