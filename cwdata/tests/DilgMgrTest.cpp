// The dialogue managers: the factory, the time lookup of the base, the editing view and the
// learning view.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CDilgMgrLrn.h"
#include "cwdata/CDilgMgrOne2One.h"
#include "cwdata/CDilgTrgt.h"
#include "cwdata/CWordNameRegistry.h"
#include "CwErr.h"

using namespace NmMtrlIfoV3;
using NmCwFileV3::CDilgInfoNatv;
using NmCwFileV3::CDilgInfoPriv;
using NmCwFileV3::CDilgTrgt;
using NmGlblDef::SDilgPosByMs;

namespace {

// One script line for the fill helpers below: text becomes the original text of a target line or
// the translation of a native one. The struct stores bare pointers, so the strings must live until
// the fill call has read them.
struct SL {
  const char* name;
  int b, e;
  const char* text;
};

void FillTrgt(CDilgTrgt& t, const std::vector<SL>& lines) {
  t.aInitDilgs(static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    const int k = static_cast<int>(i);
    t.aSetDilgName(k, lines[i].name);
    t.aSetDilgBeginMs(k, lines[i].b);
    t.aSetDilgEndMs(k, lines[i].e);
    t.aSetDilgOrigTxt(k, lines[i].text);
  }
  // Clears the change mark left by the setters, so that a later aGetIsChanged tells what the
  // manager did and not what the filling did.
  t.aSetChanged(false);
}

void FillNatv(CDilgInfoNatv& n, const std::vector<SL>& lines) {
  n.aInitDilgs(static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    const int k = static_cast<int>(i);
    n.aSetDilgName(k, lines[i].name);
    n.aSetDilgBeginMs(k, lines[i].b);
    n.aSetDilgEndMs(k, lines[i].e);
    n.aSetDilgTranTxt(k, lines[i].text);
  }
  n.aSetChanged(false);
}

// One record of the merged list: the kind and the line index in each script, with -1 for a side
// that has no line. In the expected lists below, kind 1 pairs lines of equal name and times, 3
// pairs lines that match in time under different names, 4 is a target line alone and 5 a native
// line alone.
struct SRec {
  int kind, trgt, natv;
  bool operator==(const SRec& o) const { return kind == o.kind && trgt == o.trgt && natv == o.natv; }
};
std::ostream& operator<<(std::ostream& os, const SRec& r) {
  return os << "{" << r.kind << "," << r.trgt << "," << r.natv << "}";
}

std::vector<SRec> Records(IDilgMgr& m) {
  std::vector<SRec> out;
  for (int i = 0; i < m.iGetDilgCount(); ++i) {
    SRec r{};
    m.iGetDilgMergInfo(i, &r.kind, &r.trgt, &r.natv);
    out.push_back(r);
  }
  return out;
}

SDilgPosByMs Lookup(IDilgMgr& m, int ms, int hint = -1) {
  SDilgPosByMs pos;
  m.iGetDilgPosByMs(ms, &pos, hint, -1);
  return pos;
}

// The answer of the lookup worked out by walking the dialogues.
std::pair<int, int> Reference(const std::vector<std::pair<int, int>>& d, int ms) {
  // The pair is kind and index: 0 before the first dialogue or in an empty list, 1 after a lone
  // dialogue, 2 inside one with both ends included, 3 after dialogue i. With the spans 0 to 1000
  // and 2000 to 3000, the time 1500 gives kind 3 index 0, and 5000 gives kind 3 index 1.
  const int n = static_cast<int>(d.size());
  if (n == 0) return {0, 0};
  for (int i = 0; i < n; ++i)
    if (d[i].first <= ms && ms <= d[i].second) return {2, i};
  if (ms < d[0].first) return {0, 0};
  if (n == 1) return {1, 0};
  for (int i = n - 1; i >= 0; --i)
    if (d[i].second < ms) return {3, i};
  return {4, -1};
}

}  // namespace

// Modes 1 and 2 select the learning and the editing view; the other modes tried give null. The
// caller owns the result, hence the unique_ptr.
TEST(DilgMgr, Factory) {
  for (int mode : {0, 3, -1}) EXPECT_EQ(CreateDilgMgr(mode), nullptr) << mode;
  std::unique_ptr<IDilgMgr> lrn(CreateDilgMgr(1));
  std::unique_ptr<IDilgMgr> edit(CreateDilgMgr(2));
  EXPECT_NE(dynamic_cast<CDilgMgrLrn*>(lrn.get()), nullptr);
  EXPECT_NE(dynamic_cast<CDilgMgrOne2One*>(edit.get()), nullptr);
  // Before a build every read answers as for an empty list.
  EXPECT_EQ(lrn->iGetDilgCount(), 0);
  EXPECT_STREQ(lrn->iGetDilgTrgtTxt(0), "");
  EXPECT_EQ(lrn->iGetDilgBeginMs(0), 0);
}

