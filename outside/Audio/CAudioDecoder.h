// The decoder object: a file read as PCM from any time, at a tempo.
#pragma once

#include <mutex>
#include <vector>

#include "outside/Audio.h"
#include "outside/Audio/CPcmReader.h"

namespace NmAudio {

class CAudioDecoder : public NiDll::NiAudioDll::IAudioDecoder {
 public:
  // False for a mode that the library does not know.
  static bool KnownMode(int mode);
  explicit CAudioDecoder(int mode);
  ~CAudioDecoder() override;

  int Init() override;
  int Uninit() override;
  int Open(const wchar_t* path) override;
  int Close() override;
  int Seek(double seconds) override;
  double GetPos() override;
  int Read(void* buffer, int bytes) override;
  double GetDuration() override;
  int GetFormat(int* rate, int* channels, int* bits) override;
  int SetTempo(int percent) override;
  int GetTempo() override;
  int SetOutFormat(int rate, int channels, int bits) override;
  int GetStreamCount() override;
  int SelectStream(int index) override;

 private:
  int ApplyFormat();
  int ModeRate() const;
  int ModeChannels() const;
  int ModeBits() const;

  std::mutex m_lock;
  const int m_mode;
  CPcmReader m_reader;
  int m_rate = 0;  // asked for by SetOutFormat; 0: the mode's value
  int m_channels = 0;
  int m_bits = 0;
  int m_outBits = 16;
  std::vector<int16_t> m_tmp;
};

}  // namespace NmAudio
