// The line scroller and the line-column helpers of the script pages, on a page in memory: each
// rule is checked both ways, so that a page that chose one side cannot silently get the other.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "playback/TScriptLabelOps.h"
#include "playback/TScriptScrollOps.h"

namespace {

using NmPlayCw::NmScriptScroll::EnKeyAnswer;
using NmPlayCw::NmScriptScroll::SScrollRules;
using NmPlayCw::NmScriptScroll::TScriptScroll;

// A page of fixed height whose lines have the given heights; a line does not fit when its
// bottom plus 20 lies below the page, as the script views answer.
struct CFakePage {
  bool shown = true;
  int height = 400;
  std::vector<int> lineHeights;
  std::vector<int> begins;
  std::vector<std::array<int, 3>> rows;  // line, y, bottom as the labels got them
  int ends = 0;
  int bar = -100;
  int barSets = 0;
  int pageForwards = 0;
  int pageBacks = 0;
  double clockUs = 1e6;
  TScriptScroll<CFakePage>* scroll = nullptr;

  bool ScrollShown() const { return shown; }
  int ScrollHeight() const { return height; }
  void ScrollBegin(int top) {
    // A step that lays out without end fails here instead of hanging the test.
    if (begins.size() >= 100000) throw std::runtime_error("layouts without end");
    begins.push_back(top);
    rows.clear();
  }
  bool ScrollRowViews(int line, int y, int* bottom) {
    *bottom = y + lineHeights.at(line);
    return *bottom + 20 > height;
  }
  void ScrollRowLabels(int line, int y, int bottom) { rows.push_back({line, y, bottom}); }
  void ScrollEnd() { ++ends; }
  void ScrollSetBar(int value) {
    bar = value;
    ++barSets;
  }
  int ScrollPageForward() {
    ++pageForwards;
    return scroll->PageForward();
  }
  int ScrollPageBack() {
    ++pageBacks;
    return scroll->PageBack();
  }
  double ScrollKeyClockUs() { return clockUs; }
};

int KeepOne(int) { return 1; }
int KeepNone(int) { return 0; }
int KeepByPage(int v) { return v >= 12 ? 3 : (v >= 7 ? 2 : (v >= 3 ? 1 : 0)); }

// Gap, forward keep, back keep, back to the line above, back needs a drawn page, line 0 at the
// top in view, redraw needs a start: the two sets of rules the pages use.
SScrollRules LineAboveRules() { return SScrollRules{20, KeepOne, KeepByPage, true, false, true, false}; }
SScrollRules StallRules() { return SScrollRules{10, KeepOne, KeepNone, false, true, false, true}; }

struct CFixture {
  CFakePage page;
  TScriptScroll<CFakePage> scroll;
  CFixture(const SScrollRules& rules, int count, int lineHeight, int height) : scroll(&page, rules) {
    page.scroll = &scroll;
    page.height = height;
    page.lineHeights.assign(count, lineHeight);
    scroll.State().count = count;
  }
};

TEST(ScriptScroll, LayoutKeepsTheGapAndTheLeastHeight) {
  struct SCase {
    int gap;
  };
  for (const SCase c : {SCase{20}, SCase{10}}) {
    SScrollRules rules = LineAboveRules();
    rules.rowGap = c.gap;
    CFixture f(rules, 5, 10, 1000);
    f.page.lineHeights = {10, 40, 10, 10, 10};
    ASSERT_EQ(f.scroll.LayoutFrom(0), 0);
    ASSERT_EQ(f.page.rows.size(), 5u);
    // A line answering 10 pixels still takes 25; a taller one its own height.
    const int y1 = 10 + 25 + c.gap;
    const int y2 = y1 + 40 + c.gap;
    EXPECT_EQ(f.page.rows[0], (std::array<int, 3>{0, 10, 35}));
    EXPECT_EQ(f.page.rows[1], (std::array<int, 3>{1, y1, y1 + 40}));
    EXPECT_EQ(f.page.rows[2], (std::array<int, 3>{2, y2, y2 + 25}));
    EXPECT_EQ(f.scroll.State().shown, 5);
    EXPECT_EQ(f.page.ends, 1);
  }
}

TEST(ScriptScroll, TheLineThatDoesNotFitIsLabelledButNotCounted) {
  CFixture f(LineAboveRules(), 30, 10, 200);
  // Lines 45 apart from y 10: 10, 55, 100, 145 fit (bottom + 20 <= 200), 190 does not.
  ASSERT_EQ(f.scroll.ScrollTo(3), 0);
  EXPECT_EQ(f.scroll.State().top, 3);
  EXPECT_EQ(f.scroll.State().shown, 4);
  ASSERT_EQ(f.page.rows.size(), 5u);
  EXPECT_EQ(f.page.rows.back()[0], 7);
  EXPECT_EQ(f.page.rows.back()[1], 190);
  EXPECT_EQ(f.page.bar, 3);
  // Clamped at both ends.
  f.scroll.ScrollTo(99);
  EXPECT_EQ(f.scroll.State().top, 29);
  EXPECT_EQ(f.page.bar, 29);
  f.scroll.ScrollTo(-5);
  EXPECT_EQ(f.scroll.State().top, 0);
  EXPECT_EQ(f.page.bar, 0);
}

TEST(ScriptScroll, EmptyOrHiddenChangesNothing) {
  for (const SScrollRules& rules : {LineAboveRules(), StallRules()}) {
    CFixture empty(rules, 0, 10, 400);
    EXPECT_EQ(empty.scroll.ScrollTo(3), -1);
    EXPECT_EQ(empty.scroll.LayoutFrom(0), -1);
    EXPECT_EQ(empty.scroll.MakeVisible(0), -1);
    EXPECT_TRUE(empty.page.begins.empty());
    EXPECT_EQ(empty.page.barSets, 0);

    CFixture hidden(rules, 30, 10, 400);
    hidden.page.shown = false;
    EXPECT_EQ(hidden.scroll.ScrollTo(3), 0);
    EXPECT_EQ(hidden.scroll.MakeVisible(3), -1);
    hidden.scroll.Follow(12);
    EXPECT_EQ(hidden.scroll.State().top, 11);  // the next layout starts one line above
    EXPECT_TRUE(hidden.page.begins.empty());
    EXPECT_EQ(hidden.page.barSets, 0);
  }
}

TEST(ScriptScroll, LineZeroAtTheTopIsInViewOnlyWhenTheRulesSaySo) {
  for (bool inView : {true, false}) {
    SScrollRules rules = StallRules();
    rules.lineZeroAtTopInView = inView;
    CFixture f(rules, 30, 10, 500);
    f.scroll.ScrollTo(0);
    ASSERT_GE(f.scroll.State().shown, 7);
    f.page.bar = 5;
    const size_t layouts = f.page.begins.size();
    EXPECT_EQ(f.scroll.MakeVisible(0), 0);
    if (inView) {
      EXPECT_EQ(f.page.begins.size(), layouts);
      EXPECT_EQ(f.page.bar, 5);
    } else {
      EXPECT_EQ(f.page.begins.size(), layouts + 1);
      EXPECT_EQ(f.scroll.State().top, 0);
      EXPECT_EQ(f.page.bar, 0);
    }
  }
}

TEST(ScriptScroll, PageForwardKeepsWhatTheRulesKeep) {
  struct SCase {
    int (*keep)(int);
    int expectTop;
  };
  // 400 pixels, lines 45 apart, fitting while their own bottom + 20 is on the page: 9 fit.
  for (const SCase c : {SCase{KeepOne, 10 + 9 - 1}, SCase{KeepByPage, 10 + 9 - 2}}) {
    SScrollRules rules = LineAboveRules();
    rules.forwardKeep = c.keep;
    CFixture f(rules, 30, 10, 400);
    f.scroll.ScrollTo(10);
    ASSERT_EQ(f.scroll.State().shown, 9);
    EXPECT_EQ(f.scroll.PageForward(), 0);
    EXPECT_EQ(f.scroll.State().top, c.expectTop);
    EXPECT_EQ(f.page.bar, c.expectTop);
  }
}

TEST(ScriptScroll, APageBackOfNoLinesMovesOneLineOnlyWithTheLineAboveRule) {
  // 60 pixels: one line fits; at the end of the script the page size is 60 / 80 = 0 lines.
  for (bool lineAbove : {true, false}) {
    SScrollRules rules = lineAbove ? LineAboveRules() : StallRules();
    CFixture f(rules, 30, 10, 60);
    f.scroll.ScrollTo(29);
    ASSERT_EQ(f.scroll.State().shown, 1);
    EXPECT_EQ(f.scroll.PageBack(), lineAbove ? 28 : 29);
    EXPECT_EQ(f.scroll.State().pageBack, 0);
  }
}

TEST(ScriptScroll, APageBackCatchesUpOnTheOldTopLine) {
  for (bool lineAbove : {true, false}) {
    SScrollRules rules = lineAbove ? LineAboveRules() : StallRules();
    CFixture f(rules, 40, 10, 400);
    f.scroll.ScrollTo(20);
    const int shown = f.scroll.State().shown;
    ASSERT_GE(shown, 7);
    // Lines 10 to 14 grow tall: a page back of the old size shows fewer than it steps.
    for (int i = 10; i <= 14; ++i) f.page.lineHeights[i] = 150;
    const size_t layouts = f.page.begins.size();
    const int top = f.scroll.PageBack();
    EXPECT_GE(f.page.begins.size(), layouts + 2) << "a second pass ran";
    EXPECT_LT(top, 20);
    EXPECT_GT(top + f.scroll.State().shown, 20) << "the old top line is back on the page";
    EXPECT_EQ(f.scroll.State().pageBack, shown);
  }
}

TEST(ScriptScroll, WithoutTheLineAboveRuleCatchingUpStopsAtAPassThatChangesNothing) {
  // Lines 150 high: two fit on 400 pixels. From top 5 with a page estimate of 20 the step is
  // 11 lines; keeping none, the target is -6 and the first catch-up pass targets -2: again top
  // 0 with two lines.
  for (bool lineAbove : {true, false}) {
    SScrollRules rules = lineAbove ? LineAboveRules() : StallRules();
    CFixture f(rules, 30, 150, 400);
    f.scroll.ScrollTo(5);
    ASSERT_EQ(f.scroll.State().shown, 2);
    f.scroll.State().pageBack = 20;
    const size_t layouts = f.page.begins.size();
    const int top = f.scroll.PageBack();
    if (lineAbove) {
      EXPECT_EQ(top, 4);  // from -4 in steps of 4 up to the line above the old top
    } else {
      EXPECT_EQ(top, 0);
      EXPECT_EQ(f.page.begins.size(), layouts + 2);
    }
  }
}

TEST(ScriptScroll, APageBackFromATallLastLineEndsOnTheLineAbove) {
  // 400 pixels, short lines 45 apart; a line of 500 pixels does not fit even at the top. The
  // top is the last line, which never fits, so no page can bring it back.
  struct SCase {
    std::vector<int> tall;
    int estimate;  // lines per page of the previous page back
  };
  const SCase cases[] = {
      {{27, 29}, 1},  // the first page starts on the other tall line
      {{27, 29}, 3},  // one short line fits above the other tall line
      {{27, 29}, 9},
      {{24, 29}, 7},
      {{29}, 1},
      {{29}, 0},
      {{26, 27, 28, 29}, 2},
  };
  for (const SCase& c : cases) {
    CFixture f(LineAboveRules(), 30, 10, 400);
    for (int i : c.tall) f.page.lineHeights[i] = 500;
    f.scroll.ScrollTo(29);
    ASSERT_EQ(f.scroll.State().shown, 0);
    f.scroll.State().pageBack = c.estimate;
    const size_t layouts = f.page.begins.size();
    int top = -1;
    ASSERT_NO_THROW(top = f.scroll.PageBack()) << "estimate " << c.estimate;
    EXPECT_LE(f.page.begins.size() - layouts, 32u) << "estimate " << c.estimate;
    EXPECT_EQ(top, 28) << "estimate " << c.estimate;
    EXPECT_EQ(f.scroll.State().top, 28);
    EXPECT_EQ(f.page.bar, 28);
    // Line 28 is on the page, and the old top line below it when line 28 fits.
    const bool tall28 = f.page.lineHeights[28] > 400;
    ASSERT_EQ(f.page.rows.size(), tall28 ? 1u : 2u) << "estimate " << c.estimate;
    EXPECT_EQ(f.page.rows[0][0], 28);
    EXPECT_EQ(f.page.rows.back()[0], tall28 ? 28 : 29);
  }
}

TEST(ScriptScroll, APageBackOverLinesTallerThanThePageShowsTheLineAbove) {
  // No line fits, not even at the top: from the last line the page shows the line above it.
  for (int count : {2, 6, 30}) {
    for (int estimate : {0, 1, 4, 12}) {
      CFixture f(LineAboveRules(), count, 500, 400);
      f.scroll.ScrollTo(count - 1);
      f.scroll.State().pageBack = estimate;
      const size_t layouts = f.page.begins.size();
      int top = -1;
      ASSERT_NO_THROW(top = f.scroll.PageBack()) << count << " lines, estimate " << estimate;
      EXPECT_LE(f.page.begins.size() - layouts, 32u);
      EXPECT_EQ(top, count - 2) << count << " lines, estimate " << estimate;
      EXPECT_EQ(f.page.bar, count - 2);
      EXPECT_EQ(f.scroll.State().shown, 0);
    }
  }
}

TEST(ScriptScroll, APageBackWithALineAboveEndsAboveTheOldTop) {
  // 400 pixels; short lines of 10, tall ones of 500 that do not fit even at the top.
  struct SCase {
    int count;
    int lineHeight;
    std::vector<int> tall;
    int top;
    int estimate;  // lines per page of the previous page back
    int expectTop;
    std::vector<int> expectRows;  // lines the labels got
  };
  const SCase cases[] = {
      // The catch-up pass would aim back at the old top past the tall line 27.
      {30, 10, {27}, 29, 3, 28, {28, 29}},
      // The catch-up pass would aim past the old top, at the last line.
      {6, 500, {}, 4, 4, 3, {3}},
      {30, 10, {27}, 29, 0, 28, {28, 29}},
      {30, 10, {}, 15, 0, 8, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
  };
  for (const SCase& c : cases) {
    CFixture f(LineAboveRules(), c.count, c.lineHeight, 400);
    for (int i : c.tall) f.page.lineHeights[i] = 500;
    f.scroll.ScrollTo(c.top);
    f.scroll.State().pageBack = c.estimate;
    int top = -1;
    ASSERT_NO_THROW(top = f.scroll.PageBack()) << "top " << c.top << ", estimate " << c.estimate;
    EXPECT_EQ(top, c.expectTop) << "top " << c.top << ", estimate " << c.estimate;
    EXPECT_EQ(f.scroll.State().top, c.expectTop);
    EXPECT_EQ(f.page.bar, c.expectTop);
    std::vector<int> rows;
    for (const auto& r : f.page.rows) rows.push_back(r[0]);
    EXPECT_EQ(rows, c.expectRows) << "top " << c.top << ", estimate " << c.estimate;
  }
}

TEST(ScriptScroll, APageBackWithALineAboveNeverStaysOrMovesForward) {
  // Every top and estimate over mixed line heights: the page ends above the old top, with the
  // old top line back in full view or on the line right above it.
  const std::vector<std::vector<int>> heights = {
      std::vector<int>(30, 10),
      std::vector<int>(30, 500),
      std::vector<int>(6, 500),
      std::vector<int>(2, 500),
      {10, 500, 10, 500, 10, 500, 10, 500, 10, 500, 10, 10, 10, 500, 500, 10, 10, 10, 10, 500},
      {150, 10, 380, 10, 10, 150, 500, 10, 10, 10, 10, 10, 370, 150, 150, 10, 10, 500, 10, 10,
       10, 10, 10, 10, 10, 10, 10, 500, 10, 10},
  };
  for (const std::vector<int>& h : heights) {
    const int count = static_cast<int>(h.size());
    for (int old = 0; old < count; ++old) {
      for (int estimate = 0; estimate <= 12; ++estimate) {
        CFixture f(LineAboveRules(), count, 10, 400);
        f.page.lineHeights = h;
        f.scroll.ScrollTo(old);
        f.scroll.State().pageBack = estimate;
        const size_t layouts = f.page.begins.size();
        int top = -1;
        ASSERT_NO_THROW(top = f.scroll.PageBack()) << count << " lines, top " << old << ", estimate " << estimate;
        EXPECT_LE(f.page.begins.size() - layouts, 32u);
        EXPECT_EQ(f.page.bar, top);
        if (old == 0) {
          EXPECT_EQ(top, 0);
          continue;
        }
        EXPECT_GE(top, 0);
        EXPECT_LT(top, old) << count << " lines, top " << old << ", estimate " << estimate;
        EXPECT_TRUE(top + f.scroll.State().shown > old || top == old - 1)
            << count << " lines, top " << old << ", estimate " << estimate << ": ends on " << top;
      }
    }
  }
}

TEST(ScriptScroll, APageBackOnAHiddenPageKeepsTheEstimateOnlyWhenTheRulesNeedADrawnPage) {
  for (bool needsDrawn : {true, false}) {
    SScrollRules rules = LineAboveRules();
    rules.backNeedsDrawnPage = needsDrawn;
    CFixture f(rules, 30, 10, 400);
    f.scroll.ScrollTo(10);
    f.page.shown = false;
    EXPECT_EQ(f.scroll.PageBack(), 10);
    EXPECT_EQ(f.scroll.State().pageBack, needsDrawn ? 0 : 9);
    EXPECT_EQ(f.scroll.State().top, 10);

    CFixture empty(rules, 0, 10, 400);
    empty.scroll.State().shown = 0;
    empty.scroll.PageBack();
    EXPECT_EQ(empty.scroll.State().pageBack, needsDrawn ? 0 : 400 / 80);
  }
}

TEST(ScriptScroll, ARedrawNeverLaidOutWithoutActiveLine) {
  for (bool needsStart : {true, false}) {
    SScrollRules rules = LineAboveRules();
    rules.redrawNeedsStart = needsStart;
    CFixture f(rules, 30, 10, 400);
    EXPECT_EQ(f.scroll.Redraw(-1), 0);
    if (needsStart) {
      EXPECT_TRUE(f.page.begins.empty());
      EXPECT_EQ(f.page.barSets, 0);
    } else {
      EXPECT_EQ(f.page.begins, std::vector<int>{0});
      EXPECT_EQ(f.page.bar, -1);
    }
    // With an active line both start there.
    CFixture g(rules, 30, 10, 400);
    g.scroll.Redraw(12);
    EXPECT_EQ(g.page.begins, std::vector<int>{12});
    EXPECT_EQ(g.page.bar, 12);
  }
}

TEST(ScriptScroll, BarActionsRunTheirSteps) {
  struct SCase {
    int action;
    int top;
    int forwards;
    int backs;
  };
  // 400 pixels, lines 35 apart: 11 fit.
  const SCase cases[] = {{1, 11, 0, 0}, {2, 9, 0, 0}, {3, 20, 1, 0}, {4, 0, 0, 1},
                         {5, 25, 0, 0}, {6, 25, 0, 0}, {7, 25, 0, 0}, {0, 10, 0, 0}, {8, 10, 0, 0}};
  for (const SCase& c : cases) {
    CFixture f(StallRules(), 30, 10, 400);
    f.scroll.ScrollTo(10);
    f.scroll.BarAction(c.action, 25);
    EXPECT_EQ(f.scroll.State().top, c.top) << "action " << c.action;
    EXPECT_EQ(f.page.pageForwards, c.forwards) << "action " << c.action;
    EXPECT_EQ(f.page.pageBacks, c.backs) << "action " << c.action;
  }
}

// Hot key n has the code n * 100.
struct CFakeKeys {
  bool IsHotKey(int action, int code) const { return code == action * 100; }
};

TEST(ScriptScroll, KeysWithinHalfAMillisecondAreDropped) {
  struct SCase {
    double afterUs;
    int code;
    EnKeyAnswer answer;
    int top;
    bool stamped;
  };
  const SCase cases[] = {
      {499.0, 2800, NmPlayCw::NmScriptScroll::kKeyTaken, 10, false},
      {499.0, 4200, NmPlayCw::NmScriptScroll::kKeyDropped, 10, false},
      {500.0, 2800, NmPlayCw::NmScriptScroll::kKeyTaken, 11, true},
      {500.0, 2700, NmPlayCw::NmScriptScroll::kKeyTaken, 9, true},
      {500.0, 3000, NmPlayCw::NmScriptScroll::kKeyTaken, 20, true},
      {500.0, 2900, NmPlayCw::NmScriptScroll::kKeyTaken, 0, true},
      {500.0, 4200, NmPlayCw::NmScriptScroll::kKeyOther, 10, true},
  };
  CFakeKeys keys;
  for (const SCase& c : cases) {
    CFixture f(StallRules(), 30, 10, 400);
    f.scroll.ScrollTo(10);
    f.scroll.State().lastKeyUs = f.page.clockUs;
    f.page.clockUs += c.afterUs;
    EXPECT_EQ(f.scroll.Key(&keys, c.code), c.answer) << c.code << " after " << c.afterUs;
    EXPECT_EQ(f.scroll.State().top, c.top) << c.code << " after " << c.afterUs;
    EXPECT_EQ(f.scroll.State().lastKeyUs, c.stamped ? f.page.clockUs : f.page.clockUs - c.afterUs);
  }
}

// ---- the line column ----

using NmPlayCw::NmScriptLabel::SLabelEntry;

struct CFakeEvt {
  std::vector<std::array<int, 2>> info;  // kind, index per line
  int iGetEvtCount() const { return static_cast<int>(info.size()); }
  int iGetEvtInfo(int line, int* kind, int* index) const {
    *kind = info.at(line)[0];
    *index = info.at(line)[1];
    return 0;
  }
};

TEST(ScriptLabel, EachColumnMapsTheKindsItsOwnWay) {
  struct SCase {
    int kind;
    int dlmtIfKind2;
    int dilgIfKind1;
  };
  const SCase cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 1}, {3, 0, 1}, {5, 0, 1}};
  for (const SCase& c : cases) {
    EXPECT_EQ(NmPlayCw::NmScriptLabel::TypeDlmtIfKind2(c.kind), c.dlmtIfKind2) << c.kind;
    EXPECT_EQ(NmPlayCw::NmScriptLabel::TypeDilgIfKind1(c.kind), c.dilgIfKind1) << c.kind;
  }
}

