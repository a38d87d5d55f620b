// Little-endian fields and UTF-16LE strings of the version-2 material file, read from a bounded
// buffer and built into a growing one. A reader never reads outside its buffer: a field that
// does not fit throws the format code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "material2/MtrlErrV2.h"

namespace NmPellory {

// Longest string a record can hold: its byte length is an int16.
constexpr size_t kMaxStringUnits = 16383;

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t Le16s(const uint8_t* p) { return static_cast<int16_t>(Le16(p)); }
inline int32_t Le32s(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }

// UTF-16 code units of a wide string: characters beyond the BMP become surrogate pairs, a lone
// surrogate is kept as its unit, a value beyond U+10FFFF becomes U+FFFD.
std::u16string WideToUnits(const std::wstring& s);
// The reverse: a valid surrogate pair becomes one character, a lone surrogate stays as it is.
std::wstring UnitsToWide(const uint8_t* le, size_t units);
// The same into out, which has room for units characters; answers the characters written.
size_t UnitsToWideInto(const uint8_t* le, size_t units, wchar_t* out);

class CByteReaderV2 {
 public:
  CByteReaderV2(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  size_t Pos() const { return m_pos; }
  size_t Left() const { return m_size - m_pos; }
  bool Has(size_t n) const { return n <= m_size - m_pos; }
  // The next n bytes, or the format code when fewer are left.
  const uint8_t* Take(size_t n) {
    if (!Has(n)) ThrowMtrlErr(kMtrlV2Err_Format);
    const uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  // A string of byteLen bytes: negative, odd or past the end is the format code.
  std::wstring String(int byteLen) {
    if (byteLen < 0 || (byteLen & 1)) ThrowMtrlErr(kMtrlV2Err_Format);
    const uint8_t* p = Take(static_cast<size_t>(byteLen));
    return UnitsToWide(p, static_cast<size_t>(byteLen) / 2);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

class CByteWriterV2 {
 public:
  std::vector<uint8_t>& Bytes() { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I16(int v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Tag(const char* four) { Raw(four, 4); }
  void Zero(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
  void Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
  }
  void Units(const std::u16string& s) {
    for (char16_t u : s) U16(static_cast<uint16_t>(u));
  }
  void PutU32At(size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[pos + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<uint8_t> m_bytes;
};

// The units of a record string and its byte length for the head; a string too long for the
// int16 field fails the save with the general code before anything is written.
std::u16string RecordUnits(const std::wstring& s);
inline int ByteLen(const std::u16string& units) { return static_cast<int>(units.size() * 2); }

}  // namespace NmPellory
