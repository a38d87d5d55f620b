#include "shell/CAsideStep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <mutex>

#include "base/CKeptWorker.h"

namespace NiCwIfo {

namespace {

std::mutex g_HookMutex;
std::function<void(const QString&)> g_Hook;
QPointer<QWidget> g_BusyBox;

}  // namespace

struct CAsideStep::SState {
  std::mutex mutex;
  bool done = false;
  int result = -1;
  // The loop that waits, to be woken from the worker; null while none waits.
  QEventLoop* loop = nullptr;
  bool started = false;
  uint64_t ticket = 0;
  QString busyText;
};

CAsideStep::CAsideStep() : m_pState(std::make_shared<SState>()) {}

CAsideStep::~CAsideStep() {
  // Never left behind running on the object it works on.
  if (m_pState->started) Finish(nullptr);
}

void CAsideStep::Start(std::function<int()> step, const QString& busyText) {
  std::shared_ptr<SState> state = m_pState;
  state->started = true;
  state->busyText = busyText;
  state->ticket = NmUtils::NmThread::CKeptWorker::Shared().Post([state, step, busyText] {
    std::function<void(const QString&)> hook;
    {
      std::lock_guard<std::mutex> lock(g_HookMutex);
      hook = g_Hook;
    }
    int result = -1;
    try {
      if (hook) hook(busyText);
      result = step();
    } catch (...) {
      result = -1;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    state->result = result;
    state->done = true;
    if (state->loop) QMetaObject::invokeMethod(state->loop, "quit", Qt::QueuedConnection);
  });
}

int CAsideStep::Finish(QWidget* parent) {
  std::shared_ptr<SState> state = m_pState;
  if (!state->started) return -1;
  const QString busyText = state->busyText;
  QEventLoop loop;
  QTimer busy;
  busy.setSingleShot(true);
  std::unique_ptr<QProgressDialog> box;
  QObject::connect(&busy, &QTimer::timeout, &loop, [&] {
    if (busyText.isEmpty()) return;
    box.reset(new QProgressDialog(busyText, QString(), 0, 0, parent));
    box->setWindowTitle(QCoreApplication::translate("QtAppBase", "Please wait"));
    box->setCancelButton(nullptr);
    box->setMinimumDuration(0);
    box->show();
    g_BusyBox = box.get();
  });
  bool wait = false;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    wait = !state->done;
    if (wait) state->loop = &loop;
  }
  if (wait) {
    busy.start(kBusyShowMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->loop = nullptr;
  }
  // The job has ended or is about to: only its last lines are left.
  NmUtils::NmThread::CKeptWorker::Shared().Wait(state->ticket);
  state->started = false;
  g_BusyBox = nullptr;
  return state->result;
}

int CAsideStep::Run(std::function<int()> step, const QString& busyText, QWidget* parent) {
  CAsideStep aside;
  aside.Start(std::move(step), busyText);
  return aside.Finish(parent);
}

void CAsideStep::SetStepHook(std::function<void(const QString&)> hook) {
  std::lock_guard<std::mutex> lock(g_HookMutex);
  g_Hook = std::move(hook);
}

QWidget* CAsideStep::BusyBox() { return g_BusyBox.data(); }

}  // namespace NiCwIfo
