// Binding of the audio library: loaded and initialised at SetDll; its forwarders never load. A
// library that some other part of the process already loaded is taken as it is, without being
// initialised again. GetAudioLenMs measures an audio file through the library's decoder.
#pragma once

#include "outside/Audio.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiAudioDll {

class CAudioDllWrapper {
 public:
  // Records the path and whether the program owns the library (an owned library gets a sink of its
  // own and is unloaded by FreeDll), then loads at once: 0, -1, or what the library's InitDll
  // answered (a player code).
  static int SetDll(const char* path, bool owned);
  // The load of path (recorded as the binding's path): 0, -1 or InitDll's answer.
  static int uLoadModule(const char* path);

  // Null unless the library is loaded and initialised. The player comes initialised.
  static IAudioFilePlayer* NewAudioFilePlayer();
  static IAudioDecoder* NewAudioDecoder(int mode);
  static IAudioOut* NewAudioOut();
  static NiAudioSplitter::IAudioSplitter* NewAudioSplitter();
  static NiAudioIn::IAudioIn* NewAudioIn();

  // Uninitialises, releases the sink and, when owned, unloads; the binding is then as named. 0.
  static int FreeDll();

  static bool IsLoaded();
  static bool IsOwned();
  static CDllBinding& Binding();
};

// The length of an audio file in milliseconds (cut toward zero), -1 when the library is not
// available or the file cannot be opened.
int GetAudioLenMs(const wchar_t* path);

}  // namespace NiAudioDll
}  // namespace NiDll
