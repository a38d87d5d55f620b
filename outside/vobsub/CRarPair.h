// The first .idx entry of a RAR archive (RAR4 or RAR5) and the .sub entry of the same name, read
// into memory through libarchive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NmVobSub {

class CRarPair {
 public:
  // 0, kVobSubErr_OpenRar (not an archive that opens), kVobSubErr_ReadRar (an entry that cannot
  // be read, or one larger than the limits), kVobSubErr_OpenIdx (no .idx entry) or
  // kVobSubErr_OpenSub (no .sub entry for it).
  static int Read(const std::string& path, std::vector<char>* idx, std::vector<uint8_t>* sub);

  static constexpr size_t kMaxIdxBytes = 64u << 20;
  static constexpr size_t kMaxSubBytes = 1024u << 20;
};

}  // namespace NmVobSub
