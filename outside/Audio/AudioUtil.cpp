/*
 * Converts paths, PCM samples and error codes for the audio objects, without keeping any state
 * between calls.
 */
#include "outside/Audio/AudioUtil.h"

#include <algorithm>

#include "outside/Audio.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;

std::string WidePath(const wchar_t* path) {
  if (!path)
    return std::string();
  return NmPlatform::ToFsPath(NmPlatform::WideToUtf8(path));
}

void ApplyVolume(void* data, int bytes, int bits, int volume) {
  // Full volume leaves the samples untouched; negative volumes are raised to 0 below, which gives
  // silence.
  if (volume >= 255 || bytes <= 0)
    return;
  volume = std::max(0, volume);
  if (bits == 8) {
    uint8_t* p = static_cast<uint8_t*>(data);
    // Unsigned samples rest at 128, so scaling works on the distance from it: sample 0 at volume
    // 128 gives -128 * 128 / 255 = -64, stored as 64.
    for (int i = 0; i < bytes; ++i)
      p[i] = static_cast<uint8_t>((static_cast<int>(p[i]) - 128) * volume / 255 + 128);
  } else {
    int16_t* p = static_cast<int16_t*>(data);
    const int n = bytes / 2;
    for (int i = 0; i < n; ++i)
      p[i] = static_cast<int16_t>(static_cast<int>(p[i]) * volume / 255);
  }
}

void ToUnsigned8(const int16_t* in, uint8_t* out, size_t samples) {
  // Adding 32768 first makes the value non-negative: -32768 becomes 0, 0 becomes 128 and 32767
  // becomes 255.
  for (size_t i = 0; i < samples; ++i)
    out[i] = static_cast<uint8_t>((static_cast<int>(in[i]) + 32768) >> 8);
}

int PlayerCodeOf(int decoderCode) {
  switch (decoderCode) {
    case 0:
      return 0;
    case kAudioDecoderErr_FileNotFound:
      return kAudioPlayerErr_FileNotFound;
    case kAudioDecoderErr_Alloc:
      return kAudioPlayerErr_Alloc;
    case kAudioDecoderErr_NotOpened:
      return kAudioPlayerErr_NotOpened;
    case kAudioDecoderErr_Unsupported:
      return kAudioPlayerErr_Unsupported;
    default:
      // A non-zero system error is carried over on the player's own base; zero means the code is
      // not recognised.
      if (const int err = AudioSystemError(decoderCode))
        return kAudioPlayerErr_System + err;
      return kAudioPlayerErr_Unknown;
  }
}

}  // namespace NmAudio
