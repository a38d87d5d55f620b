// The audio transcoder: one audio stream of a media file into an Ogg Vorbis file, on its own thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "outside/Vandrel.h"

namespace NmVandrel {

struct STranscodeJob;

class CAudioTranscoder : public NiDll::NiFFmpeg::IAudioTranscoder {
 public:
  CAudioTranscoder();
  ~CAudioTranscoder() override;

  int iSetCallback(NiDll::NiFFmpeg::IFFmpegCallback* callback) override;
  int iSetSampleRate(int sampleRate) override;
  int iSetChannels(int channels) override;
  int iSetQuality(double quality) override;
  int iReset() override;
  int iSetInputFile(const char* path) override;
  int iSetOutputFile(const char* path) override;
  int iSelectAudioStream(int index) override;
  int iStart() override;
  bool jIsFinished() override;
  double jGetProgress() override;
  int iStop() override;

 private:
  bool RunningLocked() const;
  void JoinLocked(bool stop);
  int Prepare(STranscodeJob& job);
  void Run(STranscodeJob* job);
  int Convert(STranscodeJob& job);
  void Fail(STranscodeJob& job, int code, const char* what);

  std::mutex m_ctl;  // settings and the thread's start and end
  NiDll::NiFFmpeg::IFFmpegCallback* m_callback = nullptr;
  int m_sampleRate = -1;
  int m_channels = -1;
  double m_quality = 0.3;
  std::string m_input;
  std::string m_output;
  int m_stream = -1;

  std::thread m_thread;
  std::atomic<bool> m_stopRequested{false};
  std::atomic<bool> m_finished{false};
  std::atomic<double> m_progress{0.0};
};

// Stops every transcoder's conversion (the library is being uninitialised).
void StopAllTranscoders();

}  // namespace NmVandrel
