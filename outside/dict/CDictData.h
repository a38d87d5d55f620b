// The article data of one dictionary: a plain .dict file or a .dict.dz file read chunk by chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/dict/CByteSource.h"
#include "outside/dict/CDictZipReader.h"

namespace NmDict {

class CDictData {
 public:
  // Longest article read at once; a longer entry is taken as damaged.
  static constexpr uint64_t kMaxArticleBytes = 16u << 20;

  // compressed: the source holds dictzip data; the source is owned from here on.
  bool Open(std::unique_ptr<IByteSource> source, bool compressed, std::string* err);
  // By the name: ".dz" at the end means dictzip.
  bool OpenFile(const std::string& path, std::string* err);

  bool IsOpen() const { return m_pSource != nullptr; }
  // Size of the uncompressed data.
  uint64_t Size() const;
  // Whether an entry's range lies in the data and is not too long for an article; the reason when
  // it does not.
  bool Holds(uint64_t offset, uint64_t length, std::string* err = nullptr) const;
  // The bytes of one article, or only its first most bytes; false with the reason when its range
  // does not lie in the data (see Holds) or cannot be read.
  bool Read(uint64_t offset, uint64_t length, std::string* out, std::string* err, uint64_t most = UINT64_MAX);

  // One look-up's reads: while held, no chunk of dictzip data is read and inflated twice.
  void Hold(bool on);
  // How much of an entry's range, which the data holds, a read can take within budget bytes of
  // work (the bytes read from the file, and for dictzip the bytes inflated): the bytes that fit,
  // and in *cost their work. Dictzip data is taken in whole chunks from the start.
  uint64_t Affordable(uint64_t offset, uint64_t length, uint64_t budget, uint64_t* cost) const;

 private:
  std::unique_ptr<IByteSource> m_pSource;
  bool m_Compressed = false;
  CDictZipReader m_Zip;
};

}  // namespace NmDict
