/*
 * Pins down the position records and the helpers that work on them: default values, memory layout,
 * enum numbers, the middle of a span and the part of a span to play. The last test registers the
 * types with Qt and sends a record through a QVariant, which has to bring back the same four
 * fields.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <climits>
#include <type_traits>

#include "base/GlblDef.h"
#include "base/GlblDefMeta.h"

using namespace NmGlblDef;

namespace {

TEST(Position, FreshRecords) {
  const SActvPos a;
  EXPECT_EQ(a.Type, 0);
  EXPECT_EQ(a.Indx, -1);
  EXPECT_EQ(a.BeginMs, -1);
  EXPECT_EQ(a.EndMs, -1);
  const SDrawPos d;
  EXPECT_EQ(d.Kind, 0);
  EXPECT_EQ(d.EvtIndx, -1);
  EXPECT_EQ(d.Ms, -1);
  const SDilgPosByMs p;
  EXPECT_EQ(p.Kind, 4);
  EXPECT_EQ(p.Indx, -1);
  EXPECT_EQ(p.Ms, -1);
  // Plain values of signed 32-bit fields in declared order.
  static_assert(sizeof(SActvPos) == 16 && sizeof(SDrawPos) == 12 && sizeof(SDilgPosByMs) == 12, "");
  static_assert(std::is_standard_layout<SActvPos>::value, "");
  static_assert(std::is_trivially_copyable<SActvPos>::value, "");
  EXPECT_EQ(offsetof(SActvPos, Indx), 4u);
  EXPECT_EQ(offsetof(SActvPos, EndMs), 12u);
}

// The numbers are spelled out so that inserting or reordering an enumerator fails here.
TEST(Position, EnumValues) {
  EXPECT_EQ(kActvPos_Dilg, 2);
  EXPECT_EQ(kActvPos_Gap, 4);
  EXPECT_EQ(kActvPos_MarkGap, 7);
  EXPECT_EQ(kActvPos_Dlmt, 8);
  EXPECT_EQ(kActvPos_InPrgp, 9);
  EXPECT_EQ(kEvtPos_AfterLast, 4);
  EXPECT_EQ(SDilgPosByMs::kAfterLast, 1);
  EXPECT_EQ(SDilgPosByMs::kAfterDilg, 3);
}

TEST(Position, MiddleOfASpan) {
  // Halves are cut toward zero: 3 and 6 give 4, while -3 and 0 give -1, where begin + (end -
  // begin) / 2 would give -2. The INT_MAX and INT_MIN rows catch a sum formed in 32 bits, which
  // would overflow.
  struct {
    int b, e, mid;
  } cases[] = {
      {3, 6, 4}, {-3, 0, -1}, {0, 0, 0}, {1000, 2001, 1500}, {-5, -2, -3},
      {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX - 1, INT_MAX, INT_MAX - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MiddleMs(c.b, c.e), c.mid) << c.b << " " << c.e;
  SActvPos a;
  a.BeginMs = 3;
  a.EndMs = 6;
  EXPECT_EQ(MiddleMs(a), 4);
}

TEST(Position, PlaySpan) {
  SActvPos a;
  a.Type = kActvPos_Dilg;
  a.BeginMs = 2000;
  a.EndMs = 5000;
  // Types 1 and 3 play the whole span. Type 2 plays its last 1000 ms but never starts before the
  // span does: 2000 to 5000 starts at 4000, and 4500 to 5000 stays at 4500. Types 0, 4 and -1 play
  // nothing.
  struct {
    int type;
    int beginMs, endMs;
    bool plays;
    int from, to;
  } cases[] = {
      {1, 2000, 5000, true, 2000, 5000}, {3, 2000, 5000, true, 2000, 5000},
      {2, 2000, 5000, true, 4000, 5000}, {2, 4500, 5000, true, 4500, 5000},
      {2, 0, 1000, true, 0, 1000},       {0, 2000, 5000, false, 0, 0},
      {4, 2000, 5000, false, 0, 0},      {-1, 2000, 5000, false, 0, 0},
  };
  for (const auto& c : cases) {
    a.BeginMs = c.beginMs;
    a.EndMs = c.endMs;
    // -7 marks the outputs as untouched, since a refused call must leave both alone.
    int32_t from = -7, to = -7;
    EXPECT_EQ(GetPlaySpan(a, c.type, &from, &to), c.plays) << c.type;
    if (c.plays) {
      EXPECT_EQ(from, c.from) << c.type;
      EXPECT_EQ(to, c.to) << c.type;
    } else {
      EXPECT_EQ(from, -7);
      EXPECT_EQ(to, -7);
    }
  }
}

TEST(Position, MetaTypesForSignals) {
  RegisterMetaTypes();
  // Registering a second time must do no harm.
  RegisterMetaTypes();
  // The look-up is by text, so the name must be registered with its namespace.
  EXPECT_NE(QMetaType::type("NmGlblDef::SActvPos"), int(QMetaType::UnknownType));
  EXPECT_NE(QMetaType::type("NmGlblDef::SDrawPos"), int(QMetaType::UnknownType));
  EXPECT_NE(QMetaType::type("NmGlblDef::SDilgPosByMs"), int(QMetaType::UnknownType));
  EXPECT_NE(QMetaType::type("NmGlblDef::EnPlayDilgType"), int(QMetaType::UnknownType));
  SActvPos a;
  a.Type = kActvPos_Dlmt;
  a.Indx = 3;
  a.BeginMs = a.EndMs = 12345;
  const SActvPos b = QVariant::fromValue(a).value<SActvPos>();
  EXPECT_EQ(b.Type, 8);
  EXPECT_EQ(b.Indx, 3);
  EXPECT_EQ(b.BeginMs, 12345);
  EXPECT_EQ(b.EndMs, 12345);
}

}  // namespace
