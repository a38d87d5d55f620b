// The part of the time-based extension mode: shown texts, dictionary and play control.
#pragma once

#include "cwdata/setting/CSettingPlayCtrlTime.h"
#include "cwdata/setting/CSettingDictionary.h"
#include "cwdata/setting/CSettingDrawDilg.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingModeTimeBase {
 public:
  CSettingModeTimeBase() = default;
  virtual ~CSettingModeTimeBase() = default;
  CSettingModeTimeBase(const CSettingModeTimeBase&) = delete;
  CSettingModeTimeBase& operator=(const CSettingModeTimeBase&) = delete;

 protected:
  // Children DrawDilg, Dict and PlayCtrl of the mode's element, each when present; the first part
  // that fails ends the load with its code.
  int aLoadFromXmlElemBase(NmXml::IXmlElement* elem);
  // Adds DrawDilg, Dict and PlayCtrl; the first part that fails ends the save with its code.
  int aSaveToXmlElemBase(NmXml::IXmlElement* elem);
  // Construction values of the three parts.
  void aSetInitialBase();
  bool aIsChangedBase() const;

  CSettingDrawDilg m_DrawDilg;
  CSettingDictionary m_Dictionary;
  CSettingPlayCtrlTime m_PlayCtrl;
};

}  // namespace NmMtrlHistSetting
