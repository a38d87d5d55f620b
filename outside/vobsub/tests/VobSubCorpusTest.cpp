// Replays the fuzz target's seed corpus of .idx/.sub pairs, and cut and changed copies of each
// seed, through the loader (under the sanitizers in the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int VobSubFuzzOne(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool IsLoaderAnswer(int r) { return r == 0 || (r >= 0x40000 && r <= 0x4000A); }

std::vector<fs::path> Seeds() {
  std::vector<fs::path> seeds;
  for (const auto& e : fs::directory_iterator(TELLIMOR_TEST_DATA)) seeds.push_back(e.path());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

TEST(VobSubCorpus, SeedsLoadAsTheirNamesSay) {
  const auto seeds = Seeds();
  ASSERT_GE(seeds.size(), 4u);
  for (const fs::path& p : seeds) {
    const std::vector<uint8_t> bytes = ReadFile(p);
    const int r = VobSubFuzzOne(bytes.data(), bytes.size());
    if (p.filename().string().rfind("ok_", 0) == 0)
      EXPECT_EQ(r, 0) << p;
    else
      EXPECT_NE(r, 0) << p;
  }
}

TEST(VobSubCorpus, CutAndChangedSeedsGiveLoaderAnswers) {
  uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (const fs::path& p : Seeds()) {
    SCOPED_TRACE(p.string());
    const std::vector<uint8_t> bytes = ReadFile(p);
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 61) {
      // An exact heap copy, so that a read past the input is caught.
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
      EXPECT_TRUE(IsLoaderAnswer(VobSubFuzzOne(part.data(), part.size())) || cut < 2) << cut;
    }
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> changed = bytes;
      for (int k = 0; k < 1 + round % 4; ++k) changed[next() % changed.size()] = uint8_t(next());
      EXPECT_TRUE(IsLoaderAnswer(VobSubFuzzOne(changed.data(), changed.size()))) << round;
    }
  }
}

}  // namespace
