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
#include "cwdata/standin/CVobSubImgGetW.h"

namespace {

// A 4 x 2 picture: the top row colour 1, the bottom row colour 2.
std::vector<uint8_t> Packet() {
  std::vector<uint8_t> p = {
      0, 30, 0, 7,           // packet size, control offset (the data size)
      0x11,                  // top field: 4 pixels of colour 1
      0x00, 0x02,            // bottom field: colour 2 to the end of the row
      0, 0, 0, 7,            // control: delay 0, next sequence is this one
      0x03, 0x32, 0x10,      // colours 0..3 are palette entries 0..3
      0x04, 0xff, 0xf0,      // alpha: colour 0 transparent, the others opaque
      0x05, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01,  // area x 0..3, y 0..1
      0x06, 0x00, 0x04, 0x00, 0x05,              // field offsets 4 and 5
      0xff};
  return p;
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
  const std::vector<uint8_t> packet = Packet();
  ASSERT_EQ(packet.size(), 30u);

  NmCwFileV3::CDilgTrgt t;
  t.aInitDilgs(2);
  t.aSetDilgBeginMs(0, 0);
  t.aSetDilgEndMs(0, 1000);
  t.aSetDilgBeginMs(1, 2000);
  t.aSetDilgEndMs(1, 3000);
  t.aSetVobSubHdr(false, palette, colours);
  ASSERT_EQ(t.aSetVobSubPacket(0, packet.data(), 30, 7), 0);
  EXPECT_EQ(t.aGetVobSubMaxW(), 4);  // measured while the set is being created

  uint32_t* px = nullptr;
  int w = 0, h = 0;
  ASSERT_EQ(t.aGetDilgVobSubImage(0, 100, &px, &w, &h, 1.0), 0);
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 2);
  EXPECT_EQ(px[0], 0xff000000u | (12u << 16) | (11u << 8) | 10u);
  EXPECT_EQ(px[4], 0xff000000u | (22u << 16) | (21u << 8) | 20u);
  EXPECT_EQ(t.aGetDilgVobSubImage(1, 100, &px, &w, &h, 1.0), -1);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  // Scaled to half the width.
  ASSERT_EQ(t.aGetDilgVobSubImage(0, 2, &px, &w, &h, 1.0), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);

  NmCwFileV3::CDilgInfoNatv n;
  NmCwFileV3::CDilgInfoPriv p;
  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> lrn(NmMtrlIfoV3::CreateDilgMgr(1));
  ASSERT_EQ(lrn->iInitDilgs(&t, &n, &p, 0), 0);
  EXPECT_TRUE(lrn->iGetDilgTrgtVobSubExist(0));
  EXPECT_FALSE(lrn->iGetDilgTrgtVobSubExist(1));
  ASSERT_EQ(lrn->iGetDilgTrgtVobSub(0, 100, &px, &w, &h, 1.0), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(px[0] & 0xffffff, (12u << 16) | (11u << 8) | 10u);
  uint8_t* idx = nullptr;
  ASSERT_EQ(lrn->iGetDilgTrgtVobSubDiff(0, 100, 0, &idx, &w, &h, 1.0), 0);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(idx[4], 2);
  EXPECT_EQ(lrn->iGetDilgNatvVobSub(0, 100, &px, &w, &h, 1.0), -1);

  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> edit(NmMtrlIfoV3::CreateDilgMgr(2));
  ASSERT_EQ(edit->iInitDilgs(&t, &n, &p, 0), 0);
  EXPECT_TRUE(edit->iGetDilgTrgtVobSubExist(0));
  ASSERT_EQ(edit->iGetDilgTrgtVobSub(0, 100, &px, &w, &h, 1.0), 0);
  EXPECT_EQ(h, 2);
  // A packet that is no picture cannot be decoded.
  std::vector<uint8_t> broken = packet;
  broken[3] = 29;
  ASSERT_EQ(t.aSetVobSubPacket(1, broken.data(), 30, 29), 0);
  EXPECT_EQ(t.aGetDilgVobSubImage(1, 100, &px, &w, &h, 1.0), -1);
}