TEST(DilgMgr, TimeLookupOfOneDialogue) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  CDilgInfoPriv h;
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
  FillTrgt(t, {});
  m->iInitDilgs(&t, &n, &h, 0);
  SDilgPosByMs p = Lookup(*m, 700);
  EXPECT_EQ(p.Kind, 0);
  EXPECT_EQ(p.Indx, 0);
  EXPECT_EQ(p.Ms, 700);

  FillTrgt(t, {{"a", 1000, 2000, "x"}});
  m->iInitDilgs(&t, &n, &h, 0);
  // The cases sit on and around the borders of 1000 to 2000: both ends still belong to the
  // dialogue with kind 2, and 2001 is the first millisecond after it with kind 1.
  struct {
    int ms, kind, indx;
  } cases[] = {{500, 0, 0}, {1500, 2, 0}, {2500, 1, 0}, {1000, 2, 0}, {2000, 2, 0}, {2001, 1, 0}};
  for (const auto& c : cases) {
    // Far from the last lookup, so each one starts afresh.
    Lookup(*m, 900000);
    p = Lookup(*m, c.ms);
    EXPECT_EQ(p.Kind, c.kind) << c.ms;
    EXPECT_EQ(p.Indx, c.indx) << c.ms;
    EXPECT_EQ(p.Ms, c.ms);
  }
}

TEST(DilgMgr, TimeLookupAgreesWithAWalk) {
  std::mt19937 rng(7);
  for (int n : {2, 3, 5, 17, 200}) {
    std::vector<SL> lines;
    std::vector<std::pair<int, int>> spans;
    std::vector<std::string> names;
    int t0 = 500;
    for (int i = 0; i < n; ++i) {
      names.push_back("d" + std::to_string(i));
      // An end lies at least 1 ms after its begin and the next begin at least 1 ms after that end,
      // so the spans are ordered and disjoint. If the first begins at 500 and ends at 501, the
      // next can begin at 502 at the earliest.
      const int b = t0 + static_cast<int>(rng() % 3000);
      const int e = b + 1 + static_cast<int>(rng() % 4000);
      spans.push_back({b, e});
      t0 = e + 1 + static_cast<int>(rng() % 2000);
    }
    // The lines are made in a second pass because they hold c_str pointers into names. A push_back
    // that regrows the vector could leave earlier pointers dangling, as short strings may keep
    // their characters inside the string object.
    for (int i = 0; i < n; ++i) lines.push_back({names[i].c_str(), spans[i].first, spans[i].second, ""});
    CDilgTrgt t;
    CDilgInfoNatv nat;
    CDilgInfoPriv h;
    FillTrgt(t, lines);
    std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
    m->iInitDilgs(&t, &nat, &h, 0);
    for (int ms = 0; ms < t0 + 3000; ms += 97) {
      // The hint ranges from -1 to n, so it is often wrong and can be one past the last index. The
      // reference takes no hint, which makes the test require the same answer whatever hint is
      // given.
      const int hint = static_cast<int>(rng() % (n + 2)) - 1;
      const SDilgPosByMs p = Lookup(*m, ms, hint);
      const std::pair<int, int> ref = Reference(spans, ms);
      ASSERT_EQ(std::make_pair(p.Kind, p.Indx), ref) << "n " << n << " ms " << ms << " hint " << hint;
    }
  }
}

TEST(DilgMgr, EdgeLookupsAndClipping) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  CDilgInfoPriv h;
  FillTrgt(t, {{"a", 0, 1000, ""}, {"b", 2000, 3000, ""}, {"c", 4000, 5000, ""}, {"d", 6000, 7000, ""},
               {"e", 8000, 70000, ""}});
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
  // The last argument caps the times the view reports: the dialogue ending at 70000 reads as
  // 60000. The cap leaves the script alone, since building again with 0, which sets no cap, brings
  // back 70000.
  m->iInitDilgs(&t, &n, &h, 60000);
  SDilgPosByMs p = Lookup(*m, 1500);
  EXPECT_EQ(p.Kind, 3);
  EXPECT_EQ(p.Indx, 0);
  p = Lookup(*m, 80000);
  EXPECT_EQ(p.Kind, 3);
  EXPECT_EQ(p.Indx, 4);
  EXPECT_EQ(m->iGetDilgEndMs(4), 60000);
  EXPECT_EQ(m->iGetDilgBeginMs(4), 8000);
  m->iInitDilgs(&t, &n, &h, 0);
  EXPECT_EQ(m->iGetDilgEndMs(4), 70000);
}

