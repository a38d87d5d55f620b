// The dialogue arrays shared by text and VobSub lists. An insert into a full array grows it to 128
// elements when it is empty or small, else to twice its capacity once that is 64 or more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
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

// A dialogue of the given times at i (clamped to the list); its record index is i.
template <class T>
void InsertDilgV2(std::vector<T>& list, size_t& capacity, int i, int beginMs, int endMs) {
  i = std::clamp(i, 0, static_cast<int>(list.size()));
  ReserveForInsertV2(list, capacity);
  T d;
  d.index = static_cast<uint16_t>(i);
  d.beginMs = beginMs;
  d.endMs = endMs;
  list.insert(list.begin() + i, std::move(d));
}

// Removes dialogue i (checked by the caller) and renumbers the records after it.
template <class T>
void DeleteDilgV2(std::vector<T>& list, int i) {
  list.erase(list.begin() + i);
  for (size_t k = static_cast<size_t>(i); k < list.size(); ++k) list[k].index = static_cast<uint16_t>(k);
}

}  // namespace NmPellory
