// Resampling, down-mixing and sample-format conversion of decoded frames with libswresample.
#pragma once

#include <cstdint>

extern "C" {
struct SwrContext;
struct AVFrame;
}

namespace NmVandrel {

class CPcmConverter {
 public:
  // outFormat is an AVSampleFormat.
  CPcmConverter(int outFormat, int outRate, int outChannels);
  ~CPcmConverter();
  CPcmConverter(const CPcmConverter&) = delete;
  CPcmConverter& operator=(const CPcmConverter&) = delete;

  int OutRate() const { return m_outRate; }
  int OutChannels() const { return m_outChannels; }

  // True when the frame's format differs from the one the converter is set up for (then the
  // caller drains it with Flush before converting that frame).
  bool NeedsSetup(const AVFrame* frame) const;
  // 0 or a converter code.
  int Setup(const AVFrame* frame);
  bool IsSetUp() const { return m_swr != nullptr; }

  // Most output sample frames that converting `inFrames` more can give.
  int MaxOut(int inFrames) const;
  // Converts the frame's samples from `skip` on into `out` (planes or one packed plane), at most
  // `outCap` sample frames; returns the sample frames written or a negative value.
  int Convert(const AVFrame* frame, int skip, uint8_t** out, int outCap);
  // The samples still held inside; returns the sample frames written.
  int Flush(uint8_t** out, int outCap);
  // Forgets held samples and the set-up (after a seek).
  void Reset();

 private:
  int m_outFormat;
  int m_outRate;
  int m_outChannels;
  SwrContext* m_swr = nullptr;
  int m_inFormat = -1;
  int m_inRate = 0;
  int m_inChannels = 0;
  uint64_t m_inMask = 0;
};

}  // namespace NmVandrel
