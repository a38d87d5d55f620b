/*
 * Reads any range of a gzip file without inflating what comes before it, using the table of chunk
 * sizes in the gzip extra field. Open checks the header and turns the table into file offsets;
 * Read then maps a range to chunk numbers and copies from each chunk that Chunk supplies. Inflated
 * chunks sit in a list ordered by last use, with an index by chunk number, and the two must change
 * together. Hold widens that cache for one look-up, and Affordable prices a range against it
 * beforehand.
 */
#include "outside/dict/CDictZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace NmDict {
namespace {

constexpr uint8_t kFlagText = 1, kFlagHcrc = 2, kFlagExtra = 4, kFlagName = 8, kFlagComment = 16;
// Bounds the search for the closing zero, so a damaged header can't cause a scan of the whole
// file.
constexpr uint64_t kMaxNameBytes = 1 << 20;
constexpr uint64_t kTrailerBytes = 8;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void SetErr(std::string* err, const std::string& text) {
  if (err) *err = text;
}

// Skips a zero-terminated field starting at *pos.
bool SkipZeroTerminated(IByteSource* src, uint64_t* pos) {
  uint8_t block[512];
  uint64_t seen = 0;
  while (seen < kMaxNameBytes && *pos < src->Size()) {
    // The last block is shortened to the file's end, because ReadAt refuses a range that is only
    // partly there.
    const size_t n = size_t(std::min<uint64_t>(sizeof block, src->Size() - *pos));
    if (!src->ReadAt(*pos, n, block))
      return false;
    if (const void* z = std::memchr(block, 0, n)) {
      *pos += uint64_t(static_cast<const uint8_t*>(z) - block) + 1;
      return true;
    }
    *pos += n;
    seen += n;
  }
  return false;
}

}  // namespace

bool CDictZipReader::Open(IByteSource* source, std::string* err) {
  // Borrowed, not owned: the source must outlive its use here.
  m_pSource = source;
  m_Cache.clear();
  m_Where.clear();
  m_CachedBytes = 0;
  m_ChunkStart.clear();
  if (!source || !ParseHeader(err)) {
    m_pSource = nullptr;
    m_ChunkStart.clear();
    m_Size = 0;
    return false;
  }
  return true;
}

