// Where the audio objects get their file player: by default the audio library's binding, which
// hands the player out initialised. Tests put a factory of their own in its place.
#pragma once

#include <functional>

#include "outside/Audio.h"

namespace NmPlaySoundV2 {

typedef std::function<NiDll::NiAudioDll::IAudioFilePlayer*()> FnNewAudioFilePlayer;

// A new initialised player, or null when none can be made (no audio library).
NiDll::NiAudioDll::IAudioFilePlayer* NewAudioFilePlayer();

// Replaces the factory and answers the previous one; an empty function restores the binding's.
FnNewAudioFilePlayer SetAudioFilePlayerFactory(FnNewAudioFilePlayer factory);

// Puts a factory in place for the life of the object.
class CScopedPlayerFactory {
 public:
  explicit CScopedPlayerFactory(FnNewAudioFilePlayer factory)
      : m_Previous(SetAudioFilePlayerFactory(std::move(factory))) {}
  ~CScopedPlayerFactory() { SetAudioFilePlayerFactory(m_Previous); }
  CScopedPlayerFactory(const CScopedPlayerFactory&) = delete;
  CScopedPlayerFactory& operator=(const CScopedPlayerFactory&) = delete;

 private:
  FnNewAudioFilePlayer m_Previous;
};

}  // namespace NmPlaySoundV2
