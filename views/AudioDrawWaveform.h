// Turns one window of a courseware's audio into a waveform picture, one pixel column at a time:
// the smallest and largest sample of the first channel per column, scaled together.
#pragma once

#include <cstdint>
#include <memory>

namespace NiDll {
namespace NiAudioDll {
class IAudioDecoder;
}
}  // namespace NiDll

namespace NmDrawAudioWave {
namespace NmComm {

class CAudioDrawWaveform {
 public:
  // Takes a decoder of the audio library (none when the library is missing).
  CAudioDrawWaveform();
  virtual ~CAudioDrawWaveform();
  CAudioDrawWaveform(const CAudioDrawWaveform&) = delete;
  CAudioDrawWaveform& operator=(const CAudioDrawWaveform&) = delete;

  int iSetWidth(int width);
  int aOpenCw(const wchar_t* path);
  int aCloseCw();
  // Decodes [begin, begin + width columns) at zoom (hundredths of ms per pixel) for height rows.
  int aReadWindow(int beginMs, int zoom, int height);
  // buffer: height rows of width pixels.
  int aPaint(uint32_t* buffer, int height, uint32_t background, uint32_t wave) const;

  int jWidth() const { return m_nWidth; }
  int jRate() const { return m_nRate; }
  int jChannels() const { return m_nChannels; }
  int jBytesPerSample() const { return m_nBytesPerSample; }
  int jBufferCapacity() const { return m_nBufCap; }
  bool jHasDecoder() const { return m_pDecoder != nullptr; }
  const int* jMin() const { return m_pMin.get(); }
  const int* jMax() const { return m_pMax.get(); }
  const int* jTop() const { return m_pTop.get(); }
  const int* jBottom() const { return m_pBottom.get(); }
  // Byte counts asked of the decoder by the last read, in order.
  const std::unique_ptr<int[]>& jAsked() const { return m_pAsked; }

 private:
  NiDll::NiAudioDll::IAudioDecoder* m_pDecoder = nullptr;
  int m_nRate = 44100;
  int m_nChannels = 1;
  int m_nBytesPerSample = 2;
  int m_nBytesPerSec = 88200;
  std::unique_ptr<uint8_t[]> m_pBuf;
  int m_nBufCap = 0;
  std::unique_ptr<int[]> m_pMin;
  std::unique_ptr<int[]> m_pMax;
  std::unique_ptr<int[]> m_pTop;
  std::unique_ptr<int[]> m_pBottom;
  std::unique_ptr<int[]> m_pAsked;
  int m_nWidth = 0;
};

}  // namespace NmComm
}  // namespace NmDrawAudioWave
