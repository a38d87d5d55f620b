/*
 * Plays an audio file through an output device, with a worker thread that keeps the device's queue
 * filled. Open prepares reader and device and starts the thread, which sleeps until Play. Feed
 * then moves PCM from the reader to the device and records marks that tie output frames to source
 * times; HeardPos uses them to turn the device's played count into a position. The reader
 * therefore runs ahead of what is heard, and Stop, Seek and Play have to bring the two together
 * through Restart. One mutex guards this state, and the worker gives it up while it waits.
 */
#include "outside/Audio/CAudioFilePlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "base/DbgGlobal.h"
#include "outside/Audio/AudioUtil.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

namespace {
// The output is asked for a latency of 100 ms (the device's part about 25 ms) and holds 200 ms in
// all, so that a late decoder thread is not heard; it is refilled 10 ms at a time.
const int kQueueMs = 200;
const int kLatencyMs = 100;
// Ten milliseconds of frames, but at least 64: 44100 Hz gives 441, while 4000 Hz gives 64 and not
// 40.
int ChunkFrames(int rate) { return std::max(64, rate / 100); }
}  // namespace

CAudioFilePlayer::~CAudioFilePlayer() { Close(); }

int CAudioFilePlayer::Init() { return 0; }

int CAudioFilePlayer::Uninit() { return Close(); }

int CAudioFilePlayer::Open(const wchar_t* path) {
  // Close takes m_lock itself and the mutex is not recursive, so this must come before the lock
  // below. It also ends the old thread, so that m_thread can be assigned again.
  Close();
  const std::string p = WidePath(path);
  if (p.empty())
    return kAudioPlayerErr_FileNotFound;
  std::unique_lock<std::mutex> lk(m_lock);
  const int r = m_reader.Open(p);
  if (r != 0) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioFilePlayer::Open",
           "cannot open %s: 0x%x\n", p.c_str(), r);
    return PlayerCodeOf(r);
  }
  m_reader.SetTempo(m_tempo);
  m_dev.reset(NewOutputDriver());
  const int d = m_dev->Open(m_reader.Rate(), m_reader.Channels(), 16, kQueueMs, kLatencyMs);
  // The status is still None from Close, so undoing the reader and the device is enough here.
  if (d != 0) {
    m_dev.reset();
    m_reader.Close();
    return d;
  }
  // Held paused so that what Play queues is not heard before Play lets it go.
  m_dev->SetPaused(true);
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioFilePlayer::Open",
         "%s: %d Hz, %d ch, %.3f s, output %s\n", p.c_str(), m_reader.Rate(), m_reader.Channels(),
         m_reader.Duration(), m_dev->Name());
  m_status = kAudioPlayerStatus_Stopped;
  m_pos = 0.0;
  m_srcEnd = false;
  m_marks.clear();
  m_quit = false;
  try {
    // The lock is still held, so Run blocks on its first line until Open has returned.
    m_thread = std::thread(&CAudioFilePlayer::Run, this);
  } catch (const std::exception&) {
    m_dev->Close();
    m_dev.reset();
    m_reader.Close();
    m_status = kAudioPlayerStatus_None;
    return kAudioPlayerErr_Alloc;
  }
  return 0;
}

int CAudioFilePlayer::Close() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_quit = true;
  }
  m_wake.notify_all();
  // Joined without the lock, because Run needs it to wake up, see m_quit and leave. The device and
  // the reader are released only after that.
  if (m_thread.joinable())
    m_thread.join();
  std::lock_guard<std::mutex> g(m_lock);
  if (m_dev)
    m_dev->Close();
  m_dev.reset();
  m_reader.Close();
  m_marks.clear();
  m_status = kAudioPlayerStatus_None;
  m_pos = 0.0;
  return 0;
}

