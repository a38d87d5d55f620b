// Puts one sub-picture packet together from the PES packets of an MPEG program stream (the .sub
// file of a VobSub pair), starting at the pack where its first piece lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NmVobSub {

class CSubPacketReader {
 public:
  CSubPacketReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  // Appends the packet of the sub-picture stream (0 to 31; -1: the first sub-picture stream met)
  // that starts at filePos to out. False, with out as it was, when the bytes there are no
  // stream, the packet ends beyond the file or its lengths are wrong (0 < data length <= packet
  // length, packet length >= 4).
  bool Read(uint64_t filePos, int subStream, std::vector<uint8_t>* out, int* packetLen, int* dataLen) const;
  // The same, looking no farther than stopAt (the next packet's position) and appending at most
  // maxBytes.
  bool Read(uint64_t filePos, int subStream, uint64_t stopAt, size_t maxBytes, std::vector<uint8_t>* out,
            int* packetLen, int* dataLen) const;

  // Farthest a packet's pieces may lie from its start.
  static constexpr size_t kMaxScan = 16u << 20;

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace NmVobSub
