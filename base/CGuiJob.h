// A job for a widget that may block on a slow medium: it runs on a thread of its own and its
// answer comes back to the widget's thread by a queued call, unless the widget has gone or has
// dropped it since. A job left running by a widget that went away is joined before the program
// unloads its libraries.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace NmUtils {
namespace NmThread {

class CGuiJob {
 public:
  // name: what the step hook is told, e.g. "plain-text".
  CGuiJob(QObject* owner, std::string name);
  // Drops any answer and waits a short time for the jobs still running; one that is still in
  // a slow call then is left to the late jobs (its clean-ups run when it ends).
  ~CGuiJob();
  CGuiJob(const CGuiJob&) = delete;
  CGuiJob& operator=(const CGuiJob&) = delete;

  // Runs work on a new thread; done(answer) runs on the owner's thread afterwards unless the
  // answer was dropped. A job started while another runs drops the other's answer.
  template <class R>
  void Start(std::function<R()> work, std::function<void(const R&)> done) {
    auto answer = std::make_shared<R>();
    uStart([work, answer] { *answer = work(); }, [done, answer] { done(*answer); });
  }
  // Runs work as Start does and waits for its answer with the event loop running (user input
  // held back), so that timers and painting go on: true with *answer set; false when the job
  // object went away meanwhile (then the caller touches nothing of its owner).
  template <class R>
  bool Await(std::function<R()> work, R* answer) {
    auto got = std::make_shared<R>();
    return uAwait([work, got] { *got = work(); }, [answer, got] { *answer = *got; });
  }
  // A job was started and its answer has neither come nor been dropped.
  bool Running() const;
  // The answer of the running job will not come (the job still ends by itself); an Await of it
  // returns false.
  void Drop();
  // Runs cleanup now when no job thread runs, else on the last one's thread when it ends: for
  // what a running job uses and the owner may not free under it.
  void AfterJobs(std::function<void()> cleanup);
  // Waits up to ms for every job thread to end; true when none is left.
  bool WaitEnded(int ms);

  // Joins every job left by an owner that went away; called before the libraries are unloaded.
  static void JoinLateJobs();
  // Tests: called on the job's thread before its work, with the job's name, and by JoinLateJobs
  // on its own thread, with kJoinLateStep, before it joins the jobs it found.
  static void SetStepHook(std::function<void(const std::string&)> hook);
  static constexpr const char* kJoinLateStep = "join-late-jobs";

  struct SShared;

 private:
  void uStart(std::function<void()> work, std::function<void()> deliver);
  bool uAwait(std::function<void()> work, std::function<void()> deliver);
  void uJoinEnded();

  std::shared_ptr<SShared> m_pShared;
  std::vector<std::thread> m_Threads;
  std::string m_Name;
};

}  // namespace NmThread
}  // namespace NmUtils
