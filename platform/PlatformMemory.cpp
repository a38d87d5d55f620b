#include "platform/PlatformMemory.h"

#include <malloc.h>

namespace NmPlatform {

bool KeepFreedMemory() {
  // Setting either limit turns off glibc's own moving of both, which gives back large blocks
  // at once until one of that size has been freed.
  const bool trim = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeTop)) == 1;
  const bool mmap = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlockMax)) == 1;
  return trim && mmap;
}

}  // namespace NmPlatform
