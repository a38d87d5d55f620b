/*
 * Turns PulseAudio's asynchronous queries into blocking calls. Ask sends a query and waits until
 * the callback, on the mainloop thread, sets the done flag; the mainloop lock guards the query
 * structs on both sides. A callback gets one call per item and a final one with eol non-zero and
 * no item.
 */
#include "outside/testmedia/ServerTiming.h"

#include <pulse/pulseaudio.h>

namespace NmTestMedia {
namespace {

// Lives on the caller's stack for the length of one Ask; the output belongs to the caller.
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
  // Separates an answer from a match: for an unknown sink name the final call comes alone, so done
  // is set and found stays false.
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

// Runs the query that start() sends on the locked loop until done(); false when it cannot be sent
// or no answer comes.
template <class S, class F>
bool Ask(const CPulseClient& client, S start, F done) {
  pa_threaded_mainloop* loop = client.Loop();
  // Null before Connect and after Disconnect, when there is no loop to lock either.
  if (!client.Context())
    return false;
  pa_threaded_mainloop_lock(loop);
  pa_operation* op = start(client.Context());
  const bool ok = op && WaitLocked(loop, done, 3000);
  if (op) {
    // After a timeout the callback could still fire and write to a query whose stack frame is
    // gone; cancelling under the lock prevents that.
    if (!ok)
      pa_operation_cancel(op);
    pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(loop);
  return ok;
}

}  // namespace

bool CServerTiming::Connect(const std::string& server) {
  m_why.clear();
  return m_client.Connect(server, "test timing", &m_why);
}

void CServerTiming::Disconnect() { m_client.Close(); }

bool CServerTiming::SinkInputs(std::vector<SSinkInputTiming>* out) {
  out->clear();
  SInputsQuery q{out};
  return Ask(m_client, [&](pa_context* c) {
    return pa_context_get_sink_input_info_list(c, OnSinkInput, &q);
  }, [&] { return q.done; });
}

bool CServerTiming::Sink(const std::string& name, SSinkTiming* out) {
  SSinkQuery q{out};
  return Ask(m_client, [&](pa_context* c) {
    return pa_context_get_sink_info_by_name(c, name.c_str(), OnSink, &q);
  }, [&] { return q.done; }) && q.found;
}

}  // namespace NmTestMedia
