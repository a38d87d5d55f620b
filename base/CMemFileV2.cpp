/*
 * Keeps a growing run of bytes in equal blocks, so that growth moves no bytes already written.
 * Reads and writes share one cursor, a block index and an offset, and each moves it on by what it
 * copied. Each call that uses the cursor takes the lock for itself, so another thread's call can
 * come between a Seek and the Read after it.
 */
#include "base/CMemFileV2.h"

#include <cstring>

namespace NmDataBuf {

CMemFileV2::CMemFileV2(int blockSize)
    : m_size(0), m_blockIndex(0), m_blockOffset(0), m_blockSize(blockSize > 0 ? blockSize : 65536) {}

CMemFileV2::~CMemFileV2() {
  for (unsigned char* b : m_blocks) delete[] b;
}

// The caller holds the lock. The block starts zeroed, so bytes skipped in it by a Seek read as
// zeros.
void CMemFileV2::AddBlock() {
  m_blocks.push_back(new unsigned char[static_cast<size_t>(m_blockSize)]());
}

int CMemFileV2::SetSize(int size) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (size < 0) size = 0;
  const long long capacity = static_cast<long long>(m_blocks.size()) * m_blockSize;
  if (size > capacity) {
    const long long missing = size - capacity;
    // Rounded up: 70000 bytes with no block yet and blocks of 65536 give 135535 / 65536 = 2.
    const long long add = (missing + m_blockSize - 1) / m_blockSize;
    for (long long i = 0; i < add; ++i) AddBlock();
  }
  m_size = size;
  return 0;
}

int CMemFileV2::GetSize() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_size;
}

int CMemFileV2::Seek(int position) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (position < 0) position = 0;
  // A position past the size makes no block: Write adds the missing ones, Read returns 0.
  m_blockIndex = position / m_blockSize;
  m_blockOffset = position % m_blockSize;
  return 0;
}

int CMemFileV2::Tell() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_blockIndex * m_blockSize + m_blockOffset;
}

int CMemFileV2::GetBlockCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<int>(m_blocks.size());
}

int CMemFileV2::Write(const void* data, int length) {
  if (!data || length <= 0) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  const unsigned char* src = static_cast<const unsigned char*>(data);
  int left = length;
  while (left > 0) {
    // The step to the next block waits for more bytes, so a write that just fills a block adds no
    // empty one.
    if (m_blockOffset == m_blockSize) {
      ++m_blockIndex;
      m_blockOffset = 0;
    }
    while (static_cast<int>(m_blocks.size()) <= m_blockIndex) AddBlock();
    int n = m_blockSize - m_blockOffset;
    if (n > left) n = left;
    std::memcpy(m_blocks[static_cast<size_t>(m_blockIndex)] + m_blockOffset, src, static_cast<size_t>(n));
    m_blockOffset += n;
    src += n;
    left -= n;
  }
  const int position = m_blockIndex * m_blockSize + m_blockOffset;
  if (position > m_size) m_size = position;
  return length;
}

int CMemFileV2::Read(void* target, int length) {
  if (!target || length <= 0) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  unsigned char* dst = static_cast<unsigned char*>(target);
  int done = 0;
  while (done < length && m_size > 0) {
    if (m_blockOffset == m_blockSize) {
      ++m_blockIndex;
      m_blockOffset = 0;
    }
    const long long blockStart = static_cast<long long>(m_blockIndex) * m_blockSize;
    if (blockStart + m_blockOffset >= m_size) break;
    if (m_blockIndex >= static_cast<int>(m_blocks.size())) break;
    // The part of this block inside the size: with size 70000 and blocks of 65536, block 1 has
    // 4464 bytes, so a read from offset 4000 gets at most 464.
    long long end = m_size - blockStart;
    if (end > m_blockSize) end = m_blockSize;
    int n = static_cast<int>(end) - m_blockOffset;
    if (n > length - done) n = length - done;
    std::memcpy(dst + done, m_blocks[static_cast<size_t>(m_blockIndex)] + m_blockOffset, static_cast<size_t>(n));
    m_blockOffset += n;
    done += n;
  }
  return done;
}

}  // namespace NmDataBuf
