// Whether a word of the study view pops up in the dictionary.
#pragma once

#include "CwSettingIntf.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingDictionary : public NiCwIfo::NiV3::NiCwSetting::ISettingDictionary {
 public:
  CSettingDictionary() = default;
  ~CSettingDictionary() override = default;

  bool iGetPopDict() override;
  bool iSetPopDict(bool pop) override;

  // "Dict": child PopDict; 0 or an EnCwErr code. Both clear the mark.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  bool aIsChanged() const { return m_bChanged; }
  // Construction values, not modified.
  void aSetInitial() { *this = CSettingDictionary(); }

 private:
  bool m_bPopDict = true;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
