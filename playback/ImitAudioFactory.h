// Where the imitation driver and the memory player get their decoder, recorder and output: by
// default the audio library's binding. Tests put factories of their own in its place. Used on the
// GUI thread only.
#pragma once

#include <functional>

#include "outside/Audio.h"

namespace NmPlaySound {

typedef std::function<NiDll::NiAudioDll::IAudioDecoder*(int mode)> FnNewAudioDecoder;
typedef std::function<NiDll::NiAudioIn::IAudioIn*()> FnNewAudioIn;
typedef std::function<NiDll::NiAudioDll::IAudioOut*()> FnNewAudioOut;

// A new object, or null when none can be made (no audio library). The decoder and the output
// still need their Init.
NiDll::NiAudioDll::IAudioDecoder* NewAudioDecoder(int mode);
NiDll::NiAudioIn::IAudioIn* NewAudioIn();
NiDll::NiAudioDll::IAudioOut* NewAudioOut();

// Each replaces its factory and answers the previous one; an empty function restores the binding's.
FnNewAudioDecoder SetAudioDecoderFactory(FnNewAudioDecoder factory);
FnNewAudioIn SetAudioInFactory(FnNewAudioIn factory);
FnNewAudioOut SetAudioOutFactory(FnNewAudioOut factory);

// Puts the three factories in place for the life of the object; an empty one keeps the binding's.
class CScopedImitFactories {
 public:
  CScopedImitFactories(FnNewAudioDecoder decoder, FnNewAudioIn in, FnNewAudioOut out)
      : m_Decoder(SetAudioDecoderFactory(std::move(decoder))),
        m_In(SetAudioInFactory(std::move(in))),
        m_Out(SetAudioOutFactory(std::move(out))) {}
  ~CScopedImitFactories() {
    SetAudioDecoderFactory(m_Decoder);
    SetAudioInFactory(m_In);
    SetAudioOutFactory(m_Out);
  }
  CScopedImitFactories(const CScopedImitFactories&) = delete;
  CScopedImitFactories& operator=(const CScopedImitFactories&) = delete;

 private:
  FnNewAudioDecoder m_Decoder;
  FnNewAudioIn m_In;
  FnNewAudioOut m_Out;
};

}  // namespace NmPlaySound
