/*
 * Gives one view of article data, whether plain or dictzip: offsets and lengths count uncompressed
 * bytes in both cases. Open chooses the form and later calls branch on it, while Holds checks each
 * range before Read touches the data.
 */
#include "outside/dict/CDictData.h"

#include <algorithm>

namespace NmDict {

bool CDictData::Open(std::unique_ptr<IByteSource> source, bool compressed, std::string* err) {
  m_pSource.reset();
  m_Compressed = compressed;
  if (!source)
    return false;
  // The zip reader keeps the bare pointer. Moving the unique_ptr afterwards leaves the object
  // where it is, so that pointer stays good.
  if (compressed && !m_Zip.Open(source.get(), err))
    return false;
  m_pSource = std::move(source);
  return true;
}

bool CDictData::OpenFile(const std::string& path, std::string* err) {
  auto file = std::make_unique<CFileByteSource>();
  if (!file->Open(path, err))
    return false;
  // A path that is nothing but ".dz" counts as plain.
  const bool dz = path.size() > 3 && path.compare(path.size() - 3, 3, ".dz") == 0;
  return Open(std::move(file), dz, err);
}

uint64_t CDictData::Size() const {
  if (!m_pSource)
    return 0;
  return m_Compressed ? m_Zip.Size() : m_pSource->Size();
}

bool CDictData::Holds(uint64_t offset, uint64_t length, std::string* err) const {
  if (!m_pSource) {
    if (err) *err = "no data open";
    return false;
  }
  const uint64_t size = Size();
  if (offset > size || length > size - offset) {
    if (err)
      *err = "entry at " + std::to_string(offset) + "+" + std::to_string(length) + " lies past the data (" +
             std::to_string(size) + " bytes)";
    return false;
  }
  if (length > kMaxArticleBytes) {
    if (err) *err = "entry of " + std::to_string(length) + " bytes is too long for an article";
    return false;
  }
  return true;
}

bool CDictData::Read(uint64_t offset, uint64_t length, std::string* out, std::string* err, uint64_t most) {
  out->clear();
  if (!Holds(offset, length, err))
    return false;
  // Cut only after Holds has judged the whole length, so a damaged entry is refused even when just
  // its start is wanted.
  if (most < length)
    length = most;
  if (m_Compressed)
    return m_Zip.Read(offset, length, out, err);
  out->resize(size_t(length));
  if (length && !m_pSource->ReadAt(offset, size_t(length), &(*out)[0])) {
    out->clear();
    if (err) *err = "data unreadable";
    return false;
  }
  return true;
}

void CDictData::Hold(bool on) {
  if (m_Compressed) m_Zip.Hold(on);
}

// For plain data the work is the bytes themselves: length 500 with budget 300 gives 300 at cost
// 300.
uint64_t CDictData::Affordable(uint64_t offset, uint64_t length, uint64_t budget, uint64_t* cost) const {
  if (m_Compressed) return m_Zip.Affordable(offset, length, budget, cost);
  *cost = std::min(length, budget);
  return *cost;
}

}  // namespace NmDict
