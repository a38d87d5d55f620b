// The text dialogue list's strings: widened from the loaded bytes when first read, stored back
// unchanged, and the UTF-16 widening itself.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "material2/CBytesV2.h"
#include "material2/CDilgInfoTxtV2.h"
#include "material2/CRecStrV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/MtrlHdrV2.h"

using namespace NmPellory;

namespace {

std::vector<uint8_t> Le(const std::vector<uint16_t>& units) {
  std::vector<uint8_t> out;
  for (uint16_t u : units) {
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

std::vector<uint16_t> Plain(int n, uint16_t first = 'a') {
  std::vector<uint16_t> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<uint16_t>(first + i % 26));
  return v;
}

std::wstring PlainW(int n, wchar_t first = L'a') {
  std::wstring s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<wchar_t>(first + i % 26));
  return s;
}

// The characters of UTF-16 units, one unit at a time: a high surrogate followed by a low one is
// one character, any other unit stays as it is.
std::wstring RefWide(const std::vector<uint16_t>& units) {
  std::wstring w;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      w.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else {
      w.push_back(static_cast<wchar_t>(u));
    }
  }
  return w;
}

// The block of a list of these texts (original, translation, three extras per dialogue).
std::vector<uint8_t> Block(const std::vector<std::vector<std::wstring>>& dilgs) {
  CDilgInfoTxtV2 list;
  list.CreateNew(static_cast<int>(dilgs.size()));
  for (size_t i = 0; i < dilgs.size(); ++i) {
    const int d = static_cast<int>(i);
    list.SetBeginMs(d, 1000 * d);
    list.SetEndMs(d, 1000 * d + 500);
    list.SetOrigText(d, dilgs[i][0]);
    list.SetTranText(d, dilgs[i][1]);
    list.SetExtra(d, dilgs[i][2], dilgs[i][3], dilgs[i][4]);
  }
  return list.Build();
}

}  // namespace

TEST(Widening, PairsAndLoneSurrogatesWhereverTheyFall) {
  struct Case {
    const char* name;
    std::vector<uint16_t> units;
    std::wstring wide;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, L""});
  cases.push_back({"17 plain units", Plain(17), PlainW(17)});
  {
    std::vector<uint16_t> u = Plain(7);
    u.insert(u.end(), {0xD83D, 0xDE00});  // a pair across the first group of eight
    u.push_back('z');
    cases.push_back({"pair at 7", u, PlainW(7) + L"\U0001F600z"});
  }
  {
    std::vector<uint16_t> u = Plain(16);
    u.insert(u.end(), {0xD800, 0xDC00});  // the first character beyond the BMP, after two groups
    cases.push_back({"pair at 16", u, PlainW(16) + L"\U00010000"});
  }
  {
    std::vector<uint16_t> u = {0xDBFF, 0xDFFF};
    const std::vector<uint16_t> tail = Plain(9);
    u.insert(u.end(), tail.begin(), tail.end());
    cases.push_back({"pair at 0", u, L"\U0010FFFF" + PlainW(9)});
  }
  {
    std::vector<uint16_t> u = Plain(8);
    u.push_back(0xD801);  // a lone high surrogate at the very end
    std::wstring w = PlainW(8);
    w.push_back(static_cast<wchar_t>(0xD801));
    cases.push_back({"lone high at the end", u, w});
  }
  {
    std::vector<uint16_t> u = {'a', 'b', 'c', 0xDC05, 'd', 0xD802, 'e', 'f', 'g', 'h'};
    std::wstring w = L"abc";
    w.push_back(static_cast<wchar_t>(0xDC05));
    w.push_back(L'd');
    w.push_back(static_cast<wchar_t>(0xD802));
    w += L"efgh";
    cases.push_back({"lone low and lone high inside a group", u, w});
  }
  {
    // the units just below and above the surrogates are no surrogates
    std::vector<uint16_t> u = {0xD7FF, 0xE000, 0xFFFF, 0x00E9, 0x0000, 0xF800, 0x07FF, 0xD7FF};
    std::wstring w;
    for (uint16_t x : u) w.push_back(static_cast<wchar_t>(x));
    cases.push_back({"surrogate neighbours", u, w});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> le = Le(c.units);
    const std::wstring got = UnitsToWide(le.data(), c.units.size());
    EXPECT_EQ(got, c.wide);
    EXPECT_EQ(WideToUnits(got), std::u16string(c.units.begin(), c.units.end()));
  }
}

