// Text forms of byte strings: upper-case hexadecimal and the 32-letter and 64-letter encodings.
// The bytes are read as one bit stream, most significant bit first; the last group is filled
// with zero bits and no filler character is ever added.
#pragma once

#include <string>

namespace NmUtils {
namespace NmHash {

extern const char kHexAlphabet[17];    // "0123456789ABCDEF"
extern const char kTxt32Alphabet[33];  // no O, 0, 1 or 9
extern const char kTxt64Alphabet[65];  // ends with "+" and "-"

// 2 x count characters, high half of each byte first.
std::string EncodeHex(const unsigned char* bytes, int count);
// ceil(8 x count / 5) characters.
std::string EncodeTxt32(const unsigned char* bytes, int count);
// ceil(8 x count / 6) characters.
std::string EncodeTxt64(const unsigned char* bytes, int count);

// Builds the reverse table of the 64-letter alphabet; called on first use, safe to call again.
void InitTxt64Table();

// Inverse of EncodeTxt64. Characters outside the 64 letters count as 0. Writes at most
// capacity bytes: the decoded bytes, then one byte of the bits left over when room remains,
// then zeros up to capacity. Returns 0.
int DecodeTxt64(const char* text, unsigned int length, unsigned char* out, unsigned int capacity);

}  // namespace NmHash
}  // namespace NmUtils
