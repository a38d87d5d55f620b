#include "shell/CAudioDllWrapper.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiAudioDll {

namespace {

std::atomic<bool> s_bOwned{true};
// Set by uLoadModule when the library was in the process before this load: it is then taken
// without InitDll.
std::atomic<bool> s_bFoundLoaded{false};

int InitAudio(CDllBinding& binding) {
  if (s_bFoundLoaded.load()) return 0;
  auto* table = static_cast<const SAudioIntf*>(binding.LockedTable());
  // An owned library gets a sink of its own; one the program does not own logs to the global log.
  if (!s_bOwned.load()) return table->InitDll(NmDbg::CurrentDbgLog());
  return table->InitDll(binding.LockedSink());
}

const SDllBindingDesc kAudioDesc = {
    "Audio.dll", kDllLoader_8Bit, "GetIntf", kAudioIntfVersion, NmDbg::kDbgMod_Aud,
    kDllLoadTime_FirstUse, kDllAttempt_AfterInit, kDllReport_All,
    "NiDll::NiAudioDll::CAudioDllWrapper::uLoadModule", 0,
    false /* uLoadModule asks whether the module is in the process */, 2, false, InitAudio, nullptr};

// The table, only once the library counts as loaded; never loads.
const SAudioIntf* Table() {
  CDllBinding& binding = CAudioDllWrapper::Binding();
  if (!binding.Attempted()) return nullptr;
  // Counted as attempted, the frame hands out its table without loading.
  return static_cast<const SAudioIntf*>(binding.Table());
}

std::mutex& FactoryLock() {
  static std::mutex s_Lock;
  return s_Lock;
}

FnNewAudioDecoder& DecoderFactory() {
  static FnNewAudioDecoder s_Factory;
  return s_Factory;
}

bool InProcess(const std::string& path) {
  if (path.empty()) return false;  // "" would name the program itself
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

}  // namespace

CDllBinding& CAudioDllWrapper::Binding() {
  static CDllBinding s_Binding(kAudioDesc);
  return s_Binding;
}

int CAudioDllWrapper::SetDll(const char* path, bool owned) {
  s_bOwned.store(owned);
  return uLoadModule(path);
}

int CAudioDllWrapper::uLoadModule(const char* path) {
  CDllBinding& binding = Binding();
  // A module this binding loaded whose initialisation failed is initialised again, not taken as
  // loaded by someone else.
  const bool ownFailedLoad = binding.HasModule() && !binding.Attempted();
  // A module of ours stays mapped and may still log through the sink it was handed: that sink is
  // kept, handed again if the library is initialised again, and released by FreeDll.
  NmDbg::IDbgLog* keep = binding.HasModule() ? binding.HeldSink() : nullptr;
  binding.SetDll(path ? path : "", keep);  // records only; the load follows here
  // The frame took a reference of its own and left the library's one to it: one is given back.
  if (keep) keep->Release();
  s_bFoundLoaded.store(!ownFailedLoad && InProcess(binding.Path()));
  const int result = binding.Load();
  s_bFoundLoaded.store(false);
  return result;
}

IAudioFilePlayer* CAudioDllWrapper::NewAudioFilePlayer() {
  const SAudioIntf* t = Table();
  if (!t) return nullptr;
  IAudioFilePlayer* player = t->NewAudioFilePlayer();
  if (player) player->Init();
  return player;
}

FnNewAudioDecoder SetAudioDecoderFactory(FnNewAudioDecoder factory) {
  std::lock_guard<std::mutex> g(FactoryLock());
  FnNewAudioDecoder previous = std::move(DecoderFactory());
  DecoderFactory() = std::move(factory);
  return previous;
}

IAudioDecoder* CAudioDllWrapper::NewAudioDecoder(int mode) {
  FnNewAudioDecoder factory;
  {
    std::lock_guard<std::mutex> g(FactoryLock());
    factory = DecoderFactory();
  }
  if (factory) return factory(mode);
  const SAudioIntf* t = Table();
  return t ? t->NewAudioDecoder(mode) : nullptr;
}

IAudioOut* CAudioDllWrapper::NewAudioOut() {
  const SAudioIntf* t = Table();
  return t ? t->NewAudioOut() : nullptr;
}

NiAudioSplitter::IAudioSplitter* CAudioDllWrapper::NewAudioSplitter() {
  const SAudioIntf* t = Table();
  return t ? t->NewAudioSplitter() : nullptr;
}

NiAudioIn::IAudioIn* CAudioDllWrapper::NewAudioIn() {
  const SAudioIntf* t = Table();
  return t ? t->NewAudioIn() : nullptr;
}

int CAudioDllWrapper::FreeDll() {
  CDllBinding& binding = Binding();
  // A library the program does not own stays mapped: one reference is left to its owner.
  if (!s_bOwned.load() && binding.HasModule()) {
    const std::string path = binding.Path();
    ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  }
  return binding.FreeDll();
}

bool CAudioDllWrapper::IsLoaded() { return Binding().Attempted() && Table() != nullptr; }

bool CAudioDllWrapper::IsOwned() { return s_bOwned.load(); }

int GetAudioLenMs(const wchar_t* path) {
  IAudioDecoder* decoder = CAudioDllWrapper::NewAudioDecoder(kAudioDecoderMode_Native16);
  if (!decoder) return -1;
  decoder->Init();
  int length = -1;
  if (decoder->Open(path ? path : L"") == 0) {
    length = static_cast<int>(decoder->GetDuration() * 1000.0);
    decoder->Close();
  }
  decoder->Uninit();
  delete decoder;
  return length;
}

}  // namespace NiAudioDll
}  // namespace NiDll