void CAudioFilePlayer::Run() {
  std::unique_lock<std::mutex> lk(m_lock);
  while (!m_quit) {
    if (m_status != kAudioPlayerStatus_Playing && m_status != kAudioPlayerStatus_Paused) {
      // Play's notify ends this wait; a chance wake-up does no harm, since the loop tests quit and
      // status again.
      m_wake.wait(lk);
      continue;
    }
    // Paused, the output is kept full too, so the sound goes on at once on Resume.
    if (!m_srcEnd)
      Feed();
    if (m_status == kAudioPlayerStatus_Paused) {
      m_wake.wait_for(lk, std::chrono::milliseconds(10));
      continue;
    }
    if (m_srcEnd && m_dev->PlayedFrames() >= m_dev->WrittenFrames()) {
      // Everything has been heard: the player stops by itself at the end.
      m_pos = HeardPos();
      // The marks and the device's counts are dropped only after HeardPos has used them for the
      // final position.
      m_marks.clear();
      m_dev->Flush();
      m_dev->SetPaused(true);
      m_status = kAudioPlayerStatus_Stopped;
      NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Aud, 2, "NmAudio::CAudioFilePlayer::Run",
             "end at %.3f\n", m_pos);
      continue;
    }
    m_wake.wait_for(lk, std::chrono::milliseconds(10));
  }
}

void CAudioFilePlayer::Feed() {
  const int ch = m_reader.Channels();
  const int frameBytes = ch * 2;
  const int chunk = ChunkFrames(m_reader.Rate());
  m_chunk.resize(static_cast<size_t>(chunk) * ch);
  // A chunk is read only when the device has room for all of it. At 44100 Hz stereo that is 441
  // frames of 4 bytes, 1764 bytes.
  while (!m_srcEnd && m_dev->FreeBytes() >= chunk * frameBytes) {
    // Taken before Read moves the reader on, so it is the source time of the chunk's first frame.
    const double source = m_reader.Position();
    const int n = m_reader.Read(m_chunk.data(), chunk);
    // A read error ends the source in the same way as its real end: what is queued still plays
    // out.
    if (n <= 0) {
      m_srcEnd = true;
      break;
    }
    const int64_t frame = m_dev->WrittenFrames();
    // Source seconds per output second: a tempo of 200 gives 2.0.
    const double ratio = m_reader.Tempo() / 100.0;
    // A mark is added only where the last one no longer predicts the source time. From {0, 0.0,
    // 1.0} at 48000 Hz, frame 480 is expected at 0.01 s; if the reader stands there, no mark is
    // needed.
    if (m_marks.empty() || m_marks.back().ratio != ratio ||
        std::fabs(m_marks.back().source + (frame - m_marks.back().frame) * ratio / m_reader.Rate() - source) > 1e-6)
      m_marks.push_back({frame, source, ratio});
    ApplyVolume(m_chunk.data(), n * frameBytes, 16, m_volume);
    m_dev->Write(m_chunk.data(), n * frameBytes);
  }
}

double CAudioFilePlayer::HeardPos() {
  if (m_marks.empty() || !m_dev)
    return m_pos;
  const int64_t played = m_dev->PlayedFrames();
  // Marks already passed are dropped, but the one in force stays. With {0, 0.0, 1.0} and {48000,
  // 1.0, 2.0} at 48000 Hz and 72000 frames played, the first goes and the position is 1.0 + 24000
  // * 2.0 / 48000 = 2.0 s.
  while (m_marks.size() > 1 && m_marks[1].frame <= played)
    m_marks.pop_front();
  const SMark& m = m_marks.front();
  double pos = m.source + std::max<int64_t>(0, played - m.frame) * m.ratio / m_reader.Rate();
  const double dur = m_reader.Duration();
  // A negative duration sets no upper limit.
  if (dur >= 0.0)
    pos = std::min(pos, dur);
  m_pos = pos;
  return pos;
}

// Does not move the reader: the caller has to seek it, or leave that to Play as Stop does.
void CAudioFilePlayer::Restart(double seconds) {
  m_dev->Flush();
  m_marks.clear();
  m_srcEnd = false;
  m_pos = seconds;
}