// Every length up to 40 units with a pair, a lone high, a lone low surrogate, a high one before
// a non-surrogate, or two pairs back to back at every position: the groups of eight, the last
// group read again and the units after it all meet each of these somewhere.
TEST(Widening, EverySurrogateAtEveryPlaceAroundTheGroupsOfEight) {
  struct SMark {
    const char* name;
    std::vector<uint16_t> units;
  };
  const std::vector<SMark> marks = {{"pair", {0xD83D, 0xDE00}},       {"lone high", {0xDBFF}},
                                    {"lone low", {0xDC00}},           {"high then plain", {0xD800, 0x0041}},
                                    {"two pairs", {0xD800, 0xDC00, 0xDBFF, 0xDFFF}}, {"low then high", {0xDFFF, 0xD800}},
                                    {"high then U+E000", {0xDBFF, 0xE000}}, {"high, high, low", {0xD800, 0xDBFF, 0xDC00}}};
  int checked = 0;
  for (size_t len = 0; len <= 40; ++len) {
    for (const SMark& m : marks) {
      for (size_t at = 0; at + m.units.size() <= len; ++at) {
        std::vector<uint16_t> units = Plain(static_cast<int>(len));
        for (size_t k = 0; k < m.units.size(); ++k) units[at + k] = m.units[k];
        const std::wstring want = RefWide(units);
        const std::vector<uint8_t> le = Le(units);
        // written into room of exactly the units, fenced on both sides
        std::vector<wchar_t> out(len + 2, static_cast<wchar_t>(0x7777));
        const size_t n = UnitsToWideInto(le.data(), len, out.data() + 1);
        ASSERT_EQ(std::wstring(out.data() + 1, n), want) << m.name << " at " << at << " of " << len;
        ASSERT_EQ(out[0], static_cast<wchar_t>(0x7777)) << m.name << " at " << at << " of " << len;
        for (size_t k = n + 1; k < out.size(); ++k)
          ASSERT_TRUE(k <= len || out[k] == static_cast<wchar_t>(0x7777)) << m.name << " at " << at << " of " << len;
        ASSERT_EQ(UnitsToWide(le.data(), len), want);
        ++checked;
      }
    }
    // plain units only
    const std::vector<uint16_t> plain = Plain(static_cast<int>(len), 0x00E0);
    const std::vector<uint8_t> le = Le(plain);
    ASSERT_EQ(UnitsToWide(le.data(), len), RefWide(plain)) << len;
  }
  EXPECT_GT(checked, 4000);
}

