// A file in memory: fixed-size blocks that never move, a size and a position.
#pragma once

#include <mutex>
#include <vector>

namespace NmDataBuf {

class IFile {
 public:
  virtual int SetSize(int size) = 0;
  virtual int GetSize() = 0;
  virtual int Seek(int position) = 0;
  virtual int Tell() = 0;
  virtual int Read(void* target, int length) = 0;
  virtual int Write(const void* data, int length) = 0;

 protected:
  // Objects are destroyed through their own class.
  ~IFile() = default;
};

class CMemFileV2 : public IFile {
 public:
  explicit CMemFileV2(int blockSize);
  virtual ~CMemFileV2();
  CMemFileV2(const CMemFileV2&) = delete;
  CMemFileV2& operator=(const CMemFileV2&) = delete;

  // A smaller size keeps the blocks and their bytes; the position does not move.
  int SetSize(int size) override;
  int GetSize() override;
  // A position beyond the size is accepted; a negative one counts as 0.
  int Seek(int position) override;
  int Tell() override;
  // Delivers the bytes between the position and the size, up to length.
  int Read(void* target, int length) override;
  // Blocks added to reach the position are zero-filled; the size grows to the new position.
  int Write(const void* data, int length) override;

  int GetBlockCount();

 private:
  void AddBlock();

  int m_size;
  int m_blockIndex;
  int m_blockOffset;
  int m_blockSize;
  std::vector<unsigned char*> m_blocks;
  // Held by every operation, so that a file handed between threads is always seen whole.
  std::mutex m_lock;
};

}  // namespace NmDataBuf