TEST(ScriptLabel, EntriesSitTwoPixelsLowerAndKeepTheirIndex) {
  CFakeEvt evt{{{1, 0}, {2, 0}, {1, 1}}};
  QVector<SLabelEntry> e;
  NmPlayCw::NmScriptLabel::AddEntry(&e, &evt, NmPlayCw::NmScriptLabel::TypeDlmtIfKind2, 1, 55, 80);
  NmPlayCw::NmScriptLabel::AddEntry(&e, &evt, NmPlayCw::NmScriptLabel::TypeDlmtIfKind2, 2, 100, 140);
  NmPlayCw::NmScriptLabel::AddEntry(&e, static_cast<CFakeEvt*>(nullptr), NmPlayCw::NmScriptLabel::TypeDilgIfKind1, 7,
                                    10, 35);
  ASSERT_EQ(e.size(), 3);
  EXPECT_EQ((std::array<int, 5>{e[0].line, e[0].type, e[0].index, e[0].top, e[0].bottom}),
            (std::array<int, 5>{1, 1, 0, 57, 82}));
  EXPECT_EQ((std::array<int, 5>{e[1].line, e[1].type, e[1].index, e[1].top, e[1].bottom}),
            (std::array<int, 5>{2, 0, 1, 102, 142}));
  // Without a timeline: kind 0, index -1.
  EXPECT_EQ((std::array<int, 3>{e[2].type, e[2].index, e[2].top}), (std::array<int, 3>{1, -1, 12}));
}

