// Feeds arbitrary bytes to the dictzip reader as a .dict.dz file; when the header is taken, reads
// ranges across chunk boundaries, at the ends and past them, then as one look-up does: held, as
// far as a bound of work affords.
#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/dict/CByteSource.h"
#include "outside/dict/CDictZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NmDict::CMemoryByteSource src(data, size);
  NmDict::CDictZipReader zip;
  std::string err, out;
  if (!zip.Open(&src, &err))
    return 0;
  const uint64_t total = zip.Size();
  const uint64_t chunk = zip.ChunkLength();
  volatile size_t sink = 0;
  // every chunk boundary among the first ones, and the end
  for (uint64_t at = 0, i = 0; at <= total && i < 32; at += chunk, ++i) {
    const uint64_t from = at > 3 ? at - 3 : 0;
    if (zip.Read(from, 7, &out, &err)) sink = sink + out.size();
  }
  const uint64_t ranges[][2] = {{0, 4096}, {total, 0}, {total > 5 ? total - 5 : 0, 5}, {total, 1}, {0, UINT64_MAX}};
  for (const auto& r : ranges)
    if (zip.Read(r[0], r[1], &out, &err)) sink = sink + out.size();
  // one look-up's reads, held: what a bound of work affords, read twice, the second from what is kept
  zip.Hold(true);
  for (uint64_t budget : {uint64_t(0), chunk + 64, uint64_t(1) << 20}) {
    for (int pass = 0; pass < 2; ++pass) {
      uint64_t cost = 0;
      const uint64_t fits = zip.Affordable(total / 3, total - total / 3, budget, &cost);
      if (zip.Read(total / 3, fits, &out, &err)) sink = sink + out.size() + cost;
    }
  }
  zip.Hold(false);
  if (zip.Read(0, total < 16 ? total : 16, &out, &err)) sink = sink + out.size();
  return 0;
}
