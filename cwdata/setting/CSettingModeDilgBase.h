// The part that the dialogue-based modes (listen, imitation) share: shown texts, dictionary and play control.
#pragma once

#include "cwdata/setting/CSettingPlayCtrlDilg.h"
#include "cwdata/setting/CSettingDictionary.h"
#include "cwdata/setting/CSettingDrawDilg.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingModeDilgBase {
 public:
  CSettingModeDilgBase() = default;
  virtual ~CSettingModeDilgBase() = default;
  CSettingModeDilgBase(const CSettingModeDilgBase&) = delete;
  CSettingModeDilgBase& operator=(const CSettingModeDilgBase&) = delete;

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
  CSettingPlayCtrlDilg m_PlayCtrl;
};

}  // namespace NmMtrlHistSetting
