// A decoder that serves generated PCM instead of a file, and a seam that has the audio binding's
// NewAudioDecoder hand it out while the seam lives. What the decoders were asked is kept in a
// record that outlives them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/Audio.h"
#include "shell/CAudioDllWrapper.h"

namespace NmFakeAudio {

// The value of one sample at a frame (source time) and channel: 0-255 at 8 bits, a signed value
// at 16 bits.
typedef std::function<int(int64_t frame, int channel)> FnSample;

// A constant sample value.
FnSample Constant(int value);
// A sine of freq Hz at amplitude (a fraction of full scale) around the format's zero.
FnSample Tone(double freq, double amplitude, int rate, int bits);

struct SFakePcm {
  int rate = 44100;
  int channels = 2;
  int bits = 16;
  int64_t frames = 44100;  // the length in frames
  // Bytes of the read that reaches the end; -1: the rest, as far as asked.
  int lastReadBytes = -1;
  int openResult = 0;    // what Open answers
  int formatResult = 0;  // a negative value makes GetFormat fail
  FnSample sample = Constant(0);
};

// Calls seen by every decoder of one seam.
struct SFakeDecoderCalls {
  std::mutex lock;
  std::vector<int> modes;  // one per decoder made
  int made = 0;
  int deleted = 0;
  int inits = 0;
  int uninits = 0;
  int opens = 0;
  int closes = 0;
  int reads = 0;
  std::vector<double> seeks;
  std::vector<int> tempos;
  std::vector<std::wstring> paths;
};

class CFakeAudioDecoder : public NiDll::NiAudioDll::IAudioDecoder {
 public:
  CFakeAudioDecoder(const SFakePcm& pcm, std::shared_ptr<SFakeDecoderCalls> calls, int mode);
  ~CFakeAudioDecoder() override;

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
  SFakePcm m_Pcm;
  std::shared_ptr<SFakeDecoderCalls> m_pCalls;
  bool m_bOpen = false;
  bool m_bEnded = false;
  double m_Pos = 0;  // source frame of the next sample
  int m_Tempo = 100;
};

// While it lives, NewAudioDecoder of the audio binding hands out fake decoders of pcm.
class CFakeDecoderSeam {
 public:
  explicit CFakeDecoderSeam(const SFakePcm& pcm);
  ~CFakeDecoderSeam();
  CFakeDecoderSeam(const CFakeDecoderSeam&) = delete;
  CFakeDecoderSeam& operator=(const CFakeDecoderSeam&) = delete;

  SFakeDecoderCalls& Calls() { return *m_pCalls; }
  // Makes NewAudioDecoder answer null, as without the audio library.
  void SetNone(bool none);

 private:
  std::shared_ptr<SFakeDecoderCalls> m_pCalls;
  std::shared_ptr<std::atomic<bool>> m_pNone;
  std::unique_ptr<NiDll::NiAudioDll::CScopedDecoderFactory> m_pScope;
};

}  // namespace NmFakeAudio
