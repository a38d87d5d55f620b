// An item of a medium listen rule: the shared item part and a repeat block of its own.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayDilgRuleItemBase.h"
#include "cwdata/setting/CIPlayDilgRuleRepeat.h"

namespace NmMtrlHistSetting {

class CIPlayDilgRuleItemMedium : public CIPlayDilgRuleItemBase,
                                 public NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemMedium {
 public:
  CIPlayDilgRuleItemMedium() = default;
  ~CIPlayDilgRuleItemMedium() override = default;

  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleRepeat* getIntfRepeat() override;

  // Attributes of "Item", then its child "Repeat".
  int aLoadFromXmlElem(NmXml::IXmlElement* elem) override;
  int aSaveToXmlElem(NmXml::IXmlElement* elem) override;
  bool aIsChanged() const override;
  void aClearChanged() override;

  CIPlayDilgRuleRepeat& aRepeat() { return m_Repeat; }

 private:
  CIPlayDilgRuleRepeat m_Repeat;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
