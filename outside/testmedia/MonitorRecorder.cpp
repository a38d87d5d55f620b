/*
 * Records a PulseAudio source into one growing sample vector and relates frame numbers to
 * steady-clock times. Start connects, opens the stream and waits for two reads; StreamRead then
 * runs on the mainloop thread, calling NoteArrival once per read and Take for each fragment. The
 * samples, read count and clock offset are shared with callers under m_lock, and m_more wakes
 * those who wait. The measuring functions at the end work on a vector the caller passes in and
 * take no lock.
 */
#include "outside/testmedia/MonitorRecorder.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace NmTestMedia {
namespace {

using Clock = CMonitorRecorder::Clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void StreamSignal(pa_stream* /*s*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void StreamRead(pa_stream* s, size_t /*bytes*/, void* self) {
  CMonitorRecorder* r = static_cast<CMonitorRecorder*>(self);
  // Must come before Take: the offset is worked out from the samples stored before this read, and
  // counting the new ones would date frame 0 too early.
  r->NoteArrival(NowNs());
  while (pa_stream_readable_size(s) > 0) {
    const void* data = nullptr;
    size_t n = 0;
    // Zero bytes means an empty buffer, which must not be dropped. Null data with a size is a
    // hole: Take fills it with silence, and it is dropped like any fragment.
    if (pa_stream_peek(s, &data, &n) < 0 || n == 0)
      break;
    r->Take(data, n);
    pa_stream_drop(s);
  }
}

}  // namespace

CMonitorRecorder::~CMonitorRecorder() { Stop(); }

bool CMonitorRecorder::Start(const std::string& server, const std::string& source, int rate,
                             int fragmentMs) {
  // Ends an earlier recording first, so no callback is running while the samples and the rate are
  // reset.
  Stop();
  m_why.clear();
  m_rate = rate;
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_samples.clear();
    m_reads = 0;
    m_offsetNs = 0;
  }
  if (!m_client.Connect(server, "test monitor", &m_why)) {
    Stop();
    return false;
  }
  pa_threaded_mainloop* loop = m_client.Loop();
  pa_threaded_mainloop_lock(loop);
  pa_sample_spec spec;
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = static_cast<uint32_t>(rate);
  spec.channels = 1;
  m_stream = pa_stream_new(m_client.Context(), "test monitor", &spec, nullptr);
  bool ok = m_stream != nullptr;
  if (ok) {
    pa_stream_set_state_callback(m_stream, StreamSignal, loop);
    pa_stream_set_read_callback(m_stream, StreamRead, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    // In bytes, two per mono frame: 44100 Hz and 5 ms give 220 frames, so 440 bytes. The lower
    // bound keeps at least one frame.
    attr.fragsize = static_cast<uint32_t>(std::max(1, rate * fragmentMs / 1000) * 2);
    const pa_stream_flags_t flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY);
    ok = pa_stream_connect_record(m_stream, source.c_str(), &attr, flags) == 0 &&
         WaitLocked(loop, [&] {
           // A failed stream ends the wait too, so the state is checked once more afterwards.
           const pa_stream_state_t st = pa_stream_get_state(m_stream);
           return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
         }, 3000, 2) &&
         pa_stream_get_state(m_stream) == PA_STREAM_READY;
  }
  // Callbacks need this lock, so it has to be released before waiting for reads below.
  pa_threaded_mainloop_unlock(loop);
  if (!ok) {
    m_why = "cannot record from " + source;
    Stop();
    return false;
  }
  std::unique_lock<std::mutex> g(m_lock);
  if (!m_more.wait_for(g, std::chrono::seconds(3), [&] { return m_reads >= 2; })) {
    // Stop waits for the mainloop thread to end, and that thread may be waiting for m_lock in a
    // callback; keeping the lock here would deadlock.
    g.unlock();
    m_why = "nothing arrives from " + source;
    Stop();
    return false;
  }
  return true;
}

// With the thread stopped first, the stream can be taken down without the mainloop lock, and
// before the context it belongs to. Recorded samples remain readable until the next Start.
void CMonitorRecorder::Stop() {
  m_client.StopLoop();
  if (m_stream) {
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
  }
  m_client.Close();
}