TEST(DilgMgrEdit, FillsTheNativeScriptOneToOne) {
  for (bool nativeLoaded : {true, false}) {
    CDilgTrgt t;
    CDilgInfoNatv n;
    FillTrgt(t, {{"a", 0, 1000, "A"}, {"b", 2000, 3000, "B"}, {"c", 4000, 5000, "C"}});
    // In the first round the native script is loaded but empty, in the second it was never
    // initialised. Both must end with the same three lines copied from the target, with empty
    // translations and already confirmed.
    if (nativeLoaded) n.aInitDilgs(0);
    std::unique_ptr<IDilgMgr> m(CreateDilgMgr(2));
    m->iInitDilgs(&t, &n, nullptr, 0);
    EXPECT_EQ(Records(*m), (std::vector<SRec>{{1, 0, 0}, {1, 1, 1}, {1, 2, 2}})) << nativeLoaded;
    ASSERT_EQ(n.aGetDilgCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_STREQ(n.aGetDilgName(i), t.aGetDilgName(i));
      EXPECT_EQ(n.aGetDilgBeginMs(i), t.aGetDilgBeginMs(i));
      EXPECT_EQ(n.aGetDilgEndMs(i), t.aGetDilgEndMs(i));
      EXPECT_STREQ(n.aGetDilgTranTxt(i), "");
      EXPECT_TRUE(n.aGetDilgConfirmed(i));
      EXPECT_STREQ(m->iGetDilgNatvName(i), t.aGetDilgName(i));
    }
    // Matching again neither adds nor moves lines.
    m->iRematchDilgs();
    EXPECT_EQ(n.aGetDilgCount(), 3);
    EXPECT_EQ(Records(*m), (std::vector<SRec>{{1, 0, 0}, {1, 1, 1}, {1, 2, 2}}));
  }
}

TEST(DilgMgrEdit, LoneLinesAndInsertions) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  FillTrgt(t, {{"a", 1000, 2000, "A"}, {"t", 10000, 11000, "T"}, {"b", 20000, 21000, "B"}});
  FillNatv(n, {{"x", 100, 200, "lone"}, {"a", 1000, 2000, "a1"}, {"b", 20000, 21000, "b1"}});
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(2));
  // t has no native line, so building inserts one between a and b. The native indexes become x 0,
  // a 1, t 2 and b 3, which is why the record of b holds 3 although it was filled at 2.
  m->iInitDilgs(&t, &n, nullptr, 0);
  // The lone native line is a dialogue of its own; t gets a native line right after a's.
  EXPECT_EQ(Records(*m), (std::vector<SRec>{{5, -1, 0}, {1, 0, 1}, {1, 1, 2}, {1, 2, 3}}));
  ASSERT_EQ(n.aGetDilgCount(), 4);
  EXPECT_STREQ(n.aGetDilgName(2), "t");
  EXPECT_EQ(m->iGetDilgBeginMs(0), 100);
  EXPECT_EQ(m->iGetDilgEndMs(0), 200);
  EXPECT_STREQ(m->iGetDilgTrgtTxt(0), "");
  EXPECT_STREQ(m->iGetDilgNatvTxt(0), "lone");
  EXPECT_STREQ(m->iGetDilgTrgtName(0), "");
  EXPECT_EQ(m->iGetDilgNatvBeginMs(1), 1000);

  // Confirming the lone line is refused and changes nothing.
  CDilgMgrOne2One* edit = static_cast<CDilgMgrOne2One*>(m.get());
  EXPECT_EQ(edit->aConfTranDilg(0), -1);
  EXPECT_STREQ(n.aGetDilgName(0), "x");
  EXPECT_EQ(n.aGetDilgBeginMs(0), 100);

  // Inserting before the lone first dialogue puts the target line at position 0.
  m->iInsDilg(0, 50, 90, "new");
  EXPECT_STREQ(t.aGetDilgName(0), "new");
  EXPECT_STREQ(n.aGetDilgName(0), "new");
  ASSERT_EQ(m->iGetDilgCount(), 5);
  EXPECT_EQ(m->iGetDilgBeginMs(0), 50);
  // Appending at the count.
  m->iInsDilg(m->iGetDilgCount(), 30000, 31000, "");
  ASSERT_EQ(m->iGetDilgCount(), 6);
  EXPECT_EQ(m->iGetDilgBeginMs(5), 30000);
  EXPECT_EQ(t.aGetDilgCount(), 5);
  // Deleting a kind-1 dialogue removes a line from each script.
  const int natvBefore = n.aGetDilgCount();
  int kind = 0;
  m->iGetDilgMergInfo(2, &kind, nullptr, nullptr);
  // After the insertion at 0, position 2 holds the pair of a, behind the new line and the lone
  // one. The kind is asserted first because the counts below hold just for a dialogue with a line
  // on both sides.
  ASSERT_EQ(kind, 1);
  m->iDelDilg(2);
  EXPECT_EQ(m->iGetDilgCount(), 5);
  EXPECT_EQ(t.aGetDilgCount(), 4);
  EXPECT_EQ(n.aGetDilgCount(), natvBefore - 1);
}

