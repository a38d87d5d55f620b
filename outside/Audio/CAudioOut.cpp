/*
 * Plays PCM that the caller writes and reports the play time in milliseconds. Write passes whole
 * frames to the device and keeps a broken-off rest in m_part for the next call. GetPos counts
 * played frames from a base, a time paired with a device frame, which Open, Reset and SetPos set.
 * m_lock covers the device and these fields.
 */
#include "outside/Audio/CAudioOut.h"

#include <algorithm>
#include <cstring>

#include "base/DbgGlobal.h"
#include "outside/Audio/AudioUtil.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

CAudioOut::~CAudioOut() { Close(); }

int CAudioOut::Init() { return 0; }

int CAudioOut::Uninit() { return Close(); }

int CAudioOut::Open(int rate, int channels, int bits, int bufferMs, int latencyMs) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_dev) {
    m_dev->Close();
    m_dev.reset();
  }
  if (rate < 1000 || rate > 384000 || channels < 1 || channels > 8 || (bits != 8 && bits != 16))
    return kAudioPlayerErr_Unsupported;
  if (bufferMs <= 0)
    bufferMs = 100;
  // The buffer default is applied first, so 0 for both gives 100 ms each.
  if (latencyMs <= 0)
    latencyMs = bufferMs;
  m_dev.reset(NewOutputDriver());
  const int r = m_dev->Open(rate, channels, bits, bufferMs, latencyMs);
  if (r != 0) {
    m_dev.reset();
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioOut::Open", "no output: 0x%x\n", r);
    return r;
  }
  m_rate = rate;
  m_bits = bits;
  m_frameBytes = channels * (bits / 8);
  m_basePosMs = 0;
  m_baseFrame = 0;
  m_part.clear();
  return 0;
}

int CAudioOut::Close() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_dev)
    m_dev->Close();
  m_dev.reset();
  m_part.clear();
  return 0;
}

int CAudioOut::IsBusy() {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev)
    return 0;
  // Bytes of an incomplete frame in m_part do not count as busy.
  return m_dev->PlayedFrames() < m_dev->WrittenFrames() ? 1 : 0;
}

int CAudioOut::Reset(int posMs) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev)
    return kAudioPlayerErr_NotOpened;
  m_dev->Flush();
  m_part.clear();
  m_basePosMs = posMs;
  // Base frame 0 goes with a played count that starts again from 0 at Flush; the two must agree or
  // GetPos is off.
  m_baseFrame = 0;
  return 0;
}

int CAudioOut::GetFreeBytes() {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev)
    return 0;
  // The held bytes will need room too: 4000 free with 3 held gives 3997.
  return std::max(0, m_dev->FreeBytes() - static_cast<int>(m_part.size()));
}

int CAudioOut::Write(const void* data, int bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev)
    return -1;
  if (!data || bytes <= 0)
    return 0;
  m_buf.assign(m_part.begin(), m_part.end());
  const char* p = static_cast<const char*>(data);
  m_buf.insert(m_buf.end(), p, p + bytes);
  // For 16-bit stereo, 10 bytes send 8 and hold 2; 6 more then complete two frames.
  const size_t whole = m_buf.size() / m_frameBytes * m_frameBytes;
  m_part.assign(m_buf.begin() + static_cast<std::ptrdiff_t>(whole), m_buf.end());
  if (whole > 0) {
    // The held bytes were set aside unscaled, so each byte meets the volume once, in a whole
    // sample. The caller's data is not changed, as m_buf is a copy.
    ApplyVolume(m_buf.data(), static_cast<int>(whole), m_bits, m_volume);
    m_dev->Write(m_buf.data(), static_cast<int>(whole));
  }
  // Held bytes count as taken, so the caller must not send them again.
  return bytes;
}

int CAudioOut::GetPos() {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev || m_rate <= 0)
    return 0;
  // Sound queued before a SetPos still plays: the time holds until the new data is heard.
  const int64_t frames = std::max<int64_t>(0, m_dev->PlayedFrames() - m_baseFrame);
  // With base 5000 ms at frame 48000, a rate of 48000 and 72000 frames played, this gives 5000 +
  // 500 = 5500.
  return m_basePosMs + static_cast<int>(frames * 1000 / m_rate);
}

int CAudioOut::SetVolume(int volume) {
  std::lock_guard<std::mutex> g(m_lock);
  m_volume = std::max(0, std::min(255, volume));
  return 0;
}

int CAudioOut::GetVolume() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_volume;
}

int CAudioOut::SetPos(int posMs) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_dev)
    return kAudioPlayerErr_NotOpened;
  m_basePosMs = posMs;
  // Unlike Reset, nothing is flushed: posMs belongs to the next frame that reaches the device.
  m_baseFrame = m_dev->WrittenFrames();
  return 0;
}

}  // namespace NmAudio
