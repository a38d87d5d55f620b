// Decoding VobSub packets: crop, colours, scaling, the width meter and bad packets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "cwdata/vobsub/CVobSubImageFastStretch.h"
#include "cwdata/vobsub/CVobSubImgGetW.h"
#include "cwdata/vobsub/tests/CaptureLog.h"
#include "cwdata/vobsub/tests/SpuTestPacket.h"

using NmMtrlCommon::CVobSubImageFast;
using NmMtrlCommon::CVobSubImageFastStretch;
using NmMtrlCommon::CVobSubImgGetW;
using SpuTest::BuildPacket;
using SpuTest::SOptions;
using SpuTest::SPacket;
using SpuTest::SPicture;
using VobSubTest::CCaptureLog;

namespace {

// Palette entry i holds the bytes 10i, 10i + 1, 10i + 2 and an alpha of 7.
struct SPalette {
  uint8_t p16[64];
  uint8_t p4[16];
  // Each byte tells where it came from: p4 counts up from 0xa0 in four colours of four bytes, so
  // colour 1 is a4, a5, a6, a7, while entry 2 of p16 is 20, 21, 22.
  SPalette() {
    for (int i = 0; i < 16; ++i) {
      p16[4 * i] = static_cast<uint8_t>(10 * i);
      p16[4 * i + 1] = static_cast<uint8_t>(10 * i + 1);
      p16[4 * i + 2] = static_cast<uint8_t>(10 * i + 2);
      p16[4 * i + 3] = 7;
    }
    for (int i = 0; i < 16; ++i) p4[i] = static_cast<uint8_t>(0xa0 + i);
  }
};

// The first byte goes lowest and alpha highest: Colour(20, 21, 22, 255) is 0xff161514.
uint32_t Colour(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t a) { return c0 | (c1 << 8) | (c2 << 16) | (a << 24); }

// 24 x 8 of background 0, rows 2 to 4 drawn with colour 1 in columns 10 to 19.
SPicture TextPicture() {
  SPicture pic(24, 8, 0);
  // The other five rows are single runs of colour 0 and so make it the background. The box takes
  // in row 1 above the text, which with the border gives 10 + 2 columns and 4 + 2 rows.
  for (int y = 2; y <= 4; ++y)
    for (int x = 10; x <= 19; ++x) pic.Set(x, y, 1);
  return pic;
}

}  // namespace

TEST(VobSubPacket, ParsesTheControlSequences) {
  CVobSubImageFast dec;
  SOptions o;
  o.x1 = 100;
  o.y1 = 400;
  const SPacket p = BuildPacket(TextPicture(), o);
  auto bytes = p.Exact();
  ASSERT_TRUE(dec.GetPacketInfo(bytes.get(), p.size(), p.dataSize));
  EXPECT_FALSE(dec.IsForced());
  // The stop delay of 900 counts units of 1024 ticks at 90 kHz, so 921600 / 90 = 10240 ms.
  EXPECT_EQ(dec.GetDisplayEndMs(), 900 * 1024 / 90);
  int x1, y1, x2, y2;
  dec.GetArea(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y1, 400);
  // The packet stores the last column 123 and the last row 407; the area is answered with ends one
  // past them.
  EXPECT_EQ(x2, 124);
  EXPECT_EQ(y2, 408);
  // The top field starts right after the four bytes of the two sizes, and the bottom field follows
  // the top field's bytes.
  EXPECT_EQ(dec.GetTopFieldOffset(), 4);
  EXPECT_GT(dec.GetBottomFieldOffset(), 4);
}