// The same strings loaded into a list and read back through its records, each widened into the
// list's one block right after the one read before.
TEST(TextList, LoadedStringsWidenLikeTheUnitsTheyHold) {
  std::vector<std::vector<uint16_t>> strings;
  for (size_t len = 0; len <= 27; ++len)
    for (size_t at = 0; at + 2 <= len; at += 3) {
      std::vector<uint16_t> u = Plain(static_cast<int>(len));
      u[at] = 0xD83D;
      u[at + 1] = at % 2 ? 0xDE00 : 0x0030;  // a pair, or a lone high before a digit
      if (len > 12) u[len - 1] = 0xDC07;       // a lone low at the end
      strings.push_back(u);
    }
  while (strings.size() % 5) strings.push_back({});
  CByteWriterV2 out;
  out.Tag("MTTH");
  out.U16(1);
  out.U16(0);
  out.U16(static_cast<uint16_t>(CDilgInfoTxtV2::kHeaderSize));
  out.I16(static_cast<int>(strings.size() / 5));
  out.Zero(4);
  for (size_t r = 0; r < strings.size(); r += 5) {
    out.Raw(kDilgMagic, 4);
    out.Zero(12);
    for (size_t k = 0; k < 5; ++k) out.I16(static_cast<int>(2 * strings[r + k].size()));
    out.Zero(6);
    for (size_t k = 0; k < 5; ++k) out.Units(std::u16string(strings[r + k].begin(), strings[r + k].end()));
  }
  CDilgInfoTxtV2 list;
  list.Parse(out.Bytes().data(), out.Bytes().size());
  ASSERT_EQ(static_cast<size_t>(list.Count()), strings.size() / 5);
  // read from the last record to the first, so that each widening lands after a later string
  const wchar_t* next = nullptr;
  for (size_t r = strings.size(); r > 0; r -= 5) {
    const SDilgTxtV2& d = list.At(static_cast<int>(r / 5 - 1));
    const CRecStrV2* got[5] = {&d.origText, &d.tranText, &d.extra1, &d.extra2, &d.extra3};
    for (size_t k = 0; k < 5; ++k) {
      const std::vector<uint16_t>& u = strings[r - 5 + k];
      const std::wstring want = RefWide(u);
      ASSERT_EQ(got[k]->size(), want.size()) << r - 5 + k;
      ASSERT_EQ(got[k]->str(), want) << r - 5 + k;
      ASSERT_EQ(got[k]->c_str()[want.size()], L'\0') << r - 5 + k;
      if (next) {
        ASSERT_EQ(got[k]->c_str(), next) << r - 5 + k;
      }
      next = got[k]->c_str() + u.size() + 1;
    }
  }
}

TEST(TextList, LoadedStringsReadInAnyOrderFromTheListsOwnBytes) {
  std::wstring lone = L"x";
  lone.push_back(static_cast<wchar_t>(0xDC00));
  const std::vector<std::vector<std::wstring>> texts = {
      {L"first \U0001F600", L"premier", L"e1", L"", L"x"},
      {L"", L"only a translation", L"", L"", L""},
      {PlainW(40) + L"\U0001F600", lone, L"caf\u00e9", L"\U0001F600", L"z"},
  };
  std::vector<uint8_t> bytes = Block(texts);
  const std::vector<uint8_t> original = bytes;

  CDilgInfoTxtV2 list;
  list.Parse(bytes.data(), bytes.size());
  std::memset(bytes.data(), 0xEE, bytes.size());  // the caller's buffer is gone after the load
  ASSERT_EQ(list.Count(), 3);

  // a copy taken before anything is read reads the same as the record
  const SDilgTxtV2 copy = list.At(2);
  EXPECT_FALSE(list.At(1).tranText.empty());
  EXPECT_TRUE(list.At(1).origText.empty());
  EXPECT_EQ(list.At(2).tranText.size(), 2u);  // size before the characters are asked for
  EXPECT_EQ(list.At(2).tranText, lone);
  EXPECT_EQ(list.At(2).origText.size(), 41u);
  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    const SDilgTxtV2& d = list.At(i);
    EXPECT_EQ(d.beginMs, 1000 * i);
    EXPECT_EQ(d.origText, texts[i][0]);
    EXPECT_EQ(d.tranText, texts[i][1]);
    EXPECT_EQ(d.extra1, texts[i][2]);
    EXPECT_EQ(d.extra2, texts[i][3]);
    EXPECT_EQ(d.extra3, texts[i][4]);
    EXPECT_EQ(std::wcslen(d.origText.c_str()), d.origText.size());
  }
  EXPECT_EQ(copy.origText, texts[2][0]);
  EXPECT_EQ(copy.extra2, L"\U0001F600");
  EXPECT_TRUE(list.HasOrig());
  EXPECT_TRUE(list.HasTran());
  EXPECT_TRUE(list.HasExtra());

  // nothing changed: the block comes back byte for byte, the lone surrogate with it
  EXPECT_EQ(list.Build(), original);
  // one text set: only that string changes, the rest are still read from the load
  ASSERT_EQ(list.SetTranText(0, L"autre"), 0);
  const std::vector<uint8_t> rebuilt = list.Build();
  CDilgInfoTxtV2 again;
  again.Parse(rebuilt.data(), rebuilt.size());
  EXPECT_EQ(again.At(0).tranText, L"autre");
  EXPECT_EQ(again.At(0).origText, texts[0][0]);
  EXPECT_EQ(again.At(2).tranText, lone);
  EXPECT_EQ(again.At(2).extra1, L"caf\u00e9");
}

