/*
 * Passes interleaved 16-bit frames through SoundTouch as floats and turns the result back into 16
 * bits. Configure comes before the first Put, as it sets the rate and channel count. Put and
 * Receive share one scratch buffer, so they must not overlap.
 */
#include "outside/Audio/CTempoStage.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace NmAudio {

CTempoStage::CTempoStage() : m_st(new soundtouch::SoundTouch) {
  m_st->setSetting(SETTING_USE_QUICKSEEK, 1);
  m_st->setSetting(SETTING_USE_AA_FILTER, 0);
}

CTempoStage::~CTempoStage() = default;

void CTempoStage::Configure(int rate, int channels) {
  m_channels = std::max(1, channels);
  m_st->setSampleRate(static_cast<unsigned>(rate));
  m_st->setChannels(static_cast<unsigned>(m_channels));
  m_st->setPitch(1.0);
  m_st->setRate(1.0);
  m_st->clear();
}

// 150 gives a tempo of 1.5, so 3 s of input come out as about 2 s.
void CTempoStage::SetTempo(int percent) { m_st->setTempo(percent / 100.0); }

void CTempoStage::Clear() { m_st->clear(); }

void CTempoStage::Put(const int16_t* frames, int count) {
  if (count <= 0)
    return;
  const size_t n = static_cast<size_t>(count) * m_channels;
  m_buf.resize(n);
  for (size_t i = 0; i < n; ++i)
    m_buf[i] = frames[i] * (1.0f / 32768.0f);
  m_st->putSamples(m_buf.data(), static_cast<unsigned>(count));
}

void CTempoStage::Flush() { m_st->flush(); }

// The result counts frames, so out needs room for maxFrames times the channel count.
int CTempoStage::Receive(int16_t* out, int maxFrames) {
  if (maxFrames <= 0)
    return 0;
  m_buf.resize(static_cast<size_t>(maxFrames) * m_channels);
  const unsigned got = m_st->receiveSamples(m_buf.data(), static_cast<unsigned>(maxFrames));
  const size_t n = static_cast<size_t>(got) * m_channels;
  for (size_t i = 0; i < n; ++i) {
    const float v = std::nearbyint(m_buf[i] * 32768.0f);
    // Clamped because full scale overflows: 1.0 becomes 32768 and is cut to 32767.
    out[i] = static_cast<int16_t>(std::min(32767.0f, std::max(-32768.0f, v)));
  }
  return static_cast<int>(got);
}

int CTempoStage::Available() const { return static_cast<int>(m_st->numSamples()); }

}  // namespace NmAudio
