// Growable byte buffers of fixed-size blocks with a pool of free blocks.
// Safe for one writing and one reading thread: every operation holds the buffer's lock.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace NmUtils {
namespace NmDataBuf {

class IDataBuf {
 public:
  virtual int GetDataSize() = 0;                    // bytes a read can still deliver
  virtual int GetMaxSize() = 0;                     // 256 MiB, reported only
  virtual void Clear() = 0;
  virtual int Write(const void* data, int length) = 0;  // the length written
  virtual int Read(void* target, int length) = 0;       // bytes copied
  virtual ~IDataBuf() {}
};

// First in, first out: blocks are given back as the read passes them.
class CExpDataBufBase : public IDataBuf {
 public:
  enum { kMaxSize = 268435456 };

  CExpDataBufBase(int blockSize, int maxPooled);
  ~CExpDataBufBase() override;
  CExpDataBufBase(const CExpDataBufBase&) = delete;
  CExpDataBufBase& operator=(const CExpDataBufBase&) = delete;

  int GetDataSize() override;
  int GetMaxSize() override { return kMaxSize; }
  void Clear() override;
  int Write(const void* data, int length) override;
  int Read(void* target, int length) override;

  int GetBlockSize() const { return blockSize; }
  // Blocks in the list, in the pool, and allocated so far (for checks and statistics).
  int GetBlockCount();
  int GetPooledCount();
  long long GetAllocatedCount();

 protected:
  using Block = std::unique_ptr<char[]>;

  char* aTakeWriteBlock();
  void aGiveBack(Block block);
  void aClearBlocks();

  int maxPooled;
  std::vector<Block> pool;  // last in, first out
  int blockSize;
  int dataSize = 0;
  int readOffset = 0;
  int writeOffset = 0;
  std::deque<Block> blocks;  // oldest first
  std::recursive_mutex lock;
  long long allocated = 0;
};

// Keeps every block and reads with its own cursor; Rewind reads the content again.
class CExpDataBufMem : public CExpDataBufBase {
 public:
  CExpDataBufMem(int blockSize, int maxPooled);

  int GetDataSize() override;
  void Clear() override;
  int Write(const void* data, int length) override;
  int Read(void* target, int length) override;

  void Rewind();

 protected:
  int readable = 0;
  int readBlockIndex = 0;
};

}  // namespace NmDataBuf
}  // namespace NmUtils
