/*
 * Steps one shared state by compare-and-swap, so that concurrent callers each take a step of their
 * own.
 */
#include "platform/PlatformRandom.h"

#include <atomic>

namespace NmPlatform {

namespace {
std::atomic<unsigned int> g_state{1};
}

void SeedRand15(unsigned int seed) { g_state.store(seed, std::memory_order_relaxed); }

int Rand15() {
  unsigned int cur = g_state.load(std::memory_order_relaxed);
  unsigned int next;
  do {
    next = cur * 214013u + 2531011u;
  } while (!g_state.compare_exchange_weak(cur, next, std::memory_order_relaxed));
  // From state 1 the next is 2745024, which gives 41.
  return static_cast<int>((next >> 16) & 0x7fff);
}

}  // namespace NmPlatform