void CMonitorRecorder::Take(const void* data, size_t bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  const size_t n = bytes / 2;
  if (data) {
    const int16_t* s = static_cast<const int16_t*>(data);
    m_samples.insert(m_samples.end(), s, s + n);
  } else {
    m_samples.insert(m_samples.end(), n, 0);  // a hole: nothing was captured there
  }
  m_more.notify_all();
}

void CMonitorRecorder::NoteArrival(int64_t nowNs) {
  std::lock_guard<std::mutex> g(m_lock);
  // With 4410 frames stored at 44100 Hz, a read at 5.000 s dates frame 0 to 4.900 s. The smallest
  // such value is kept, since a late read can only push it up.
  const int64_t offset = nowNs - static_cast<int64_t>(m_samples.size()) * 1000000000 / m_rate;
  if (m_reads == 0 || offset < m_offsetNs)
    m_offsetNs = offset;
  ++m_reads;
  m_more.notify_all();
}

int64_t CMonitorRecorder::Frames() const {
  std::lock_guard<std::mutex> g(m_lock);
  return static_cast<int64_t>(m_samples.size());
}

std::vector<int16_t> CMonitorRecorder::Samples() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_samples;
}

Clock::time_point CMonitorRecorder::TimeOfFrame(int64_t frame) const {
  std::lock_guard<std::mutex> g(m_lock);
  const int64_t ns = m_offsetNs + frame * 1000000000 / m_rate;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

int64_t CMonitorRecorder::FrameAt(Clock::time_point t) const {
  std::lock_guard<std::mutex> g(m_lock);
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  // Rounds down rather than towards zero, so half a frame before frame 0 gives -1 and not 0.
  const double frames = static_cast<double>(ns - m_offsetNs) * m_rate / 1e9;
  return static_cast<int64_t>(std::floor(frames));
}

bool CMonitorRecorder::WaitForTime(Clock::time_point t, int timeoutMs) const {
  // FrameAt takes m_lock itself, so it is called before locking here. The target frame stays fixed
  // even if the offset is refined during the wait.
  const int64_t frame = FrameAt(t);
  std::unique_lock<std::mutex> g(m_lock);
  return m_more.wait_for(g, std::chrono::milliseconds(timeoutMs),
                         [&] { return static_cast<int64_t>(m_samples.size()) > frame; });
}

int64_t FirstLoudFrame(const std::vector<int16_t>& s, int64_t from, int threshold) {
  for (int64_t i = std::max<int64_t>(0, from); i < static_cast<int64_t>(s.size()); ++i)
    if (std::abs(static_cast<int>(s[static_cast<size_t>(i)])) >= threshold)
      return i;
  return -1;
}

int64_t FirstQuietFrame(const std::vector<int16_t>& s, int64_t from, int threshold, int64_t minRun) {
  int64_t run = 0;
  for (int64_t i = std::max<int64_t>(0, from); i < static_cast<int64_t>(s.size()); ++i) {
    if (std::abs(static_cast<int>(s[static_cast<size_t>(i)])) < threshold) {
      // With minRun 3 and quiet frames 10, 11 and 12, the run is complete at i = 12 and 12 - 3 + 1
      // = 10 is returned. A shorter run at the end of the vector does not count.
      if (++run >= minRun)
        return i - run + 1;
    } else {
      run = 0;
    }
  }
  return -1;
}

double ToneFrequency(const std::vector<int16_t>& s, int64_t from, int64_t count, int rate) {
  const int64_t begin = std::max<int64_t>(0, from);
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(s.size()), from + count);
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (int64_t i = begin + 1; i < end; ++i) {
    const int a = s[static_cast<size_t>(i - 1)], b = s[static_cast<size_t>(i)];
    if (a < 0 && b >= 0) {
      // Interpolates between the two samples: a = -100 and b = 300 put the crossing a quarter of a
      // frame after i - 1.
      const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
      if (first < 0.0)
        first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 3 || last <= first)
    return 0.0;
  // N crossings enclose N - 1 periods: 441 crossings spread over 44100 frames at 44100 Hz give 440
  // Hz.
  return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

}  // namespace NmTestMedia
