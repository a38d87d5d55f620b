// The splitter: copies the Ogg Vorbis packets between two times into a new file.
#pragma once

#include <mutex>

#include "outside/Audio.h"

namespace NmAudio {

class CAudioSplitter : public NiDll::NiAudioSplitter::IAudioSplitter {
 public:
  int Init() override;
  int Uninit() override;
  int Open(NiDll::NiAudioSplitter::ICmprAudioSource* source) override;
  int Close() override;
  int Split(double begin, double end, const wchar_t* outPath, double* realBegin,
            double* realLength) override;

 private:
  std::mutex m_lock;
  NiDll::NiAudioSplitter::ICmprAudioSource* m_src = nullptr;
};

}  // namespace NmAudio
