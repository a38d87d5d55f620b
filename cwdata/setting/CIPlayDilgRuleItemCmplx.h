// An item of the complex listen rule: the shared item part and a name, no repeat block.
#pragma once

#include <string>

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayDilgRuleItemBase.h"

namespace NmMtrlHistSetting {

class CIPlayDilgRuleItemCmplx : public CIPlayDilgRuleItemBase,
                                public NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemCmplx {
 public:
  CIPlayDilgRuleItemCmplx() = default;
  ~CIPlayDilgRuleItemCmplx() override = default;

  const char* iGetItemName() override;
  int iSetItemName(const char* name) override;

  // Attributes of "Item", then its child "ItemName".
  int aLoadFromXmlElem(NmXml::IXmlElement* elem) override;
  int aSaveToXmlElem(NmXml::IXmlElement* elem) override;
  bool aIsChanged() const override;
  void aClearChanged() override;

 private:
  std::string m_strItemName;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
