// The timeline of dialogues and paragraph ends.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CDilgTrgt.h"
#include "cwdata/CEvtIfo.h"
#include "cwdata/CPrgpInfo.h"
#include "cwdata/IDilgMgr.h"

using namespace NmMtrlIfoV3;
using NmGlblDef::SDrawPos;

namespace {

typedef std::vector<std::pair<int, int>> TSpans;

// A timeline over a learning view of the dialogues and the paragraphs given by their ends.
class CTimeline {
 public:
  // The last value of prgpEnds is the length of the whole timeline and the values before it are
  // inner ends: {10000, 20000} gives two paragraphs that meet at 10000. An empty list leaves no
  // paragraphs at all.
  CTimeline(const TSpans& dilgs, const std::vector<int>& prgpEnds, int mode = 1) {
    m_Trgt.aInitDilgs(static_cast<int>(dilgs.size()));
    for (size_t i = 0; i < dilgs.size(); ++i) {
      m_Trgt.aSetDilgName(static_cast<int>(i), ("d" + std::to_string(i)).c_str());
      m_Trgt.aSetDilgBeginMs(static_cast<int>(i), dilgs[i].first);
      m_Trgt.aSetDilgEndMs(static_cast<int>(i), dilgs[i].second);
    }
    if (prgpEnds.empty()) {
      m_Prgp.aInitPrgps(1, 0);
      m_Prgp.aClear();
    } else {
      m_Prgp.aInitPrgps(static_cast<int>(prgpEnds.size()), prgpEnds.back());
      for (size_t p = 0; p + 1 < prgpEnds.size(); ++p)
        m_Prgp.aSetPrgpDlmtMs(static_cast<int>(p), prgpEnds[p]);
    }
    m_Natv.aInitDilgs(0);
    m_pMgr.reset(CreateDilgMgr(mode));
    m_pMgr->iInitDilgs(&m_Trgt, &m_Natv, &m_Priv, 0);
    // The links go in before the first rebuild, because the events are derived from the dialogues
    // and paragraphs they point to.
    m_Evt.aSetLinks(m_pMgr.get(), &m_Prgp);
    m_Evt.aRebuild();
  }

  // Pairs of kind and index: kind 1 is a dialogue with its number, kind 2 a paragraph end with its
  // paragraph's number.
  std::vector<std::pair<int, int>> Events() {
    std::vector<std::pair<int, int>> out;
    for (int e = 0; e < m_Evt.iGetEvtCount(); ++e) {
      int kind = 0, sub = 0;
      m_Evt.iGetEvtInfo(e, &kind, &sub);
      out.push_back({kind, sub});
    }
    return out;
  }
  std::vector<std::pair<int, int>> Ranges() {
    std::vector<std::pair<int, int>> out;
    for (int p = 0; p < m_Prgp.aGetPrgpCount(); ++p) {
      // 9 is no expected answer in these tests, so a call that left its outputs untouched would
      // show up as {9, 9}.
      int first = 9, last = 9;
      m_Evt.iGetPrgpDilgRange(p, &first, &last);
      out.push_back({first, last});
    }
    return out;
  }
  SDrawPos Lookup(int ms, int hint = -1) {
    SDrawPos pos;
    m_Evt.iGetEvtPosByMs(ms, &pos, hint);
    return pos;
  }

  // The order of the members matters: they are destroyed from last to first, so the events go
  // before the manager and paragraphs they are linked to, and the manager before the scripts it
  // was given.
  NmCwFileV3::CDilgTrgt m_Trgt;
  NmCwFileV3::CDilgInfoNatv m_Natv;
  NmCwFileV3::CDilgInfoPriv m_Priv;
  NmCwFileV3::CPrgpInfo m_Prgp;
  std::unique_ptr<IDilgMgr> m_pMgr;
  CEvtIfo m_Evt;
};

typedef std::vector<std::pair<int, int>> TPairs;

}  // namespace

