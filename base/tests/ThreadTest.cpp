// Thread wrappers: start and stop, cooperative suspend and resume, wait, priority.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "base/CThread.h"
#include "base/CWin32ThreadV2.h"
#include "platform/tests/BlockedThread.h"

using namespace NmUtils::NmThread;

namespace {

using Clock = std::chrono::steady_clock;

// Polls until cond holds or twenty seconds have passed (a guard against a hang).
template <class Cond>
bool Eventually(Cond cond) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (!cond()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct SV2Work {
  CWin32ThreadV2* thread = nullptr;
  std::atomic<long> passes{0};
  std::atomic<bool> sawStop{false};
  std::atomic<bool> done{false};
  std::atomic<pid_t> tid{0};
};

// Loops until a stop is requested; gives up after five seconds so that a lost stop fails the test.
void V2Loop(void* arg) {
  SV2Work* work = static_cast<SV2Work*>(arg);
  work->tid = NmTestVictims::ThisThreadId();
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end) {
    if (work->thread->IsStopRequested()) {
      work->sawStop = true;
      break;
    }
    ++work->passes;
    std::this_thread::yield();
  }
  work->done = true;
}

TEST(ThreadV2Test, StopRightAfterStartIsNotLost) {
  for (int round = 0; round < 100; ++round) {
    CWin32ThreadV2 thread;
    SV2Work work;
    work.thread = &thread;
    ASSERT_EQ(thread.Start(&V2Loop, &work), 0);
    EXPECT_EQ(thread.GetState(), kThreadV2Stts_Running);
    EXPECT_EQ(thread.Stop(), 0);
    ASSERT_TRUE(work.done);
    EXPECT_TRUE(work.sawStop) << "round " << round;
    EXPECT_EQ(thread.GetState(), kThreadV2Stts_Idle);
  }
}

TEST(ThreadV2Test, SuspendHoldsAtTheCheckPointAndResumeGoesOn) {
  CWin32ThreadV2 thread;
  SV2Work work;
  work.thread = &thread;
  ASSERT_EQ(thread.Start(&V2Loop, &work), 0);
  ASSERT_TRUE(Eventually([&] { return work.passes > 10; }));
  EXPECT_EQ(thread.Resume(), 0);  // running: nothing changes
  EXPECT_EQ(thread.GetState(), kThreadV2Stts_Running);

  EXPECT_EQ(thread.Suspend(), 0);
  // A pass already past its check point ends; none follows, however the machine schedules.
  const long held = work.passes + 1;
  EXPECT_EQ(thread.GetState(), kThreadV2Stts_Suspended);
  // It sleeps at its check point: the window watches a held thread for a pass that should not come.
  ASSERT_TRUE(NmTestVictims::WaitUntilBlocked(work.tid));
  std::this_thread::sleep_for(std::chrono::milliseconds(90));
  EXPECT_LE(work.passes, held);
  EXPECT_FALSE(thread.IsStopRequested());  // another thread's look does not block

  EXPECT_EQ(thread.Resume(), 0);
  EXPECT_EQ(thread.GetState(), kThreadV2Stts_Running);
  EXPECT_TRUE(Eventually([&] { return work.passes > held + 10; }));

  // A stop of a suspended thread wakes it and it leaves at once.
  thread.Suspend();
  const auto before = Clock::now();
  EXPECT_EQ(thread.Stop(), 0);
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
  EXPECT_TRUE(work.sawStop);
  EXPECT_EQ(thread.GetState(), kThreadV2Stts_Idle);
}

void ReturnAtOnce(void* arg) { ++*static_cast<std::atomic<int>*>(arg); }

TEST(ThreadV2Test, ReturnsByItselfAndCanStartAgain) {
  CWin32ThreadV2 never;
  EXPECT_EQ(never.Stop(), 0);
  EXPECT_EQ(never.Wait(), 0);
  EXPECT_EQ(never.Suspend(), 0);
  EXPECT_EQ(never.GetState(), kThreadV2Stts_Idle);

  CWin32ThreadV2 thread;
  std::atomic<int> runs{0};
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(thread.Start(&ReturnAtOnce, &runs), 0);
    EXPECT_EQ(thread.Wait(), 0);
    EXPECT_EQ(runs, i);
    EXPECT_EQ(thread.GetState(), kThreadV2Stts_Idle);
    const auto before = Clock::now();
    EXPECT_EQ(thread.Stop(), 0);
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
  }
}

TEST(ThreadV2Test, DestructorStopsARunningThread) {
  SV2Work work;
  {
    CWin32ThreadV2 thread;
    work.thread = &thread;
    ASSERT_EQ(thread.Start(&V2Loop, &work), 0);
    ASSERT_EQ(thread.Start(&V2Loop, &work), -1);  // one run at a time
    thread.Suspend();
  }
  EXPECT_TRUE(work.done);
  EXPECT_TRUE(work.sawStop);
}

// ---- win32Thread under the owner's EnWorkStts protocol

