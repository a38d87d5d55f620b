// The kept worker: one thread for the process's jobs, in order, waited for by ticket.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/CKeptWorker.h"
#include "platform/tests/ChildProcess.h"

using NmUtils::NmThread::CKeptWorker;

namespace {

TEST(KeptWorker, JobsRunInTurnOnOneOtherThreadAndWaitHoldsUntilTheirEnd) {
  CKeptWorker& w = CKeptWorker::Shared();
  std::mutex m;
  std::vector<int> order;
  std::vector<std::thread::id> ids;
  std::atomic<bool> slowEnded{false};
  const uint64_t slow = w.Post([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    slowEnded = true;
    std::lock_guard<std::mutex> l(m);
    order.push_back(1);
    ids.push_back(std::this_thread::get_id());
  });
  uint64_t last = 0;
  for (int i = 2; i <= 5; ++i)
    last = w.Post([&, i] {
      std::lock_guard<std::mutex> l(m);
      order.push_back(i);
      ids.push_back(std::this_thread::get_id());
    });
  w.Wait(slow);
  EXPECT_TRUE(slowEnded);
  w.Wait(last);
  std::lock_guard<std::mutex> l(m);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
  for (const std::thread::id& id : ids) {
    EXPECT_EQ(id, ids[0]);
    EXPECT_NE(id, std::this_thread::get_id());
  }
  EXPECT_EQ(&w, &CKeptWorker::Shared());
}

TEST(KeptWorker, APostFromAJobRunsInsideItAndAThrowingJobLeavesTheWorkerServing) {
  CKeptWorker& w = CKeptWorker::Shared();
  std::atomic<int> inner{0};
  std::atomic<bool> innerBeforeOuterEnd{false};
  const uint64_t outer = w.Post([&] {
    const uint64_t t = CKeptWorker::Shared().Post([&] { inner = 1; });
    CKeptWorker::Shared().Wait(t);
    innerBeforeOuterEnd = inner == 1;
  });
  w.Wait(outer);
  EXPECT_TRUE(innerBeforeOuterEnd);
  w.Wait(w.Post([] { throw std::runtime_error("job failed"); }));
  std::atomic<bool> after{false};
  w.Wait(w.Post([&] { after = true; }));
  EXPECT_TRUE(after);
}

TEST(KeptWorker, AForkedChildGetsAWorkerOfItsOwn) {
  CKeptWorker& w = CKeptWorker::Shared();
  w.Wait(w.Post([] {}));
  // The parent's worker is busy through the fork, holding nothing the child needs.
  std::promise<void> forked, childEnded;
  std::shared_future<void> letGo = childEnded.get_future().share();
  const uint64_t busy = w.Post([&forked, letGo] {
    forked.set_value();
    letGo.wait();
  });
  forked.get_future().wait();  // the job runs: the fork comes while it does
  // The one fork made with another thread alive on purpose: the worker's own fork handling is
  // what is tested.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(5);
    std::atomic<bool> ran{false};
    CKeptWorker& cw = CKeptWorker::Shared();
    cw.Wait(cw.Post([&] { ran = true; }));
    ::_exit(ran ? 0 : 3);
  }
  int status = 0;
  std::string why;
  const bool waited = NmTestChild::WaitChild(pid, &status, 60, "the child forked beside a running job", &why);
  childEnded.set_value();
  w.Wait(busy);
  ASSERT_TRUE(waited) << why;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

}  // namespace
