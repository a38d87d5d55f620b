// What the progress display reads of its conversion page: the run's step, the audio transcoder
// (held only while the audio step runs) and the page's message list. The conversion pages
// derive from it and keep the three up to date.
#pragma once

#include <QWizardPage>

#include "creation/EuConvertStep.h"

namespace NiDll {
namespace NiFFmpeg {
class IAudioTranscoder;
}
}  // namespace NiDll

namespace NmUtils {
namespace UiBase {
class TDispMsgs;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NmConvert {

class VPageConvertBase : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageConvertBase(QWidget* parent = nullptr) : QWizardPage(parent) {}

  int aGetConvertStep() const { return mConvertStep; }
  // Null outside step 3.
  NiDll::NiFFmpeg::IAudioTranscoder* aGetTranscoder() const {
    return mConvertStep == kConvStep_AudioRunning ? mpTranscoder : nullptr;
  }
  // May be null.
  NmUtils::UiBase::TDispMsgs* aGetDispMsgs() const { return mpDispMsgs; }

 protected:
  int mConvertStep = kConvStep_Waiting;
  NiDll::NiFFmpeg::IAudioTranscoder* mpTranscoder = nullptr;
  NmUtils::UiBase::TDispMsgs* mpDispMsgs = nullptr;
};

}  // namespace NmConvert
}  // namespace NmCwCreate
