/*
 * Walks the pack and PES headers of an MPEG program stream and gathers the pieces of one
 * sub-picture packet until the length in its first two bytes is reached. The shorter Read calls
 * the longer one without limits. The reader keeps only a pointer, so the data must outlive it.
 */
#include "outside/vobsub/CSubPacketReader.h"

namespace NmVobSub {

namespace {

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

}  // namespace

bool CSubPacketReader::Read(uint64_t filePos, int subStream, std::vector<uint8_t>* out, int* packetLen,
                            int* dataLen) const {
  return Read(filePos, subStream, UINT64_MAX, SIZE_MAX, out, packetLen, dataLen);
}

bool CSubPacketReader::Read(uint64_t filePos, int subStream, uint64_t stopAt, size_t maxBytes,
                            std::vector<uint8_t>* out, int* packetLen, int* dataLen) const {
  *packetLen = 0;
  *dataLen = 0;
  if (filePos >= m_size) return false;
  const size_t start = out->size();
  size_t pos = static_cast<size_t>(filePos);
  size_t limit = m_size - pos > kMaxScan ? pos + kMaxScan : m_size;
  // A stopAt at or before filePos is ignored.
  if (stopAt > filePos && stopAt < limit) limit = static_cast<size_t>(stopAt);
  size_t want = 0;  // the packet's length once its first two bytes are in
  int id = subStream >= 0 ? 0x20 + subStream : -1;
  auto fail = [&]() {
    out->resize(start);
    return false;
  };
  while (pos + 4 <= limit) {
    const uint8_t* p = m_data + pos;
    // Each step must land on a start code; there is no search for the next one.
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) return fail();
    const int code = p[3];
    if (code == 0xB9) break;  // end of the program stream
    if (code == 0xBA) {
      if (pos + 14 <= limit && (p[4] & 0xC0) == 0x40) {
        pos += 14 + (p[13] & 7);
      } else if (pos + 12 <= limit && (p[4] & 0xF0) == 0x20) {
        pos += 12;
      } else {
        return fail();
      }
      continue;
    }
    if (code < 0xBB || pos + 6 > limit) return fail();
    const size_t next = pos + 6 + static_cast<size_t>(Be16(p + 4));
    if (next > limit) return fail();
    // The sub-stream number is the first payload byte, behind the 9 fixed header bytes and the
    // p[8] optional ones.
    if (code == 0xBD && pos + 9 <= next && (p[6] & 0xC0) == 0x80) {
      const size_t payload = pos + 9 + p[8];
      if (payload < next) {
        const int sub = m_data[payload];
        if (id < 0 && sub >= 0x20 && sub <= 0x3F) id = sub;
        if (sub == id) {
          if (next - payload - 1 > maxBytes - (out->size() - start)) return fail();
          out->insert(out->end(), m_data + payload + 1, m_data + next);
          const size_t have = out->size() - start;
          // The length itself may be split over two pieces, so it is read from the gathered bytes.
          if (want == 0 && have >= 2) {
            want = static_cast<size_t>(Be16(out->data() + start));
            if (want < 4) return fail();
          }
          if (want != 0 && have >= want) {
            // Cuts what follows the packet: with want 3000, pieces of 2019 and 1200 bytes shrink
            // from 3219 to 3000.
            out->resize(start + want);
            const int d = Be16(out->data() + start + 2);
            if (d <= 0 || static_cast<size_t>(d) > want) return fail();
            *packetLen = static_cast<int>(want);
            *dataLen = d;
            return true;
          }
        }
      }
    }
    pos = next;
  }
  return fail();
}

}  // namespace NmVobSub
