// Random access into gzip data with a dictzip header: the extra field "RA" lists the compressed size
// of every chunk of CHLEN uncompressed bytes, each chunk flushed so that it inflates on its own.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/dict/CByteSource.h"

namespace NmDict {

class CDictZipReader {
 public:
  // Reads and checks the header against the source (which must outlive the reader).
  bool Open(IByteSource* source, std::string* err);
  bool IsOpen() const { return m_pSource != nullptr; }

  uint64_t Size() const { return m_Size; }
  uint32_t ChunkLength() const { return m_ChunkLen; }
  size_t ChunkCount() const { return m_ChunkStart.size() ? m_ChunkStart.size() - 1 : 0; }

  // The uncompressed bytes [offset, offset + length); false with the reason when they lie outside
  // the data or a chunk does not inflate to its size.
  bool Read(uint64_t offset, uint64_t length, std::string* out, std::string* err);

  // While held (one look-up), every chunk inflated is kept, and one that failed is not read again:
  // no chunk is read and inflated twice, whatever order the reads come in (up to kMaxHeldBytes of
  // chunks). Let go, the cache keeps the last few chunks.
  void Hold(bool on);
  // How much of the range [offset, offset + length), which lies in the data, a read can take
  // within budget bytes of work: the packed bytes of each chunk not kept, and the bytes it
  // inflates to. Whole chunks from the start: the bytes that fit, and in *cost their work.
  uint64_t Affordable(uint64_t offset, uint64_t length, uint64_t budget, uint64_t* cost) const;

 private:
  bool ParseHeader(std::string* err);
  const std::string* Chunk(size_t index, std::string* err);
  size_t InflatedSize(size_t index) const { return index + 1 == ChunkCount() ? m_LastChunkLen : m_ChunkLen; }
  void Keep(size_t index, std::string bytes, bool failed, std::string why);
  // Drops the oldest chunks until at most `chunks` of at most `bytes` in all are left.
  void TrimTo(size_t chunks, uint64_t bytes);

  IByteSource* m_pSource = nullptr;
  uint32_t m_ChunkLen = 0;
  uint64_t m_Size = 0;
  uint32_t m_LastChunkLen = 0;
  // file offset of each chunk's compressed bytes, and one past the last
  std::vector<uint64_t> m_ChunkStart;

  struct SCached {
    size_t index;
    std::string bytes;
    bool failed;      // kept only while held: why, and not read again
    std::string why;
  };
  std::list<SCached> m_Cache;  // most recent first
  std::unordered_map<size_t, std::list<SCached>::iterator> m_Where;
  uint64_t m_CachedBytes = 0;
  bool m_bHeld = false;
  static constexpr size_t kCacheChunks = 4;
  static constexpr uint64_t kMaxHeldBytes = 16u << 20;
};

}  // namespace NmDict
