// The leak checker with a live thread whose dynamic thread-local block of a library loaded at run
// time lands 16 bytes past a page, where this compiler's runtime once guessed an old C library's
// header: the check runs, what only that block holds is no leak, and a real leak is still found.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PlatformLibrary.h"

namespace {

using FSlot = void** (*)();

// A thread that puts a heap block in its thread-local slot and waits until told to end.
class CSlotThread {
 public:
  explicit CSlotThread(FSlot slot)
      : m_Thread([this, slot] {
          void** p = slot();
          *p = std::malloc(64);
          {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Slot = reinterpret_cast<uintptr_t>(p);
          }
          m_Changed.notify_all();
          std::unique_lock<std::mutex> lock(m_Mutex);
          m_Changed.wait(lock, [this] { return m_End; });
          std::free(*p);
          *p = nullptr;
        }) {}
  ~CSlotThread() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_End = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
  }
  uintptr_t Slot() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Slot != 0; });
    return m_Slot;
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  uintptr_t m_Slot = 0;
  bool m_End = false;
  std::thread m_Thread;
};

constexpr uintptr_t kMask = 0x5a5a5a5a5a5aULL;

// A block only a masked copy of its address points to; what the call left on the stack is
// written over.
__attribute__((noinline)) uintptr_t HiddenBlock() { return reinterpret_cast<uintptr_t>(std::malloc(48)) ^ kMask; }
__attribute__((noinline)) void WipeStack() {
  volatile char buf[8192];
  for (size_t i = 0; i < sizeof buf; ++i) buf[i] = 0;
}

TEST(DynamicTlsLeakCheck, ABlockSixteenPastAPageIsScannedAsTheHeapItIs) {
  void* lib = NmPlatform::LoadLibraryFile(TELLIMOR_TLS_MODULE);
  ASSERT_NE(lib, nullptr) << NmPlatform::LastLibraryError();
  const auto slot = reinterpret_cast<FSlot>(NmPlatform::LibrarySymbol(lib, "TlsHeldSlot"));
  ASSERT_NE(slot, nullptr);

  // Threads one after another until one's block starts 16 past a page; it is kept running.
  std::unique_ptr<CSlotThread> found;
  for (int i = 0; i < 20000 && !found; ++i) {
    auto t = std::make_unique<CSlotThread>(slot);
    if (t->Slot() % 4096 == 16) found = std::move(t);
  }
  ASSERT_TRUE(found) << "no thread-local block 16 past a page in 20000 threads";

  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a block held by a live thread's storage was told as leaked";

  // A block nothing points to: found, then freed so that the check at the exit passes.
  const uintptr_t hidden = HiddenBlock();
  WipeStack();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1) << "a real leak was not found";
  std::free(reinterpret_cast<void*>(hidden ^ kMask));

  found.reset();
  NmPlatform::FreeLibraryFile(lib);
}

}  // namespace
