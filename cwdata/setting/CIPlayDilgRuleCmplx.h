// The complex listen rule: an ordered list of named items without repeat blocks.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayDilgRuleItemCmplx.h"
#include "cwdata/setting/CSettingPlayRuleBase.h"
#include "cwdata/setting/TDilgRuleItemList.h"

namespace NmMtrlHistSetting {

class CIPlayDilgRuleCmplx : public CSettingPlayRuleBase,
                          public NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleCmplx {
 public:
  // Starts with the default items.
  CIPlayDilgRuleCmplx();
  ~CIPlayDilgRuleCmplx() override = default;

  int iGetItemCount() override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemCmplx* getIntfItemByType(int dilgClass) override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemCmplx* getIntfItem(int index) override;

  // The rule's element: the shared part's children, then one "Item" per item. A load replaces
  // every item; an element without items gives the default items and kErr_PrivFormat.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem) override;
  int aSaveToXmlElem(NmXml::IXmlElement* elem) override;
  bool aIsChanged() const override;

  CIPlayDilgRuleItemCmplx* aGetItem(int index) { return m_Items.At(index); }
  CIPlayDilgRuleItemCmplx* aGetItemByType(int dilgClass) { return m_Items.ByType(dilgClass); }

 private:
  TDilgRuleItemList<CIPlayDilgRuleItemCmplx> m_Items;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
