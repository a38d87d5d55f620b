/*
 * Reads and writes the fixed 64-byte file header at set little-endian offsets, and checks the tag
 * and version of the block headers. Parse and Build have to agree on every offset. A header that
 * does not hold leaves through ThrowMtrlErr, so no code is returned.
 */
#include "material2/MtrlHdrV2.h"

#include <cstring>

#include "material2/CBytesV2.h"
#include "material2/MtrlErrV2.h"

namespace NmPellory {

void SMtrlFileHdrV2::Parse(const uint8_t* b) {
  if (std::memcmp(b, "MTFH", 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
  if (Le16(b + 4) != 2 || Le16(b + 6) != 0) ThrowMtrlErr(kMtrlV2Err_Version);
  size_t units = 0;
  while (units < 4 && Le16(b + 16 + 2 * units) != 0) ++units;
  // Four non-zero units mean the field has no terminator; the fourth is dropped, so "oggx" reads
  // as "ogg".
  audioExt = UnitsToWide(b + 16, units > 3 ? 3 : units);
  totalMs = Le32s(b + 24);
  prgpOffset = Le32s(b + 32);
  prgpLength = Le32s(b + 36);
  dilgOffset = Le32s(b + 40);
  dilgLength = Le32s(b + 44);
}

void SMtrlFileHdrV2::Build(uint8_t* b) const {
  CByteWriterV2 out;
  out.Tag("MTFH");
  out.U16(2);
  out.U16(0);
  out.U16(static_cast<uint16_t>(kFileHdrSize));
  out.Zero(6);
  std::u16string ext = WideToUnits(HeaderAudioExt(audioExt));
  // At most 3 units come in, so the fourth is a zero that ends the text for Parse.
  ext.resize(4, u'\0');
  out.Units(ext);
  out.I32(totalMs);
  out.Zero(4);
  out.I32(prgpOffset);
  out.I32(prgpLength);
  out.I32(dilgOffset);
  out.I32(dilgLength);
  out.Zero(16);
  // The appended parts come to 16 + 8 + 8 + 16 + 16 = 64 bytes, exactly what is copied.
  std::memcpy(b, out.Bytes().data(), kFileHdrSize);
}

void CheckBlockHeader(const uint8_t* hdr, const char* tag) {
  if (std::memcmp(hdr, tag, 4) != 0) ThrowMtrlErr(kMtrlV2Err_Format);
  if (Le16(hdr + 4) != 1 || Le16(hdr + 6) != 0) ThrowMtrlErr(kMtrlV2Err_Version);
}

std::wstring HeaderAudioExt(const std::wstring& ext) {
  return WideToUnits(ext).size() <= 3 ? ext : std::wstring();
}

}  // namespace NmPellory
