// VobSub pictures of the dialogues: the width meter, and a small packet decoded through the
// target set and both views.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CDilgTrgt.h"
#include "cwdata/IDilgMgr.h"
#include "cwdata/vobsub/CVobSubImgGetW.h"
#include "cwdata/vobsub/tests/SpuTestPacket.h"

namespace {

// 24 x 8 of background 0, rows 2 to 4 drawn with colour 1 in columns 10 to 19: cropped 12 x 6.
SpuTest::SPacket Packet() {
  SpuTest::SPicture pic(24, 8, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 10; x <= 19; ++x) pic.Set(x, y, 1);
  return SpuTest::BuildPacket(pic);
}

}  // namespace

TEST(VobSub, WidthMeter) {
  struct {
    int w[3];
    int expect;
  } cases[] = {
      {{700, 300, 290}, 300}, {{700, 690, 100}, 100}, {{700, 690, 660}, 700},
      {{300, 700, 0}, 700},   {{0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    NmMtrlCommon::CVobSubImgGetW meter;
    for (int w : c.w)
      if (w) meter.aAddWidth(w);
    EXPECT_EQ(meter.aGetWidth(), c.expect) << c.w[0] << " " << c.w[1] << " " << c.w[2];
  }
}

TEST(VobSub, PacketDecodedThroughTheViews) {
  uint8_t palette[64] = {};
  for (int k = 0; k < 16; ++k) {
    palette[4 * k] = static_cast<uint8_t>(k * 10);
    palette[4 * k + 1] = static_cast<uint8_t>(k * 10 + 1);
    palette[4 * k + 2] = static_cast<uint8_t>(k * 10 + 2);
  }
  uint8_t colours[16] = {};
  const SpuTest::SPacket packet = Packet();
  const int size = packet.size();

  NmCwFileV3::CDilgTrgt t;
  t.aInitDilgs(2);
  t.aSetDilgBeginMs(0, 0);
  t.aSetDilgEndMs(0, 1000);
  t.aSetDilgBeginMs(1, 2000);
  t.aSetDilgEndMs(1, 3000);
  t.aSetVobSubHdr(false, palette, colours);
  ASSERT_EQ(t.aSetVobSubPacket(0, packet.bytes.data(), size, packet.dataSize), 0);
  EXPECT_EQ(t.aGetVobSubMaxW(), 12);  // measured while the set is being created

  uint32_t* px = nullptr;
  int w = 0, h = 0;
  ASSERT_EQ(t.aGetDilgVobSubImage(0, 100, &px, &w, &h, 1.0), 0);
  ASSERT_EQ(w, 12);
  ASSERT_EQ(h, 6);
  EXPECT_EQ(px[0], 0u);  // the background is transparent
  // Colour 1 is palette entry 2, opaque, premultiplied by its alpha.
  EXPECT_EQ(px[3 * 12 + 5], 0xff000000u | (21u << 16) | (20u << 8) | 19u);
  EXPECT_EQ(t.aGetDilgVobSubImage(1, 100, &px, &w, &h, 1.0), -1);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  // Scaled to about half the width.
  ASSERT_EQ(t.aGetDilgVobSubImage(0, 6, &px, &w, &h, 1.0), 0);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 3);

  NmCwFileV3::CDilgInfoNatv n;
  NmCwFileV3::CDilgInfoPriv p;
  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> lrn(NmMtrlIfoV3::CreateDilgMgr(1));
  ASSERT_EQ(lrn->iInitDilgs(&t, &n, &p, 0), 0);
  EXPECT_TRUE(lrn->iGetDilgTrgtVobSubExist(0));
  EXPECT_FALSE(lrn->iGetDilgTrgtVobSubExist(1));
  ASSERT_EQ(lrn->iGetDilgTrgtVobSub(0, 100, &px, &w, &h, 1.0), 0);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(px[3 * 12 + 5] >> 24, 0xffu);
  uint8_t* idx = nullptr;
  ASSERT_EQ(lrn->iGetDilgTrgtVobSubDiff(0, 100, 0, &idx, &w, &h, 1.0), 0);
  ASSERT_EQ(w, 12);
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[3 * 12 + 5], 1);
  EXPECT_EQ(lrn->iGetDilgNatvVobSub(0, 100, &px, &w, &h, 1.0), -1);

  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> edit(NmMtrlIfoV3::CreateDilgMgr(2));
  ASSERT_EQ(edit->iInitDilgs(&t, &n, &p, 0), 0);
  EXPECT_TRUE(edit->iGetDilgTrgtVobSubExist(0));
  ASSERT_EQ(edit->iGetDilgTrgtVobSub(0, 100, &px, &w, &h, 1.0), 0);
  EXPECT_EQ(h, 6);
  // A packet that is no picture cannot be decoded.
  ASSERT_EQ(t.aSetVobSubPacket(1, packet.bytes.data(), size, size - 1), 0);
  EXPECT_EQ(t.aGetDilgVobSubImage(1, 100, &px, &w, &h, 1.0), -1);
}
