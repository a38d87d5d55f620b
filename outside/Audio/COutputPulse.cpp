#include "outside/Audio/COutputPulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdio>

#include "base/DbgGlobal.h"
#include "outside/Audio.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

namespace {

bool StreamSettled(void* s) {
  const pa_stream_state_t st = pa_stream_get_state(static_cast<pa_stream*>(s));
  return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
}

void StreamNotify(pa_stream* /*s*/, void* loop) { CPulseContext::SignalCallback(loop); }

void StreamUnderflow(pa_stream* /*s*/, void* self) { static_cast<COutputPulse*>(self)->NoteUnderflow(); }

void OperationDone(pa_stream* /*s*/, int /*ok*/, void* loop) { CPulseContext::SignalCallback(loop); }

struct SSinkState {
  bool done = false;
  bool found = false;
  pa_sink_state_t state = PA_SINK_INVALID_STATE;
  pa_usec_t latency = 0;
  pa_usec_t configured = 0;
  char name[128] = {};
};

void SinkInfo(pa_context* /*c*/, const pa_sink_info* i, int eol, void* arg) {
  SSinkState* st = static_cast<SSinkState*>(arg);
  if (eol != 0) {
    st->done = true;
    return;
  }
  if (!i)
    return;
  st->found = true;
  st->state = i->state;
  st->latency = i->latency;
  st->configured = i->configured_latency;
  std::snprintf(st->name, sizeof st->name, "%s", i->name ? i->name : "?");
}

bool SinkInfoDone(void* arg) { return static_cast<SSinkState*>(arg)->done; }

void ContextOperationDone(pa_context* /*c*/, int /*ok*/, void* loop) { CPulseContext::SignalCallback(loop); }

uint32_t BytesOf(int64_t rate, int ms, int frameBytes) {
  return static_cast<uint32_t>(std::max<int64_t>(1, rate * ms / 1000) * frameBytes);
}

}  // namespace

COutputPulse::~COutputPulse() { Close(); }

// The server's default (two seconds queued before the sound starts) would make a short line late
// or cut it. The stream asks for a queue of bufferMs in all (the server counts the device's own
// delay in it) and starts playing as soon as 10 ms are there. The device's share is about a
// quarter of latencyMs: the server gives the device (queue - 2 x refill) / 2, so the refill step
// is chosen to leave it that much, and the rest of the queue rides out a late writer.
int COutputPulse::Open(int rate, int channels, int bits, int bufferMs, int latencyMs) {
  Close();
  if (!m_pulse.Connect("Tellimor", 1500))
    return kAudioPlayerErr_NoDevice;
  pa_sample_spec spec;
  spec.format = bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  spec.rate = static_cast<uint32_t>(rate);
  spec.channels = static_cast<uint8_t>(channels);
  m_rate = rate;
  m_frameBytes = channels * (bits == 8 ? 1 : 2);
  const int latency = std::max(20, std::min(2000, latencyMs > 0 ? latencyMs : bufferMs));
  const int buffer = std::max(latency, std::min(10000, bufferMs));
  m_prebufFrames = rate / 100;
  pa_buffer_attr attr;
  attr.maxlength = BytesOf(rate, 2 * buffer, m_frameBytes);
  attr.tlength = BytesOf(rate, buffer, m_frameBytes);
  attr.prebuf = static_cast<uint32_t>(m_prebufFrames * m_frameBytes);
  attr.minreq = BytesOf(rate, (buffer - latency / 2) / 2, m_frameBytes);
  attr.fragsize = static_cast<uint32_t>(-1);
  m_pulse.Lock();
  m_stream = pa_stream_new(m_pulse.Context(), "Tellimor playback", &spec, nullptr);
  bool ok = m_stream != nullptr;
  if (ok) {
    pa_stream_set_state_callback(m_stream, StreamNotify, m_pulse.Loop());
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, StreamUnderflow, this);
    // Connected corked, so that the sink is looked at before anything of ours plays on it.
    const pa_stream_flags_t flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
        PA_STREAM_START_CORKED);
    ok = pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
         m_pulse.WaitFor(StreamSettled, m_stream, 2000) &&
         pa_stream_get_state(m_stream) == PA_STREAM_READY;
  }
  if (ok) {
    DropStaleLead();
    m_pulse.WaitOperation(pa_stream_cork(m_stream, 0, OperationDone, m_pulse.Loop()));
  }
  if (ok) {
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(m_stream);
    if (got)
      NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::COutputPulse::Open",
             "%d Hz %d ch: asked %d/%d ms, queue %u bytes, refill %u, start at %u\n", rate,
             channels, buffer, latency, got->tlength, got->minreq, got->prebuf);
  }
  m_pulse.Unlock();
  if (!ok) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Aud, 1, "NmAudio::COutputPulse::Open",
           "cannot open the playback stream\n");
    Close();
    return kAudioPlayerErr_DeviceOpen;
  }
  m_written = m_played = 0;
  m_paused = false;
  return 0;
}

