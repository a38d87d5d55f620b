// The simple listen rule: one repeat block for every dialogue.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayDilgRuleRepeat.h"
#include "cwdata/setting/CSettingPlayRuleBase.h"

namespace NmMtrlHistSetting {

class CIPlayDilgRuleSmpl : public CSettingPlayRuleBase,
                           public NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleSmpl {
 public:
  CIPlayDilgRuleSmpl() = default;
  ~CIPlayDilgRuleSmpl() override = default;

  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleRepeat* getIntfRepeat() override;

  // "Smpl": the shared part's children, then "Repeat".
  int aLoadFromXmlElem(NmXml::IXmlElement* elem) override;
  int aSaveToXmlElem(NmXml::IXmlElement* elem) override;
  bool aIsChanged() const override;

  CIPlayDilgRuleRepeat& aRepeat() { return m_Repeat; }

 private:
  CIPlayDilgRuleRepeat m_Repeat;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