TEST(VobSubPacket, DecodesTheCroppedTwelveBySixPictureWithItsRightmostColumn) {
  SPalette pal;
  CVobSubImageFast dec;
  dec.SetPalette(false, pal.p16, pal.p4);
  const SPacket p = BuildPacket(TextPicture());
  auto bytes = p.Exact();
  uint8_t* idx = nullptr;
  const uint32_t* colours = nullptr;
  int w = -1, h = -1;
  ASSERT_EQ(dec.Decode2PalIndx(bytes.get(), p.size(), p.dataSize, &idx, &colours, &w, &h), 0);
  ASSERT_EQ(w, 12);
  ASSERT_EQ(h, 6);
  EXPECT_EQ(dec.GetBackgroundColorIndx(), 0);
  // Three rows of ten pixels. For colour 0 below, only the 24 - 10 = 14 pixels of each of these
  // rows count, since the five rows of one run are left out.
  EXPECT_EQ(dec.GetPixelCount(1), 30);
  EXPECT_EQ(dec.GetPixelCount(0), 3 * 14);
  // columns 10 to 19 of the picture, both ends kept, inside the border
  const char* expected[6] = {"000000000000", "000000000000", "011111111110",
                             "011111111110", "011111111110", "000000000000"};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(idx[y * 12 + x], expected[y][x] - '0') << x << "," << y;
  // Colour k takes palette entry (0x0123 >> 4k) & 15 and alpha nibble (0xfff0 >> 4k) & 15.
  EXPECT_EQ(colours[0], Colour(30, 31, 32, 0));
  // For colour 1 that is entry 2 and nibble 15, which widens to 255; the 7 stored as alpha in the
  // palette does not show up.
  EXPECT_EQ(colours[1], Colour(20, 21, 22, 255));
  EXPECT_EQ(colours[2], Colour(10, 11, 12, 255));
  EXPECT_EQ(colours[3], Colour(0, 1, 2, 255));

  uint32_t* px = nullptr;
  ASSERT_EQ(dec.GetImage32(bytes.get(), p.size(), p.dataSize, &px, &w, &h), 0);
  ASSERT_EQ(w, 12);
  ASSERT_EQ(h, 6);
  // A background pixel is 0 in all four bytes, not the table's colour 0, whose low bytes are 30,
  // 31 and 32.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(px[y * 12 + x], expected[y][x] == '1' ? Colour(20, 21, 22, 255) : 0u) << x << "," << y;

  // Custom colours are used as stored; a colour without alpha other than the background is opaque.
  dec.SetPalette(true, nullptr, nullptr);
  ASSERT_EQ(dec.GetImage32(bytes.get(), p.size(), p.dataSize, &px, &w, &h), 0);
  // Row 2, column 5 lies inside the text, so it shows colour 1, bytes 4 to 7 of p4.
  EXPECT_EQ(px[2 * 12 + 5], Colour(0xa4, 0xa5, 0xa6, 0xa7));
  SOptions o;
  o.contrasts = 0x0000;
  const SPacket q = BuildPacket(TextPicture(), o);
  // Null pointers leave the palettes set earlier in place; only the flag changes, and entry 2 of
  // p16 is expected again below.
  dec.SetPalette(false, nullptr, nullptr);
  // The temporary copy lives until this statement ends, which covers the call; the pixels read
  // afterwards must not lie in it.
  ASSERT_EQ(dec.GetImage32(q.Exact().get(), q.size(), q.dataSize, &px, &w, &h), 0);
  EXPECT_EQ(px[2 * 12 + 5], Colour(20, 21, 22, 255));
  EXPECT_EQ(px[0], 0u);
}

