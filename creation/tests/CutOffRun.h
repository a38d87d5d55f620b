// A conversion page's run stepped without the event loop, whole or cut off in a forked child:
// the tests of what a killed or crashed run over an old courseware leaves. The child arms the
// cut (a step hook of the files set aside, or a fault rule of the file layer), starts the run and
// ends once the courseware in hand is committed or has failed, before the library is told.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <thread>

#include "base/CFilesAside.h"
#include "creation/EuConvertStep.h"
#include "creation/VPageConvertRuns.h"

namespace NmCreationTest {

// Starts the page's run and steps it until the courseware in hand is committed or kept
// (kConvStep_OneDone) or has failed (kConvStep_OneFailed); kConvStep_Waiting when it did not start.
inline int StepToOneEnd(NmCwCreate::NmConvert::VPageConvertSingle* page) {
  using namespace NmCwCreate::NmConvert;
  page->mBttnStart_clicked();
  for (;;) {
    const int step = page->aGetConvertStep();
    if (step == kConvStep_OneDone || step == kConvStep_OneFailed || step == kConvStep_Waiting) return step;
    page->mTimerCtrl_Tick();
    // The audio and the scripts are made on threads of the page's own.
    std::this_thread::yield();
  }
}

// How the child of RunCutOff ended: killed by KillAtStep, the courseware committed, the run
// failed, or the child lost (a signal). A crash of the fault seam ends with kCrashExitCode.
enum { kCutKilled = 0, kCutCommitted = 3, kCutFailed = 4, kCutLost = -1 };

// Runs the page in a child after arm(); how the child ended.
inline int RunCutOff(NmCwCreate::NmConvert::VPageConvertSingle* page, const std::function<void()>& arm) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return kCutLost;
  if (pid == 0) {
    arm();
    ::_exit(StepToOneEnd(page) == NmCwCreate::NmConvert::kConvStep_OneDone ? kCutCommitted : kCutFailed);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kCutLost;
}

// In the child: it ends before the step-th step of the files set aside that changes a folder.
inline void KillAtStep(int step) {
  static int s_Left;
  s_Left = step;
  NmUtils::CFilesAside::SetStepHook([] {
    if (--s_Left == 0) ::_exit(kCutKilled);
  });
}

}  // namespace NmCreationTest
