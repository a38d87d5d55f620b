// Binding of the audio library: loaded and initialised at SetDll, or once after SetDllLater (by
// the first forwarder or by LoadInBackground, whichever comes first); its forwarders never load
// again after that one attempt. A library that some other part of the process already loaded is
// taken as it is, without being initialised again. GetAudioLenMs measures an audio file through
// the library's decoder.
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
  // With report, a load failure's box and log line are left in *report instead of shown.
  static int uLoadModule(const char* path, CDllBinding::SLoadReport* report);

  // Records the path and the ownership and leaves the load for later: it runs exactly once, on
  // the thread of the first forwarder that needs the library or on the worker of
  // LoadInBackground; a forwarder called meanwhile waits for it. The load's boxes and then
  // done(result), when done is given, run on the GUI thread (queued when the load ran elsewhere).
  static void SetDllLater(const char* path, bool owned, void (*done)(int result));
  // Starts a load left for later on a worker thread; nothing when none is waiting.
  static void LoadInBackground();
  // Waits for a load that is running; runs one left for later.
  static void EnsureLoadAttempted();

  // Null unless the library is loaded and initialised. The player comes initialised; while a
  // load left for later has not run, it is one that loads the library at its first real use
  // (and then answers -1 to what needs the library when that load failed).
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
// available, the file cannot be opened or its length is negative, unknown or more than an int
// of milliseconds holds.
int GetAudioLenMs(const wchar_t* path);

}  // namespace NiAudioDll
}  // namespace NiDll
