// Growth of the dialogue arrays: an insert into a full array grows it to 128 elements when it is
// empty or small, else to twice its capacity once that is 64 or more.
#pragma once

#include <cstddef>
#include <vector>

namespace NmPellory {

inline size_t GrownCapacityV2(size_t capacity) {
  if (capacity == 0 || capacity < 64) return 128;
  return capacity * 2;
}

template <class T>
void ReserveForInsertV2(std::vector<T>& list, size_t& capacity) {
  if (list.size() < capacity) return;
  capacity = GrownCapacityV2(capacity);
  list.reserve(capacity);
}

}  // namespace NmPellory