// A dialogue across an end belongs to the paragraph that holds more of it. With the end at 10000,
// 9000 to 12000 has 1000 ms before and 2000 after, so it falls in paragraph 1 and follows the end
// event. The centred 9000 to 11000 is counted in paragraph 0, yet its event still comes after the
// end. An end with no dialogue after it gives no event.
TEST(Timeline, RangesAndEventOrder) {
  struct {
    const char* what;
    TSpans dilgs;
    // First and last dialogue of each paragraph, both inclusive; {-1, -1} marks a paragraph
    // without dialogues.
    TPairs ranges;
    TPairs events;
  } cases[] = {
      {"more of dialogue 1 after the end",
       {{1000, 3000}, {9000, 12000}, {15000, 16000}},
       {{0, 0}, {1, 2}},
       {{1, 0}, {2, 0}, {1, 1}, {1, 2}}},
      {"more of dialogue 1 before the end",
       {{1000, 3000}, {8000, 11000}, {15000, 16000}},
       {{0, 1}, {2, 2}},
       {{1, 0}, {1, 1}, {2, 0}, {1, 2}}},
      {"dialogue 1 centred on the end",
       {{1000, 3000}, {9000, 11000}, {15000, 16000}},
       {{0, 1}, {2, 2}},
       {{1, 0}, {2, 0}, {1, 1}, {1, 2}}},
      {"all in the first paragraph",
       {{1000, 3000}, {4000, 5000}},
       {{0, 1}, {-1, -1}},
       {{1, 0}, {1, 1}}},
      {"no dialogues", {}, {{-1, -1}, {-1, -1}}, {}},
  };
  for (const auto& c : cases) {
    CTimeline tl(c.dilgs, {10000, 20000});
    EXPECT_EQ(tl.Ranges(), c.ranges) << c.what;
    EXPECT_EQ(tl.Events(), c.events) << c.what;
  }
}

