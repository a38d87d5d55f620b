// A byte source that counts what is read through it: the reads, their bytes, and how often each
// offset was read (a dictzip chunk is read at its own offset, once for each time it is inflated).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "outside/dict/CByteSource.h"

namespace NmDictTest {

struct SReadTally {
  size_t reads = 0;
  uint64_t bytes = 0;
  std::map<uint64_t, int> byOffset;
  // The most reads of one offset.
  int MostAtOneOffset() const {
    int most = 0;
    for (const auto& o : byOffset) most = o.second > most ? o.second : most;
    return most;
  }
  void Reset() { *this = SReadTally(); }
};

class CCountingByteSource : public NmDict::IByteSource {
 public:
  // The tally outlives the source.
  CCountingByteSource(std::unique_ptr<NmDict::IByteSource> inner, SReadTally* tally)
      : m_pInner(std::move(inner)), m_pTally(tally) {}
  uint64_t Size() const override { return m_pInner->Size(); }
  bool ReadAt(uint64_t offset, size_t n, void* out) override {
    ++m_pTally->reads;
    m_pTally->bytes += n;
    ++m_pTally->byOffset[offset];
    return m_pInner->ReadAt(offset, n, out);
  }

 private:
  std::unique_ptr<NmDict::IByteSource> m_pInner;
  SReadTally* m_pTally;
};

}  // namespace NmDictTest
