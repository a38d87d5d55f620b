/*
 * Hands out decoders, recorders and outputs from replaceable factories. Each creator asks its own
 * slot first and falls back to CAudioDllWrapper when the slot is empty.
 */
#include "playback/ImitAudioFactory.h"

#include "shell/CAudioDllWrapper.h"

namespace NmPlaySound {

using NiDll::NiAudioDll::CAudioDllWrapper;

namespace {

FnNewAudioDecoder& DecoderFactory() {
  // A local static is built on first use, so the slot is ready even for a caller that runs during
  // static initialisation.
  static FnNewAudioDecoder factory;
  return factory;
}

FnNewAudioIn& InFactory() {
  static FnNewAudioIn factory;
  return factory;
}

FnNewAudioOut& OutFactory() {
  static FnNewAudioOut factory;
  return factory;
}

template <class Fn>
Fn Swap(Fn& slot, Fn factory) {
  // The old factory is moved out before the slot is overwritten, which lets CScopedImitFactories
  // put it back later.
  Fn previous = std::move(slot);
  slot = std::move(factory);
  return previous;
}

}  // namespace

NiDll::NiAudioDll::IAudioDecoder* NewAudioDecoder(int mode) {
  // An empty std::function tests false; calling it would throw.
  if (const FnNewAudioDecoder& f = DecoderFactory()) return f(mode);
  return CAudioDllWrapper::NewAudioDecoder(mode);
}

NiDll::NiAudioIn::IAudioIn* NewAudioIn() {
  if (const FnNewAudioIn& f = InFactory()) return f();
  return CAudioDllWrapper::NewAudioIn();
}

NiDll::NiAudioDll::IAudioOut* NewAudioOut() {
  if (const FnNewAudioOut& f = OutFactory()) return f();
  return CAudioDllWrapper::NewAudioOut();
}

FnNewAudioDecoder SetAudioDecoderFactory(FnNewAudioDecoder factory) { return Swap(DecoderFactory(), std::move(factory)); }
FnNewAudioIn SetAudioInFactory(FnNewAudioIn factory) { return Swap(InFactory(), std::move(factory)); }
FnNewAudioOut SetAudioOutFactory(FnNewAudioOut factory) { return Swap(OutFactory(), std::move(factory)); }

}  // namespace NmPlaySound
