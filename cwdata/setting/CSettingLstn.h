// Settings of the listen mode: shown texts, dictionary, dialogue play control, listen rules.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayLstnRulesMgr.h"
#include "cwdata/setting/CSettingModeDilgBase.h"

namespace NmMtrlHistSetting {

class CSettingLstn : public CSettingModeDilgBase, public NiCwIfo::NiV3::NiCwSetting::ISettingListen {
 public:
  CSettingLstn() = default;
  ~CSettingLstn() override = default;

  NiCwIfo::NiV3::NiCwSetting::ISettingDrawDilg* getIntfDrawDilg() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingDictionary* getIntfDictionary() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingPlayCtrlDilg* getIntfPlayCtrl() override;
  NiCwIfo::NiV3::NiCwSetting::IPlayLstnRulesMgr* getIntfRulesMgr() override;

  // "Listen"; a failure resets the whole mode, rules included, and is returned.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aSetDefault();
  bool aIsChanged() const;

 private:
  void aSetModeDefault();

  CIPlayLstnRulesMgr m_RulesMgr;
};

}  // namespace NmMtrlHistSetting
