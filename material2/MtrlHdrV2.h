// The fixed headers of the version-2 material file: the 64-byte file header, the 16-byte head
// of the dialogue block and the check shared by the block headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NmPellory {

constexpr size_t kFileHdrSize = 64;
constexpr size_t kDilgMgrHdrSize = 16;
constexpr uint8_t kDilgMagic[4] = {0xED, 0xDC, 0xCB, 0xBA};

inline int64_t RoundUp1024(int64_t v) { return (v + 1023) / 1024 * 1024; }

struct SMtrlFileHdrV2 {
  std::wstring audioExt;  // at most 3 code units
  int32_t totalMs = 0;
  int32_t prgpOffset = 0;
  int32_t prgpLength = 0;
  int32_t dilgOffset = 0;
  int32_t dilgLength = 0;

  // Tag, then version 2.0; throws the format or version code.
  void Parse(const uint8_t* bytes);
  void Build(uint8_t* bytes) const;
};

// "PRGH", "MTTH" and "MTGH": the tag (format code), then version 1 minor 0 (version code).
void CheckBlockHeader(const uint8_t* hdr, const char* tag);

// The extension as the header keeps it: longer than 3 code units leaves it empty.
std::wstring HeaderAudioExt(const std::wstring& ext);

}  // namespace NmPellory
