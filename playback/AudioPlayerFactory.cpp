#include "playback/AudioPlayerFactory.h"

#include "shell/CAudioDllWrapper.h"

namespace NmPlaySoundV2 {

namespace {

// Touched on the GUI thread only, as every audio object is.
FnNewAudioFilePlayer& Factory() {
  static FnNewAudioFilePlayer factory;
  return factory;
}

}  // namespace

NiDll::NiAudioDll::IAudioFilePlayer* NewAudioFilePlayer() {
  const FnNewAudioFilePlayer& factory = Factory();
  if (factory) return factory();
  return NiDll::NiAudioDll::CAudioDllWrapper::NewAudioFilePlayer();
}

FnNewAudioFilePlayer SetAudioFilePlayerFactory(FnNewAudioFilePlayer factory) {
  FnNewAudioFilePlayer previous = Factory();
  Factory() = std::move(factory);
  return previous;
}

}  // namespace NmPlaySoundV2
