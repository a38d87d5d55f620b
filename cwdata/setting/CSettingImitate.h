// Settings of the imitation mode: shown texts, dictionary and dialogue play control.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CSettingModeDilgBase.h"

namespace NmMtrlHistSetting {

class CSettingImitate : public CSettingModeDilgBase,
                        public NiCwIfo::NiV3::NiCwSetting::ISettingImitate {
 public:
  CSettingImitate() = default;
  ~CSettingImitate() override = default;

  NiCwIfo::NiV3::NiCwSetting::ISettingDrawDilg* getIntfDrawDilg() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingDictionary* getIntfDictionary() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingPlayCtrlDilg* getIntfPlayCtrl() override;

  // "Imit"; a failure gives the draw settings and the play control their defaults (the
  // dictionary keeps what was read) and is returned.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aSetDefault();
  bool aIsChanged() const;

 private:
  void aSetModeDefault();
};

}  // namespace NmMtrlHistSetting
