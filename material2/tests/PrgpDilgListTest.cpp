// The paragraph list, the dialogue lists and the map of paragraphs to dialogues.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"

using namespace NmPellory;
using Mf2Test::CTempDir;

namespace {

using Spans = std::vector<std::pair<int, int>>;

// A text material in memory with the given paragraphs and dialogues, its map computed.
void Make(CMtrlInfoFixedV2& m, int totalMs, const Spans& prgps, const Spans& dilgs) {
  // The counts are fixed here, so the loops below only fill entries that already exist.
  m.CreateNew(L"/nowhere/a.mf2", static_cast<int>(prgps.size()), static_cast<int>(dilgs.size()), L"ogg", 0);
  for (size_t p = 0; p < prgps.size(); ++p) m.Prgp().SetInfo(static_cast<int>(p), prgps[p].first, prgps[p].second);
  for (size_t i = 0; i < dilgs.size(); ++i) {
    m.Dilg().SetBeginMs(static_cast<int>(i), dilgs[i].first);
    m.Dilg().SetEndMs(static_cast<int>(i), dilgs[i].second);
  }
  // The total length goes in last, once all the times are in place, since the tests read Map()
  // straight after this helper returns.
  m.SetTotalMs(totalMs);
}

Spans Paragraphs(const CMtrlInfoFixedV2& m) {
  Spans out;
  for (int p = 0; p < m.Prgp().Count(); ++p) out.emplace_back(m.Prgp().Begin(p), m.Prgp().End(p));
  return out;
}

}  // namespace

TEST(PrgpList, BreakIntoAnEmptyListAndMerge) {
  CMtrlInfoFixedV2 m;
  Make(m, 20000, {}, {});
  // With no paragraphs yet, a break makes two: one from 0 to the break and one from there to the
  // total length of 20000.
  ASSERT_EQ(m.InsertPrgpBreak(0, 5000), 0);
  EXPECT_EQ(Paragraphs(m), (Spans{{0, 5000}, {5000, 20000}}));
  ASSERT_EQ(m.InsertPrgpBreak(1, 12000), 0);
  EXPECT_EQ(Paragraphs(m), (Spans{{0, 5000}, {5000, 12000}, {12000, 20000}}));
  // Three paragraphs exist, so index 3 is one past the last and is refused.
  EXPECT_EQ(m.InsertPrgpBreak(3, 15000), -1);

  CMtrlInfoFixedV2 five;
  Make(five, 5000, {{0, 1000}, {1000, 2000}, {2000, 3000}, {3000, 4000}, {4000, 5000}}, {});
  // Both ends are inclusive: paragraphs 1, 2 and 3 become one that runs from the begin of 1 (1000)
  // to the end of 3 (4000).
  ASSERT_EQ(five.MergePrgp(1, 3), 0);
  EXPECT_EQ(Paragraphs(five), (Spans{{0, 1000}, {1000, 4000}, {4000, 5000}}));
  // In turn: equal indices, reversed ones, a negative first, and a last index past the three
  // paragraphs left by the merge.
  for (const auto& bad : Spans{{1, 1}, {2, 1}, {-1, 1}, {1, 3}})
    EXPECT_EQ(five.MergePrgp(bad.first, bad.second), -1) << bad.first << "," << bad.second;
  EXPECT_EQ(Paragraphs(five).size(), 3u);

  // Delimiter 0 is shared by paragraphs 0 and 1, so the end of one and the begin of the other move
  // together from 1000 to 1500.
  ASSERT_EQ(five.SetPrgpDelimiter(0, 1500), 0);
  EXPECT_EQ(Paragraphs(five), (Spans{{0, 1500}, {1500, 4000}, {4000, 5000}}));
  EXPECT_EQ(five.SetPrgpDelimiter(5, 1), -1);
  // A time on a boundary belongs to the paragraph that begins there, and a time past the end
  // answers with the last paragraph.
  EXPECT_EQ(five.Prgp().IndexAt(1500), 1);
  EXPECT_EQ(five.Prgp().IndexAt(99999), 2);
  EXPECT_EQ(five.Prgp().End(9), 5000);
}

