// The base of the single wizards with an audio-track page: it passes over that page, forwards
// and backwards, when the media file holds one audio track. It creates the audio-track page,
// the name page and the single conversion page; the derived wizard adds them in its own order
// and hands its record to each.
#pragma once

#include "creation/WWizardBase.h"

class QTimer;

namespace NmCwCreate {
namespace NmCommon {
class VPageSelAudioStream;
class VPageChangeMtrlName;
}  // namespace NmCommon
namespace NmConvert {
class VPageConvertSingle;
}

namespace NwCommon {

class WWizardSingleBase : public WWizardBase {
  Q_OBJECT

 public:
  explicit WWizardSingleBase(QWidget* parent);

  NmCommon::VPageSelAudioStream* AudioPage() const { return m_pPageSelAudio; }
  NmCommon::VPageChangeMtrlName* NamePage() const { return m_pPageChngName; }
  NmConvert::VPageConvertSingle* ConvertSinglePage() const { return m_pPageConvertSingle; }
  QTimer* DelayTimer() const { return m_pTimerDelayOper; }

  void cleanupPage(int id) override;

 public slots:
  void jWizard_currentIdChanged(int id) override;
  void mSelAudioStreamPage_sigOnlyOneAudioStream();
  void mTimerDelayOper_timeout();

 protected:
  NmCommon::VPageSelAudioStream* m_pPageSelAudio;
  NmCommon::VPageChangeMtrlName* m_pPageChngName;
  NmConvert::VPageConvertSingle* m_pPageConvertSingle;
  // The id addPage gave the audio-track page; the derived wizard writes it.
  int m_nSelAudioPageId = -1;
  QTimer* m_pTimerDelayOper;
  // 1 next, 2 back, 0 nothing.
  int m_nDelayOper = 0;
};

}  // namespace NwCommon
}  // namespace NmCwCreate