TEST(TextList, AFailedParseKeepsTheListAlreadyLoaded) {
  const std::vector<std::vector<std::wstring>> texts = {{L"kept \U0001F600", L"gard\u00e9", L"", L"", L""}};
  const std::vector<uint8_t> good = Block(texts);
  CDilgInfoTxtV2 list;
  list.Parse(good.data(), good.size());

  std::vector<uint8_t> bad = Block({{L"a", L"b", L"", L"", L""}, {L"c", L"d", L"", L"", L""}});
  bad[CDilgInfoTxtV2::kHeaderSize + 32 + 4 + 16] = 3;  // an odd byte length in the second record
  try {
    list.Parse(bad.data(), bad.size());
    ADD_FAILURE() << "a record with an odd string length was taken";
  } catch (const CMtrlErrV2& e) {
    EXPECT_EQ(e.code, kMtrlV2Err_Format);
  }
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).origText, texts[0][0]);
  EXPECT_EQ(list.At(0).tranText, texts[0][1]);
}

TEST(TextList, ALengthWithItsSignBitIsRefusedWhereTheBytesWouldFit) {
  // two strings of 32,000 bytes: read as 32,768 and 31,232 bytes they would end where they end
  std::vector<uint8_t> bytes = Block({{PlainW(16000), PlainW(16000, L'A'), L"", L"", L""}, {L"b", L"", L"", L"", L""}});
  const size_t rec0 = CDilgInfoTxtV2::kHeaderSize;
  for (int lie = 0; lie < 2; ++lie) {
    SCOPED_TRACE(lie);
    std::vector<uint8_t> bad = bytes;
    const size_t at = rec0 + 16 + 2 * lie;
    bad[at] = 0x00;  // 0x8000
    bad[at + 1] = 0x80;
    const size_t other = rec0 + 16 + 2 * (1 - lie);
    bad[other] = static_cast<uint8_t>(31232 & 0xff);
    bad[other + 1] = static_cast<uint8_t>(31232 >> 8);
    CDilgInfoTxtV2 list;
    try {
      list.Parse(bad.data(), bad.size());
      ADD_FAILURE() << "a negative string length was taken";
    } catch (const CMtrlErrV2& e) {
      EXPECT_EQ(e.code, kMtrlV2Err_Format);
    }
  }
  CDilgInfoTxtV2 list;
  list.Parse(bytes.data(), bytes.size());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(1).origText, L"b");
}

TEST(TextList, SetCopiedAndMovedStringsKeepTheirTexts) {
  const std::vector<uint8_t> bytes = Block({{L"loaded \U0001F600", L"", L"", L"", L""}});
  CDilgInfoTxtV2 list;
  list.Parse(bytes.data(), bytes.size());
  CRecStrV2 loaded = list.At(0).origText;  // a copy of a string not yet read
  CRecStrV2 own;
  own = std::wstring(L"own text");
  CRecStrV2 ownCopy(own);
  CRecStrV2 moved(std::move(ownCopy));
  EXPECT_EQ(moved, L"own text");
  EXPECT_TRUE(ownCopy.empty());  // a moved-from string reads as empty
  own = loaded;                  // the own copy is replaced by the loaded string
  EXPECT_EQ(own, L"loaded \U0001F600");
  loaded = moved;                // and the loaded one by a copy of an own text
  EXPECT_EQ(loaded, L"own text");
  EXPECT_EQ(moved, L"own text");
  moved = std::move(own);
  EXPECT_EQ(moved.size(), 8u);
  EXPECT_EQ(moved, L"loaded \U0001F600");
  EXPECT_EQ(list.At(0).origText, L"loaded \U0001F600");
  ASSERT_EQ(list.Insert(0, 1, 2), 0);  // records move inside the list
  EXPECT_EQ(list.At(1).origText, L"loaded \U0001F600");
  EXPECT_TRUE(list.At(0).origText.empty());
}

