// A load or save of a courseware run on the kept worker while the GUI thread serves its events:
// the window repaints and nothing on the GUI thread waits for a lock or a slow medium.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace NiCwIfo {

class CAsideStep {
 public:
  // After this long, a busy box tells what the step waits for.
  static constexpr int kBusyShowMs = 500;

  CAsideStep();
  ~CAsideStep();
  CAsideStep(const CAsideStep&) = delete;
  CAsideStep& operator=(const CAsideStep&) = delete;

  // Hands step to the worker; it starts at once. busyText: what the busy box says (none when
  // empty).
  void Start(std::function<int()> step, const QString& busyText);
  // Serves every event but the learner's input until the step has ended, with the busy box over
  // parent once it took kBusyShowMs; the step's result, -1 when it threw.
  int Finish(QWidget* parent);
  // Start and Finish.
  static int Run(std::function<int()> step, const QString& busyText, QWidget* parent);

  // For tests: called on the worker before each step with its busy text (null: none).
  static void SetStepHook(std::function<void(const QString& busyText)> hook);
  // For tests: the busy box shown at the moment, else null.
  static QWidget* BusyBox();

 private:
  struct SState;
  std::shared_ptr<SState> m_pState;
};

}  // namespace NiCwIfo