// Each map entry holds the first and last dialogue index of a paragraph, inclusive, or -1, -1 for
// none. A dialogue from 9000 to 11000 has 1000 of its 2000 ms before the boundary at 10000 and
// stays; one from 9500 has only 500 of 1500 there and goes to the next paragraph.
TEST(PrgpDilgMap, DialoguesGoToTheParagraphThatHoldsMostOfThem) {
  const struct {
    const char* name;
    Spans prgps, dilgs, map;
  } table[] = {
      {"half inside stays", {{0, 10000}, {10000, 20000}}, {{9000, 11000}}, {{0, 0}, {-1, -1}}},
      {"mostly outside goes on", {{0, 10000}, {10000, 20000}}, {{9500, 11000}}, {{-1, -1}, {0, 0}}},
      {"before the first paragraph", {{5000, 10000}, {10000, 20000}}, {{1000, 2000}, {6000, 7000}, {12000, 13000}},
       {{0, 1}, {2, 2}}},
      {"across a begin", {{0, 10000}, {10000, 20000}}, {{1000, 2000}, {9900, 10500}, {10100, 10200}},
       {{0, 0}, {1, 2}}},
      {"left over after the last", {{0, 10000}}, {{1000, 2000}, {12000, 13000}}, {{0, 0}}},
      {"empty paragraph between", {{0, 1000}, {1000, 2000}, {2000, 3000}}, {{100, 200}, {2100, 2200}},
       {{0, 0}, {-1, -1}, {1, 1}}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    CMtrlInfoFixedV2 m;
    Make(m, 20000, row.prgps, row.dilgs);
    EXPECT_EQ(m.Map(), row.map);
  }
  CMtrlInfoFixedV2 m;
  Make(m, 20000, {{0, 10000}}, {{1, 2}});
  // The sevens show that a refused call still overwrites both outputs, and with 0 rather than the
  // map's -1.
  int first = 7, last = 7;
  EXPECT_EQ(m.PrgpDilgRange(1, &first, &last), -1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
}

TEST(PrgpDilgMap, OpenEndsTakeTheTotalLengthAndAreWrittenAtTheNextSave) {
  CTempDir dir;
  Mf2Test::SHandText hand;  // total length 60000, one paragraph
  // Zeroes the paragraph's stored end, which makes it open.
  hand.f.Put32(Mf2Test::SHandText::kPrgp + 16 + 8, 0);
  ASSERT_TRUE(Mf2Test::WriteAll(dir.Path("a.mf2"), hand.f.b));
  CMtrlInfoFixedV2 m;
  // A read-only load reports the open end as stored and leaves the material unchanged; the load
  // for editing below fills in 60000 and marks it changed, so that the next save writes it.
  ASSERT_EQ(m.LoadReadOnly(dir.WPath("a.mf2")), 0u);
  EXPECT_EQ(m.Prgp().End(0), 0);
  EXPECT_FALSE(m.Changed());
  ASSERT_EQ(m.LoadForEdit(dir.WPath("a.mf2")), 0u);
  EXPECT_EQ(m.Prgp().End(0), 60000);
  EXPECT_EQ(m.Map(), (Spans{{0, 1}}));
  EXPECT_TRUE(m.Changed());
  ASSERT_EQ(m.SaveInPlace(), 0u);
  // A second object reads the file again, so the end it sees can only come from the save.
  CMtrlInfoFixedV2 r;
  ASSERT_EQ(r.LoadReadOnly(dir.WPath("a.mf2")), 0u);
  EXPECT_EQ(Paragraphs(r), (Spans{{0, 60000}}));
  EXPECT_EQ(r.Dilg().OrigText(1), L"Yo");
}

TEST(DilgList, InsertAndDeleteKeepTheIndexFieldsAndRefuseBadIndices) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    CMtrlInfoFixedV2 m;
    m.CreateNew(L"/nowhere/a.mf2", 1, 0, L"ogg", type);
    m.SetTotalMs(10000);
    ASSERT_EQ(m.InsertDilg(0, 100, 200), 0);
    ASSERT_EQ(m.InsertDilg(99, 300, 400), 0);  // clamped to the end
    ASSERT_EQ(m.InsertDilg(-5, 10, 20), 0);    // clamped to the start
    ASSERT_EQ(m.Dilg().Count(), 3);
    // The begin times now run 10, 100, 300, because the insert at -5 went in front of the other
    // two.
    EXPECT_EQ(m.Dilg().BeginMs(0), 10);
    EXPECT_EQ(m.Dilg().BeginMs(2), 300);
    EXPECT_EQ(m.Map(), (Spans{{0, 2}}));

    // Deleting does not clamp as inserting does: an index outside 0 to 2 is refused and the list
    // stays as it was.
    EXPECT_EQ(m.DeleteDilg(7), -1);
    EXPECT_EQ(m.DeleteDilg(3), -1);
    EXPECT_EQ(m.DeleteDilg(-1), -1);
    ASSERT_EQ(m.Dilg().Count(), 3);
    EXPECT_EQ(m.Dilg().BeginMs(2), 300);

    ASSERT_EQ(m.DeleteDilg(0), 0);
    ASSERT_EQ(m.Dilg().Count(), 2);
    EXPECT_EQ(m.Dilg().BeginMs(0), 100);
    EXPECT_EQ(m.Map(), (Spans{{0, 1}}));
    // The index field lives in the records of whichever list the type uses, and after a delete it
    // must again equal the record's position.
    const uint16_t idx0 = type == 0 ? m.Dilg().Txt().At(0).index : m.Dilg().VobSub().At(0).index;
    const uint16_t idx1 = type == 0 ? m.Dilg().Txt().At(1).index : m.Dilg().VobSub().At(1).index;
    EXPECT_EQ(idx0, 0);
    EXPECT_EQ(idx1, 1);
    // neutral answers on a bad index
    EXPECT_EQ(m.Dilg().BeginMs(2), -1);
    EXPECT_EQ(m.Dilg().SetEndMs(2, 5), -1);
    EXPECT_EQ(m.Dilg().SetOrigText(2, L"x"), -1);
    EXPECT_TRUE(m.Dilg().OrigText(5).empty());
    // text setters do nothing on a VobSub list, bitmap setters nothing on a text list
    EXPECT_EQ(m.Dilg().SetOrigText(0, L"x"), 0);
    // The setter above returned 0 for both types, so only reading back shows whether the text was
    // stored.
    EXPECT_EQ(m.Dilg().OrigText(0), type == 0 ? L"x" : L"");
    EXPECT_EQ(m.Dilg().SetBtmpIndx(0, true, 4), 0);
    EXPECT_EQ(m.Dilg().VobSub().BtmpIndx(0, true), type == 1 ? 4 : -1);
  }
}