TEST(WideArena, TheRoomGivenComesAsOneBlockAndLaterTakesNeverMoveIt) {
  struct SCase {
    size_t room;
    std::vector<size_t> takes;
  };
  const std::vector<SCase> cases = {
      {10, {4, 6, 3, 1}},    // filled exactly, then chunks
      {10, {100, 2}},        // a first take beyond the room
      {0, {5, 70000, 1}},    // no room given: chunks, one longer than a chunk
      {3, {1, 1, 1, 1, 1}},  // one past the room
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    const uint8_t base[2] = {0, 0};
    CWideArenaV2 arena(base, cases[c].room);
    EXPECT_EQ(arena.Base(), base);
    std::vector<std::pair<wchar_t*, size_t>> taken;
    size_t used = 0;
    for (size_t n : cases[c].takes) {
      wchar_t* p = arena.Take(n);
      ASSERT_NE(p, nullptr);
      if (!taken.empty() && used + n <= cases[c].room) {
        EXPECT_EQ(p, taken.back().first + taken.back().second);
      }
      used += n;
      for (size_t k = 0; k < n; ++k) p[k] = static_cast<wchar_t>(taken.size() * 1000 + k);
      taken.emplace_back(p, n);
    }
    // every room handed out still holds what was written into it
    for (size_t t = 0; t < taken.size(); ++t)
      for (size_t k = 0; k < taken[t].second; ++k)
        ASSERT_EQ(taken[t].first[k], static_cast<wchar_t>(t * 1000 + k)) << t << " " << k;
  }
}

TEST(TextList, EveryLoadedStringWidensIntoOneBlockAndCopiesWidenBeyondIt) {
  std::vector<std::vector<std::wstring>> texts;
  for (int i = 0; i < 2000; ++i)
    texts.push_back({PlainW(i % 61) + L"\U0001F600", PlainW(i % 11, L'A'), L"e" + std::to_wstring(i), L"",
                     i % 2 ? L"x" : L""});
  const std::vector<uint8_t> bytes = Block(texts);
  CDilgInfoTxtV2 list;
  list.Parse(bytes.data(), bytes.size());
  ASSERT_EQ(list.Count(), 2000);

  // widened in record order, each string (its units and a zero) right after the one before
  std::vector<const wchar_t*> first;
  const wchar_t* next = nullptr;
  for (int i = 0; i < list.Count(); ++i) {
    const SDilgTxtV2& d = list.At(i);
    for (const CRecStrV2* s : {&d.origText, &d.tranText, &d.extra1, &d.extra2, &d.extra3}) {
      uint32_t units = 0;
      ASSERT_NE(s->LoadedUnits(&units), nullptr);
      const wchar_t* p = s->c_str();
      if (next) {
        EXPECT_EQ(p, next) << "dialogue " << i;
      }
      next = p + units + 1;
      first.push_back(p);
    }
  }
  // copies made now read the same; copies of records not yet read widen apart from the block
  std::vector<SDilgTxtV2> copies;
  for (int i = 0; i < list.Count(); ++i) copies.push_back(list.At(i));
  const std::vector<uint8_t> again = Block(texts);
  CDilgInfoTxtV2 fresh;
  fresh.Parse(again.data(), again.size());
  std::vector<SDilgTxtV2> unread;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < fresh.Count(); ++i) unread.push_back(fresh.At(i));
  for (size_t i = 0; i < unread.size(); ++i) {
    const int d = static_cast<int>(i % 2000);
    ASSERT_EQ(unread[i].origText, texts[d][0]) << i;
    ASSERT_EQ(unread[i].tranText, texts[d][1]) << i;
    ASSERT_EQ(unread[i].extra1, texts[d][2]) << i;
  }
  for (int i = 0; i < fresh.Count(); ++i) EXPECT_EQ(fresh.At(i).origText, texts[i][0]);
  size_t k = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const SDilgTxtV2& d = list.At(i);
    EXPECT_EQ(copies[i].origText, texts[i][0]);
    EXPECT_EQ(copies[i].tranText, texts[i][1]);
    EXPECT_EQ(d.origText.c_str(), first[k]);  // no later widening moved an earlier one
    EXPECT_EQ(d.origText, texts[i][0]);
    EXPECT_EQ(d.extra1, texts[i][2]);
    k += 5;
  }
}

