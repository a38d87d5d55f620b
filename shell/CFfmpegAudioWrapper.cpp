/*
 * Reaches the audio converter library through one shared CDllBinding and measures audio streams
 * with it. The factories take the library's function table from the binding and make their objects
 * through it. GetMediaLenMs builds on them: it makes a provider, opens the file, selects the
 * stream, then reads the duration.
 */
#include "shell/CFfmpegAudioWrapper.h"

#include "base/DbgGlobal.h"
#include "platform/PlatformText.h"

namespace NiDll {
namespace NiFFmpeg {

namespace {

int InitConverter(CDllBinding& binding) {
  auto* table = static_cast<const SConverterIntf*>(binding.LockedTable());
  return table->InitDll(binding.LockedSink());
}

const SDllBindingDesc kConverterDesc = {
    "Vandrel.dll", kDllLoader_Wide, "GetConverterIntf", kConverterIntfVersion, NmDbg::kDbgMod_Vnd,
    kDllLoadTime_FirstUse, kDllAttempt_AfterLoad, kDllReport_All,
    "NiDll::NiFFmpeg::CFfmpegAudioWrapper::uLoadDll", 1,
    false, 2, false, InitConverter, nullptr};

const SConverterIntf* Table() {
  return static_cast<const SConverterIntf*>(CFfmpegAudioWrapper::Binding().Table());
}

}  // namespace

CDllBinding& CFfmpegAudioWrapper::Binding() {
  static CDllBinding s_Binding(kConverterDesc);
  return s_Binding;
}

int CFfmpegAudioWrapper::SetDll(const wchar_t* path) { return Binding().SetDll(path); }

int CFfmpegAudioWrapper::uLoadDll() { return Binding().Load(); }

IAudioTranscoder* CFfmpegAudioWrapper::NewAudioTranscoder() {
  const SConverterIntf* t = Table();
  return t ? t->NewAudioTranscoder() : nullptr;
}

IAudioProvider* CFfmpegAudioWrapper::NewAudioProvider() {
  const SConverterIntf* t = Table();
  return t ? t->NewAudioProvider() : nullptr;
}

int CFfmpegAudioWrapper::FreeDll() { return Binding().FreeDll(); }

int GetMediaLenMs(const wchar_t* path, int streamIndex) {
  IAudioProvider* provider = CFfmpegAudioWrapper::NewAudioProvider();
  if (!provider) return -1;
  int length = -1;
  // The provider takes UTF-8 paths.
  if (provider->iOpenFile(NmPlatform::WideToUtf8(path ? path : L"").c_str()) == 0) {
    provider->iSelectAudioStrm(streamIndex);
    // Seconds become milliseconds and the cast drops the fraction: 2.5009 s gives 2500.
    length = static_cast<int>(provider->jGetDurationSec() * 1000.0);
    provider->iCloseFile();
  }
  // The provider belongs to this function, so it is deleted whether or not the file opened; only a
  // successful open is paired with iCloseFile.
  delete provider;
  return length;
}

}  // namespace NiFFmpeg
}  // namespace NiDll
