/*
 * Keeps a PulseAudio context on a threaded mainloop and lends out the loop's lock. Connect builds
 * the loop, then the context, then starts the thread; its failures go through Disconnect, which
 * copes with a half-built state. Waiting is polling: WaitFor tests a predicate under the lock and
 * lets go of it between tests, so that the loop thread can move the state on.
 */
#include "outside/Audio/CPulseContext.h"

#include <pulse/pulseaudio.h>

#include "base/DbgGlobal.h"
#include "platform/PlatformClock.h"

namespace NmAudio {

namespace {

void ContextState(pa_context* /*c*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// A failed or terminated context counts as settled too, so a refused connection ends the wait
// before the timeout.
bool ContextSettled(void* ctx) {
  const pa_context_state_t s = pa_context_get_state(static_cast<pa_context*>(ctx));
  return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
}

struct SOpWait {
  pa_operation* op;
};

bool OperationDone(void* arg) {
  return pa_operation_get_state(static_cast<SOpWait*>(arg)->op) != PA_OPERATION_RUNNING;
}

}  // namespace

CPulseContext::~CPulseContext() { Disconnect(); }

bool CPulseContext::Connect(const char* name, int timeoutMs) {
  Disconnect();
  m_loop = pa_threaded_mainloop_new();
  if (!m_loop)
    return false;
  m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), name);
  if (!m_context) {
    Disconnect();
    return false;
  }
  pa_context_set_state_callback(m_context, ContextState, m_loop);
  if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    Disconnect();
    return false;
  }
  // Until this start no loop thread exists, so the setup above needs no lock; from here on the
  // context is touched under it.
  if (pa_threaded_mainloop_start(m_loop) < 0) {
    Disconnect();
    return false;
  }
  Lock();
  WaitFor(ContextSettled, m_context, timeoutMs);
  // Settled may mean failed, so the state itself decides, not WaitFor's result.
  const bool ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
  Unlock();
  if (!ready) {
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::CPulseContext::Connect",
           "no sound server\n");
    Disconnect();
  }
  return ready;
}

void CPulseContext::Disconnect() {
  // Stopping joins the loop thread, so the caller must not hold the lock; afterwards the context
  // can be released without it, and before the loop it runs on.
  if (m_loop)
    pa_threaded_mainloop_stop(m_loop);
  if (m_context) {
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
  }
  if (m_loop) {
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
  }
}

void CPulseContext::Lock() { pa_threaded_mainloop_lock(m_loop); }

void CPulseContext::Unlock() { pa_threaded_mainloop_unlock(m_loop); }

void CPulseContext::SignalCallback(void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// The mainloop's wait has no time limit; callbacks signal it, and short unlocked sleeps bound it.
bool CPulseContext::WaitFor(bool (*done)(void*), void* arg, int timeoutMs) {
  const int64_t end = NmPlatform::TickCountMs() + timeoutMs;
  while (!done(arg)) {
    // The predicate comes before the clock, so a timeout of 0 still gets one test.
    if (NmPlatform::TickCountMs() >= end)
      return false;
    Unlock();
    NmPlatform::SleepMs(2);
    Lock();
  }
  return true;
}

void CPulseContext::WaitOperation(pa_operation* op) {
  if (!op)
    return;
  SOpWait w{op};
  WaitFor(OperationDone, &w, 2000);
  // After a timeout this only gives up the reference; the operation is not cancelled.
  pa_operation_unref(op);
}

void CPulseContext::DropStream(pa_stream*& stream) {
  if (!stream)
    return;
  Lock();
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  pa_stream_set_read_callback(stream, nullptr, nullptr);
  pa_stream_set_write_callback(stream, nullptr, nullptr);
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  stream = nullptr;
  Unlock();
}

}  // namespace NmAudio