TEST(TextList, EveryFieldOfEveryRecordReadsBackAsWritten) {
  // records written by hand, so that the index and the reserved field differ from what a list
  // would write; string lengths vary so that each string starts where the one before ends
  struct SRec {
    uint16_t index, reserved;
    int32_t beginMs, endMs;
    std::vector<uint16_t> s[5];
  };
  std::vector<SRec> recs;
  for (int i = 0; i < 37; ++i) {
    SRec r;
    r.index = static_cast<uint16_t>(0xF000 + 7 * i);
    r.reserved = static_cast<uint16_t>(0x8000 | (i * 131));
    r.beginMs = i % 5 == 0 ? INT32_MIN + i : 1000 * i - 7;
    r.endMs = i % 7 == 0 ? INT32_MAX - i : -3 * i;
    for (int k = 0; k < 5; ++k) r.s[k] = Plain((i * (k + 3)) % 23, static_cast<uint16_t>('A' + 5 * k));
    if (i % 4 == 1) r.s[1].insert(r.s[1].begin() + r.s[1].size() / 2, {0xD83D, 0xDE00});
    if (i % 6 == 2) r.s[4].push_back(0xDC01);
    recs.push_back(r);
  }
  CByteWriterV2 out;
  out.Tag("MTTH");
  out.U16(1);
  out.U16(0);
  out.U16(static_cast<uint16_t>(CDilgInfoTxtV2::kHeaderSize));
  out.I16(static_cast<int>(recs.size()));
  out.Zero(4);
  for (const SRec& r : recs) {
    out.Raw(kDilgMagic, 4);
    out.U16(r.index);
    out.U16(r.reserved);
    out.I32(r.beginMs);
    out.I32(r.endMs);
    for (const auto& s : r.s) out.I16(static_cast<int>(2 * s.size()));
    out.Zero(6);
    for (const auto& s : r.s) out.Units(std::u16string(s.begin(), s.end()));
  }
  const std::vector<uint8_t> bytes = out.Bytes();

  CDilgInfoTxtV2 list;
  list.Parse(bytes.data(), bytes.size());
  ASSERT_EQ(list.Count(), static_cast<int>(recs.size()));
  for (size_t i = 0; i < recs.size(); ++i) {
    SCOPED_TRACE(i);
    const SDilgTxtV2& d = list.At(static_cast<int>(i));
    EXPECT_EQ(d.index, recs[i].index);
    EXPECT_EQ(d.reserved, recs[i].reserved);
    EXPECT_EQ(d.beginMs, recs[i].beginMs);
    EXPECT_EQ(d.endMs, recs[i].endMs);
    const CRecStrV2* got[5] = {&d.origText, &d.tranText, &d.extra1, &d.extra2, &d.extra3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(*got[k], RefWide(recs[i].s[k])) << "string " << k;
  }
  EXPECT_EQ(list.Build(), bytes);
}