TEST(DilgMgrEdit, TimesAndConfirmation) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  FillTrgt(t, {{"a", 1000, 2000, "A"}, {"b", 5000, 6000, "B"}});
  FillNatv(n, {{"a", 1000, 2000, "a1"}, {"q", 5100, 6100, "b1"}});
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(2));
  m->iInitDilgs(&t, &n, nullptr, 0);
  EXPECT_EQ(Records(*m), (std::vector<SRec>{{1, 0, 0}, {3, 1, 1}}));
  m->iSetDilgBeginMs(0, 1100);
  EXPECT_EQ(t.aGetDilgBeginMs(0), 1100);
  EXPECT_EQ(n.aGetDilgBeginMs(0), 1100);
  CDilgMgrOne2One* edit = static_cast<CDilgMgrOne2One*>(m.get());
  // Confirming gives the native line the name and times of its target: q at 5100 to 6100 becomes b
  // at 5000 to 6000, and the pair turns from kind 3 to kind 1.
  EXPECT_EQ(edit->aConfTranDilg(1), 0);
  EXPECT_STREQ(n.aGetDilgName(1), "b");
  EXPECT_EQ(n.aGetDilgBeginMs(1), 5000);
  EXPECT_EQ(n.aGetDilgEndMs(1), 6000);
  EXPECT_TRUE(n.aGetDilgConfirmed(1));
  int kind = 0;
  m->iGetDilgMergInfo(1, &kind, nullptr, nullptr);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(edit->aCancelConfTranDilg(1, 3), 0);
  m->iGetDilgMergInfo(1, &kind, nullptr, nullptr);
  EXPECT_EQ(kind, 3);
  // Out of range: logged, nothing changes.
  EXPECT_EQ(m->iSetDilgEndMs(7, 1), 0);
  EXPECT_EQ(m->iGetDilgBeginMs(7), 0);
  m->iUninitDilgs();
  EXPECT_EQ(m->iGetDilgCount(), 0);
}

