// The audio-quality presets: list index, stored settings value and encoder parameters.
#pragma once

namespace NmCwCreate {
namespace NmConvert {

enum EuAudioQuality {
  kAudioQ_CD = 0,
  kAudioQ_Tape = 1,
  kAudioQ_FM = 2,
  kAudioQ_FMMono = 3,
  kAudioQ_AM = 4,
  kAudioQ_Phone = 5,
  kAudioQ_Count = 6,
};

struct SAudioQualityParam {
  int sampleRate;  // -1: the source's rate
  double quality;  // Vorbis quality
  int channels;
  int kbPerMinute;
};

// The parameters of a preset; any value outside the presets gives 22050 Hz, -0.1, 2, 300.
SAudioQualityParam AudioQualityParam(int preset);

}  // namespace NmConvert
}  // namespace NmCwCreate
