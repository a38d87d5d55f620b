// The picture decoder of VobSub dialogues, the width trackers and the reference widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "material2/CVobSubImageFastStretch.h"
#include "material2/CVobSubWidthTracker.h"
#include "material2/tests/Mf2TestSupport.h"

using NmMtrlInfoCommon::CVobSubImageFast;
using NmMtrlInfoCommon::CVobSubImageFastStretch;
using NmMtrlInfoCommon::CVobSubWidthTracker;
using Mf2Test::CSpuBuilder;

namespace {

// Palette entries 0 to 3: white, black, red, grey.
const uint32_t kPalette[16] = {0xffffff, 0x000000, 0xff0000, 0x808080};

// A 100 x 6 area: a solid row, a glyph of colour 1 reaching column 99, a row with a dot of
// colour 2 at column 50 and the rest of the line by a run to the end, then solid rows.
std::vector<uint8_t> GlyphPacket(int* ctrl, int alpha = 0x0ff0) {
  CSpuBuilder spu;
  spu.width = 100;
  spu.height = 6;
  spu.x1 = 20;
  spu.y1 = 400;
  spu.alpha = alpha;
  return spu.Build({{{0, 0}},
                    {{0, 0}},
                    {{90, 0}, {10, 1}},
                    {{50, 0}, {2, 2}, {0, 0}},
                    {{0, 0}},
                    {{0, 3}}},
                   ctrl);
}

}  // namespace

TEST(VobSubImage, GlyphIsCroppedWithItsBorderUpToColumn99) {
  CVobSubImageFast dec;
  dec.SetColours(kPalette, nullptr, false);
  int ctrl = 0;
  const std::vector<uint8_t> p = GlyphPacket(&ctrl);
  ASSERT_EQ(dec.Decode(p.data(), static_cast<int>(p.size()), ctrl), 0);
  EXPECT_EQ(dec.Background(), 0);
  // rows 1 (one above the first mixed row) to 3, columns 50 to 99, and the border
  ASSERT_EQ(dec.Width(), 50 + 2);
  ASSERT_EQ(dec.Height(), 3 + 2);
  const uint8_t* px = dec.Indices();
  auto at = [&](int x, int y) { return px[y * dec.Width() + x]; };
  for (int x = 0; x < dec.Width(); ++x) {
    EXPECT_EQ(at(x, 0), 0) << x;  // border
    EXPECT_EQ(at(x, 1), 0) << x;  // the solid row above the glyph
    EXPECT_EQ(at(x, 4), 0) << x;  // border
  }
  for (int x = 1; x <= 50; ++x) EXPECT_EQ(at(x, 2), x >= 41 ? 1 : 0) << x;  // columns 90..99
  EXPECT_EQ(at(50, 2), 1);   // column 99 kept
  EXPECT_EQ(at(51, 2), 0);   // then the border
  EXPECT_EQ(at(1, 3), 2);    // column 50
  EXPECT_EQ(at(2, 3), 2);
  EXPECT_EQ(at(3, 3), 0);
  EXPECT_EQ(dec.DrawnPixels(1), 10);
  EXPECT_EQ(dec.DrawnPixels(2), 2);
}

TEST(VobSubImage, TransparentBackgroundAndOpaqueTextOfAlphaZero) {
  CVobSubImageFast dec;
  dec.SetColours(kPalette, nullptr, false);
  int ctrl = 0;
  // alpha nibbles: colour 0 of 15 (opaque background), colour 1 of 0, colour 2 of 8
  const std::vector<uint8_t> p = GlyphPacket(&ctrl, 0x08 << 8 | 0x0f);
  const uint32_t* px = nullptr;
  int w = 0, h = 0;
  ASSERT_EQ(dec.GetImage32(p.data(), static_cast<int>(p.size()), ctrl, &px, &w, &h), 0);
  ASSERT_EQ(w, 52);
  ASSERT_EQ(h, 5);
  EXPECT_EQ(px[0], 0u);                       // background: all zero
  EXPECT_EQ(px[2 * w + 50], 0xff000000u);     // black of alpha 0 drawn opaque
  EXPECT_EQ(px[3 * w + 1], 0x88ff0000u);      // red at alpha 8 x 17
  // tinted towards blue: black (the darkest) becomes blue, red half way
  const uint8_t blue[3] = {0, 0, 255};
  ASSERT_EQ(dec.GetImage32Tinted(p.data(), static_cast<int>(p.size()), ctrl, blue, &px, &w, &h), 0);
  EXPECT_EQ(px[2 * w + 50], 0xff0000ffu);
  // red has darkness 510 of black's 765: each channel 255 - (255 - blue's) * 510 / 765
  EXPECT_EQ(px[3 * w + 1], 0x88000000u | (85u << 16) | (85u << 8) | 255u);
  // custom colours replace the palette's as they are stored
  const uint32_t custom[4] = {0x01020304, 0x00a0b0c0, 0x11111111, 0x22222222};
  dec.SetColours(kPalette, custom, true);
  ASSERT_EQ(dec.GetImage32(p.data(), static_cast<int>(p.size()), ctrl, &px, &w, &h), 0);
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[2 * w + 50], 0xffa0b0c0u);
  EXPECT_EQ(px[3 * w + 1], 0x11111111u);
}

