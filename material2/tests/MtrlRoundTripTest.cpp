// What the writer stores, the readers give back: paragraphs, text dialogues with all their
// strings, a VobSub list with its colours, info strings and packets.
#include <gtest/gtest.h>

#include <cstring>

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"

using namespace NmPellory;
using Mf2Test::CSpuBuilder;
using Mf2Test::CTempDir;

namespace {

// A small picture: a solid row, then a glyph of `ink` pixels of colour 1.
std::vector<uint8_t> Packet(int width, int ink, int* ctrl) {
  // The width has to hold the 2 blank pixels and the ink. The callers keep to this: 282 of 300,
  // 302 of 320 and 152 of 200.
  CSpuBuilder spu;
  spu.width = width;
  spu.height = 3;
  return spu.Build({{{0, 0}}, {{2, 0}, {ink, 1}, {0, 0}}, {{0, 0}}}, ctrl);
}

}  // namespace

// Texts differ by index, and some are empty, so a string read from the wrong record or with the
// wrong length shows up as a mismatch.
TEST(MtrlRoundTrip, TextMaterial) {
  CTempDir dir;
  // The emoji needs two UTF-16 units in the file, so lengths counted in characters would cut the
  // text. The accent after the é has to come back as a separate character, not merged or dropped.
  const std::wstring smile = L"I \U0001F600 it, caf\u00e9\u0301";
  {
    // The inner scope destroys the writing object before the loads, so what they return can only
    // come from the file.
    CMtrlInfoFixedV2 m;
    m.CreateNew(dir.WPath("a.mf2"), 3, 4, L"ogg", 0);
    m.SetTotalMs(90000);
    for (int p = 0; p < 3; ++p) {
      ASSERT_EQ(m.Prgp().SetInfo(p, 30000 * p, 30000 * (p + 1)), 0);
      ASSERT_EQ(m.Prgp().SetTexts(p, L"p" + std::to_wstring(p), p == 1 ? smile : L""), 0);
    }
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(m.Dilg().SetBeginMs(i, 1000 + 20000 * i), 0);
      ASSERT_EQ(m.Dilg().SetEndMs(i, 5000 + 20000 * i), 0);
      ASSERT_EQ(m.Dilg().SetOrigText(i, i == 2 ? smile : L"orig " + std::to_wstring(i)), 0);
      ASSERT_EQ(m.Dilg().SetTranText(i, i == 3 ? L"" : L"tran\r\n" + std::to_wstring(i)), 0);
      // Only dialogue 0 has a second extra string. In the others an empty string sits between two
      // filled ones, and the reader must not shift the third into its place.
      ASSERT_EQ(m.Dilg().Txt().SetExtra(i, L"e1", i ? L"" : L"e2 \U0001F600", L"\uFFFD"), 0);
    }
    ASSERT_EQ(m.SaveNew(), 0u);
    Mf2Test::KeepForCorpus(dir.Path("a.mf2"), "text-4.mf2");
  }
  for (bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "editing load" : "read-only load");
    CMtrlInfoFixedV2 m;
    ASSERT_EQ(edit ? m.LoadForEdit(dir.WPath("a.mf2")) : m.LoadReadOnly(dir.WPath("a.mf2")), 0u);
    EXPECT_EQ(m.Header().audioExt, L"ogg");
    EXPECT_EQ(m.TotalMs(), 90000);
    ASSERT_EQ(m.Prgp().Count(), 3);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(m.Prgp().Begin(p), 30000 * p);
      EXPECT_EQ(m.Prgp().End(p), 30000 * (p + 1));
      EXPECT_EQ(m.Prgp().At(p).text1, L"p" + std::to_wstring(p));
      EXPECT_EQ(m.Prgp().At(p).text2, p == 1 ? smile : L"");
    }
    ASSERT_EQ(m.Dilg().Type(), CDilgMgrV2::kType_Txt);
    ASSERT_EQ(m.Dilg().Count(), 4);
    for (int i = 0; i < 4; ++i) {
      const SDilgTxtV2& d = m.Dilg().Txt().At(i);
      EXPECT_EQ(d.beginMs, 1000 + 20000 * i);
      EXPECT_EQ(d.endMs, 5000 + 20000 * i);
      EXPECT_EQ(d.origText, i == 2 ? smile : L"orig " + std::to_wstring(i));
      EXPECT_EQ(d.tranText, i == 3 ? L"" : L"tran\r\n" + std::to_wstring(i));
      EXPECT_EQ(d.extra1, L"e1");
      EXPECT_EQ(d.extra2, i ? L"" : L"e2 \U0001F600");
      EXPECT_EQ(d.extra3, L"\uFFFD");
    }
    EXPECT_TRUE(m.Dilg().HasOrig());
    // One dialogue with a translation is enough: dialogue 3 has none.
    EXPECT_TRUE(m.Dilg().HasTran());
    EXPECT_TRUE(m.Dilg().HasExtra());
    // Filling the lists from a file must not count as an edit.
    EXPECT_FALSE(m.Changed());
  }
}