// A sink that nothing asked for a short latency renders its silence far ahead (a null sink up to
// two seconds) and can take back no more than the latency it now runs at, so the first sound of a
// new stream would queue behind what it rendered while idle. An idle sink that holds more than it
// was set to is suspended and resumed, which starts it afresh; nothing plays on it then. Under the
// lock, with the stream corked.
void COutputPulse::DropStaleLead() {
  SSinkState st;
  pa_operation* op = pa_context_get_sink_info_by_index(m_pulse.Context(),
                                                       pa_stream_get_device_index(m_stream), SinkInfo, &st);
  if (!op)
    return;
  if (!m_pulse.WaitFor(SinkInfoDone, &st, 1000))
    pa_operation_cancel(op);  // its callback must not come to st later
  pa_operation_unref(op);
  const pa_usec_t kSlack = 30000;
  if (!st.found || st.state != PA_SINK_IDLE || st.latency <= st.configured + kSlack)
    return;
  const uint32_t sink = pa_stream_get_device_index(m_stream);
  m_pulse.WaitOperation(pa_context_suspend_sink_by_index(m_pulse.Context(), sink, 1,
                                                         ContextOperationDone, m_pulse.Loop()));
  m_pulse.WaitOperation(pa_context_suspend_sink_by_index(m_pulse.Context(), sink, 0,
                                                         ContextOperationDone, m_pulse.Loop()));
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::COutputPulse::Open",
         "idle sink %s held %.0f ms (set to %.0f ms): restarted\n", st.name, st.latency / 1000.0,
         st.configured / 1000.0);
}

void COutputPulse::Close() {
  if (m_stream) {
    m_pulse.Lock();
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    m_pulse.Unlock();
    if (m_underflows.load() > 0)
      NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::COutputPulse::Close",
             "%d underflows\n", m_underflows.load());
  }
  m_pulse.DropStream(m_stream);
  m_pulse.Disconnect();
  m_written = m_played = 0;
  m_underflows = 0;
}

int COutputPulse::FreeBytes() {
  if (!m_stream)
    return 0;
  m_pulse.Lock();
  const size_t n = pa_stream_writable_size(m_stream);
  m_pulse.Unlock();
  if (n == static_cast<size_t>(-1))
    return 0;
  return static_cast<int>(std::min<size_t>(n, 1 << 24) / m_frameBytes * m_frameBytes);
}

int COutputPulse::Write(const void* data, int bytes) {
  if (!m_stream || bytes <= 0)
    return 0;
  const int whole = bytes / m_frameBytes * m_frameBytes;
  m_pulse.Lock();
  const int r = pa_stream_write(m_stream, data, static_cast<size_t>(whole), nullptr, 0, PA_SEEK_RELATIVE);
  if (r == 0)
    m_written += whole / m_frameBytes;
  m_pulse.Unlock();
  return r == 0 ? whole : 0;
}

int64_t COutputPulse::WrittenFrames() {
  if (!m_stream)
    return 0;
  m_pulse.Lock();
  const int64_t w = m_written;
  m_pulse.Unlock();
  return w;
}

// What is heard is what was written less what still lies ahead of the listener: the stream's
// latency counts the queue on the server and the device's own delay. Under the lock.
void COutputPulse::UpdatePlayed() {
  pa_usec_t usec = 0;
  int negative = 0;
  if (pa_stream_get_latency(m_stream, &usec, &negative) != 0)
    return;  // no timing since the last flush yet: nothing new was heard
  int64_t ahead = negative ? 0 : static_cast<int64_t>(usec);
  // Ran dry: the stream's clock stops there and would keep the device's delay ahead for ever,
  // while the device plays out what it holds.
  const pa_timing_info* ti = pa_stream_get_timing_info(m_stream);
  if (ti && !ti->playing && !ti->write_index_corrupt && !ti->read_index_corrupt &&
      ti->write_index <= ti->read_index)
    ahead = std::max<int64_t>(0, static_cast<int64_t>(ti->sink_usec) -
                                     static_cast<int64_t>(pa_timeval_age(&ti->timestamp)));
  // Not held to rise: after the writer was late, the server's next report may take back what
  // the clock had assumed was heard.
  m_played = std::max<int64_t>(0, std::min(m_written, m_written - ahead * m_rate / 1000000));
}

int64_t COutputPulse::PlayedFrames() {
  if (!m_stream)
    return 0;
  m_pulse.Lock();
  if (!m_paused)
    UpdatePlayed();  // corked, nothing more is heard
  const int64_t played = m_played;
  // A tail shorter than the start amount would wait forever: start it.
  if (!m_paused && m_written - played > 0 && m_written - played < m_prebufFrames) {
    pa_operation* op = pa_stream_trigger(m_stream, nullptr, nullptr);
    if (op)
      pa_operation_unref(op);
  }
  m_pulse.Unlock();
  return played;
}

void COutputPulse::UpdateTiming() {
  pa_operation* op = pa_stream_update_timing_info(m_stream, nullptr, nullptr);
  if (op)
    pa_operation_unref(op);
}

void COutputPulse::Flush() {
  if (!m_stream)
    return;
  m_pulse.Lock();
  m_pulse.WaitOperation(pa_stream_flush(m_stream, OperationDone, m_pulse.Loop()));
  m_written = 0;
  m_played = 0;
  UpdateTiming();
  m_pulse.Unlock();
}

void COutputPulse::SetPaused(bool paused) {
  if (!m_stream)
    return;
  m_pulse.Lock();
  if (paused != m_paused) {
    if (paused)
      UpdatePlayed();
    m_pulse.WaitOperation(pa_stream_cork(m_stream, paused ? 1 : 0, OperationDone, m_pulse.Loop()));
    UpdateTiming();
  }
  m_paused = paused;
  m_pulse.Unlock();
}

}  // namespace NmAudio
