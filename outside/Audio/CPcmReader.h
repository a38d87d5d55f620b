// A media source read at a tempo: PCM frames out, with the source time they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/Audio/CMediaSource.h"
#include "outside/Audio/CTempoStage.h"

namespace NmAudio {

class CPcmReader {
 public:
  // 0 or a decoder code.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_src.IsOpen(); }
  CMediaSource& Source() { return m_src; }
  const CMediaSource& Source() const { return m_src; }

  int SetOutput(int rate, int channels);
  int Rate() const { return m_src.OutRate(); }
  int Channels() const { return m_src.OutChannels(); }

  int SetTempo(int percent);  // 10 .. 1000
  int Tempo() const { return m_tempo; }

  // 0, or a decoder code when the time lies beyond the end.
  int Seek(double seconds);
  // Frames at the current tempo; 0 at the end; negative on failure (the source's code, again at
  // every later call until a seek).
  int Read(int16_t* out, int maxFrames);
  // Source time of the next frame Read delivers; the length once the source was read to its end.
  double Position() const;
  double Duration() const;
  bool AtEnd() const { return m_end; }

 private:
  void StartTempoSpan();

  CMediaSource m_src;
  CTempoStage m_stage;
  int m_tempo = 100;
  bool m_stretching = false;  // frames go through the tempo stage since the last seek
  bool m_srcEnd = false;
  bool m_end = false;
  int m_err = 0;              // the source's failure that ended the reading
  double m_spanStart = 0.0;   // source time where the tempo span began
  int64_t m_spanFrames = 0;   // frames delivered in this span
  std::vector<int16_t> m_tmp;
};

}  // namespace NmAudio
