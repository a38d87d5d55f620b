/*
 * Opens a PulseAudio context on a mainloop thread of its own and takes both down again. Connect
 * calls Close on each failure, which copes with a half-built connection because it tests every
 * pointer. While the thread runs, callers must hold the loop's lock to use the context.
 */
#include "outside/testmedia/PulseClient.h"

#include <pulse/pulseaudio.h>

namespace NmTestMedia {
namespace {

void Signal(pa_context* /*c*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

// Let the WaitLocked template in the header lock the loop without the PulseAudio headers.
void PulseUnlock(pa_threaded_mainloop* loop) { pa_threaded_mainloop_unlock(loop); }
void PulseLock(pa_threaded_mainloop* loop) { pa_threaded_mainloop_lock(loop); }

CPulseClient::~CPulseClient() { Close(); }

bool CPulseClient::Connect(const std::string& server, const char* name, std::string* why) {
  Close();
  m_loop = pa_threaded_mainloop_new();
  m_context = m_loop ? pa_context_new(pa_threaded_mainloop_get_api(m_loop), name) : nullptr;
  if (!m_context) {
    *why = "no mainloop";
    Close();
    return false;
  }
  pa_context_set_state_callback(m_context, Signal, m_loop);
  // The thread starts after this call, so no lock is needed yet.
  if (pa_context_connect(m_context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(m_loop) < 0) {
    *why = "cannot connect to " + server;
    Close();
    return false;
  }
  m_running = true;
  pa_threaded_mainloop_lock(m_loop);
  const bool ok = WaitLocked(m_loop, [&] {
    const pa_context_state_t st = pa_context_get_state(m_context);
    return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
  }, 3000) && pa_context_get_state(m_context) == PA_CONTEXT_READY;
  // Released before Close, which waits for the thread to end.
  pa_threaded_mainloop_unlock(m_loop);
  if (!ok) {
    *why = "no answer from " + server;
    Close();
  }
  return ok;
}

void CPulseClient::StopLoop() {
  if (m_loop && m_running)
    pa_threaded_mainloop_stop(m_loop);
  m_running = false;
}

// The order matters: thread, then context, then the loop the context runs on.
void CPulseClient::Close() {
  StopLoop();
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

}  // namespace NmTestMedia