TEST(ScriptLabel, HitsAreStrictlyInsideARow) {
  const QVector<SLabelEntry> e{{3, 0, 2, 12, 37}, {4, 1, 0, 57, 82}, {5, 0, 3, 102, 127}};
  struct SCase {
    int y;
    bool dilgOnly;
    int line;  // -1 none
  };
  const SCase cases[] = {{12, false, -1}, {13, false, 3},  {36, false, 3},  {37, false, -1}, {45, false, -1},
                         {60, false, 4},  {60, true, -1},  {110, true, 5},  {127, true, -1}};
  for (const SCase& c : cases) {
    const SLabelEntry* hit = NmPlayCw::NmScriptLabel::EntryAt(e, c.y, c.dilgOnly);
    EXPECT_EQ(hit ? hit->line : -1, c.line) << "y " << c.y << (c.dilgOnly ? " dialogues only" : "");
  }
}

TEST(ScriptLabel, TheMarkerOfAPosition) {
  CFakeEvt evt{std::vector<std::array<int, 2>>(7, std::array<int, 2>{1, 0})};
  const QVector<SLabelEntry> window{{4, 0, 4, 12, 37}, {5, 0, 5, 57, 82}, {6, 0, 6, 102, 127}};
  const QVector<SLabelEntry> fromZero{{0, 0, 0, 12, 37}, {1, 0, 1, 57, 82}};
  struct SCase {
    const QVector<SLabelEntry>* entries;
    bool withEvt;
    int kind, line;
    bool shown;
    int top, bottom;
  };
  const SCase cases[] = {
      {&window, true, 0, 5, false, 0, 0},    {&window, true, 1, 5, true, 57, 82},
      {&window, true, 1, 3, false, 0, 0},    {&window, true, 1, 7, false, 0, 0},
      {&window, true, 2, 4, true, 37, 57},   {&window, true, 2, 6, true, 127, 147},
      {&window, true, 3, -1, false, 0, 0},   {&fromZero, true, 3, -1, true, 2, 12},
      {&window, true, 4, 6, true, 127, 147}, {&window, false, 4, 6, false, 0, 0},
      {&fromZero, true, 4, 6, false, 0, 0},  {&window, true, 5, 5, false, 0, 0},
  };
  for (const SCase& c : cases) {
    int top = -7, bottom = -7;
    const bool shown = NmPlayCw::NmScriptLabel::CalcMark(*c.entries, c.withEvt ? &evt : nullptr, c.kind, c.line, &top,
                                                         &bottom);
    EXPECT_EQ(shown, c.shown) << "kind " << c.kind << " line " << c.line;
    if (c.shown) {
      EXPECT_EQ(top, c.top) << "kind " << c.kind << " line " << c.line;
      EXPECT_EQ(bottom, c.bottom) << "kind " << c.kind << " line " << c.line;
    }
  }
  const QVector<SLabelEntry> none;
  int top = 0, bottom = 0;
  EXPECT_FALSE(NmPlayCw::NmScriptLabel::CalcMark(none, &evt, 1, 0, &top, &bottom));
}

}  // namespace
