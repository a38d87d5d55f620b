// VobSub pictures as the program sees them: a courseware made and loaded through the library's
// entry table, its dialogues holding a good packet and two bad ones.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "IDbgLog.h"
#include "NorvelIntf.h"
#include "cwdata/tests/NorvelTestSupport.h"
#include "cwdata/vobsub/tests/SpuTestPacket.h"

using namespace NiCwIfo::NiV3;
using SpuTest::BuildPacket;
using SpuTest::SOptions;
using SpuTest::SPacket;
using SpuTest::SPicture;

namespace {

using NorvelTest::CErrorLog;

// Loaded without a log; the tests hand their own log where they need one.
NiDll::NiNorvelDll::SNorvelIntf* Table() { return NorvelTest::LoadTable(); }

using NorvelTest::W;

struct STempDir {
  STempDir() {
    char tmpl[] = "/tmp/norvel-vobsub-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~STempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// 24 x 8 of background 0, rows 2 to 4 drawn with colour 1 in columns 10 to 19: cropped 12 x 6.
SPicture TextPicture() {
  SPicture pic(24, 8, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 10; x <= 19; ++x) pic.Set(x, y, 1);
  return pic;
}

const char* const kHash = "0123456789ABCDEF0123456789ABCDEF";
const char* const kExpected[6] = {"000000000000", "000000000000", "011111111110",
                                  "011111111110", "011111111110", "000000000000"};

// Dialogue 0 the good packet, 1 a control offset past the packet's end, 2 a run past the end of
// its field.
void MakeCw(const std::string& base) {
  SOptions pastEnd;
  pastEnd.nextOfFirst = 4000;
  SOptions shortRun;
  shortRun.dropTopBytes = 2;
  const SPacket packets[3] = {BuildPacket(TextPicture()), BuildPacket(TextPicture(), pastEnd),
                              BuildPacket(TextPicture(), shortRun)};
  uint8_t palette[64] = {};
  for (int i = 0; i < 16; ++i) {
    palette[4 * i] = static_cast<uint8_t>(10 * i);
    palette[4 * i + 1] = static_cast<uint8_t>(10 * i + 1);
    palette[4 * i + 2] = static_cast<uint8_t>(10 * i + 2);
  }
  uint8_t colours[16] = {};

  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  ASSERT_EQ(t->iCreateTrgtFile(W(base).c_str(), 1, 3, "ogg", 10000), 0);
  t->iSetHash(kHash);
  t->iSetLang("en");
  ASSERT_EQ(t->iSetVobSubHdr(false, palette, colours), 0);
  for (int i = 0; i < 3; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    ASSERT_EQ(t->iSetVobSubPacket(i, packets[i].bytes.data(), packets[i].size(), packets[i].dataSize), 0);
  }
  ASSERT_EQ(t->iUpdateTrgtFile(), 0);
  ICwCreateNatv* n = cr->getIntfNatvCreate();
  ASSERT_EQ(n->iCreateNatvFile(W(base).c_str(), 3), 0);
  n->iSetHash(kHash);
  n->iSetLang("de");
  for (int i = 0; i < 3; ++i) {
    n->iSetDilgName(i, t->iGetDilgName(i));
    n->iSetDilgBeginMs(i, 1000 + 2000 * i);
    n->iSetDilgEndMs(i, 2000 + 2000 * i);
  }
  ASSERT_EQ(n->iUpdateNatvFile(), 0);
  ICwCreatePriv* p = cr->getIntfPrivCreate();
  ASSERT_EQ(p->iCreatePrivFile(W(base).c_str(), 3), 0);
  p->iSetHash(kHash);
  ASSERT_EQ(p->iUpdatePrivFile(), 0);
}

}  // namespace

TEST(NorvelVobSub, DialoguePicturesThroughTheTable) {
  ASSERT_NE(Table(), nullptr) << dlerror();
  CErrorLog log(-1, false);
  ASSERT_EQ(Table()->InitDll(&log), 0);
  STempDir dir;
  const std::string base = dir.path + "/cw";
  MakeCw(base);
  if (HasFatalFailure()) return;

  for (EnCwLoadMode mode : {kCwLoad_Lrn, kCwLoad_Modi}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), mode), 0);
    ICwIfoDilg* d = cw->getIntfDilg();
    ASSERT_EQ(d->iGetDilgCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d->iGetDilgTrgtVobSubExist(i)) << i;

    // The good packet: the cropped 12 x 6 picture, the background transparent. The reference
    // width measured at creation passes over the two bad packets.
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(d->iGetDilgTrgtVobSub(0, 100, &px, &w, &h, 1.0), 0);
    ASSERT_EQ(w, 12);
    ASSERT_EQ(h, 6);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0] >> 24, 0u);
    EXPECT_EQ(px[3 * 12 + 5] >> 24, 0xffu);
    EXPECT_EQ(px[3 * 12 + 5] & 0xff, 19u);  // colour 1 (palette entry 2), premultiplied
    // Half the width halves both sides.
    ASSERT_EQ(d->iGetDilgTrgtVobSub(0, 6, &px, &w, &h, 1.0), 0);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 3);

    if (mode == kCwLoad_Lrn) {
      uint8_t* idx = nullptr;
      ASSERT_EQ(d->iGetDilgTrgtVobSubDiff(0, 100, 0, &idx, &w, &h, 1.0), 0);
      ASSERT_EQ(w, 12);
      ASSERT_EQ(h, 6);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(idx[y * 12 + x], kExpected[y][x] - '0') << x << "," << y;
    }

    // The bad packets: no picture and an error each.
    for (int i = 1; i < 3; ++i) {
      log.errors.clear();
      px = reinterpret_cast<uint32_t*>(1);
      w = h = -1;
      EXPECT_EQ(d->iGetDilgTrgtVobSub(i, 100, &px, &w, &h, 1.0), -1) << i;
      EXPECT_EQ(px, nullptr) << i;
      EXPECT_EQ(w, 0) << i;
      EXPECT_EQ(h, 0) << i;
      EXPECT_FALSE(log.errors.empty()) << i;
      if (mode == kCwLoad_Lrn) {
        uint8_t* idx = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(d->iGetDilgTrgtVobSubDiff(i, 100, 0, &idx, &w, &h, 1.0), -1) << i;
        EXPECT_EQ(idx, nullptr) << i;
      }
    }
    log.errors.clear();
    d->iGetDilgTrgtVobSub(1, 100, &px, &w, &h, 1.0);
    EXPECT_TRUE(log.Has("nextctrlblk > packetsize || nextctrlblk < datasize\n"));
    log.errors.clear();
    d->iGetDilgTrgtVobSub(2, 100, &px, &w, &h, 1.0);
    EXPECT_TRUE(log.Has("ends before the row"));
  }
  Table()->InitDll(nullptr);
}