TEST(MtrlRoundTrip, VobSubMaterial) {
  CTempDir dir;
  uint32_t palette[16], custom[4] = {0x11223344, 0x55667788, 0x99aabbcc, 0xddeeff00};
  // The 16 values all differ, from 0x00010203 up to 0x00102030, so swapped or shifted entries fail
  // the comparison.
  for (int k = 0; k < 16; ++k) palette[k] = 0x00010203u * static_cast<uint32_t>(k + 1);
  int c0 = 0, c1 = 0, c2 = 0;
  const std::vector<uint8_t> p0 = Packet(300, 280, &c0), p1 = Packet(320, 300, &c1), p2 = Packet(200, 150, &c2);
  int refOrig = 0, refTran = 0;
  {
    CMtrlInfoFixedV2 m;
    m.CreateNew(dir.WPath("v.mf2"), 1, 3, L"ac3", 1);
    CDilgInfoVobSubBaseV2& v = m.Dilg().VobSub();
    // The first and fourth strings are too long on purpose. They are cut when stored, and the
    // checks after the load give the shortened forms.
    v.SetInfo(L"first info string, long", L"second", L"", L"fourth! \U0001F600\U0001F600\U0001F600\U0001F600\U0001F600");
    v.SetColours(palette, true, custom);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(m.Dilg().SetBeginMs(i, 100 * i), 0);
      ASSERT_EQ(m.Dilg().SetEndMs(i, 100 * i + 50), 0);
    }
    ASSERT_EQ(v.SetTexts(1, L"s1", L"s2", L"s3 \U0001F600"), 0);
    // Each dialogue gets a packet in one language only: 0 and 1 in the original, 2 in the
    // translation. The test can then ask for the missing language of every dialogue as well.
    ASSERT_EQ(v.AddPacket(0, true, p0.data(), static_cast<int>(p0.size()), c0), 0);
    ASSERT_EQ(v.AddPacket(1, true, p1.data(), static_cast<int>(p1.size()), c1), 0);
    ASSERT_EQ(v.AddPacket(2, false, p2.data(), static_cast<int>(p2.size()), c2), 0);
    ASSERT_EQ(m.SaveNew(), 0u);
    // Copied out because v belongs to m, which ends with this block. The loaded material has to
    // give the same widths.
    refOrig = v.RefWidth(true);
    refTran = v.RefWidth(false);
    Mf2Test::KeepForCorpus(dir.Path("v.mf2"), "vobsub-3.mf2");
  }
  // widths with their border: 282 and 302 give 302; 152 is raised half way to it
  EXPECT_EQ(refOrig, 302);
  // 152 + 150 / 2 = 227. The original keeps its widest picture, 302, and the narrower translation
  // moves towards it.
  EXPECT_EQ(refTran, 152 + (302 - 152) / 2);

  CMtrlInfoFixedV2 m;
  ASSERT_EQ(m.LoadReadOnly(dir.WPath("v.mf2")), 0u);
  ASSERT_EQ(m.Dilg().Type(), CDilgMgrV2::kType_VobSub);
  CDilgInfoVobSubBaseV2& v = m.Dilg().VobSub();
  ASSERT_EQ(v.Count(), 3);
  // Fifteen units are kept, and the rest of the text is gone.
  EXPECT_EQ(v.Info(1), L"first info stri");
  EXPECT_EQ(v.Info(2), L"second");
  EXPECT_EQ(v.Info(3), L"");
  // the 15th unit would be half a pair: it is dropped
  EXPECT_EQ(v.Info(4), L"fourth! \U0001F600\U0001F600\U0001F600");
  EXPECT_EQ(std::memcmp(v.Palette(), palette, sizeof palette), 0);
  EXPECT_EQ(std::memcmp(v.Custom(), custom, sizeof custom), 0);
  EXPECT_TRUE(v.CustomOn());
  EXPECT_EQ(v.RefWidth(true), refOrig);
  EXPECT_EQ(v.RefWidth(false), refTran);
  EXPECT_EQ(v.PacketCount(true), 2);
  EXPECT_EQ(v.PacketCount(false), 1);
  EXPECT_EQ(v.At(1).text3, L"s3 \U0001F600");
  const struct {
    int dilg;
    bool orig;
    const std::vector<uint8_t>* bytes;
    int ctrl;
  } packets[] = {{0, true, &p0, c0}, {1, true, &p1, c1}, {2, false, &p2, c2}};
  for (const auto& row : packets) {
    SCOPED_TRACE(row.dilg);
    EXPECT_EQ(m.Dilg().BeginMs(row.dilg), 100 * row.dilg);
    EXPECT_EQ(m.Dilg().EndMs(row.dilg), 100 * row.dilg + 50);
    const uint8_t* bytes = nullptr;
    int size = 0, ctrl = 0;
    ASSERT_EQ(v.ReadPacket(row.dilg, row.orig, &bytes, &size, &ctrl), 0);
    // Has to hold before the comparison below, which reads as many bytes as the expected packet
    // has.
    ASSERT_EQ(static_cast<size_t>(size), row.bytes->size());
    EXPECT_EQ(std::memcmp(bytes, row.bytes->data(), row.bytes->size()), 0);
    EXPECT_EQ(ctrl, row.ctrl);
    // the other language has none
    EXPECT_EQ(v.ReadPacket(row.dilg, !row.orig, &bytes, &size, &ctrl), -1);
    // The pointer still held the packet just read, so this shows that a failed read clears it.
    EXPECT_EQ(bytes, nullptr);
  }
  EXPECT_TRUE(v.HasOrig());
  EXPECT_TRUE(v.HasTran());
  EXPECT_TRUE(v.HasExtra());
}