TEST(DilgMgrLrn, JoinsLinesAndReadsLevels) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  CDilgInfoPriv h;
  FillTrgt(t, {{"a", 1000, 2000, "A"}, {"b", 10000, 14000, "B"}, {"c", 30000, 31000, "C"}});
  FillNatv(n, {{"a", 1000, 2000, "a1"},
               {"x", 10100, 12000, "one "},
               {"y", 12000, 13900, "two"},
               {"e", 31000, 32000, ""},
               {"z", 50000, 51000, "far"}});
  h.aInitDilgs(3);
  h.aSetDilgName(0, "a");
  h.aSetDilgBeginMs(0, 1000);
  h.aSetDilgEndMs(0, 2000);
  // The history takes entry, level and value here, whereas the view's iGetDilgDiff and
  // iSetDilgDiff take the level before the dialogue. Swapping them still compiles with plain int
  // arguments.
  h.aSetDiff(0, 1, 4);
  h.aSetDiff(0, 2, 250);
  h.aSetDilgName(1, "other");  // overlaps b in time only: no levels
  h.aSetDilgBeginMs(1, 10000);
  h.aSetDilgEndMs(1, 14000);
  h.aSetDiff(1, 1, 9);
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
  ASSERT_EQ(m->iInitDilgs(&t, &n, &h, 0), 0);
  // The lone line goes after the dialogue that holds the native lines before it; the line
  // without content is left out.
  ASSERT_EQ(Records(*m), (std::vector<SRec>{{1, 0, 0}, {3, 1, 1}, {5, -1, 4}, {4, 2, -1}}));
  EXPECT_STREQ(m->iGetDilgNatvTxt(0), "a1");
  // x and y both fall inside b, so their texts are joined in order. No separator is added: the
  // blank comes from the end of the first text. The record names x, the first of the two.
  EXPECT_STREQ(m->iGetDilgNatvTxt(1), "one two");
  EXPECT_STREQ(m->iGetDilgTrgtTxt(1), "B");
  EXPECT_STREQ(m->iGetDilgNatvTxt(3), "");
  // The lone line takes its own name and times.
  EXPECT_EQ(m->iGetDilgBeginMs(2), 50000);
  EXPECT_EQ(m->iGetDilgEndMs(2), 51000);
  EXPECT_STREQ(m->iGetDilgTrgtTxt(2), "");
  EXPECT_STREQ(m->iGetDilgNatvTxt(2), "far");
  // Kind 1 marks its native line confirmed; kind 3 does not.
  EXPECT_TRUE(n.aGetDilgConfirmed(0));
  EXPECT_FALSE(n.aGetDilgConfirmed(1));
  EXPECT_EQ(m->iGetDilgDiff(1, 0), 4);
  // Levels are held as signed bytes, so 250 reads back as -6.
  EXPECT_EQ(m->iGetDilgDiff(2, 0), static_cast<signed char>(250));
  EXPECT_EQ(m->iGetDilgDiff(1, 1), 0);
  EXPECT_EQ(m->iGetDilgDiff(5, 0), -1);
  // Names are not served by this view, and never as null.
  ASSERT_NE(m->iGetDilgTrgtName(0), nullptr);
  EXPECT_STREQ(m->iGetDilgTrgtName(0), "");
  EXPECT_STREQ(m->iGetDilgNatvName(1), "");
  EXPECT_EQ(m->iGetDilgNatvBeginMs(1), 0);
  EXPECT_STREQ(m->iGetDilgRole(0), "");
}

TEST(DilgMgrLrn, WithoutNativeScriptOrTarget) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  CDilgInfoPriv h;
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
  // t has not been initialised yet, which is an error. The native script is not filled in this
  // test either, but that just leaves each target line alone as kind 4.
  EXPECT_EQ(m->iInitDilgs(&t, &n, &h, 0), kCwErr_TrgtNotLoaded);
  EXPECT_EQ(m->iGetDilgCount(), 0);
  FillTrgt(t, {{"a", 0, 1000, "A"}, {"b", 2000, 3000, "B"}});
  ASSERT_EQ(m->iInitDilgs(&t, &n, &h, 0), 0);
  EXPECT_EQ(Records(*m), (std::vector<SRec>{{4, 0, -1}, {4, 1, -1}}));
  EXPECT_STREQ(m->iGetDilgNatvTxt(1), "");
  EXPECT_FALSE(m->iGetDilgNatvVobSubExist(1));
  uint32_t* px = nullptr;
  int w = 0, hh = 0;
  EXPECT_EQ(m->iGetDilgTrgtVobSub(0, 100, &px, &w, &hh, 1.0), -1);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(hh, 1);
}

TEST(DilgMgrLrn, SaveAfterLevelsOnlyRewritesTheHistory) {
  CDilgTrgt t;
  CDilgInfoNatv n;
  CDilgInfoPriv h;
  FillTrgt(t, {{"a", 0, 1000, "A"}, {"b", 2000, 3000, "B"}});
  FillNatv(n, {{"a", 0, 1000, "a1"}, {"b", 2000, 3000, "b1"}});
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
  m->iInitDilgs(&t, &n, &h, 0);
  EXPECT_EQ(m->iSetDilgDiff(5, 0, 3), 0);  // names no level, but counts as a change
  EXPECT_EQ(m->iGetDilgDiff(5, 0), -1);
  EXPECT_EQ(m->iSetDilgDiff(3, 1, 2), 0);
  EXPECT_EQ(m->iSetDilgDiff(4, 1, 8), 0);
  EXPECT_EQ(m->iSaveDilgs(), 0);
  // No time was changed, so saving leaves both scripts unmarked and builds the history from the
  // view's dialogues: h was not filled before and now has one entry each for a and b.
  EXPECT_FALSE(t.aGetIsChanged());
  EXPECT_FALSE(n.aGetIsChanged());
  ASSERT_TRUE(h.aGetIsLoaded());
  ASSERT_EQ(h.aGetDilgCount(), 2);
  EXPECT_STREQ(h.aGetDilgName(1), "b");
  EXPECT_EQ(h.aGetDilgBeginMs(1), 2000);
  EXPECT_EQ(h.aGetDiff(1, 3), 2);
  EXPECT_EQ(h.aGetDiff(1, 4), 0);  // kinds 4 and 6 stay in the view
  EXPECT_TRUE(h.aGetIsChanged());
}