// Walks the header in file order: fixed part, extra field, name, comment, checksum. pos moves past
// each part that is present, and where it ends up is the start of the first chunk.
bool CDictZipReader::ParseHeader(std::string* err) {
  IByteSource* src = m_pSource;
  uint8_t head[10];
  if (!src->ReadAt(0, sizeof head, head) || head[0] != 0x1f || head[1] != 0x8b) {
    SetErr(err, "not gzip data");
    return false;
  }
  if (head[2] != 8) {
    SetErr(err, "gzip data not deflated");
    return false;
  }
  const uint8_t flags = head[3];
  if (flags & ~(kFlagText | kFlagHcrc | kFlagExtra | kFlagName | kFlagComment)) {
    SetErr(err, "unknown gzip header flags");
    return false;
  }
  if (!(flags & kFlagExtra)) {
    SetErr(err, "gzip data without a random-access header");
    return false;
  }
  uint8_t xlenBytes[2];
  if (!src->ReadAt(10, 2, xlenBytes)) {
    SetErr(err, "gzip header cut short");
    return false;
  }
  const uint16_t xlen = Le16(xlenBytes);
  std::vector<uint8_t> extra(xlen);
  if (xlen && !src->ReadAt(12, xlen, extra.data())) {
    SetErr(err, "gzip extra field cut short");
    return false;
  }
  // Ten fixed bytes and the two length bytes come before the extra field.
  uint64_t pos = 12 + uint64_t(xlen);

  // subfields: SI1 SI2 LEN(2) data
  bool found = false;
  std::vector<uint16_t> sizes;
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    const uint16_t len = Le16(&extra[at + 2]);
    // The loop condition leaves at least 4 bytes after at, so this subtraction can't wrap.
    if (len > extra.size() - at - 4) {
      SetErr(err, "gzip extra subfield runs past the field");
      return false;
    }
    const uint8_t* data = &extra[at + 4];
    // Only the first such subfield counts; later ones are stepped over like unknown ones.
    if (extra[at] == 'R' && extra[at + 1] == 'A' && !found) {
      if (len < 6) {
        SetErr(err, "random-access header too short");
        return false;
      }
      const uint16_t version = Le16(data);
      m_ChunkLen = Le16(data + 2);
      const uint16_t count = Le16(data + 4);
      if (version != 1) {
        SetErr(err, "random-access header of an unknown version");
        return false;
      }
      if (m_ChunkLen == 0) {
        SetErr(err, "random-access header with a chunk length of 0");
        return false;
      }
      // Three chunks need 6 + 2 * 3 = 12 bytes. The count is widened first, so a large one can't
      // wrap round to a matching length.
      if (len != 6 + 2 * uint32_t(count)) {
        SetErr(err, "random-access header length does not match its chunk count");
        return false;
      }
      sizes.resize(count);
      for (uint16_t i = 0; i < count; ++i)
        sizes[i] = Le16(data + 6 + 2 * i);
      found = true;
    }
    at += 4 + size_t(len);
  }
  // One to three bytes left over are too few for a subfield head.
  if (at != extra.size()) {
    SetErr(err, "gzip extra field ends inside a subfield");
    return false;
  }
  if (!found) {
    SetErr(err, "gzip data without a random-access header");
    return false;
  }
  if ((flags & kFlagName) && !SkipZeroTerminated(src, &pos)) {
    SetErr(err, "gzip file name not terminated");
    return false;
  }
  if ((flags & kFlagComment) && !SkipZeroTerminated(src, &pos)) {
    SetErr(err, "gzip comment not terminated");
    return false;
  }
  // The header checksum is stepped over, not compared.
  if (flags & kFlagHcrc)
    pos += 2;

  const uint64_t fileSize = src->Size();
  if (pos > fileSize || fileSize - pos < kTrailerBytes) {
    SetErr(err, "gzip data cut short");
    return false;
  }
  // One entry more than there are chunks, so chunk i runs from entry i to entry i + 1: data at 100
  // with sizes 50 and 60 gives 100, 150, 210.
  m_ChunkStart.resize(sizes.size() + 1);
  m_ChunkStart[0] = pos;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i] == 0) {
      SetErr(err, "random-access header lists an empty chunk");
      return false;
    }
    m_ChunkStart[i + 1] = m_ChunkStart[i] + sizes[i];
  }
  // Bytes between the last chunk and the trailer are allowed; an overlap with the trailer is not.
  if (m_ChunkStart.back() > fileSize - kTrailerBytes) {
    SetErr(err, "chunks listed in the random-access header run past the file");
    return false;
  }

  uint8_t trailer[4];
  if (!src->ReadAt(fileSize - 4, 4, trailer)) {
    SetErr(err, "gzip trailer unreadable");
    return false;
  }
  const uint32_t isize = Le32(trailer);
  if (sizes.empty()) {
    if (isize != 0) {
      SetErr(err, "random-access header lists no chunk for non-empty data");
      return false;
    }
    m_Size = 0;
    m_LastChunkLen = 0;
    return true;
  }
  // All chunks but the last are full. With a chunk length of 1000, three chunks and a stored size
  // of 2500, full is 2000 and the last chunk holds 500.
  const uint64_t full = uint64_t(sizes.size() - 1) * m_ChunkLen;
  // the trailer keeps the size modulo 2^32
  const uint32_t last = isize - uint32_t(full);
  // A stored size below full wraps to a huge number and is caught here too: 1500 - 2000 is far
  // above the chunk length.
  if (last == 0 || last > m_ChunkLen) {
    SetErr(err, "gzip size does not match the random-access header");
    return false;
  }
  m_LastChunkLen = last;
  m_Size = full + last;
  return true;
}

// The result points into the cache and holds only until the cache next changes, so Read copies
// from it before asking for another chunk.
const std::string* CDictZipReader::Chunk(size_t index, std::string* err) {
  const auto where = m_Where.find(index);
  if (where != m_Where.end()) {
    // Splicing marks the chunk as last used and leaves the iterators in m_Where valid.
    m_Cache.splice(m_Cache.begin(), m_Cache, where->second);
    const SCached& kept = m_Cache.front();
    if (kept.failed) {
      SetErr(err, kept.why);
      return nullptr;
    }
    return &kept.bytes;
  }
  const auto fail = [&](const std::string& why) -> const std::string* {
    // While held, the failure is kept with its reason, so a damaged chunk met again in the same
    // look-up costs no second read.
    if (m_bHeld) Keep(index, std::string(), true, why);
    SetErr(err, why);
    return nullptr;
  };
  const uint64_t begin = m_ChunkStart[index];
  const size_t packed = size_t(m_ChunkStart[index + 1] - begin);
  std::vector<uint8_t> in(packed);
  if (!m_pSource->ReadAt(begin, packed, in.data()))
    return fail("chunk unreadable");
  const size_t expect = InflatedSize(index);
  std::string out(expect, '\0');

  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  // Negative window bits mean raw deflate: a chunk has no header of its own, and each one is
  // inflated from a fresh state.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
    SetErr(err, "inflate could not start");
    // Returned without fail, so this is not remembered against the chunk and the next call tries
    // again.
    return nullptr;
  }
  zs.next_in = in.data();
  zs.avail_in = uInt(packed);
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = uInt(expect);
  int rc = Z_OK;
  while (rc == Z_OK && zs.avail_out > 0 && zs.avail_in > 0)
    rc = inflate(&zs, Z_SYNC_FLUSH);
  const size_t produced = expect - zs.avail_out;
  inflateEnd(&zs);
  // The size decides: running out of input or output is no error as long as exactly the expected
  // bytes came out.
  if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || produced != expect)
    return fail("chunk " + std::to_string(index) + " does not inflate to its size");
  Keep(index, std::move(out), false, std::string());
  return &m_Cache.front().bytes;
}

