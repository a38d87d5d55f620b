// The seven listen rules of a courseware, one per rule kind, and the kind that is played.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayDilgRuleCmplx.h"
#include "cwdata/setting/CIPlayDilgRuleMedium.h"
#include "cwdata/setting/CIPlayDilgRuleSmpl.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CIPlayLstnRulesMgr : public NiCwIfo::NiV3::NiCwSetting::IPlayLstnRulesMgr {
 public:
  CIPlayLstnRulesMgr() = default;
  ~CIPlayLstnRulesMgr() override = default;
  CIPlayLstnRulesMgr(const CIPlayLstnRulesMgr&) = delete;
  CIPlayLstnRulesMgr& operator=(const CIPlayLstnRulesMgr&) = delete;

  int iGetRuleType() override;
  int iSetRuleType(int type) override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleSmpl* getIntfRuleSmpl() override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleMedium* getIntfRuleMedium(int type) override;
  NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleCmplx* getIntfRuleCmplx() override;

  // The listen mode's "PlayRule": "Type", then one element per rule kind. The first rule that
  // fails stops the load or save with its code.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  // Reset values of the kind, the simple rule and the items the rules hold.
  void aSetDefault();
  bool aIsChanged() const;

 private:
  // The rule of a kind 0 to 6.
  CSettingPlayRuleBase* uRule(int type);
  const CSettingPlayRuleBase* uRule(int type) const;

  int m_nRuleType = kPlayRule_Smpl;  // EnPlayRuleType
  bool m_bChanged = false;
  CIPlayDilgRuleSmpl m_RuleSmpl;
  CIPlayDilgRuleMedium m_RuleMedium[5];  // kinds 1 to 5
  CIPlayDilgRuleCmplx m_RuleCmplx;
};

}  // namespace NmMtrlHistSetting
