// Play rule of the extension mode: the shared rule part and a tempo.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CSettingPlayRuleBase.h"

namespace NmMtrlHistSetting {

class CIPlayExtnRule : public CSettingPlayRuleBase,
                       public NiCwIfo::NiV3::NiCwSetting::IPlayExtnRule {
 public:
  CIPlayExtnRule() = default;
  ~CIPlayExtnRule() override = default;

  int iGetTempo() override;
  int iSetTempo(int percent) override;

  // "PlayRule" of the extension mode; 0 or an EnCwErr code.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem) override;
  int aSaveToXmlElem(NmXml::IXmlElement* elem) override;
  bool aIsChanged() const override;
  // The shared part's reset values; the tempo stays.
  void aSetDefault();

 private:
  int m_nTempo = 100;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
