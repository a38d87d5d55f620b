// Small helpers shared by the library's objects.
#pragma once

#include <cstdint>
#include <string>

namespace NmAudio {

// A wide path as a UTF-8 file-system path ("" for null).
std::string WidePath(const wchar_t* path);

// Scales PCM in place by volume / 255 (16-bit signed or 8-bit unsigned samples).
void ApplyVolume(void* data, int bytes, int bits, int volume);

// 16-bit signed samples to 8-bit unsigned ones (the high byte, offset by 128).
void ToUnsigned8(const int16_t* in, uint8_t* out, size_t samples);

// The decoder code turned into the player code of the same meaning.
int PlayerCodeOf(int decoderCode);

}  // namespace NmAudio