TEST(VobSubPacket, TheBoxSpansEveryColourOfEveryRowUpToTheAreasLastColumn) {
  // colours 1 to 3 on rows 1 to 3, each reaching out on another side; colour 3 twice on a row
  // with the background between; colour 2 in the display area's last column
  SPicture pic(12, 6, 0);
  // This pixel is coded as a count of 0, which becomes 12 - 11 = 1 pixel. As the run does not
  // start at column 0, the row still counts as drawn.
  pic.Set(11, 1, 2);
  pic.Set(3, 2, 3);
  pic.Set(9, 2, 3);
  pic.Set(5, 3, 1);
  pic.Set(6, 3, 1);
  const SPacket p = BuildPacket(pic);
  CVobSubImageFast dec;
  uint8_t* idx = nullptr;
  int w = 0, h = 0;
  ASSERT_EQ(dec.Decode2PalIndx(p.Exact().get(), p.size(), p.dataSize, &idx, nullptr, &w, &h), 0);
  // Rows 0, 4 and 5 are single runs of colour 0 and decide the background. The spans 11 to 11, 3
  // to 9 and 5 to 6 of the drawn rows join to columns 3 to 11.
  EXPECT_EQ(dec.GetBackgroundColorIndx(), 0);
  ASSERT_EQ(w, 11);  // columns 3 to 11
  ASSERT_EQ(h, 6);   // rows 0 to 3
  const char* expected[6] = {"00000000000", "00000000000", "00000000020",
                             "03000003000", "00011000000", "00000000000"};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(idx[y * w + x], expected[y][x] - '0') << x << "," << y;
  EXPECT_EQ(dec.GetPixelCount(2), 1);
  EXPECT_EQ(dec.GetPixelCount(3), 2);
  EXPECT_EQ(dec.GetPixelCount(1), 2);

  uint32_t* px = nullptr;
  ASSERT_EQ(dec.GetImage32(p.Exact().get(), p.size(), p.dataSize, &px, &w, &h), 0);
  ASSERT_EQ(w, 11);
  ASSERT_EQ(h, 6);
  // No palette was set here, so only which pixels are 0 is compared, not their colours.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(px[y * w + x] == 0, expected[y][x] == '0') << x << "," << y;
}

