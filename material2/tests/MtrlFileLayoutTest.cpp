// The layout of a new file: where the blocks go and the bytes of the header and the records.
#include <gtest/gtest.h>

#include <cstring>

#include "material2/CBytesV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"

using namespace NmPellory;
using Mf2Test::CTempDir;

namespace {

// No bounds check here: the callers pass vectors they have already sized or offsets inside the
// 64-byte header.
uint32_t At32(const std::vector<uint8_t>& b, size_t at) { return Le32(b.data() + at); }

}  // namespace

TEST(MtrlFileLayout, EmptyTextMaterial) {
  CTempDir dir;
  CMtrlInfoFixedV2 m;
  m.CreateNew(dir.WPath("song.mf2"), 0, 0, L"ogg", 0);
  ASSERT_EQ(m.SaveNew(), 0u);
  const std::vector<uint8_t> f = Mf2Test::ReadAll(dir.Path("song.mf2"));
  Mf2Test::KeepForCorpus(dir.Path("song.mf2"), "empty-text.mf2");
  // The paragraph block is only its 16-byte head, at 1024. The dialogue block at 3072 is a 16-byte
  // head plus the 16-byte "MTTH" list header, which gives the 32 bytes that end the file.
  ASSERT_EQ(f.size(), 3072u + 32u);
  const uint8_t head[] = {'M', 'T', 'F', 'H', 2, 0, 0, 0, 64, 0};
  EXPECT_EQ(std::memcmp(f.data(), head, sizeof head), 0);
  // The extension is stored as UTF-16LE: three units and a zero unit fill the eight bytes at 16 to
  // 23.
  const uint8_t ext[] = {0x6F, 0, 0x67, 0, 0x67, 0, 0, 0};
  EXPECT_EQ(std::memcmp(f.data() + 16, ext, sizeof ext), 0);
  EXPECT_EQ(At32(f, 32), 1024u);
  EXPECT_EQ(At32(f, 36), 16u);
  EXPECT_EQ(At32(f, 40), 3072u);
  EXPECT_EQ(At32(f, 44), 32u);
  EXPECT_EQ(std::memcmp(f.data() + 1024, "PRGH", 4), 0);
  const uint8_t dilgHead[] = {0xED, 0xDC, 0xCB, 0xBA, 1, 0, 0, 0, 16, 0, 0, 0};
  EXPECT_EQ(std::memcmp(f.data() + 3072, dilgHead, sizeof dilgHead), 0);
  EXPECT_EQ(std::memcmp(f.data() + 3088, "MTTH", 4), 0);
  // the gaps stay zero
  for (size_t k = 64; k < 1024; ++k) ASSERT_EQ(f[k], 0) << k;
  for (size_t k = 1040; k < 3072; ++k) ASSERT_EQ(f[k], 0) << k;
}

TEST(MtrlFileLayout, DialogueBlockFollowsTheParagraphBlockWithASpareKiB) {
  // The expected offset is 1024 + length + 1024, rounded up to a multiple of 1024. A length of
  // 1024 gives exactly 3072, while 1025 gives 3073 and so moves on to 4096.
  const std::pair<int64_t, int64_t> table[] = {{16, 3072}, {1024, 3072}, {1025, 4096}, {2048, 4096}, {2049, 5120}};
  for (const auto& row : table) EXPECT_EQ(CMtrlInfoFixedV2::NewDilgOffset(row.first), row.second) << row.first;

  // written files: a block is 16 + 20 bytes and the strings, so its length is even
  const std::pair<size_t, uint32_t> files[] = {{1024, 3072}, {1026, 4096}};
  for (const auto& row : files) {
    SCOPED_TRACE(row.first);
    CTempDir dir;
    CMtrlInfoFixedV2 m;
    m.CreateNew(dir.WPath("a.mf2"), 1, 0, L"ogg", 0);
    // A length of 1024 leaves 988 bytes for the string, so 494 letters of two bytes each. 1026
    // takes 495 letters and is the first even length over the boundary.
    ASSERT_EQ(m.Prgp().SetTexts(0, std::wstring((row.first - 36) / 2, L'a'), L""), 0);
    ASSERT_EQ(m.SaveNew(), 0u);
    const std::vector<uint8_t> f = Mf2Test::ReadAll(dir.Path("a.mf2"));
    EXPECT_EQ(At32(f, 36), row.first);
    EXPECT_EQ(At32(f, 40), row.second);
  }
}

TEST(MtrlFileLayout, CreatedTextRecordsCarryIndexZero) {
  CTempDir dir;
  CMtrlInfoFixedV2 m;
  m.CreateNew(dir.WPath("a.mf2"), 1, 3, L"mp3", 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(m.Dilg().SetBeginMs(i, 1000 * i), 0);
    ASSERT_EQ(m.Dilg().SetOrigText(i, std::wstring(static_cast<size_t>(i + 1), L'z')), 0);
  }
  ASSERT_EQ(m.SaveNew(), 0u);
  const std::vector<uint8_t> f = Mf2Test::ReadAll(dir.Path("a.mf2"));
  size_t rec = At32(f, 40) + 32;  // dialogue block head and "MTTH"
  for (int i = 0; i < 3; ++i) {
    // Stops the test before the reads below could leave the buffer if a record is shorter than
    // expected.
    ASSERT_LT(rec + 32, f.size());
    EXPECT_EQ(Le16(f.data() + rec + 4), 0u) << i;
    EXPECT_EQ(Le32s(f.data() + rec + 8), 1000 * i);
    // A record is 32 fixed bytes and its strings without terminators, so the three records start
    // 0, 34 and 70 bytes into the list.
    rec += 32 + 2 * static_cast<size_t>(i + 1);
  }
  // an extension of four units leaves the header's empty
  CMtrlInfoFixedV2 m4;
  // "flac" would fill all eight bytes and leave no room for the zero unit.
  m4.CreateNew(dir.WPath("b.mf2"), 0, 0, L"flac", 0);
  ASSERT_EQ(m4.SaveNew(), 0u);
  const std::vector<uint8_t> g = Mf2Test::ReadAll(dir.Path("b.mf2"));
  for (size_t k = 16; k < 24; ++k) EXPECT_EQ(g[k], 0) << k;
}
