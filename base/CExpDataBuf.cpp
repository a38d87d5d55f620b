/*
 * Stores a byte stream in equal blocks: writes fill the last block and append more, reads advance
 * through them from the oldest. CExpDataBufBase gives a block back once the read has passed it,
 * and the pool keeps up to maxPooled of those for later writes. CExpDataBufMem keeps its blocks
 * until Clear and tracks the unread bytes in readable, while dataSize stays the total. The lock is
 * recursive because the derived methods call the base ones while holding it.
 */
#include "base/CExpDataBuf.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace NmUtils {
namespace NmDataBuf {

// A block size below 1 becomes 1, since with empty blocks the loop in Write would never advance.
CExpDataBufBase::CExpDataBufBase(int blockSize_, int maxPooled_)
    : maxPooled(std::max(0, maxPooled_)), blockSize(std::max(1, blockSize_)) {}

CExpDataBufBase::~CExpDataBufBase() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  aClearBlocks();
  pool.clear();
}

int CExpDataBufBase::GetBlockCount() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return static_cast<int>(blocks.size());
}

int CExpDataBufBase::GetPooledCount() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return static_cast<int>(pool.size());
}

long long CExpDataBufBase::GetAllocatedCount() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return allocated;
}

// The last block while it has room, else a pooled or new block appended to the list.
char* CExpDataBufBase::aTakeWriteBlock() {
  // writeOffset belongs to the last block alone; a full one makes the next write take another
  // block.
  if (!blocks.empty() && writeOffset < blockSize) return blocks.back().get();
  Block block;
  if (!pool.empty()) {
    block = std::move(pool.back());
    pool.pop_back();
  } else {
    block.reset(new char[blockSize]);
    ++allocated;
  }
  blocks.push_back(std::move(block));
  writeOffset = 0;
  return blocks.back().get();
}

void CExpDataBufBase::aGiveBack(Block block) {
  // When the pool is full, the block is freed as the parameter goes out of scope.
  if (static_cast<int>(pool.size()) < maxPooled) pool.push_back(std::move(block));
}

void CExpDataBufBase::aClearBlocks() {
  for (Block& block : blocks) aGiveBack(std::move(block));
  blocks.clear();
  dataSize = 0;
  readOffset = 0;
  writeOffset = 0;
}

int CExpDataBufBase::GetDataSize() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return dataSize;
}

void CExpDataBufBase::Clear() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  aClearBlocks();
}

// Takes all of the data or, when refused, none. With blocks of 4, writing 10 bytes to an empty
// buffer copies 4, 4 and 2 and leaves writeOffset at 2.
int CExpDataBufBase::Write(const void* data, int length) {
  if (!data || length <= 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(lock);
  // The byte counters are int: refuse a write they could not count.
  if (length > INT_MAX - dataSize) return 0;
  const char* src = static_cast<const char*>(data);
  int left = length;
  while (left > 0) {
    char* block = aTakeWriteBlock();
    const int n = std::min(left, blockSize - writeOffset);
    std::memcpy(block + writeOffset, src, static_cast<size_t>(n));
    writeOffset += n;
    src += n;
    left -= n;
  }
  dataSize += length;
  return length;
}

int CExpDataBufBase::Read(void* target, int length) {
  if (!target || length <= 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(lock);
  char* dst = static_cast<char*>(target);
  int copied = 0;
  while (copied < length && dataSize >= 1) {
    // A block read to its end is given back only when more data is wanted; dataSize of at least 1
    // then guarantees a block behind it.
    if (readOffset == blockSize) {
      aGiveBack(std::move(blocks.front()));
      blocks.pop_front();
      readOffset = 0;
    }
    // The last block is valid up to writeOffset, the ones before it to their end. Of 10 bytes in
    // blocks of 4, a read of 6 copies 4 and 2 and leaves 4 unread.
    const int end = blocks.size() == 1 ? writeOffset : blockSize;
    const int n = std::min(std::min(end - readOffset, length - copied), dataSize);
    std::memcpy(dst + copied, blocks.front().get() + readOffset, static_cast<size_t>(n));
    readOffset += n;
    dataSize -= n;
    copied += n;
  }
  return copied;
}

CExpDataBufMem::CExpDataBufMem(int blockSize_, int maxPooled_)
    : CExpDataBufBase(blockSize_, maxPooled_) {}

int CExpDataBufMem::GetDataSize() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return readable;
}

void CExpDataBufMem::Clear() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CExpDataBufBase::Clear();
  readable = 0;
  readBlockIndex = 0;
}

int CExpDataBufMem::Write(const void* data, int length) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const int written = CExpDataBufBase::Write(data, length);
  readable += written;
  return written;
}

int CExpDataBufMem::Read(void* target, int length) {
  if (!target || length < 1) return 0;
  std::lock_guard<std::recursive_mutex> guard(lock);
  char* dst = static_cast<char*>(target);
  // Stays right through the loop because the held lock keeps writes from adding blocks.
  const int lastIndex = static_cast<int>(blocks.size()) - 1;
  int copied = 0;
  while (copied < length && readable >= 1) {
    if (readOffset == blockSize) {
      // Steps to the next block without giving this one back, so that Rewind can return to it.
      ++readBlockIndex;
      readOffset = 0;
    }
    const int end = readBlockIndex >= lastIndex ? writeOffset : blockSize;
    const int n = std::min(std::min(end - readOffset, length - copied), readable);
    std::memcpy(dst + copied, blocks[static_cast<size_t>(readBlockIndex)].get() + readOffset,
                static_cast<size_t>(n));
    readOffset += n;
    readable -= n;
    copied += n;
  }
  return copied;
}

// After 10 bytes written and 6 read, readable goes from 4 back to 10. Blocks and writeOffset are
// untouched, so writing can continue at the end.
void CExpDataBufMem::Rewind() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  readable = dataSize;
  readOffset = 0;
  readBlockIndex = 0;
}

}  // namespace NmDataBuf
}  // namespace NmUtils
