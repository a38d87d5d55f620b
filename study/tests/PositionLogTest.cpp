// The checks of the position log on logs written by hand: a run that keeps to the rule, and each
// way a run can break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study/tests/support/PositionLog.h"

using NmStudyTest::CheckRepeatedStarts;
using NmStudyTest::CPositionLog;
using NmStudyTest::SDilgSpan;
using NmStudyTest::SPosEvent;

namespace {

struct SEv {
  SPosEvent::EnKind kind;
  qint64 wallMs;
  int value;
};

struct SCase {
  const char* name;
  std::vector<SEv> events;
  const char* breach;  // part of the expected message; "" when the run keeps to the rule
};

const SPosEvent::EnKind S = SPosEvent::kStart;
const SPosEvent::EnKind D = SPosEvent::kDilg;

TEST(PositionLog, ChecksOrderCountsAndSpacing) {
  // Dialogue 0 lasts 1000 ms, dialogue 1 500 ms; two plays each, 1.0 to 1.3 s of pause.
  const std::vector<SDilgSpan> dilgs = {{1000, 2000}, {3000, 3500}};
  NmStudyTest::SRepeatCheck check;
  check.dilgCount = 2;
  check.repeats = 2;
  check.minExtraMs = 1000;
  check.maxExtraMs = 1300;
  const SCase cases[] = {
      {"kept", {{S, 0, 1000}, {S, 2100, 1005}, {D, 4000, 1}, {S, 4200, 3000}, {S, 5800, 3010}}, ""},
      {"announced twice", {{D, 0, 0}, {S, 10, 1000}, {S, 2110, 1005}, {D, 4000, 1}, {D, 4001, 1}, {S, 4200, 3000},
                           {S, 5800, 3010}}, ""},
      {"pause too short", {{S, 0, 1000}, {S, 1900, 1000}, {D, 4000, 1}, {S, 4200, 3000}, {S, 5800, 3010}}, "plus 900"},
      {"pause too long", {{S, 0, 1000}, {S, 2100, 1005}, {D, 4000, 1}, {S, 4200, 3000}, {S, 6100, 3000}}, "plus 1400"},
      // Reported 20 ms past the begin: the audio began 20 ms before the report.
      {"late report", {{S, 0, 1000}, {S, 2310, 1020}, {D, 4300, 1}, {S, 4400, 3000}, {S, 6000, 3010}}, ""},
      {"prompt report after a late one", {{S, 50, 1050}, {S, 2320, 1000}, {D, 4300, 1}, {S, 4400, 3000},
                                          {S, 6000, 3010}}, "plus 1320"},
      {"a play missing", {{S, 0, 1000}, {D, 2000, 1}, {S, 2100, 3000}, {S, 3700, 3000}}, "3 starts, 4 wanted"},
      {"back to the first", {{S, 0, 1000}, {S, 2100, 1005}, {S, 4200, 1000}, {S, 6300, 1000}}, "in dialogue 0, not 1"},
      {"start in a gap", {{S, 0, 1000}, {S, 2100, 2500}, {D, 4000, 1}, {S, 4200, 3000}, {S, 5800, 3010}},
       "in dialogue -1, not 0"},
      {"never announced", {{S, 0, 1000}, {S, 2100, 1005}, {S, 4200, 3000}, {S, 5800, 3010}},
       "dialogue 1 started before the player announced it"},
      {"announced out of turn", {{S, 0, 1000}, {D, 1000, 4}, {S, 2100, 1005}, {D, 4000, 1}, {S, 4200, 3000},
                                 {S, 5800, 3010}}, "announced dialogue 4 where 1 was due"},
  };
  for (const SCase& c : cases) {
    CPositionLog log(dilgs);
    for (const SEv& e : c.events) log.Add(e.kind, e.wallMs, e.value);
    const std::string breach = CheckRepeatedStarts(log, dilgs, check).toStdString();
    if (!*c.breach)
      EXPECT_EQ(breach, "") << c.name;
    else
      EXPECT_NE(breach.find(c.breach), std::string::npos) << c.name << ": " << breach;
  }
}

TEST(PositionLog, TextNamesEachEventsDialogue) {
  CPositionLog log({{1000, 2000}, {3000, 3500}});
  log.Add(S, 12, 3100);
  log.Add(D, 40, 0);
  log.Add(S, 50, 2500);
  const std::string text = log.Text().toStdString();
  EXPECT_NE(text.find("     12 start 3100 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("     40 dialogue 0 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("     50 start 2500 -1\n"), std::string::npos) << text;
  EXPECT_EQ(log.StartCount(), 2);
}

}  // namespace
