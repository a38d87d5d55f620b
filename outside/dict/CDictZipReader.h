// Random access into gzip data with a dictzip header: the extra field "RA" lists the compressed size
// of every chunk of CHLEN uncompressed bytes, each chunk flushed so that it inflates on its own.
#pragma once

#include <cstdint>
#include <list>
#include <string>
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

 private:
  bool ParseHeader(std::string* err);
  const std::string* Chunk(size_t index, std::string* err);

  IByteSource* m_pSource = nullptr;
  uint32_t m_ChunkLen = 0;
  uint64_t m_Size = 0;
  uint32_t m_LastChunkLen = 0;
  // file offset of each chunk's compressed bytes, and one past the last
  std::vector<uint64_t> m_ChunkStart;

  struct SCached {
    size_t index;
    std::string bytes;
  };
  std::list<SCached> m_Cache;  // most recent first
  static constexpr size_t kCacheChunks = 4;
};

}  // namespace NmDict
