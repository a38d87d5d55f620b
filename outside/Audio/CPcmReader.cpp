/*
 * Delivers PCM by one of two paths: straight from the source, or in chunks through the tempo
 * stage. m_stretching picks the path; a tempo other than 100 sets it, and only Open or Seek can
 * clear it. On the stretched path, Position is worked out from the frames delivered since the
 * current tempo span began, so a tempo change must close the old span first.
 */
#include "outside/Audio/CPcmReader.h"

#include <algorithm>

#include "outside/Audio.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

namespace {
const int kChunkFrames = 1024;
}

int CPcmReader::Open(const std::string& path) {
  Close();
  const int r = m_src.Open(path);
  if (r != 0)
    return r;
  m_stage.Configure(m_src.OutRate(), m_src.OutChannels());
  // The tempo outlives Close, so it is applied again to the newly configured stage.
  m_stage.SetTempo(m_tempo);
  m_stretching = m_tempo != 100;
  m_srcEnd = m_end = false;
  m_err = 0;
  m_spanStart = 0.0;
  m_spanFrames = 0;
  return 0;
}

void CPcmReader::Close() {
  m_src.Close();
  m_stage.Clear();
  m_end = m_srcEnd = false;
  m_err = 0;
}

int CPcmReader::SetOutput(int rate, int channels) {
  if (!m_src.IsOpen())
    return m_src.SetOutput(rate, channels);
  if (rate == m_src.OutRate() && channels == m_src.OutChannels())
    return 0;
  // Taken before the output changes, because Position divides by the output rate; the Seek below
  // returns to it.
  const double pos = Position();
  const int r = m_src.SetOutput(rate, channels);
  if (r != 0)
    return r;
  m_stage.Configure(m_src.OutRate(), m_src.OutChannels());
  m_stage.SetTempo(m_tempo);
  return Seek(pos);
}

// Called before the tempo changes: the frames so far keep the old tempo.
void CPcmReader::StartTempoSpan() {
  m_spanStart = Position();
  m_spanFrames = 0;
}

int CPcmReader::SetTempo(int percent) {
  if (percent < 10 || percent > 1000)
    return kAudioDecoderErr_Unknown;
  if (percent == m_tempo)
    return 0;
  // Frames delivered so far keep the old tempo; a new span starts here.
  StartTempoSpan();
  // Comes after StartTempoSpan, whose Position call still needs the old path and tempo. Going back
  // to 100 leaves the flag set, so frames already in the stage are still delivered.
  if (percent != 100)
    m_stretching = true;
  m_tempo = percent;
  m_stage.SetTempo(percent);
  return 0;
}

int CPcmReader::Seek(double seconds) {
  const int r = m_src.Seek(seconds);
  if (r != 0)
    return r;
  m_stage.Clear();
  m_stretching = m_tempo != 100;
  m_srcEnd = m_end = false;
  m_err = 0;
  m_spanStart = std::max(0.0, seconds);
  m_spanFrames = 0;
  return 0;
}

double CPcmReader::Position() const {
  const int rate = m_src.OutRate();
  if (rate <= 0)
    return 0.0;
  // Example for the stretched path: 44100 frames at 44100 Hz and tempo 200 stand for 2 s of source
  // time.
  double pos;
  if (!m_stretching)
    pos = static_cast<double>(m_src.Position()) / rate;
  else
    pos = m_spanStart + static_cast<double>(m_spanFrames) * m_tempo / 100.0 / rate;
  const double dur = m_src.Duration();
  // Only a source read to its end has reached its length; one that failed stays where it stopped.
  const bool whole = m_end && m_err == 0;
  if (dur >= 0.0 && (pos > dur || whole))
    pos = whole ? dur : std::min(pos, dur);
  return pos;
}

double CPcmReader::Duration() const { return m_src.Duration(); }

int CPcmReader::Read(int16_t* out, int maxFrames) {
  if (!m_src.IsOpen())
    return kAudioDecoderErr_NotOpened;
  if (m_end)
    return m_err;
  if (maxFrames <= 0)
    return 0;
  if (!m_stretching) {
    const int n = m_src.Read(out, maxFrames);
    if (n <= 0) {
      m_end = true;
      m_err = std::min(n, 0);
    }
    return n;
  }
  const int ch = m_src.OutChannels();
  m_tmp.resize(static_cast<size_t>(kChunkFrames) * ch);
  while (m_stage.Available() < maxFrames && !m_srcEnd) {
    const int n = m_src.Read(m_tmp.data(), kChunkFrames);
    // A failure ends the source just as its end does: what the stage holds is delivered first, and
    // m_err is returned once nothing is left.
    if (n <= 0) {
      m_err = std::min(n, 0);
      m_stage.Flush();
      m_srcEnd = true;
      break;
    }
    m_stage.Put(m_tmp.data(), n);
  }
  int want = maxFrames;
  if (m_srcEnd) {
    // The flush pads with silence: deliver no more than the source time left.
    const double dur = m_src.Duration();
    if (dur >= 0.0) {
      const double left = dur - Position();
      // Source time left becomes output frames: 0.5 s at 44100 Hz and tempo 200 allows 11025.
      const int64_t allowed =
          static_cast<int64_t>(left * m_src.OutRate() * 100.0 / m_tempo + 0.5);
      want = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(want, allowed)));
    }
  }
  const int got = want > 0 ? m_stage.Receive(out, want) : 0;
  // Moves Position on, and with it the time left that the next call works out.
  m_spanFrames += got;
  if (got <= 0 && m_srcEnd) {
    m_end = true;
    return m_err;
  }
  return got;
}

}  // namespace NmAudio