TEST(VobSubImage, PacketsWithoutDrawnPixelsGiveAnEmptyImage) {
  CSpuBuilder spu;
  spu.width = 40;
  spu.height = 4;
  int ctrl = 0;
  const std::vector<uint8_t> solid = spu.Build({{{0, 0}}, {{0, 1}}, {{40, 1}}, {{0, 0}}}, &ctrl);
  CVobSubImageFast dec;
  dec.SetColours(kPalette, nullptr, false);
  const uint32_t* px = nullptr;
  int w = -1, h = -1;
  EXPECT_EQ(dec.GetImage32(solid.data(), static_cast<int>(solid.size()), ctrl, &px, &w, &h), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // fields that end before the area: the picture is the rows decoded
  spu.height = 50;
  const std::vector<uint8_t> shortData = spu.Build({{{0, 0}}, {{0, 0}}, {{5, 0}, {3, 2}, {0, 0}}}, &ctrl);
  EXPECT_EQ(dec.Decode(shortData.data(), static_cast<int>(shortData.size()), ctrl), 0);
  EXPECT_EQ(dec.Width(), 3 + 2);
  EXPECT_EQ(dec.Height(), 2 + 2);
}

TEST(VobSubImage, BrokenControlSequencesAreRefused) {
  int ctrl = 0;
  const std::vector<uint8_t> good = GlyphPacket(&ctrl);
  CVobSubImageFast dec;
  const struct {
    const char* name;
    int size;
    int ctrl;
  } table[] = {
      {"control offset past the packet", static_cast<int>(good.size()), static_cast<int>(good.size())},
      {"control offset negative", static_cast<int>(good.size()), -1},
      {"packet cut inside the commands", ctrl + 12, ctrl},
      {"no bytes", 0, 0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dec.Decode(good.data(), row.size, row.ctrl), -1);
  }
  // a chain of sequences that points back ends; the first one still counts
  std::vector<uint8_t> loop = good;
  loop[ctrl + 2] = static_cast<uint8_t>((ctrl - 2) >> 8);
  loop[ctrl + 3] = static_cast<uint8_t>(ctrl - 2);
  EXPECT_EQ(dec.Decode(loop.data(), static_cast<int>(loop.size()), ctrl), 0);
  EXPECT_EQ(dec.Width(), 52);
}

TEST(VobSubImage, ScaledToTheTargetWidthAgainstTheReference) {
  CVobSubImageFastStretch dec;
  dec.SetColours(kPalette, nullptr, false);
  int ctrl = 0;
  const std::vector<uint8_t> p = GlyphPacket(&ctrl, 0xffff);
  const uint32_t* px = nullptr;
  int w = 0, h = 0;
  // 52 x 5 against a reference of 100 at 50: (52 * 50 + 0.99) / 100 and (5 * 50 + 0.99) / 100
  ASSERT_EQ(dec.GetImage32Scaled(p.data(), static_cast<int>(p.size()), ctrl, 50, 100, nullptr, &px, &w, &h), 0);
  EXPECT_EQ(w, 26);
  EXPECT_EQ(h, 2);
  // a narrower reference counts as the picture's own width: no change of size
  ASSERT_EQ(dec.GetImage32Scaled(p.data(), static_cast<int>(p.size()), ctrl, 52, 10, nullptr, &px, &w, &h), 0);
  EXPECT_EQ(w, 52);
  EXPECT_EQ(h, 5);
  // four samples, one of them transparent: alpha 3/4, the channels multiplied by it
  const uint32_t src[4] = {0xff102030, 0xff102030, 0x00000000, 0xff102030};
  uint32_t dst[1] = {};
  CVobSubImageFastStretch::Scale(src, 2, 2, dst, 1, 1);
  EXPECT_EQ(dst[0], 0xbf0c1824u);
  const uint32_t solid[4] = {0xff405060, 0xff405060, 0xff405060, 0xff405060};
  CVobSubImageFastStretch::Scale(solid, 2, 2, dst, 1, 1);
  EXPECT_EQ(dst[0], 0xff405060u);
  uint32_t up[9] = {};
  CVobSubImageFastStretch::Scale(solid, 2, 2, up, 3, 3);
  EXPECT_TRUE(std::all_of(std::begin(up), std::end(up), [](uint32_t c) { return c == 0xff405060u; }));
}

TEST(VobSubWidthTracker, ReferenceWidthPassesOverOutliers) {
  const struct {
    std::array<int, 3> widths;
    int pick;
  } table[] = {
      {{400, 380, 390}, 400}, {{390, 400, 380}, 400}, {{380, 390, 400}, 400},
      {{600, 380, 390}, 390}, {{390, 600, 380}, 390},
      {{900, 800, 300}, 300},  // m1 too is far above m2
      {{500, 0, 0}, 500},     {{500, 420, 0}, 500},
  };
  for (const auto& row : table) {
    CVobSubWidthTracker t;
    for (int v : row.widths)
      if (v) t.Add(v);
    EXPECT_EQ(t.Pick(), row.pick) << row.widths[0] << " " << row.widths[1] << " " << row.widths[2];
  }
  CVobSubWidthTracker t;
  for (int v : {300, 500, 400, 450}) t.Add(v);
  EXPECT_EQ(t.At(0), 500);
  EXPECT_EQ(t.At(1), 450);
  EXPECT_EQ(t.At(2), 400);

  const struct {
    int orig, tran, origOut, tranOut;
  } balance[] = {{400, 300, 400, 350}, {300, 400, 350, 400}, {400, 350, 400, 350}, {400, 349, 400, 374}};
  for (const auto& row : balance) {
    int o = row.orig, tr = row.tran;
    CVobSubWidthTracker::Balance(&o, &tr);
    EXPECT_EQ(o, row.origOut) << row.orig << " " << row.tran;
    EXPECT_EQ(tr, row.tranOut) << row.orig << " " << row.tran;
  }
}
