// One repeat block of a listen rule: how often a dialogue plays, the pause after it, tempo, noise.
#pragma once

#include "CwSettingIntf.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CIPlayDilgRuleRepeat : public NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleRepeat {
 public:
  CIPlayDilgRuleRepeat() = default;
  ~CIPlayDilgRuleRepeat() override = default;

  int iGetRptTms() override;
  int iSetRptTms(int times) override;
  SPlayPause* iGetPause(SPlayPause* out) override;
  int iSetPause(int type, int value) override;
  int iGetTempo() override;
  int iSetTempo(int percent) override;
  int iGetNoise() override;
  int iSetNoise(int noise) override;

  // "Repeat": attributes RptTms, Pause, Tempo, Noise (on reading, child elements of the same
  // names stand in for missing attributes). Exceptions inside are not reported; both clear the mark.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  bool aIsChanged() const { return m_bChanged; }
  void aClearChanged() { m_bChanged = false; }

 private:
  int m_nRptTms = 1;
  SPlayPause m_Pause = {kPause_None, 0};
  int m_nTempo = 100;
  int m_nNoise = 0;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
