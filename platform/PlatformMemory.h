// How the process's heap hands memory back. A page or window that is opened, closed and opened
// again should reuse what the last one freed, not fault in fresh pages each time.
#pragma once

#include <cstddef>

namespace NmPlatform {

// Freed space at the heap's top is kept up to this much before it is given back.
constexpr std::size_t kKeptFreeTop = 32u << 20;
// Blocks below this size come from the heap, so that their space is reused once freed.
constexpr std::size_t kHeapBlockMax = 4u << 20;

// Sets the two limits above for the whole process; call once, before the first window.
// Returns false where the allocator refused them (under a sanitizer it is not glibc's).
bool KeepFreedMemory();

}  // namespace NmPlatform
