#include "outside/Audio/CInputPulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/DbgGlobal.h"
#include "outside/Audio.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

namespace {

struct SStreamArg {
  CInputPulse* self;
  pa_threaded_mainloop* loop;
};

bool StreamSettled(void* s) {
  const pa_stream_state_t st = pa_stream_get_state(static_cast<pa_stream*>(s));
  return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
}

void StreamNotify(pa_stream* /*s*/, void* loop) { CPulseContext::SignalCallback(loop); }

void OperationDone(pa_stream* /*s*/, int /*ok*/, void* loop) { CPulseContext::SignalCallback(loop); }

void StreamRead(pa_stream* s, size_t /*bytes*/, void* self) {
  const void* data = nullptr;
  size_t n = 0;
  while (pa_stream_readable_size(s) > 0) {
    if (pa_stream_peek(s, &data, &n) < 0 || n == 0)
      break;
    if (data)
      static_cast<CInputPulse*>(self)->Take(data, n);
    pa_stream_drop(s);
  }
}

}  // namespace

CInputPulse::~CInputPulse() { Close(); }

int CInputPulse::Open(int rate, int channels, int bits, int blockBytes, int blockCount) {
  Close();
  if (!m_pulse.Connect("Tellimor", 1500))
    return kAudioPlayerErr_NoDevice;
  pa_sample_spec spec;
  spec.format = bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  spec.rate = static_cast<uint32_t>(rate);
  spec.channels = static_cast<uint8_t>(channels);
  const int frameBytes = channels * (bits == 8 ? 1 : 2);
  m_blockBytes = std::max(frameBytes, blockBytes / frameBytes * frameBytes);
  // The server hands over what it recorded while this process was not run all at once, and on a
  // busy machine that can be more than a second: the backlog is kept (up to a few seconds), so that
  // the receiver gets every frame, only later. Only a receiver that falls behind for longer loses
  // the oldest.
  const size_t kBacklogSec = 4;
  m_limit = std::max(static_cast<size_t>(m_blockBytes) * std::max(2, blockCount + 1),
                     static_cast<size_t>(rate) * frameBytes * kBacklogSec);
  // The source hands its data out in fragments of at most 20 ms (and the server sets its latency
  // to match), so a block of any size goes out as soon as it is complete.
  const int fragment = std::max(frameBytes, std::min(m_blockBytes, rate / 50 * frameBytes));
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(fragment);
  m_pulse.Lock();
  m_stream = pa_stream_new(m_pulse.Context(), "Tellimor recording", &spec, nullptr);
  bool ok = m_stream != nullptr;
  if (ok) {
    pa_stream_set_state_callback(m_stream, StreamNotify, m_pulse.Loop());
    pa_stream_set_read_callback(m_stream, StreamRead, this);
    const pa_stream_flags_t flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    ok = pa_stream_connect_record(m_stream, nullptr, &attr, flags) == 0 &&
         m_pulse.WaitFor(StreamSettled, m_stream, 2000) &&
         pa_stream_get_state(m_stream) == PA_STREAM_READY;
  }
  if (ok) {
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(m_stream);
    if (got)
      NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::CInputPulse::Open",
             "%d Hz %d ch: blocks of %d bytes, asked fragments of %d, got %u (at most %u held)\n", rate,
             channels, m_blockBytes, fragment, got->fragsize, got->maxlength);
  }
  m_pulse.Unlock();
  if (!ok) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Aud, 1, "NmAudio::CInputPulse::Open",
           "cannot open the recording stream\n");
    Close();
    return kAudioPlayerErr_DeviceOpen;
  }
  return 0;
}

void CInputPulse::Close() {
  m_pulse.DropStream(m_stream);
  m_pulse.Disconnect();
  std::lock_guard<std::mutex> g(m_lock);
  m_fifo.clear();
  m_running = false;
}

int CInputPulse::Start() {
  if (!m_stream)
    return kAudioPlayerErr_NotOpened;
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_fifo.clear();
    m_running = true;
  }
  m_pulse.Lock();
  m_pulse.WaitOperation(pa_stream_flush(m_stream, OperationDone, m_pulse.Loop()));
  m_pulse.WaitOperation(pa_stream_cork(m_stream, 0, OperationDone, m_pulse.Loop()));
  m_pulse.Unlock();
  return 0;
}

void CInputPulse::Stop() {
  if (m_stream) {
    m_pulse.Lock();
    m_pulse.WaitOperation(pa_stream_cork(m_stream, 1, OperationDone, m_pulse.Loop()));
    m_pulse.Unlock();
  }
  std::lock_guard<std::mutex> g(m_lock);
  m_running = false;
  m_ready.notify_all();
}

void CInputPulse::Take(const void* data, size_t bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_running)
    return;
  const char* p = static_cast<const char*>(data);
  m_fifo.insert(m_fifo.end(), p, p + bytes);
  if (m_fifo.size() > m_limit)
    m_fifo.erase(m_fifo.begin(), m_fifo.begin() + static_cast<std::ptrdiff_t>(m_fifo.size() - m_limit));
  m_ready.notify_all();
}

int CInputPulse::ReadBlock(void* data, int timeoutMs) {
  std::unique_lock<std::mutex> g(m_lock);
  const size_t need = static_cast<size_t>(m_blockBytes);
  m_ready.wait_for(g, std::chrono::milliseconds(timeoutMs),
                   [&] { return m_fifo.size() >= need || !m_running; });
  if (m_fifo.size() < need)
    return 0;
  std::memcpy(data, m_fifo.data(), need);
  m_fifo.erase(m_fifo.begin(), m_fifo.begin() + static_cast<std::ptrdiff_t>(need));
  return m_blockBytes;
}

}  // namespace NmAudio
