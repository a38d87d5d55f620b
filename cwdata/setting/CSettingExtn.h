// Settings of the extension mode: shown texts, dictionary, time play control, extension rule.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CIPlayExtnRule.h"
#include "cwdata/setting/CSettingModeTimeBase.h"

namespace NmMtrlHistSetting {

class CSettingExtn : public CSettingModeTimeBase, public NiCwIfo::NiV3::NiCwSetting::ISettingExtn {
 public:
  CSettingExtn() = default;
  ~CSettingExtn() override = default;

  NiCwIfo::NiV3::NiCwSetting::ISettingDrawDilg* getIntfDrawDilg() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingDictionary* getIntfDictionary() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingPlayCtrlTime* getIntfPlayCtrl() override;
  NiCwIfo::NiV3::NiCwSetting::IPlayExtnRule* getIntfPlayRule() override;

  // "Exten"; a failure resets the whole mode and is returned.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aSetDefault();
  bool aIsChanged() const;

 private:
  void aSetModeDefault();

  CIPlayExtnRule m_PlayRule;
};

}  // namespace NmMtrlHistSetting
