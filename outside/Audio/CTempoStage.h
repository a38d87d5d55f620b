// Tempo change with the pitch kept (SoundTouch), on interleaved 16-bit PCM.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace NmAudio {

class CTempoStage {
 public:
  CTempoStage();
  ~CTempoStage();

  void Configure(int rate, int channels);
  void SetTempo(int percent);
  // Drops everything held inside (after a seek).
  void Clear();
  void Put(const int16_t* frames, int count);
  // Pushes the last samples through at the end of the input.
  void Flush();
  int Receive(int16_t* out, int maxFrames);
  int Available() const;

 private:
  std::unique_ptr<soundtouch::SoundTouch> m_st;
  std::vector<float> m_buf;
  int m_channels = 1;
};

}  // namespace NmAudio
