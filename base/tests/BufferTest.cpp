/*
 * Checks a byte buffer built of equal blocks, in two kinds: CExpDataBufMem keeps what was read so
 * that it can be rewound, while CExpDataBufBase gives finished blocks back to a pool of limited
 * size. The tests write a computed pattern, read it back in portions of other sizes and compare
 * each byte with its place in the stream. The counts of blocks in use, pooled and allocated show
 * where the blocks went. The last tests run one writer thread against one reader thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/CExpDataBuf.h"

using NmUtils::NmDataBuf::CExpDataBufBase;
using NmUtils::NmDataBuf::CExpDataBufMem;

namespace {

const int kBlock = 65536;

// Byte i of a test stream.
unsigned char Pattern(size_t i) {
  // The first term alone repeats every 256 bytes; the second shifts it in each further 64 KiB, so
  // exchanged blocks of that size show up. Byte 0 is 0, byte 65536 is 7.
  return static_cast<unsigned char>((i * 131u + (i >> 16) * 7u) & 0xFF);
}

std::vector<unsigned char> PatternBytes(size_t from, size_t count) {
  std::vector<unsigned char> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = Pattern(from + i);
  return v;
}

// Element 0 of v is compared with stream position from; v must hold at least count bytes.
bool MatchesPattern(const std::vector<unsigned char>& v, size_t from, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (v[i] != Pattern(from + i)) return false;
  return true;
}

TEST(BufferMem, WriteReadRewind) {
  CExpDataBufMem buf(kBlock, 16);
  EXPECT_EQ(buf.GetMaxSize(), 268435456);
  EXPECT_EQ(buf.GetDataSize(), 0);
  const auto data = PatternBytes(0, 100000);
  EXPECT_EQ(buf.Write(data.data(), 100000), 100000);
  // 100000 bytes fill one block of 65536 and put 34464 into a second.
  EXPECT_EQ(buf.GetBlockCount(), 2);
  EXPECT_EQ(buf.GetDataSize(), 100000);

  std::vector<unsigned char> out(100000, 0);
  // Crosses the block border: the last 4464 bytes come from the second block.
  EXPECT_EQ(buf.Read(out.data(), 70000), 70000);
  EXPECT_TRUE(MatchesPattern(out, 0, 70000));
  EXPECT_EQ(buf.GetDataSize(), 30000);
  std::vector<unsigned char> rest(40000, 0);
  EXPECT_EQ(buf.Read(rest.data(), 40000), 30000);
  EXPECT_TRUE(MatchesPattern(rest, 70000, 30000));
  EXPECT_EQ(buf.GetDataSize(), 0);
  EXPECT_EQ(buf.Read(rest.data(), 10), 0);
  EXPECT_EQ(buf.GetBlockCount(), 2);  // a keeping read gives nothing back

  buf.Rewind();
  EXPECT_EQ(buf.GetDataSize(), 100000);
  std::fill(out.begin(), out.end(), 0);
  EXPECT_EQ(buf.Read(out.data(), 100000), 100000);
  EXPECT_TRUE(MatchesPattern(out, 0, 100000));
}

TEST(BufferMem, ExactBlockThenOneByte) {
  CExpDataBufMem buf(kBlock, 16);
  const auto data = PatternBytes(0, kBlock + 1);
  EXPECT_EQ(buf.Write(data.data(), kBlock), kBlock);
  // A block filled to its last byte does not bring in the next one; only the further byte does.
  EXPECT_EQ(buf.GetBlockCount(), 1);
  EXPECT_EQ(buf.Write(data.data() + kBlock, 1), 1);
  EXPECT_EQ(buf.GetBlockCount(), 2);
  std::vector<unsigned char> out(kBlock + 1);
  EXPECT_EQ(buf.Read(out.data(), kBlock + 1), kBlock + 1);
  EXPECT_TRUE(MatchesPattern(out, 0, kBlock + 1));
}

TEST(BufferMem, ZeroAndInvalidLengths) {
  CExpDataBufMem buf(kBlock, 16);
  unsigned char b[4] = {1, 2, 3, 4};
  EXPECT_EQ(buf.Write(b, 0), 0);
  // A write of nothing must not take a block either.
  EXPECT_EQ(buf.GetBlockCount(), 0);
  EXPECT_EQ(buf.Write(b, -5), 0);
  EXPECT_EQ(buf.Write(nullptr, 4), 0);
  EXPECT_EQ(buf.GetDataSize(), 0);
  EXPECT_EQ(buf.Write(b, 4), 4);
  EXPECT_EQ(buf.Read(b, 0), 0);
  EXPECT_EQ(buf.Read(b, -1), 0);
  EXPECT_EQ(buf.GetDataSize(), 4);
}

TEST(BufferMem, WriteAfterPartialReadAppends) {
  CExpDataBufMem buf(4096, 16);
  const auto data = PatternBytes(0, 10000);
  buf.Write(data.data(), 6000);
  std::vector<unsigned char> out(10000);
  EXPECT_EQ(buf.Read(out.data(), 5000), 5000);
  EXPECT_EQ(buf.GetDataSize(), 1000);
  // Writing goes on at the end of the data, whatever the read position: 1000 unread bytes and 4000
  // new ones make 5000.
  EXPECT_EQ(buf.Write(data.data() + 6000, 4000), 4000);
  EXPECT_EQ(buf.GetDataSize(), 5000);
  EXPECT_EQ(buf.Read(out.data() + 5000, 10000), 5000);
  EXPECT_TRUE(MatchesPattern(out, 0, 10000));
}

TEST(BufferMem, ClearFillsPoolAndReusesIt) {
  CExpDataBufMem buf(4096, 16);
  const auto data = PatternBytes(0, 4096 * 20);
  buf.Write(data.data(), 4096 * 20);
  EXPECT_EQ(buf.GetBlockCount(), 20);
  EXPECT_EQ(buf.GetAllocatedCount(), 20);
  buf.Clear();
  EXPECT_EQ(buf.GetBlockCount(), 0);
  // Of the 20 blocks the pool takes 16, its limit given to the constructor; the other four are not
  // kept.
  EXPECT_EQ(buf.GetPooledCount(), 16);
  EXPECT_EQ(buf.GetDataSize(), 0);

  buf.Write(data.data(), 4096 * 16);
  EXPECT_EQ(buf.GetBlockCount(), 16);
  EXPECT_EQ(buf.GetPooledCount(), 0);
  // This count is a running total of allocations and does not fall when blocks are freed.
  EXPECT_EQ(buf.GetAllocatedCount(), 20);  // all 16 came from the pool
  buf.Write(data.data(), 1);
  EXPECT_EQ(buf.GetAllocatedCount(), 21);

  // Pooled blocks are not cleared, but the content read is what was written after the clear.
  buf.Rewind();
  std::vector<unsigned char> out(4096 * 16);
  EXPECT_EQ(buf.Read(out.data(), 4096 * 16), 4096 * 16);
  EXPECT_TRUE(MatchesPattern(out, 0, 4096 * 16));
}

TEST(BufferBase, FifoGivesBlocksBack) {
  CExpDataBufBase buf(4096, 16);
  // They hold 4096, 4096 and 1808 bytes.
  const auto data = PatternBytes(0, 10000);  // three blocks
  EXPECT_EQ(buf.Write(data.data(), 10000), 10000);
  EXPECT_EQ(buf.GetBlockCount(), 3);

  std::vector<unsigned char> out(10000);
  EXPECT_EQ(buf.Read(out.data(), 4096), 4096);
  EXPECT_EQ(buf.GetBlockCount(), 3);  // finished, but given back only by a later pass
  EXPECT_EQ(buf.GetPooledCount(), 0);
  EXPECT_EQ(buf.Read(out.data() + 4096, 4096), 4096);
  EXPECT_EQ(buf.GetBlockCount(), 2);
  EXPECT_EQ(buf.GetPooledCount(), 1);
  EXPECT_EQ(buf.GetDataSize(), 1808);
  EXPECT_EQ(buf.Read(out.data() + 8192, 5000), 1808);
  // The last block stays in use even when read to its end, so the next write can fill its rest.
  EXPECT_EQ(buf.GetBlockCount(), 1);
  EXPECT_EQ(buf.GetPooledCount(), 2);
  EXPECT_TRUE(MatchesPattern(out, 0, 10000));
  EXPECT_EQ(buf.Read(out.data(), 1), 0);

  // The next write continues in the last block, then takes pooled blocks.
  EXPECT_EQ(buf.Write(data.data(), 5000), 5000);
  // The last block has 2288 bytes free, and the remaining 2712 fit into one pooled block, so
  // nothing new is allocated.
  EXPECT_EQ(buf.GetAllocatedCount(), 3);
  EXPECT_EQ(buf.GetDataSize(), 5000);
  EXPECT_EQ(buf.Read(out.data(), 10000), 5000);
  EXPECT_TRUE(MatchesPattern(out, 0, 5000));
}

TEST(BufferBase, PoolIsBounded) {
  CExpDataBufBase buf(1024, 2);
  const auto data = PatternBytes(0, 1024 * 5);
  buf.Write(data.data(), 1024 * 5);
  buf.Clear();
  EXPECT_EQ(buf.GetPooledCount(), 2);
  EXPECT_EQ(buf.GetDataSize(), 0);
}

// A writer and a reader thread: every byte arrives once, in order.
template <typename Buf>
void RunWriterReader(Buf& buf, size_t total, size_t chunk) {
  // Only the reader thread touches this until both threads are joined, so it needs no lock.
  std::vector<unsigned char> got;
  got.reserve(total);
  std::atomic<bool> writerDone{false};
  std::thread writer([&] {
    size_t pos = 0;
    while (pos < total) {
      // Adding 0 to 6 bytes makes the writes drift against the block borders; the last one is
      // shortened to the total.
      const size_t n = std::min(chunk + pos % 7, total - pos);
      const auto bytes = PatternBytes(pos, n);
      if (buf.Write(bytes.data(), static_cast<int>(n)) != static_cast<int>(n)) break;
      pos += n;
    }
    writerDone = true;
  });
  std::thread reader([&] {
    std::vector<unsigned char> tmp(chunk * 3);
    while (got.size() < total) {
      // The flag must be fetched before the read. Fetched after an empty read, it could already
      // cover bytes written in between, and the loop would end with data left in the buffer.
      const bool done = writerDone;
      const int n = buf.Read(tmp.data(), static_cast<int>(tmp.size()));
      if (n == 0) {
        if (done) break;  // the writer stopped short
        std::this_thread::yield();
        continue;
      }
      got.insert(got.end(), tmp.begin(), tmp.begin() + n);
    }
  });
  writer.join();
  reader.join();
  ASSERT_EQ(got.size(), total);
  EXPECT_TRUE(MatchesPattern(got, 0, total));
  EXPECT_EQ(buf.GetDataSize(), 0);
}

TEST(BufferThreads, MemWriterAndReader) {
  CExpDataBufMem buf(kBlock, 16);
  RunWriterReader(buf, 4000000, 1000);
  // The keeping buffer still holds all that the reader took.
  buf.Rewind();
  EXPECT_EQ(buf.GetDataSize(), 4000000);
}

TEST(BufferThreads, BaseWriterAndReader) {
  CExpDataBufBase buf(4096, 16);
  RunWriterReader(buf, 4000000, 3000);
  // At most the block being used and a finished one that a later pass gives back.
  EXPECT_LE(buf.GetBlockCount(), 2);
  EXPECT_LE(buf.GetPooledCount(), 16);
}

}  // namespace
