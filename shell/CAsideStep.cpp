#include "shell/CAsideStep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <mutex>
#include <utility>
#include <vector>

#include "base/CKeptWorker.h"

namespace NiCwIfo {

namespace {

std::mutex g_HookMutex;
std::function<void(const QString&)> g_Hook;
QPointer<QWidget> g_BusyBox;

// The learner's input that reaches a window while a step waits. The wait's loop leaves it in the
// window system's queue, but a window made meanwhile (the busy box) hands that queue out at once
// on some platforms: it is kept here instead and posted again once no step waits, so that it
// reaches what has the focus after the step, as if it had waited in the queue.
// A modal window shown since the innermost step began, no busy box, is a box that something the
// wait's loop ran has opened (the start's warning, a worker's box): it takes its input, as do the
// windows it opens, since the wait cannot end before it is answered.
class CHeldInput : public QObject {
 public:
  void Enter() {
    if (m_Shown.empty()) qApp->installEventFilter(this);
    m_Shown.emplace_back();
  }
  void Leave() {
    std::vector<QPointer<QWindow>> inner;
    inner.swap(m_Shown.back());
    m_Shown.pop_back();
    if (!m_Shown.empty()) {
      // Shown since the outer step began as well.
      m_Shown.back().insert(m_Shown.back().end(), inner.begin(), inner.end());
      return;
    }
    qApp->removeEventFilter(this);
    m_Busy.clear();
    // Posted: they come after what the step's end asks for, and a later step holds them again.
    std::vector<std::pair<QPointer<QWindow>, QEvent*>> held;
    held.swap(m_Held);
    for (auto& h : held) {
      if (h.first)
        QCoreApplication::postEvent(h.first, h.second);
      else
        delete h.second;
    }
  }
  void AddBusyBox(QWidget* box) { m_Busy.emplace_back(box); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (watched->isWindowType() && !m_Shown.empty()) m_Shown.back().emplace_back(static_cast<QWindow*>(watched));
        return false;
      case QEvent::ShortcutOverride:
        if (TakesInput(WindowOf(watched))) return false;
        // Taken as the focus's own key: no shortcut runs now, and the key press follows.
        event->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        break;
      default:
        return false;
    }
    if (!watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    if (TakesInput(window)) return false;
    m_Held.emplace_back(window, Copy(event));
    return true;
  }

 private:
  static QWindow* WindowOf(QObject* o) {
    if (o->isWindowType()) return static_cast<QWindow*>(o);
    if (o->isWidgetType()) return static_cast<QWidget*>(o)->window()->windowHandle();
    return nullptr;
  }
  bool ShownInStep(QWindow* w) const {
    if (m_Shown.empty()) return false;
    for (const QPointer<QWindow>& s : m_Shown.back())
      if (s == w) return true;
    return false;
  }
  bool IsBusyBox(QWindow* w) const {
    for (const QPointer<QWidget>& b : m_Busy)
      if (b && b->windowHandle() == w) return true;
    return false;
  }
  // The modal window on top shown since the innermost step began, or a window of it shown since.
  bool TakesInput(QWindow* w) const {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!w || !modal || !ShownInStep(modal) || IsBusyBox(modal) || !ShownInStep(w)) return false;
    for (QWindow* p = w; p; p = p->transientParent())
      if (p == modal) return true;
    return false;
  }

  static QEvent* Copy(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      // Made anew, so that its press is tried as a shortcut again when it is handed out.
      auto* k = static_cast<QKeyEvent*>(event);
      return new QKeyEvent(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                           k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
    }
    if (event->type() == QEvent::Wheel) return new QWheelEvent(*static_cast<QWheelEvent*>(event));
    return new QMouseEvent(*static_cast<QMouseEvent*>(event));
  }

  // Per step that waits, innermost last: the windows shown since it began.
  std::vector<std::vector<QPointer<QWindow>>> m_Shown;
  std::vector<QPointer<QWidget>> m_Busy;
  std::vector<std::pair<QPointer<QWindow>, QEvent*>> m_Held;
};

CHeldInput& HeldInput() {
  static CHeldInput* held = new CHeldInput;
  return *held;
}

}  // namespace

struct CAsideStep::SState {
  std::mutex mutex;
  bool done = false;
  int result = -1;
  // The loop that waits, to be woken from the worker; null while none waits.
  QEventLoop* loop = nullptr;
  // Run on the GUI thread at the step's end while the loop waits.
  std::function<void()> ended;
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
    if (state->loop)
      QMetaObject::invokeMethod(state->loop, [state] { if (state->ended) state->ended(); }, Qt::QueuedConnection);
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
    HeldInput().AddBusyBox(box.get());
  });
  // A box opened meanwhile may still keep the loop from returning: the busy box goes at once.
  state->ended = [&] {
    busy.stop();
    if (box) box->hide();
    if (g_BusyBox == box.get()) g_BusyBox = nullptr;
    loop.quit();
  };
  bool wait = false;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    wait = !state->done;
    if (wait) state->loop = &loop;
  }
  if (wait) {
    busy.start(kBusyShowMs);
    HeldInput().Enter();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    HeldInput().Leave();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->loop = nullptr;
  }
  state->ended = nullptr;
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