TEST(Timeline, OneParagraphAndNone) {
  CTimeline one({{1000, 2000}, {3000, 4000}}, {60000});
  EXPECT_EQ(one.Events(), (TPairs{{1, 0}, {1, 1}}));
  EXPECT_EQ(one.m_Evt.iGetDilgEvtIndx(1), 1);
  EXPECT_EQ(one.m_Evt.iGetPrgpEvtIndx(0), 0);  // no end event
  CTimeline none({{1000, 2000}}, {});
  EXPECT_EQ(none.m_Evt.iGetEvtCount(), 0);
  SDrawPos pos;
  // Without events the lookup reports -1, and the range call below does too, but that one also
  // sets its outputs to 0 rather than the -1 of an empty paragraph.
  EXPECT_EQ(none.m_Evt.iGetEvtPosByMs(1500, &pos, -1), -1);
  int first = 5, last = 5;
  EXPECT_EQ(none.m_Evt.iGetPrgpDilgRange(0, &first, &last), -1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
}

// The sequence is dialogue 0, end 0, dialogue 1, dialogue 2, so dialogue 2 is event 3 and end 0 is
// event 1. An index past the end reads as 0, with -1 for the event's own index.
TEST(Timeline, ReadsOutsideTheSequence) {
  CTimeline tl({{1000, 3000}, {9000, 12000}, {15000, 16000}}, {10000, 20000});
  int kind = 7, sub = 7;
  EXPECT_EQ(tl.m_Evt.iGetEvtInfo(tl.m_Evt.iGetEvtCount(), &kind, &sub), 0);
  EXPECT_EQ(sub, -1);
  EXPECT_EQ(tl.m_Evt.jGetEvtBeginMs(99), 0);
  EXPECT_EQ(tl.m_Evt.iGetDilgEvtIndx(99), 0);
  EXPECT_EQ(tl.m_Evt.iGetDilgEvtIndx(2), 3);
  EXPECT_EQ(tl.m_Evt.iGetPrgpEvtIndx(0), 1);
  EXPECT_EQ(tl.m_Evt.jGetEvtBeginMs(1), 10000);
  // A paragraph end is a point in time: it begins and ends at the same millisecond.
  EXPECT_EQ(tl.m_Evt.jGetEvtEndMs(1), 10000);
  EXPECT_EQ(tl.m_Evt.jGetEvtEndMs(2), 12000);
  const SDrawPos after = tl.Lookup(90000);
  EXPECT_EQ(after.Kind, 4);
  EXPECT_EQ(after.EvtIndx, 3);
  EXPECT_EQ(after.Ms, 90000);
  const SDrawPos before = tl.Lookup(10);
  EXPECT_EQ(before.Kind, 3);
  EXPECT_EQ(before.EvtIndx, 0);
}

// Dialogues that do not straddle a paragraph end: the lookup agrees with a walk over the events.
TEST(Timeline, LookupAgreesWithAWalk) {
  // The fixed seed makes a failing case repeat with the same spans and hints.
  std::mt19937 rng(11);
  for (int n : {1, 2, 3, 8, 120}) {
    TSpans dilgs;
    int t = 200;
    for (int i = 0; i < n; ++i) {
      // At least 1 ms lies between neighbours, while a dialogue itself may have zero length.
      const int b = t + 1 + static_cast<int>(rng() % 1500);
      const int e = b + static_cast<int>(rng() % 2500);
      dilgs.push_back({b, e});
      t = e;
    }
    // A paragraph end in every third gap.
    std::vector<int> ends;
    // The midpoint is rounded down, so it can coincide with the end of the dialogue before it:
    // 1000 and 1001 give 1000. It stays below the next begin.
    for (int i = 2; i + 1 < n; i += 3) ends.push_back((dilgs[i].second + dilgs[i + 1].first) / 2);
    ends.push_back(t + 5000);
    CTimeline tl(dilgs, ends);
    const int count = tl.m_Evt.iGetEvtCount();
    std::vector<std::pair<int, int>> spans;
    for (int e = 0; e < count; ++e)
      spans.push_back({tl.m_Evt.jGetEvtBeginMs(e), tl.m_Evt.jGetEvtEndMs(e)});
    for (int ms = 0; ms < t + 3000; ms += 53) {
      std::pair<int, int> ref{0, 0};
      if (ms < spans[0].first) {
        ref = {3, 0};
      } else if (ms > spans[count - 1].second) {
        ref = {4, count - 1};
      } else {
        for (int e = 0; e < count; ++e) {
          // Both bounds count as inside, and where two events share a millisecond the earlier one
          // wins.
          if (spans[e].first <= ms && ms <= spans[e].second) {
            ref = {1, e};
            break;
          }
          // A time in a gap is kind 2 and goes to the event before the gap.
          if (spans[e].second < ms && (e + 1 >= count || ms < spans[e + 1].first)) {
            ref = {2, e};
            break;
          }
        }
      }
      // The hint runs from -1, for none, to count, one past the last event; whatever it is, the
      // answer must be the same.
      const int hint = static_cast<int>(rng() % (count + 2)) - 1;
      const SDrawPos pos = tl.Lookup(ms, hint);
      ASSERT_EQ(std::make_pair(pos.Kind, pos.EvtIndx), ref)
          << "n " << n << " ms " << ms << " hint " << hint;
    }
  }
}

// The steps build on each other. The split at 14000 makes ends 10000, 14000 and 20000; the merge
// drops the one at 10000; the move then takes the remaining inner end to 13000, still after
// dialogue 1, which ends at 12000.
TEST(Timeline, EditsRebuild) {
  CTimeline tl({{1000, 3000}, {9000, 12000}, {15000, 16000}}, {10000, 20000}, 2);
  tl.m_Evt.aSplitPrgp(1, 14000);
  ASSERT_EQ(tl.m_Prgp.aGetPrgpCount(), 3);
  EXPECT_EQ(tl.Ranges(), (TPairs{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(tl.Events(), (TPairs{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}}));
  tl.m_Evt.aMergePrgp(0, 1);
  EXPECT_EQ(tl.Ranges(), (TPairs{{0, 1}, {2, 2}}));
  tl.m_Evt.aSetDlmtMs(0, 13000);
  int ms = 0;
  tl.m_Prgp.getPrgpBeginMs(1, &ms);
  EXPECT_EQ(ms, 13000);
  EXPECT_EQ(tl.Events(), (TPairs{{1, 0}, {1, 1}, {2, 0}, {1, 2}}));
  // Dialogue edits go through the editing view and rebuild.
  tl.m_Evt.aInsDilg(3, 17000, 18000, "new");
  EXPECT_EQ(tl.m_pMgr->iGetDilgCount(), 4);
  EXPECT_EQ(tl.Events().back(), std::make_pair(1, 3));
  tl.m_Evt.aDelDilg(0);
  EXPECT_EQ(tl.m_pMgr->iGetDilgCount(), 3);
  // The later dialogues move down by one: the old dialogue 1 is now 0, and the end at 13000 still
  // follows it.
  EXPECT_EQ(tl.Events(), (TPairs{{1, 0}, {2, 0}, {1, 1}, {1, 2}}));
  tl.m_Evt.aInsDilgPair(0, 500, 900, 0, 500, 900);
  EXPECT_EQ(tl.m_pMgr->iGetDilgCount(), 4);
  EXPECT_EQ(tl.m_pMgr->iGetDilgBeginMs(0), 500);
  tl.m_Evt.aClear();
  EXPECT_EQ(tl.m_Evt.iGetEvtCount(), 0);
}
