// A decoder, a recorder and an audio output for tests: no sound and no device, times from a clock
// that the test moves by hand. CFakeImitAudio makes them through the driver's factories and keeps
// track of every one it made while it lives.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/Audio.h"
#include "playback/ImitAudioFactory.h"

namespace NmPlayTest {

// Milliseconds that only the test moves; read on any thread.
class CManualClock {
 public:
  int64_t Now() const { return m_Now.load(); }
  void Advance(int64_t ms) { m_Now += ms; }

 private:
  std::atomic<int64_t> m_Now{0};
};

class CFakeImitAudio;

// PCM of a known length. Sample frame k (from the file's start) holds the 16-bit value k % 30000
// in each channel (8 bits: k % 256). Read delivers whole frames and 0 at the end.
class FakeAudioDecoder : public NiDll::NiAudioDll::IAudioDecoder {
 public:
  FakeAudioDecoder(CFakeImitAudio* owner, int rate, int channels, int bits, int lengthMs);
  ~FakeAudioDecoder() override;

  int Init() override;
  int Uninit() override;
  int Open(const wchar_t* path) override;
  int Close() override;
  int Seek(double seconds) override;
  double GetPos() override;
  int Read(void* buffer, int bytes) override;
  double GetDuration() override;
  int GetFormat(int* rate, int* channels, int* bits) override;
  int SetTempo(int) override { return 0; }
  int GetTempo() override { return 100; }
  int SetOutFormat(int, int, int) override { return 0; }
  int GetStreamCount() override { return 1; }
  int SelectStream(int) override { return 0; }

  // --- test controls ---
  int openResult = 0;  // what Open answers
  int inits = 0, uninits = 0, opens = 0, closes = 0;
  std::vector<double> seeks;
  std::wstring path;

 private:
  CFakeImitAudio* m_pOwner;
  int m_nRate, m_nChannels, m_nBits;
  int64_t m_nFrames;
  int64_t m_nPos = 0;
  bool m_bOpen = false;
};

// A recorder whose blocks come when the test asks (Deliver), on a thread of their own.
class FakeAudioIn : public NiDll::NiAudioIn::IAudioIn {
 public:
  FakeAudioIn(CFakeImitAudio* owner, CManualClock* clock);
  ~FakeAudioIn() override;

  int Open(int device, int channels, int rate, int bits, int bufferBytes, int bufferCount) override;
  int Close() override;
  int Start(NiDll::NiAudioIn::IReceiver* receiver) override;
  int Stop() override;
  int SetVolume(int volume) override;
  int GetVolume(int* volume) override;

  // --- test controls ---
  // While started: one OnReceive of bytes (value fills every byte) on a new thread, joined here.
  // Answers whether a block went out.
  bool Deliver(int bytes, char value = 1);
  bool IsStarted() const { return m_pReceiver != nullptr; }
  std::vector<int> openArgs;                 // device, channels, rate, bits, buffer bytes, count
  std::vector<int64_t> startsAt, stopsAt;    // clock times of Start and of a Stop that ended one
  int volume = 200;
  int volumeResult = 0;                      // what GetVolume answers
  int closes = 0;

 private:
  CFakeImitAudio* m_pOwner;
  CManualClock* m_pClock;
  NiDll::NiAudioIn::IReceiver* m_pReceiver = nullptr;
};

// An output that plays in real time on the manual clock: what was written since the last Reset
// plays from the Reset's clock time on. GetFreeBytes answers a budget that writes use up.
class FakeAudioOut : public NiDll::NiAudioDll::IAudioOut {
 public:
  FakeAudioOut(CFakeImitAudio* owner, CManualClock* clock);
  ~FakeAudioOut() override;

  int Init() override;
  int Uninit() override;
  int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) override;
  int Close() override;
  int IsBusy() override;
  int Reset(int posMs) override;
  int GetFreeBytes() override;
  int Write(const void* data, int bytes) override;
  int GetPos() override;
  int SetVolume(int volume) override;
  int GetVolume() override;
  int SetPos(int) override { return 0; }

  // --- test controls ---
  struct SWrite {
    int bytes;
    int firstSample;  // the first 16-bit value of the block
    int resetNo;      // Resets before it
  };
  std::vector<SWrite> Writes();
  int64_t WrittenBytes();  // since the last Reset
  int Resets();
  void SetFreeBytes(int bytes) { m_nFree.store(bytes); }
  int FreeAsks() const { return m_nFreeAsks.load(); }  // calls of GetFreeBytes
  bool IsOpened() const { return m_bOpened; }
  std::vector<int> openArgs;  // rate, channels, bits, buffer ms, latency ms
  int inits = 0, uninits = 0;
  int volume = 150;

 private:
  int64_t aWrittenMs();

  CFakeImitAudio* m_pOwner;
  CManualClock* m_pClock;
  std::mutex m_Mutex;
  std::vector<SWrite> m_Writes;
  int64_t m_nWritten = 0;
  int64_t m_nResetAt = 0;
  int m_nResets = 0;
  std::atomic<int> m_nFree{1 << 30};
  std::atomic<int> m_nFreeAsks{0};
  int m_nBytesPerSec = 0;
  bool m_bOpened = false;
};

// Puts its factories in place for its life. Objects made through it are listed until deleted
// (their slot becomes null).
class CFakeImitAudio {
 public:
  struct SDecoderFormat {
    int rate = 22050, channels = 1, bits = 16, lengthMs = 10000;
  };

  CFakeImitAudio();
  ~CFakeImitAudio();

  CManualClock clock;
  SDecoderFormat decoderFormat;
  bool supplyDecoder = true, supplyIn = true, supplyOut = true;
  int inOpenResult = 0;

  std::vector<FakeAudioDecoder*> decoders;
  std::vector<FakeAudioIn*> ins;
  std::vector<FakeAudioOut*> outs;
  std::vector<int> decoderModes;

  FakeAudioDecoder* Decoder() const { return decoders.empty() ? nullptr : decoders.back(); }
  FakeAudioIn* In() const { return ins.empty() ? nullptr : ins.back(); }

  void Forget(void* object);

 private:
  std::unique_ptr<NmPlaySound::CScopedImitFactories> m_pScope;
};

}  // namespace NmPlayTest