TEST(VobSubPacket, RowsOfOneRunToTheEndGiveAnEmptyPicture) {
  CVobSubImageFast dec;
  // A count of 0 and a count of 30 both cover the whole row, so either way each row is kept as one
  // run and no drawn row is there to start a box.
  for (bool endRuns : {true, false}) {
    SOptions o;
    o.endRuns = endRuns;
    const SPacket p = BuildPacket(SPicture(30, 9, 2), o);
    int w = -1, h = -1;
    uint32_t* px = nullptr;
    EXPECT_EQ(dec.Decode2PalIndx(p.Exact().get(), p.size(), p.dataSize, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(dec.GetImage32(p.Exact().get(), p.size(), p.dataSize, &px, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
}

TEST(VobSubPacket, BackgroundChoiceWithAndWithoutFilledRows) {
  CCaptureLog log;
  CVobSubImageFast dec;
  // Filled rows of colour 0 while the drawn rows are mostly colour 2.
  SPicture pic(20, 6, 0);
  // Column 19 stays 0 on purpose: a full row of colour 2 would be one run, and the picture would
  // have no drawn row.
  for (int x = 0; x < 19; ++x) pic.Set(x, 2, 2);
  int w = 0, h = 0;
  SPacket p = BuildPacket(pic);
  ASSERT_EQ(dec.Decode2PalIndx(p.Exact().get(), p.size(), p.dataSize, nullptr, nullptr, &w, &h), 0);
  EXPECT_EQ(dec.GetBackgroundColorIndx(), 0);
  // Five filled rows decide for colour 0 against 19 drawn pixels of colour 2, and the test expects
  // this to be logged.
  EXPECT_NE(log.Find("m_BackgroundColorIndx must == contBackPalIndx!\n"), nullptr);
  EXPECT_EQ(w, 19 + 2);  // columns 0 to 18 hold colour 2, then the border
  // Row 1 above the drawn row and row 2 itself, then the border.
  EXPECT_EQ(h, 2 + 2);

  // No filled row: the colour with the most drawn pixels is the background.
  SPicture all(12, 4, 3);
  // Each row keeps 11 pixels of colour 3 beside one of colour 1, so the count is 44 against 4.
  for (int y = 0; y < 4; ++y) all.Set(5, y, 1);
  p = BuildPacket(all);
  uint8_t* idx = nullptr;
  ASSERT_EQ(dec.Decode2PalIndx(p.Exact().get(), p.size(), p.dataSize, &idx, nullptr, &w, &h), 0);
  EXPECT_EQ(dec.GetBackgroundColorIndx(), 3);
  // Rows 0 to 2 (never the last), column 5 only: 3 wide, 5 high, column 5 inside the border.
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(idx[y * w + x], x == 1 && y >= 1 && y <= 3 ? 1 : 3) << x << "," << y;
}

TEST(VobSubPacket, RecolourShadesTowardsTheTextColour) {
  SPalette pal;
  std::memset(pal.p16 + 4 * 2, 0, 3);    // colour 1: black
  std::memset(pal.p16 + 4 * 1, 100, 3);  // colour 2: grey 100
  CVobSubImageFast dec;
  dec.SetPalette(false, pal.p16, pal.p4);
  SPicture pic(24, 8, 0);
  for (int x = 4; x < 8; ++x) pic.Set(x, 3, 1);
  for (int x = 8; x < 12; ++x) pic.Set(x, 3, 2);
  const SPacket p = BuildPacket(pic);
  const uint32_t text = Colour(128, 64, 32, 0);
  uint32_t* px = nullptr;
  int w = 0, h = 0;
  ASSERT_EQ(dec.GetImage32Diff(p.Exact().get(), p.size(), p.dataSize, &text, &px, &w, &h), 0);
  // Columns 4 to 11 and the border make 10; rows 2 and 3 and the border make 4.
  ASSERT_EQ(w, 10);
  ASSERT_EQ(h, 4);
  const uint32_t* row = px + 2 * w;  // picture row 3
  // Column 1 is picture column 4. Black becomes exactly the text colour, and opaque although the
  // text colour was passed with alpha 0.
  EXPECT_EQ(row[1], Colour(128, 64, 32, 255));
  // Grey 100 has the sum 300, which is 465 short of the 765 of white, so each channel goes 465 /
  // 765 of the way from 255 to the text colour. The first is 255 - 77 = 178, the others 139 and
  // 120.
  EXPECT_EQ(row[5], Colour(255 - 127 * 465 / 765, 255 - 191 * 465 / 765, 255 - 223 * 465 / 765, 255));
  EXPECT_EQ(row[0], 0u);

  // Without a text colour the picture keeps its own colours.
  ASSERT_EQ(dec.GetImage32Diff(p.Exact().get(), p.size(), p.dataSize, nullptr, &px, &w, &h), 0);
  EXPECT_EQ(px[2 * w + 5], Colour(100, 100, 100, 255));
}

TEST(VobSubStretch, SizeFollowsScaleAndReferenceWidth) {
  CCaptureLog log;
  CVobSubImageFastStretch dec;
  const SPacket p = BuildPacket(TextPicture());
  // The picture is 12 x 6 and the factor is scale / max(ref, 12), with each side cut to whole
  // pixels. 22 over 11 divides by 12 and gives 22 x 11; 5 over 0 gives 5 x 2, from 2.5; 1 over 100
  // leaves 0.12 and 0.06, so 0 x 0.
  const struct {
    int scale, ref, w, h;
  } rows[] = {{24, 12, 24, 12}, {22, 11, 22, 11}, {22, 22, 12, 6}, {5, 0, 5, 2}, {11, 5, 11, 5}, {1, 100, 0, 0}};
  for (const auto& r : rows) {
    uint32_t* px = nullptr;
    int w = -1, h = -1;
    ASSERT_EQ(dec.GetStretchImage32(p.Exact().get(), p.size(), p.dataSize, r.scale, r.ref, &px, &w, &h), 0);
    EXPECT_EQ(w, r.w) << r.scale << "/" << r.ref;
    EXPECT_EQ(h, r.h) << r.scale << "/" << r.ref;
    uint8_t* idx = nullptr;
    // Reset so that sizes left by the call above cannot pass for those of the index picture.
    w = h = -1;
    ASSERT_EQ(dec.aGetImage8(p.Exact().get(), p.size(), p.dataSize, 0, r.scale, r.ref, &idx, &w, &h), 0);
    EXPECT_EQ(w, r.w) << r.scale << "/" << r.ref;
    EXPECT_EQ(h, r.h) << r.scale << "/" << r.ref;
  }
  // Logged for the 1 over 100 row, whose calls still return 0.
  EXPECT_NE(log.Find("srcW: 12, srcH: 6; dstW: 0, dstH: 0\n"), nullptr);

  // The index picture doubled: every source pixel becomes a 2 x 2 block of its colour number.
  {
    uint8_t* idx = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(dec.aGetImage8(p.Exact().get(), p.size(), p.dataSize, 0, 24, 12, &idx, &w, &h), 0);
    ASSERT_EQ(w, 24);
    ASSERT_EQ(h, 12);
    const char* src[6] = {"000000000000", "000000000000", "011111111110",
                          "011111111110", "011111111110", "000000000000"};
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x) EXPECT_EQ(idx[y * 24 + x], src[y / 2][x / 2] - '0') << x << "," << y;
  }

  // The text rows come out opaque and premultiplied, the border transparent.
  uint32_t* px = nullptr;
  int w = 0, h = 0;
  SPalette pal;
  dec.SetPalette(false, pal.p16, pal.p4);
  ASSERT_EQ(dec.GetStretchImage32(p.Exact().get(), p.size(), p.dataSize, 24, 12, &px, &w, &h), 0);
  EXPECT_EQ(px[0], 0u);
  // At twice the size, row 5 and column 10 lie over source row 2 and column 5, inside the text.
  const uint32_t mid = px[5 * w + 10];
  EXPECT_EQ(mid >> 24, 255u);
  // Premultiplying by 255 / 256 and cutting the fraction turns 20 into 19, even at full alpha.
  EXPECT_EQ(mid & 0xff, 20u * 255 * 65536 >> 24);
}

TEST(VobSubStretch, StretchBltScalesAndRefusesEmptySizes) {
  CCaptureLog log;
  CVobSubImageFastStretch dec;
  uint32_t src[16];
  for (uint32_t& s : src) s = Colour(200, 100, 50, 255);
  uint32_t dst[16];
  // A pattern that no scaled pixel here would have shows whether the refused call wrote anything.
  for (uint32_t& d : dst) d = 0x12345678;
  dec.StretchBlt(src, 4, 4, dst, 0, 2);
  for (uint32_t d : dst) EXPECT_EQ(d, 0x12345678u);
  const auto* line = log.Find("srcW: 4, srcH: 4; dstW: 0, dstH: 2\n");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->level, 1);

  dec.StretchBlt(src, 4, 4, dst, 4, 4);
  // Each channel loses a little to premultiplying: 200 * 255 / 256 is 199.2 and becomes 199, 100
  // becomes 99 and 50 becomes 49, while alpha stays 255.
  for (uint32_t d : dst) EXPECT_EQ(d, Colour(199, 99, 49, 255));
  dec.StretchBlt(src, 4, 4, dst, 2, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dst[i], Colour(199, 99, 49, 255));
  src[0] = 0;  // one transparent source pixel lowers the alpha of its neighbourhood only
  dec.StretchBlt(src, 4, 4, dst, 2, 2);
  // Halving 4 x 4 makes dst[0] from the top left quarter, which holds the transparent pixel, and
  // dst[3] from the opposite quarter, which does not.
  EXPECT_LT(dst[0] >> 24, 255u);
  EXPECT_EQ(dst[3], Colour(199, 99, 49, 255));
}

TEST(VobSubWidth, KeepsThreeLargestWidthsAndPassesOverOutliers) {
  const struct {
    std::vector<int> widths;
    int expected;
  } rows[] = {
      {{}, 0},
      {{500}, 500},
      {{700, 300, 290}, 300},
      {{290, 300, 700}, 300},
      {{700, 690, 100}, 100},
      {{700, 690, 660}, 700},
      {{300, 300, 300}, 300},
      {{700, 300, 300, 0}, 300},
      {{100, 200, 300, 400, 500}, 300},
  };
  // For 700, 690, 100 the limit is 150, which both larger widths miss, so 100 is answered; with
  // 660 as the third it is 710 and 700 stands. The added 0 exceeds no rank and changes nothing.
  // Each row gets a new meter because the ranks persist.
  for (const auto& r : rows) {
    CVobSubImgGetW meter;
    for (int w : r.widths) meter.aAddWidth(w);
    EXPECT_EQ(meter.aGetWidth(), r.expected);
  }

  CCaptureLog log;
  CVobSubImgGetW meter;
  const SPacket p = BuildPacket(TextPicture());
  EXPECT_EQ(meter.aAddPacket(p.Exact().get(), p.size(), p.dataSize), 0);
  EXPECT_EQ(meter.aGetWidth(), 12);
  SOptions bad;
  // The top field has 2 + 4 + 4 + 2 = 12 bytes for rows 0, 2, 4 and 6. Dropping 3 removes row 6
  // and half of the last code of row 4, so the packet is refused and the width stays 12.
  bad.dropTopBytes = 3;
  const SPacket q = BuildPacket(TextPicture(), bad);
  EXPECT_EQ(meter.aAddPacket(q.Exact().get(), q.size(), q.dataSize), -1);
  EXPECT_EQ(meter.aGetWidth(), 12);
}

TEST(VobSubBadPacket, GivesNoPictureAndAnError) {
  const SPacket good = BuildPacket(TextPicture());
  const int goodSize = good.size();
  struct SRow {
    const char* what;
    SOptions o;
    int sizeDelta;  // to the packet size passed
    int dataSize;   // -1: the packet's own
  };
  std::vector<SRow> rows;
  // Collects one case: set changes the build options and may be null when the damage lies in the
  // sizes passed or is done to the bytes later.
  auto add = [&](const char* what, void (*set)(SOptions&), int sizeDelta = 0, int dataSize = -1) {
    SRow r{what, SOptions(), sizeDelta, dataSize};
    if (set) set(r.o);
    rows.push_back(r);
  };
  add("control offset past the end", [](SOptions& o) { o.nextOfFirst = 4000; });
  add("next sequence header past the end", nullptr);
  // Two bytes are all that row 6 has, so the top field is already empty when that row starts.
  add("run past the end of its field", [](SOptions& o) { o.dropTopBytes = 2; });
  add("sequence pointing back", nullptr);
  add("bottom field past the data", [](SOptions& o) { o.bottomOffset = 3000; });
  // The bottom field starts at 4 + 12 = 16, so a top field at 20 would begin behind it.
  add("top field after the bottom field", [](SOptions& o) { o.topOffset = 20; });
  add("top field inside the header", [](SOptions& o) { o.topOffset = 2; });
  add("picture too large", [](SOptions& o) {
    o.x1 = 0;
    o.y1 = 0;
    o.areaX2 = 4095;
    o.areaY2 = 4095;
  });
  add("no field offsets", [](SOptions& o) { o.withOffsets = false; });
  // The good packet has 56 bytes; a data size of 53 leaves 3, too few for the four-byte header of
  // a control sequence.
  add("data size past the packet", nullptr, 0, goodSize - 3);
  add("data size inside the header", nullptr, 0, 3);
  // The size passed comes to 4 bytes, with a data size of 2 that does not even cover the two size
  // fields.
  add("packet shorter than its header", nullptr, 4 - goodSize, 2);

  for (const SRow& r : rows) {
    CCaptureLog log;
    SPacket p = BuildPacket(TextPicture(), r.o);
    if (std::string(r.what) == "next sequence header past the end") {
      // Overwrites the next offset of the first sequence, which starts at dataSize. It then points
      // 2 bytes before the end, where a header of 4 bytes does not fit.
      SpuTest::Put16(p.bytes, static_cast<size_t>(p.dataSize) + 2, p.size() - 2);
    }
    if (std::string(r.what) == "sequence pointing back") {
      SOptions o = r.o;
      // Sends the second sequence back to the first, which would loop without end if followed. The
      // offset is known only once a packet has been built, hence the second build.
      o.nextOfSecond = p.dataSize;
      p = BuildPacket(TextPicture(), o);
    }
    const int size = p.size() + r.sizeDelta;
    const int dataSize = r.dataSize >= 0 ? r.dataSize : p.dataSize;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size)]);
    std::memcpy(bytes.get(), p.bytes.data(), static_cast<size_t>(size));

    CVobSubImageFastStretch dec;
    // Values that no call would give, to show that a failure clears the pointers and sizes and
    // does not just leave them alone.
    uint8_t* idx = reinterpret_cast<uint8_t*>(1);
    uint32_t* px = reinterpret_cast<uint32_t*>(1);
    int w = -1, h = -1;
    EXPECT_EQ(dec.Decode2PalIndx(bytes.get(), size, dataSize, &idx, nullptr, &w, &h), -1) << r.what;
    EXPECT_EQ(idx, nullptr) << r.what;
    EXPECT_EQ(w, 0) << r.what;
    EXPECT_EQ(h, 0) << r.what;
    EXPECT_EQ(dec.GetImage32(bytes.get(), size, dataSize, &px, &w, &h), -1) << r.what;
    EXPECT_EQ(px, nullptr) << r.what;
    EXPECT_EQ(dec.GetStretchImage32(bytes.get(), size, dataSize, 40, 20, &px, &w, &h), -1) << r.what;
    EXPECT_EQ(w, 0) << r.what;
    EXPECT_EQ(dec.aGetImage8(bytes.get(), size, dataSize, 0, 40, 20, &idx, &w, &h), -1) << r.what;
    EXPECT_EQ(idx, nullptr) << r.what;
    EXPECT_EQ(w, 0) << r.what;
    // Four decoding calls were made, and at least four lines at level 4 are expected for them.
    EXPECT_GE(log.CountAtLevel(4), 4) << r.what;
    if (std::string(r.what) == "control offset past the end") {
      EXPECT_NE(log.Find("nextctrlblk > packetsize || nextctrlblk < datasize\n"), nullptr);
    }
  }

  CVobSubImageFast dec;
  int w = -1, h = -1;
  EXPECT_EQ(dec.Decode2PalIndx(nullptr, 100, 10, nullptr, nullptr, &w, &h), -1);
  EXPECT_EQ(w, 0);
}

TEST(VobSubBadPacket, MutatedPacketsStayInsideTheirBytes) {
  CVobSubImageFastStretch dec;
  // A fixed seed gives the same packets on each run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  const SPacket good = BuildPacket(TextPicture());
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good.bytes;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    // Up to two bytes are cut from the end, and every fifth round passes a random data size that
    // can reach 7 past the packet.
    const int size = static_cast<int>(bytes.size()) - static_cast<int>(rng() % 3);
    const int dataSize = (round % 5 == 0) ? static_cast<int>(rng() % (size + 8)) : good.dataSize;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[static_cast<size_t>(size)]);
    std::memcpy(exact.get(), bytes.data(), static_cast<size_t>(size));
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    // A changed packet may still decode, also to an empty picture; only a picture with pixels has
    // a pointer and an area to check.
    if (dec.GetStretchImage32(exact.get(), size, dataSize, 30, 24, &px, &w, &h) == 0 && w > 0) {
      ASSERT_NE(px, nullptr);
      EXPECT_LE(w * h, CVobSubImageFastStretch::kMaxStretchArea);
    }
  }
}
