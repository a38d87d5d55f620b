// The audio provider: probing a media file and decoding one audio stream to 16-bit PCM.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "outside/Vandrel.h"
#include "outside/Vandrel/CMediaSource.h"
#include "outside/Vandrel/CPcmConverter.h"

namespace NmVandrel {

class CAudioProvider : public NiDll::NiFFmpeg::IAudioProvider {
 public:
  CAudioProvider();
  ~CAudioProvider() override;

  int iOpenFile(const char* path) override;
  int iCloseFile() override;
  int jGetAudioStrmCount() override;
  int jGetDecodableStrmCount() override;
  int iSelectAudioStrm(int index) override;
  double jGetDurationSec() override;
  int iSetOutputFormat(int sampleRate, int channels) override;
  int iGetOutputFormat(int* sampleRate, int* bitsPerSample, int* channels) override;
  int iSeekSec(double seconds) override;
  double jGetPosSec() override;
  int iReadPcm(void* buffer, int bytes) override;
  int iGetAudioStrmInfo(int index, char* language, int languageSize, char* title, int titleSize) override;

 private:
  int OutRate() const;
  int OutChannels() const;
  void RestartAt(double seconds);
  int SeekLocked(double seconds);
  int DecodeMore();
  int AppendConverted(const AVFrame* frame, int skip);
  void AppendFlushed();

  std::mutex m_mutex;  // the preview's reader and the GUI thread may meet here
  CMediaSource m_src;
  std::unique_ptr<CPcmConverter> m_conv;
  AVFrame* m_frame = nullptr;
  int m_reqRate = 0;
  int m_reqChannels = 0;
  std::vector<uint8_t> m_fifo;  // converted bytes not delivered yet
  size_t m_fifoPos = 0;
  double m_dropUntil = -1.0;    // input before this time is dropped (after a seek)
  double m_nextSec = 0.0;       // time of the next decoded input sample
  double m_posBase = 0.0;       // time of the first sample delivered since the last seek
  int64_t m_delivered = 0;      // sample frames delivered since then
  bool m_drained = false;
  bool m_failed = false;        // a read or decode failed: later reads answer an error, never the end
};

}  // namespace NmVandrel