struct SOwner {
  std::atomic<int> state{kWorkStts_Idle};
  std::atomic<long> passes{0};
  std::atomic<bool> leftByCheckPoint{false};
  std::atomic<pid_t> tid{0};
};

void OwnedWorker(void* arg) {
  SOwner* owner = static_cast<SOwner*>(arg);
  owner->tid = NmTestVictims::ThisThreadId();
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (owner->state != kWorkStts_StopReq && Clock::now() < end) {
    if (ThreadCheckPoint()) {
      owner->leftByCheckPoint = true;
      break;
    }
    ++owner->passes;
    std::this_thread::yield();
  }
  owner->state = kWorkStts_Ended;
}

TEST(Win32ThreadTest, StopProtocolWaitThenTerminate) {
  for (int round = 0; round < 50; ++round) {
    SOwner owner;
    std::unique_ptr<CThread> thread(NewThread());
    owner.state = kWorkStts_Running;  // set before the start, so an early stop is seen
    ASSERT_TRUE(thread->Start(&OwnedWorker, &owner));
    owner.state = kWorkStts_StopReq;
    EXPECT_EQ(thread->Wait(), 0);
    EXPECT_EQ(owner.state, kWorkStts_Ended);
    thread->Terminate();  // after Wait this only forgets the thread
    EXPECT_FALSE(owner.leftByCheckPoint);
    EXPECT_EQ(thread->Wait(), -1);
  }
}

TEST(Win32ThreadTest, SuspendCountsAndTerminateIsCooperative) {
  SOwner owner;
  std::unique_ptr<CThread> thread(NewThread());
  EXPECT_EQ(thread->Suspend(), -1);  // no thread yet
  owner.state = kWorkStts_Running;
  ASSERT_TRUE(thread->Start(&OwnedWorker, &owner));
  EXPECT_FALSE(thread->Start(&OwnedWorker, &owner));
  ASSERT_TRUE(Eventually([&] { return owner.passes > 10; }));
  EXPECT_EQ(thread->Suspend(), 0);
  // A pass already past its check point ends; none follows, however the machine schedules.
  const long held = owner.passes + 1;
  EXPECT_EQ(thread->Suspend(), 1);
  // It sleeps at its check point: the windows watch a held thread for a pass that should not come.
  ASSERT_TRUE(NmTestVictims::WaitUntilBlocked(owner.tid));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_LE(owner.passes, held);
  EXPECT_EQ(thread->Resume(), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_LE(owner.passes, held);  // still suspended once
  EXPECT_EQ(thread->Resume(), 1);
  EXPECT_TRUE(Eventually([&] { return owner.passes > held + 10; }));
  EXPECT_EQ(thread->Resume(), 0);

  thread->Suspend();
  thread->Terminate();  // wakes the worker with a stop request and waits for it
  EXPECT_TRUE(owner.leftByCheckPoint);
  EXPECT_EQ(owner.state, kWorkStts_Ended);
}

void HoldUntilReleased(void* arg) {
  std::atomic<bool>* release = static_cast<std::atomic<bool>*>(arg);
  while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Win32ThreadTest, PriorityByTableIndex) {
  errno = 0;
  if (::getpriority(PRIO_PROCESS, 0) != 0) GTEST_SKIP() << "the test process does not run at normal priority";
  std::atomic<bool> release{false};
  std::unique_ptr<CThread> thread(NewThread());
  EXPECT_EQ(thread->GetPriority(), -1);
  ASSERT_TRUE(thread->Start(&HoldUntilReleased, &release));
  EXPECT_EQ(thread->GetPriority(), kThreadPriorityNormal);
  EXPECT_EQ(thread->SetPriority(1), 3);  // lowering is always allowed
  EXPECT_EQ(thread->GetPriority(), 1);
  release = true;
  thread->Wait();
  thread->Terminate();

  // Raising needs the right to do so (CI runs as root).
  CWin32ThreadV2 raised;
  std::atomic<bool> release2{false};
  ASSERT_EQ(raised.Start(&HoldUntilReleased, &release2), 0);
  EXPECT_EQ(raised.GetPriority(), 3);
  EXPECT_EQ(raised.SetPriority(5), 3);
  if (::geteuid() == 0) {
    EXPECT_EQ(raised.GetPriority(), 5);
  }
  EXPECT_EQ(raised.SetPriority(99), raised.GetPriority());  // outside the table: unchanged
  release2 = true;
  raised.Stop();
}

TEST(ThreadPriorityTest, NiceMapping) {
  for (int index = 0; index < kThreadPriorityCount; ++index)
    EXPECT_EQ(NiceToPriorityIndex(PriorityIndexToNice(index)), index);
  EXPECT_EQ(NiceToPriorityIndex(1), 3);
  EXPECT_EQ(NiceToPriorityIndex(12), 1);
  EXPECT_FALSE(ThreadCheckPoint());  // not a wrapped thread
}

}  // namespace