void CDictZipReader::Keep(size_t index, std::string bytes, bool failed, std::string why) {
  // Taken before bytes is moved into the list. Room is made before the insertion, so the new chunk
  // is never the one dropped.
  const uint64_t size = bytes.size();
  // room for it: the last few chunks, or while held as many as the bound of held bytes leaves
  if (m_bHeld)
    TrimTo(SIZE_MAX, kMaxHeldBytes - std::min(size, kMaxHeldBytes));
  else
    TrimTo(kCacheChunks - 1, UINT64_MAX);
  m_Cache.push_front(SCached{index, std::move(bytes), failed, std::move(why)});
  m_Where[index] = m_Cache.begin();
  m_CachedBytes += size;
}

// Drops from the back, the chunk unused for longest, until both limits are met.
void CDictZipReader::TrimTo(size_t chunks, uint64_t bytes) {
  while (!m_Cache.empty() && (m_Cache.size() > chunks || m_CachedBytes > bytes)) {
    m_CachedBytes -= m_Cache.back().bytes.size();
    m_Where.erase(m_Cache.back().index);
    m_Cache.pop_back();
  }
}

void CDictZipReader::Hold(bool on) {
  m_bHeld = on;
  if (on) return;
  // a chunk that failed is tried again by the next look-up
  for (auto it = m_Cache.begin(); it != m_Cache.end();) {
    if (!it->failed) {
      ++it;
      continue;
    }
    m_Where.erase(it->index);
    it = m_Cache.erase(it);
  }
  // Successful chunks outlive the look-up, but only as many as the ordinary cache allows.
  TrimTo(kCacheChunks, UINT64_MAX);
}

// Reads nothing: it walks the chunks as Read would and stops at the first one over budget. A chunk
// in the cache is free, others cost their packed plus their inflated size, even if only a few
// bytes are wanted.
uint64_t CDictZipReader::Affordable(uint64_t offset, uint64_t length, uint64_t budget, uint64_t* cost) const {
  *cost = 0;
  if (!m_pSource || offset > m_Size || length > m_Size - offset)
    return 0;
  uint64_t at = offset;
  const uint64_t end = offset + length;
  while (at < end) {
    const size_t index = size_t(at / m_ChunkLen);
    if (!m_Where.count(index)) {
      const uint64_t work = (m_ChunkStart[index + 1] - m_ChunkStart[index]) + InflatedSize(index);
      // The cost never passes the budget, so the subtraction can't wrap. With budget 1500 and two
      // chunks of 400 packed and 1000 inflated bytes, the first costs 1400 and the second no
      // longer fits.
      if (work > budget - *cost)
        break;
      *cost += work;
    }
    at = std::min(end, uint64_t(index + 1) * m_ChunkLen);
  }
  return at - offset;
}

bool CDictZipReader::Read(uint64_t offset, uint64_t length, std::string* out, std::string* err) {
  out->clear();
  if (!m_pSource) {
    SetErr(err, "no data open");
    return false;
  }
  if (offset > m_Size || length > m_Size - offset) {
    SetErr(err, "range past the end of the data");
    return false;
  }
  out->reserve(size_t(length));
  uint64_t at = offset;
  const uint64_t end = offset + length;
  while (at < end) {
    const size_t index = size_t(at / m_ChunkLen);
    const std::string* chunk = Chunk(index, err);
    if (!chunk) {
      // No partial result: what earlier chunks gave is dropped as well.
      out->clear();
      return false;
    }
    // With a chunk length of 1000, offset 1500 and length 1000 take 500 bytes from position 500 of
    // chunk 1, then 500 from the start of chunk 2.
    const uint64_t within = at - uint64_t(index) * m_ChunkLen;
    const uint64_t take = std::min<uint64_t>(end - at, chunk->size() - within);
    out->append(*chunk, size_t(within), size_t(take));
    at += take;
  }
  return true;
}

}  // namespace NmDict
