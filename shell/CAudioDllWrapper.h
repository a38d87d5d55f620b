// Binding of the audio library: loaded and initialised at SetDll; its forwarders never load. A
// library that some other part of the process already loaded is taken as it is, without being
// initialised again. GetAudioLenMs measures an audio file through the library's decoder.
#pragma once

#include <functional>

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

// Where NewAudioDecoder gets its decoders: the library by default. Tests put a factory of their
// own in its place; it is asked for every decoder while it is set.
typedef std::function<IAudioDecoder*(int mode)> FnNewAudioDecoder;

// Replaces the factory and answers the previous one; an empty function restores the library's.
FnNewAudioDecoder SetAudioDecoderFactory(FnNewAudioDecoder factory);

// Puts a decoder factory in place for the life of the object.
class CScopedDecoderFactory {
 public:
  explicit CScopedDecoderFactory(FnNewAudioDecoder factory)
      : m_Previous(SetAudioDecoderFactory(std::move(factory))) {}
  ~CScopedDecoderFactory() { SetAudioDecoderFactory(m_Previous); }
  CScopedDecoderFactory(const CScopedDecoderFactory&) = delete;
  CScopedDecoderFactory& operator=(const CScopedDecoderFactory&) = delete;

 private:
  FnNewAudioDecoder m_Previous;
};

// The length of an audio file in milliseconds (cut toward zero), -1 when the library is not
// available or the file cannot be opened.
int GetAudioLenMs(const wchar_t* path);

}  // namespace NiAudioDll
}  // namespace NiDll