TEST(DilgMgrLrn, TimeChangeIsWrittenInPlace) {
  // Declared before t, which receives its address, so that it is destroyed after t.
  NmCwFileV3::CWordNameRegistry words;
  CDilgTrgt t(&words);
  CDilgInfoNatv n;
  CDilgInfoPriv h;
  FillTrgt(t, {{"a", 1000, 2000, "A"}, {"b", 10000, 14000, "B"}, {"c", 20000, 21000, "C"}});
  t.aSetDilgRole(1, "Bob");
  t.aSetDilgComment(1, "note");
  const std::string word = t.aAddWord(1);
  t.aSetWordStr(1, word.c_str(), "B");
  FillNatv(n, {{"a", 1000, 2000, "a1"},
               {"x", 10100, 12000, "one "},
               {"y", 12000, 13900, "two"},
               {"q", 15000, 15500, ""},
               {"c", 20000, 21000, "c1"}});
  n.aSetDilgComment(1, "kept");
  std::unique_ptr<IDilgMgr> m(CreateDilgMgr(1));
  m->iInitDilgs(&t, &n, &h, 0);
  // q has no text and gets no record, yet it keeps its place in the native script, so c still sits
  // at index 4.
  ASSERT_EQ(Records(*m), (std::vector<SRec>{{1, 0, 0}, {3, 1, 1}, {1, 2, 4}}));
  m->iSetDilgBeginMs(0, 900);
  m->iSetDilgEndMs(0, 2100);
  m->iSetDilgBeginMs(1, 9900);
  ASSERT_EQ(m->iSaveDilgs(), 0);
  // Target lines: times of the changed ones, everything else kept.
  ASSERT_EQ(t.aGetDilgCount(), 3);
  EXPECT_EQ(t.aGetDilgBeginMs(0), 900);
  EXPECT_EQ(t.aGetDilgEndMs(0), 2100);
  EXPECT_EQ(t.aGetDilgBeginMs(1), 9900);
  EXPECT_EQ(t.aGetDilgEndMs(1), 14000);
  EXPECT_STREQ(t.aGetDilgRole(1), "Bob");
  EXPECT_STREQ(t.aGetDilgComment(1), "note");
  EXPECT_EQ(t.aGetDilgItem(1)->Words.size(), 1u);
  EXPECT_TRUE(t.aGetIsChanged());
  // Native lines: the same-time partner follows, joined lines stay separate and keep theirs.
  ASSERT_EQ(n.aGetDilgCount(), 5);
  // a is a kind 1 pair, so its native line takes the new 900 to 2100. b is joined from two lines
  // that one pair of times cannot describe, so x stays at 10100 while the target moves to 9900.
  EXPECT_EQ(n.aGetDilgBeginMs(0), 900);
  EXPECT_EQ(n.aGetDilgEndMs(0), 2100);
  EXPECT_STREQ(n.aGetDilgTranTxt(1), "one ");
  EXPECT_STREQ(n.aGetDilgTranTxt(2), "two");
  EXPECT_EQ(n.aGetDilgBeginMs(1), 10100);
  EXPECT_STREQ(n.aGetDilgComment(1), "kept");
  EXPECT_STREQ(n.aGetDilgName(3), "q");
  EXPECT_STREQ(n.aGetDilgName(4), "c");
  // The history follows the records.
  ASSERT_EQ(h.aGetDilgCount(), 3);
  EXPECT_EQ(h.aGetDilgBeginMs(1), 9900);
  EXPECT_FALSE(static_cast<CDilgMgrLrn*>(m.get())->aGetTimesChanged());
}
