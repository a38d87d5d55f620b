#include "outside/Audio/COutputPulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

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

void StreamRequest(pa_stream* /*s*/, size_t /*bytes*/, void* loop) {
  CPulseContext::SignalCallback(loop);
}

void OperationDone(pa_stream* /*s*/, int /*ok*/, void* loop) { CPulseContext::SignalCallback(loop); }

}  // namespace

COutputPulse::~COutputPulse() { Close(); }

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
  const int ms = std::max(20, std::max(bufferMs, latencyMs));
  const uint32_t bufferBytes = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000) * m_frameBytes;
  m_prebufFrames = rate / 50;  // 20 ms
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = bufferBytes;
  attr.prebuf = static_cast<uint32_t>(m_prebufFrames * m_frameBytes);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  m_pulse.Lock();
  m_stream = pa_stream_new(m_pulse.Context(), "Tellimor playback", &spec, nullptr);
  bool ok = m_stream != nullptr;
  if (ok) {
    pa_stream_set_state_callback(m_stream, StreamNotify, m_pulse.Loop());
    pa_stream_set_write_callback(m_stream, StreamRequest, m_pulse.Loop());
    const pa_stream_flags_t flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    ok = pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
         m_pulse.WaitFor(StreamSettled, m_stream, 2000) &&
         pa_stream_get_state(m_stream) == PA_STREAM_READY;
  }
  m_pulse.Unlock();
  if (!ok) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Aud, 1, "NmAudio::COutputPulse::Open",
           "cannot open the playback stream\n");
    Close();
    return kAudioPlayerErr_DeviceOpen;
  }
  m_written = m_base = 0;
  m_paused = false;
  return 0;
}

void COutputPulse::Close() {
  m_pulse.DropStream(m_stream);
  m_pulse.Disconnect();
  m_written = m_base = 0;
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
  m_pulse.Lock();
  const int64_t w = m_written;
  m_pulse.Unlock();
  return m_stream ? w : 0;
}

int64_t COutputPulse::ClockFrames() {
  pa_usec_t t = 0;
  if (pa_stream_get_time(m_stream, &t) < 0)
    return m_base;
  return static_cast<int64_t>(t) * m_rate / 1000000;
}

int64_t COutputPulse::PlayedFrames() {
  if (!m_stream)
    return 0;
  m_pulse.Lock();
  int64_t played = ClockFrames() - m_base;
  played = std::max<int64_t>(0, std::min(played, m_written));
  // A tail shorter than the prebuffer would wait forever: start it.
  if (!m_paused && m_written - played > 0 && m_written - played < m_prebufFrames) {
    pa_operation* op = pa_stream_trigger(m_stream, nullptr, nullptr);
    if (op)
      pa_operation_unref(op);
  }
  m_pulse.Unlock();
  return played;
}

void COutputPulse::Flush() {
  if (!m_stream)
    return;
  m_pulse.Lock();
  m_pulse.WaitOperation(pa_stream_flush(m_stream, OperationDone, m_pulse.Loop()));
  m_base = ClockFrames();
  m_written = 0;
  m_pulse.Unlock();
}

void COutputPulse::SetPaused(bool paused) {
  if (!m_stream)
    return;
  m_pulse.Lock();
  if (paused != m_paused)
    m_pulse.WaitOperation(pa_stream_cork(m_stream, paused ? 1 : 0, OperationDone, m_pulse.Loop()));
  m_paused = paused;
  m_pulse.Unlock();
}

}  // namespace NmAudio