TEST(DilgList, InsertsGrowTheArrayByItsRule) {
  CDilgInfoTxtV2 list;
  list.CreateNew(5);
  EXPECT_EQ(list.Capacity(), 15u);
  // Ten inserts on top of the five entries fill all 15 places without growing.
  for (int i = 0; i < 10; ++i) list.Insert(0, i, i);
  EXPECT_EQ(list.Capacity(), 15u);
  list.Insert(0, 0, 0);  // full at 15: grows to 128
  EXPECT_EQ(list.Capacity(), 128u);
  while (list.Count() < 128) list.Insert(list.Count(), 0, 0);
  list.Insert(0, 0, 0);  // full at 128: doubles
  EXPECT_EQ(list.Capacity(), 256u);
}

TEST(DilgList, PacketsARecordCannotHoldAreNotAdded) {
  CDilgInfoVobSubBaseV2 v;
  v.CreateNew(2);
  // One byte more than the largest packet accepted, and long enough to serve every row of the
  // table.
  std::vector<uint8_t> big(32768, 0x11);
  const struct {
    const char* name;
    int dilg, size, ctrl;
    bool added;
  } table[] = {
      {"32768 bytes", 0, 32768, 100, false}, {"32767 bytes", 0, 32767, 100, true},
      {"empty", 1, 0, 0, false},             {"control offset at the end", 1, 50, 50, false},
      {"control offset negative", 1, 50, -1, false}, {"no such dialogue", 2, 50, 10, false},
  };
  // The rows run in order on one list, so the count carries over from row to row.
  int count = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    // The result is 0 even for a packet that is left out; only the packet count tells the two
    // apart. A control offset must lie inside the packet, so 50 in 50 bytes is left out.
    EXPECT_EQ(v.AddPacket(row.dilg, true, big.data(), row.size, row.ctrl), 0);
    if (row.added) ++count;
    EXPECT_EQ(v.PacketCount(true), count);
  }
  EXPECT_EQ(v.BtmpIndx(0, true), 0);
  EXPECT_EQ(v.BtmpIndx(1, true), -1);
  const uint8_t* bytes = nullptr;
  int size = 0, ctrl = 0;
  ASSERT_EQ(v.ReadPacket(0, true, &bytes, &size, &ctrl), 0);
  EXPECT_EQ(size, 32767);
  EXPECT_EQ(ctrl, 100);
  // an index equal to the number of packets names none
  ASSERT_EQ(v.SetBtmpIndx(1, true, 1), 0);
  // Setting the index was accepted, so the bad reference shows only when it is read. The outputs
  // still held the packet read before, and the failed read clears them.
  EXPECT_EQ(v.ReadPacket(1, true, &bytes, &size, &ctrl), -1);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(size, 0);
}
