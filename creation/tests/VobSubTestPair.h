// A VobSub pair for the creation tests: stream "en" of three pictures (the second a busy one of
// 160 x 60 over several packs), stream "ru" of two pictures, and when asked a stream "de" without
// any picture. Written as base.idx and base.sub.
#pragma once

#include <string>
#include <vector>

#include "cwdata/vobsub/tests/SpuTestPacket.h"
#include "outside/vobsub/tests/VobSubPairWriter.h"

namespace VobSubCreationTest {

struct SPairPicture {
  std::vector<uint8_t> packet;
  int dataLen = 0;
  int width = 0;
  int height = 0;
};

struct SPair {
  std::vector<SPairPicture> en, ru;
};

inline SpuTest::SPicture Block(int w, int h, int x0, int x1, int y0, int y1) {
  SpuTest::SPicture pic(w, h, 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) pic.Set(x, y, 1);
  return pic;
}

inline SpuTest::SPicture Busy() {
  SpuTest::SPicture pic(160, 60, 0);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 160; ++x) pic.Set(x, y, uint8_t((x * 7 + y * 3) % 4));
  return pic;
}

// Writes base.idx and base.sub; false when a file cannot be written. outOfOrder lists each
// stream's pictures in the index out of time order (en: 8 s, 1 s, 4 s; ru: 6 s, 1.5 s).
inline bool WritePair(const std::string& base, SPair& out, bool withEmptyStream = false, bool outOfOrder = false) {
  using VobSubTest::IdxTimestamp;
  SpuTest::SOptions stop;
  stop.stopDelay = 176;  // about 2 s
  const SpuTest::SPicture pics[] = {Block(24, 8, 10, 19, 2, 4), Busy(), Block(40, 12, 0, 39, 0, 11),
                                    Block(30, 10, 5, 24, 1, 8), Block(16, 6, 0, 15, 0, 5)};
  std::vector<SpuTest::SPacket> packets;
  for (const auto& p : pics) packets.push_back(SpuTest::BuildPacket(p, stop));
  VobSubTest::CPsWriter ps;
  const uint64_t e0 = ps.AddPacket(packets[0].bytes, 0, 90000);
  const uint64_t r0 = ps.AddPacket(packets[3].bytes, 1, 135000);
  const uint64_t e1 = ps.AddPacket(packets[1].bytes, 0, 360000, true);
  const uint64_t r1 = ps.AddPacket(packets[4].bytes, 1, 540000);
  const uint64_t e2 = ps.AddPacket(packets[2].bytes, 0, 720000);
  out = SPair();
  for (int i : {0, 1, 2}) out.en.push_back({packets[i].bytes, packets[i].dataSize, pics[i].w, pics[i].h});
  for (int i : {3, 4}) out.ru.push_back({packets[i].bytes, packets[i].dataSize, pics[i].w, pics[i].h});
  std::string idx = "# VobSub index file, v7\nsize: 720x480\norg: 0, 0\n" + VobSubTest::PaletteLine() +
                    "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000\n"
                    "forced subs: OFF\nlangidx: 0\n\nid: en, index: 0\n" +
                    (outOfOrder ? IdxTimestamp(8000, e2) + IdxTimestamp(1000, e0) + IdxTimestamp(4000, e1)
                                : IdxTimestamp(1000, e0) + IdxTimestamp(4000, e1) + IdxTimestamp(8000, e2)) +
                    "\nid: ru, index: 1\n" +
                    (outOfOrder ? IdxTimestamp(6000, r1) + IdxTimestamp(1500, r0)
                                : IdxTimestamp(1500, r0) + IdxTimestamp(6000, r1));
  if (withEmptyStream) idx += "\nid: de, index: 2\n";
  return ps.Save(base + ".sub") && VobSubTest::SaveText(base + ".idx", idx);
}

}  // namespace VobSubCreationTest
