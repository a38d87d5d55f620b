/*
 * Pins MakeRandomName down by seeding the generator through SeedRand15 before drawing: one known
 * name, the character set over many names, the edge sizes, and repeatability. Draws share one
 * generator state, so each test seeds it first.
 */
#include "base/RandomName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "platform/PlatformRandom.h"

TEST(RandomName, WindowsSequenceGivesKnownName) {
  // rand() after srand(1): 41 18467 6334 26500 19169 15724 11478 29358 26962 24464;
  // 6334 and 19169 land on '>' and '[' and are drawn again.
  NmPlatform::SeedRand15(1);
  char name[9];
  // Prefilled so that only a terminator written by the call can end the string after eight
  // characters.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(MakeRandomName(name, 9), 0);
  EXPECT_STREQ(name, "0ZlSJsmg");
}

TEST(RandomName, LengthsAndCharacters) {
  NmPlatform::SeedRand15(12345);
  std::set<char> seen;
  // 24000 characters, nearly 390 for each of the 62 if evenly spread, so a missing one means a
  // real gap.
  for (int i = 0; i < 3000; ++i) {
    char name[9];
    ASSERT_EQ(MakeRandomName(name, 9), 0);
    ASSERT_EQ(std::strlen(name), 8u);
    for (char c : std::string(name)) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.size(), 62u);  // every digit and letter turns up

  char word[7];
  EXPECT_EQ(MakeRandomName(word, 7), 0);
  EXPECT_EQ(std::strlen(word), 6u);
  char empty[1] = {'x'};
  EXPECT_EQ(MakeRandomName(empty, 1), 0);
  EXPECT_EQ(empty[0], '\0');
  char untouched[2] = {'x', 'y'};
  EXPECT_EQ(MakeRandomName(untouched, 0), -1);
  EXPECT_EQ(MakeRandomName(nullptr, 9), -1);
  EXPECT_EQ(untouched[0], 'x');
}

TEST(RandomName, SameSeedSameNames) {
  char a[9], b[9];
  NmPlatform::SeedRand15(777);
  MakeRandomName(a, 9);
  NmPlatform::SeedRand15(777);
  MakeRandomName(b, 9);
  EXPECT_STREQ(a, b);
}
