#include "outside/testmedia/ServerTiming.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <thread>

namespace NmTestMedia {
namespace {

using Clock = std::chrono::steady_clock;

void Signal(pa_context* /*c*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

template <class F>
bool WaitLocked(pa_threaded_mainloop* loop, F done, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() >= end)
      return false;
    pa_threaded_mainloop_unlock(loop);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pa_threaded_mainloop_lock(loop);
  }
  return true;
}

struct SInputsQuery {
  std::vector<SSinkInputTiming>* out;
  bool done = false;
};

void OnSinkInput(pa_context* /*c*/, const pa_sink_input_info* i, int eol, void* arg) {
  SInputsQuery* q = static_cast<SInputsQuery*>(arg);
  if (eol != 0) {
    q->done = true;
    return;
  }
  if (!i)
    return;
  SSinkInputTiming t;
  t.name = i->name ? i->name : "";
  t.bufferUsec = static_cast<int64_t>(i->buffer_usec);
  t.sinkUsec = static_cast<int64_t>(i->sink_usec);
  t.corked = i->corked != 0;
  q->out->push_back(t);
}

struct SSinkQuery {
  SSinkTiming* out;
  bool found = false;
  bool done = false;
};

void OnSink(pa_context* /*c*/, const pa_sink_info* i, int eol, void* arg) {
  SSinkQuery* q = static_cast<SSinkQuery*>(arg);
  if (eol != 0) {
    q->done = true;
    return;
  }
  if (!i)
    return;
  q->found = true;
  q->out->latencyUsec = static_cast<int64_t>(i->latency);
  q->out->configuredUsec = static_cast<int64_t>(i->configured_latency);
  q->out->running = i->state == PA_SINK_RUNNING;
}

}  // namespace

CServerTiming::~CServerTiming() { Disconnect(); }

bool CServerTiming::Connect(const std::string& server) {
  Disconnect();
  m_why.clear();
  m_loop = pa_threaded_mainloop_new();
  m_context = m_loop ? pa_context_new(pa_threaded_mainloop_get_api(m_loop), "test timing") : nullptr;
  if (!m_context) {
    m_why = "no mainloop";
    Disconnect();
    return false;
  }
  pa_context_set_state_callback(m_context, Signal, m_loop);
  if (pa_context_connect(m_context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(m_loop) < 0) {
    m_why = "cannot connect to " + server;
    Disconnect();
    return false;
  }
  pa_threaded_mainloop_lock(m_loop);
  const bool ok = WaitLocked(m_loop, [&] {
    const pa_context_state_t st = pa_context_get_state(m_context);
    return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
  }, 3000) && pa_context_get_state(m_context) == PA_CONTEXT_READY;
  pa_threaded_mainloop_unlock(m_loop);
  if (!ok) {
    m_why = "no answer from " + server;
    Disconnect();
  }
  return ok;
}

void CServerTiming::Disconnect() {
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

bool CServerTiming::SinkInputs(std::vector<SSinkInputTiming>* out) {
  out->clear();
  if (!m_context)
    return false;
  SInputsQuery q{out};
  pa_threaded_mainloop_lock(m_loop);
  pa_operation* op = pa_context_get_sink_input_info_list(m_context, OnSinkInput, &q);
  const bool ok = op && WaitLocked(m_loop, [&] { return q.done; }, 3000);
  if (op) {
    if (!ok)
      pa_operation_cancel(op);
    pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(m_loop);
  return ok;
}

bool CServerTiming::Sink(const std::string& name, SSinkTiming* out) {
  if (!m_context)
    return false;
  SSinkQuery q{out};
  pa_threaded_mainloop_lock(m_loop);
  pa_operation* op = pa_context_get_sink_info_by_name(m_context, name.c_str(), OnSink, &q);
  const bool ok = op && WaitLocked(m_loop, [&] { return q.done; }, 3000);
  if (op) {
    if (!ok)
      pa_operation_cancel(op);
    pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(m_loop);
  return ok && q.found;
}

}  // namespace NmTestMedia