int CAudioFilePlayer::Play() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_None)
    return kAudioPlayerErr_NotOpened;
  if (m_status == kAudioPlayerStatus_Playing)
    return 0;
  if (m_status == kAudioPlayerStatus_Stopped) {
    // After Stop the reader is ahead of m_pos by what was queued but not heard, so it must go
    // back. The tolerance is half a frame, which spares a seek when the reader already stands at
    // m_pos.
    if (m_reader.AtEnd() || std::fabs(m_reader.Position() - m_pos) > 0.5 / m_reader.Rate()) {
      const int r = m_reader.Seek(m_pos);
      if (r != 0) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioFilePlayer::Play",
               "cannot start at %.3f\n", m_pos);
        return kAudioPlayerErr_CannotPlay;
      }
    }
    Restart(m_pos);
    Feed();  // the first chunks go out at once, so the clock starts now
  }
  // From Paused the block above is skipped and the queue is kept, so Play then acts as Resume.
  m_dev->SetPaused(false);
  m_status = kAudioPlayerStatus_Playing;
  m_wake.notify_all();
  return 0;
}

int CAudioFilePlayer::Pause() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_None)
    return kAudioPlayerErr_NotOpened;
  if (m_status == kAudioPlayerStatus_Playing) {
    m_dev->SetPaused(true);
    m_status = kAudioPlayerStatus_Paused;
  }
  return 0;
}

int CAudioFilePlayer::Resume() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_None)
    return kAudioPlayerErr_NotOpened;
  if (m_status == kAudioPlayerStatus_Paused) {
    m_dev->SetPaused(false);
    m_status = kAudioPlayerStatus_Playing;
    m_wake.notify_all();
  }
  return 0;
}

int CAudioFilePlayer::Stop() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_None)
    return kAudioPlayerErr_NotOpened;
  if (m_status == kAudioPlayerStatus_Playing || m_status == kAudioPlayerStatus_Paused) {
    // Must be read before Restart, which clears the marks it is worked out from.
    const double pos = HeardPos();
    m_dev->SetPaused(true);
    Restart(pos);
    m_status = kAudioPlayerStatus_Stopped;
  }
  return 0;
}

int CAudioFilePlayer::GetStatus() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_status;
}

int CAudioFilePlayer::Seek(double seconds) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_None)
    return kAudioPlayerErr_NotOpened;
  // Written as a negated test so that NaN becomes 0 as well as negative times.
  if (!(seconds > 0.0))
    seconds = 0.0;
  const double dur = m_reader.Duration();
  if (dur >= 0.0 && seconds > dur)
    return kAudioPlayerErr_CannotPlay;
  const int r = m_reader.Seek(seconds);
  if (r != 0)
    return kAudioPlayerErr_CannotPlay;
  // Reached only when the reader has moved, so a refused seek leaves the queued sound alone.
  Restart(seconds);
  if (m_status != kAudioPlayerStatus_Stopped)
    Feed();
  return 0;
}

double CAudioFilePlayer::GetPos() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_Playing || m_status == kAudioPlayerStatus_Paused)
    return HeardPos();
  return m_pos;
}

int CAudioFilePlayer::SetVolume(int volume) {
  std::lock_guard<std::mutex> g(m_lock);
  // Feed applies the volume as it writes, so sound already queued keeps the old one.
  m_volume = std::max(0, std::min(255, volume));
  return 0;
}

int CAudioFilePlayer::GetVolume() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_volume;
}

int CAudioFilePlayer::SetTempo(int percent) {
  std::lock_guard<std::mutex> g(m_lock);
  if (percent < 10 || percent > 1000)
    return kAudioPlayerErr_Unknown;
  // Kept for the next Open too. On an open file it affects frames read from now on; those already
  // queued keep their pace through their marks.
  m_tempo = percent;
  if (m_status != kAudioPlayerStatus_None)
    m_reader.SetTempo(percent);
  return 0;
}

double CAudioFilePlayer::GetDuration() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_status == kAudioPlayerStatus_None)
    return 0.0;
  return std::max(0.0, m_reader.Duration());
}

}  // namespace NmAudio
