// A medium listen rule: an ordered list of items, each with its own repeat block.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayDilgRuleItemMedium.h"
#include "cwdata/setting/CSettingPlayRuleBase.h"
#include "cwdata/setting/TDilgRuleItemList.h"

namespace NmMtrlHistSetting {

class CIPlayDilgRuleMedium : public CSettingPlayRuleBase,
                          public NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleMedium {
 public:
  // Starts with the default items.
  CIPlayDilgRuleMedium();
  ~CIPlayDilgRuleMedium() override = default;

  int iGetItemCount() override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemMedium* getIntfItemByType(int dilgClass) override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemMedium* getIntfItem(int index) override;

  // The rule's element: the shared part's children, then one "Item" per item. A load replaces
  // every item; an element without items gives the default items and kErr_PrivFormat.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem) override;
  int aSaveToXmlElem(NmXml::IXmlElement* elem) override;
  bool aIsChanged() const override;

  CIPlayDilgRuleItemMedium* aGetItem(int index) { return m_Items.At(index); }
  CIPlayDilgRuleItemMedium* aGetItemByType(int dilgClass) { return m_Items.ByType(dilgClass); }

 private:
  TDilgRuleItemList<CIPlayDilgRuleItemMedium> m_Items;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
