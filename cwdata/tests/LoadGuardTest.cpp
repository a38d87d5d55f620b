// The frame of the library's loads: an exception becomes the load's error and the object is
// brought back to unloaded; a load that returns is left alone.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "CwErr.h"
#include "cwdata/norvel/NorvelLoadGuard.h"

namespace {

TEST(NorvelLoadGuard, ExceptionsGiveTheLoadsErrorAfterTheUndo) {
  int undone = 0;
  const auto undo = [&] { ++undone; };
  EXPECT_EQ(NiiNorvel::GuardLoad("f", []() -> int { throw std::bad_alloc(); }, undo), kCwErr_Unknown);
  EXPECT_EQ(NiiNorvel::GuardLoad("f", []() -> int { throw std::length_error("long"); }, undo), kCwErr_Unknown);
  EXPECT_EQ(undone, 2);
  EXPECT_EQ(NiiNorvel::GuardLoad("f", [] { return kCwErr_TrgtFormat; }, undo), kCwErr_TrgtFormat);
  EXPECT_EQ(NiiNorvel::GuardLoad("f", [] { return 0; }), 0);
  EXPECT_EQ(undone, 2);
}

}  // namespace
