// The step of a conversion run, kept by the conversion page.
#pragma once

namespace NmCwCreate {
namespace NmConvert {

enum EuConvertStep {
  kConvStep_Waiting = 0,
  kConvStep_Started = 1,
  kConvStep_Audio = 2,
  kConvStep_AudioRunning = 3,
  kConvStep_Subtitles = 4,
  kConvStep_OneDone = 5,
  kConvStep_OneFailed = 6,
  kConvStep_AllDone = 7,
};

}  // namespace NmConvert
}  // namespace NmCwCreate
