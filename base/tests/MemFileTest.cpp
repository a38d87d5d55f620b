/*
 * Checks an in-memory file made of fixed-size blocks by writing pseudo-random bytes and comparing
 * what comes back. Write, Read and Seek share one position, so a test that reads back what it
 * wrote first seeks to its place. Sizes are picked around block edges: exact multiples, gaps, and
 * chunks that straddle blocks. The last two tests pass one file between two threads, with a mutex
 * and a condition variable deciding whose turn it is.
 */
#include "base/CMemFileV2.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using NmDataBuf::CMemFileV2;

namespace {

// Steps a linear congruential generator and keeps bits 16 to 23 of each state, since the low bits
// of such a generator repeat after short periods. Unsigned arithmetic wraps by definition, so the
// same n and seed give the same bytes on each run and a failure can be repeated.
std::vector<unsigned char> Pattern(size_t n, unsigned seed = 7) {
  std::vector<unsigned char> v(n);
  unsigned x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = static_cast<unsigned char>(x >> 16);
  }
  return v;
}

}  // namespace

TEST(MemFile, WholeBlocksReadBackExactly) {
  for (int blocks : {1, 2}) {
    CMemFileV2 f(65536);
    const auto data = Pattern(65536u * blocks);
    EXPECT_EQ(f.Write(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    EXPECT_EQ(f.GetSize(), static_cast<int>(data.size()));
    // Data that ends exactly on a block edge must not bring an extra empty block with it.
    EXPECT_EQ(f.GetBlockCount(), blocks);
    f.Seek(0);
    std::vector<unsigned char> back(data.size() + 100, 0xEE);
    int got = 0;
    for (int i = 0; i < blocks; ++i) got += f.Read(back.data() + got, 65536);
    ASSERT_EQ(got, static_cast<int>(data.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    // The size is a whole multiple of the block size: nothing more to read.
    EXPECT_EQ(f.Read(back.data(), 65536), 0);
    EXPECT_EQ(f.Tell(), static_cast<int>(data.size()));
  }
}

TEST(MemFile, WriteBeyondSizeFillsGapWithZeros) {
  // With 16-byte blocks offset 100 lies in block 6 (100 / 16), so blocks 1 to 5 are skipped whole
  // and must still read as zeros. With 65536 the gap lies inside a single block.
  for (int blockSize : {16, 65536}) {
    SCOPED_TRACE(blockSize);
    CMemFileV2 f(blockSize);
    const auto head = Pattern(10);
    f.Write(head.data(), 10);
    f.Seek(100);
    const unsigned char last = 0x5A;
    f.Write(&last, 1);
    EXPECT_EQ(f.GetSize(), 101);
    f.Seek(0);
    // The 0xEE filler differs from the expected zeros and from 0x5A, so back[101] shows that Read
    // wrote nothing past the 101 bytes it reported.
    std::vector<unsigned char> back(200, 0xEE);
    ASSERT_EQ(f.Read(back.data(), 200), 101);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), back.begin()));
    for (int i = 10; i < 100; ++i) ASSERT_EQ(back[i], 0) << i;
    EXPECT_EQ(back[100], last);
    EXPECT_EQ(back[101], 0xEE);
  }
}

TEST(MemFile, SetSizeAddsZeroBlocksAndShrinkKeepsThem) {
  CMemFileV2 f(65536);
  EXPECT_EQ(f.SetSize(200000), 0);
  // 200000 bytes need four blocks of 65536: three hold only 196608.
  EXPECT_EQ(f.GetBlockCount(), 4);
  EXPECT_EQ(f.GetSize(), 200000);
  EXPECT_EQ(f.Tell(), 0);
  std::vector<unsigned char> back(250000, 0xEE);
  // No Seek is needed here because SetSize left the position at 0.
  ASSERT_EQ(f.Read(back.data(), 250000), 200000);
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(back[i], 0) << i;

  // Shrinking keeps the blocks and their bytes; growing again shows the old bytes.
  const auto data = Pattern(1000);
  f.Seek(0);
  f.Write(data.data(), 1000);
  EXPECT_EQ(f.SetSize(10), 0);
  EXPECT_EQ(f.GetBlockCount(), 4);
  f.Seek(0);
  EXPECT_EQ(f.Read(back.data(), 250000), 10);
  f.SetSize(1000);
  f.Seek(0);
  ASSERT_EQ(f.Read(back.data(), 250000), 1000);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
}

TEST(MemFile, ReadStopsAtSize) {
  CMemFileV2 f(65536);
  const auto data = Pattern(1000);
  f.Write(data.data(), 1000);
  std::vector<unsigned char> back(100);
  // The write left the position at 1000, which is the size.
  EXPECT_EQ(f.Read(back.data(), 100), 0);  // at the size
  f.Seek(970);
  // Only 1000 - 970 = 30 of the 100 bytes asked for exist.
  ASSERT_EQ(f.Read(back.data(), 100), 30);
  EXPECT_TRUE(std::equal(data.begin() + 970, data.end(), back.begin()));
  f.Seek(5000);  // beyond the size
  EXPECT_EQ(f.Read(back.data(), 100), 0);
  EXPECT_EQ(f.GetSize(), 1000);
  EXPECT_EQ(f.Read(back.data(), 0), 0);
}

TEST(MemFile, SeekAndTellAcrossBlocks) {
  CMemFileV2 f(65536);
  // 70000 lies in the second block, 4464 bytes past its start, so the one-byte write below needs
  // two blocks.
  f.Seek(70000);
  EXPECT_EQ(f.Tell(), 70000);
  EXPECT_EQ(f.GetSize(), 0);  // seeking alone does not grow the file
  const unsigned char b = 1;
  f.Write(&b, 1);
  EXPECT_EQ(f.GetSize(), 70001);
  EXPECT_EQ(f.Tell(), 70001);
  EXPECT_EQ(f.GetBlockCount(), 2);
  // Chosen behaviour for cases callers never make.
  f.Seek(-5);
  EXPECT_EQ(f.Tell(), 0);
  f.Seek(90000);
  // An empty write past the end must not stretch the file to 90000.
  EXPECT_EQ(f.Write(&b, 0), 0);
  EXPECT_EQ(f.GetSize(), 70001);
}

TEST(MemFile, SmallBlocksChunkedRoundTrip) {
  // Writes and reads of odd sizes across many 7-byte blocks.
  CMemFileV2 f(7);
  const auto data = Pattern(5000, 3);
  size_t pos = 0;
  // The length runs from 1 to 23 and starts again at 1, so writes begin at varying offsets within
  // a block and the longer ones span several.
  for (int n = 1; pos < data.size(); n = n % 23 + 1) {
    const int len = static_cast<int>(std::min<size_t>(n, data.size() - pos));
    ASSERT_EQ(f.Write(data.data() + pos, len), len);
    pos += len;
  }
  EXPECT_EQ(f.GetSize(), 5000);
  f.Seek(0);
  std::vector<unsigned char> back;
  // 13 is more than one 7-byte block, so a full read crosses at least one block edge.
  unsigned char chunk[13];
  int got;
  while ((got = f.Read(chunk, sizeof chunk)) > 0) back.insert(back.end(), chunk, chunk + got);
  EXPECT_EQ(back, data);
}

TEST(MemFile, WriterThreadThenReaderThread) {
  // The program prints on one thread and may read back on another: hand the file over.
  CMemFileV2 f(4096);
  const auto data = Pattern(1 << 20, 11);
  std::mutex m;
  std::condition_variable cv;
  bool written = false;
  std::vector<int> sizesSeen;

  std::thread writer([&] {
    size_t pos = 0;
    // Lengths go 1, 8, 57, 400, 2801, 9635 and so on, never above 9973, which mixes writes inside
    // one 4096-byte block with writes over several.
    for (int n = 1; pos < data.size(); n = n * 7 % 9973 + 1) {
      const int len = static_cast<int>(std::min<size_t>(n, data.size() - pos));
      f.Write(data.data() + pos, len);
      pos += len;
    }
    // Setting the flag under the mutex also makes the finished writes visible to the reader once
    // it sees the flag under the same mutex.
    std::lock_guard<std::mutex> g(m);
    written = true;
    cv.notify_one();
  });
  std::vector<unsigned char> back;
  std::thread reader([&] {
    // The size may be watched while the writer runs; it only grows.
    int last = 0;
    for (;;) {
      // GetSize is called without the mutex while Write may be running; the other calls on the
      // file wait until the writer is done.
      const int s = f.GetSize();
      EXPECT_GE(s, last);
      last = s;
      {
        std::lock_guard<std::mutex> g(m);
        if (written) break;
      }
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lk(m);
    cv.wait(lk, [&] { return written; });
    lk.unlock();
    f.Seek(0);
    unsigned char chunk[65536];
    int got;
    while ((got = f.Read(chunk, sizeof chunk)) > 0) back.insert(back.end(), chunk, chunk + got);
  });
  writer.join();
  reader.join();
  EXPECT_EQ(back, data);
}

TEST(MemFile, WriterAndReaderThreadsTakeTurns) {
  // Each round the writer appends a record and the reader reads it back at its place.
  CMemFileV2 f(1000);
  // 333 does not divide 1000, so some records straddle blocks: record 3 covers bytes 999 to 1331.
  const int kRounds = 300, kRecord = 333;
  const auto data = Pattern(static_cast<size_t>(kRounds) * kRecord, 5);
  std::mutex m;
  std::condition_variable cv;
  int written = 0, read = 0;
  bool ok = true;

  // The two counters enforce strict turns: round i is written once read == i and read once written
  // == i + 1. The mutex is free during the file calls, so the turns alone keep the threads from
  // moving the shared position at the same time.
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      std::unique_lock<std::mutex> lk(m);
      cv.wait(lk, [&] { return read == i; });
      lk.unlock();
      f.Seek(i * kRecord);
      f.Write(data.data() + static_cast<size_t>(i) * kRecord, kRecord);
      lk.lock();
      written = i + 1;
      cv.notify_all();
    }
  });
  std::thread reader([&] {
    unsigned char rec[kRecord];
    for (int i = 0; i < kRounds; ++i) {
      std::unique_lock<std::mutex> lk(m);
      cv.wait(lk, [&] { return written == i + 1; });
      lk.unlock();
      f.Seek(i * kRecord);
      // A mismatch only clears the flag and the loop goes on. Leaving early would keep the writer
      // waiting for a turn that never comes.
      if (f.Read(rec, kRecord) != kRecord ||
          !std::equal(rec, rec + kRecord, data.begin() + static_cast<size_t>(i) * kRecord))
        ok = false;
      lk.lock();
      read = i + 1;
      cv.notify_all();
    }
  });
  writer.join();
  reader.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(f.GetSize(), kRounds * kRecord);
}
