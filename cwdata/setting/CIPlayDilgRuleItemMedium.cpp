/*
 * Joins the shared item part with a repeat block held by value. The item counts as modified if its
 * own flag, the base's or the block's is up, and clearing goes through all three. Loading and
 * saving take the base first, then the block, and stop at the first code other than 0.
 */
#include "cwdata/setting/CIPlayDilgRuleItemMedium.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleRepeat* CIPlayDilgRuleItemMedium::getIntfRepeat() {
  return &m_Repeat;
}

bool CIPlayDilgRuleItemMedium::aIsChanged() const {
  return m_bChanged || CIPlayDilgRuleItemBase::aIsChanged() || m_Repeat.aIsChanged();
}

void CIPlayDilgRuleItemMedium::aClearChanged() {
  CIPlayDilgRuleItemBase::aClearChanged();
  m_Repeat.aClearChanged();
  m_bChanged = false;
}

int CIPlayDilgRuleItemMedium::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleItemMedium::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = oLoadFromXmlElem(elem);
    if (code != 0) throw "load play rule item base error!\n";
    // An item without "Repeat" is accepted, and its block keeps the values it had.
    if (NmXml::IXmlElement* repeat = elem->FirstChildElement("Repeat")) {
      code = m_Repeat.aLoadFromXmlElem(repeat);
      if (code != 0) throw "load play rule item medium repeat!\n";
    }
    m_bChanged = false;
  });
}

int CIPlayDilgRuleItemMedium::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleItemMedium::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = oSaveToXmlElem(elem);
    if (code != 0) throw "Save play rule item base !\n";
    // The block answers a null element with kErr_SettingLoad, so a child that could not be added
    // also ends in the throw below.
    code = m_Repeat.aSaveToXmlElem(elem->AddChildElement("Repeat"));
    if (code != 0) throw "Update Play rule item medium repeat!\n";
    m_bChanged = false;
  });
}

}  // namespace NmMtrlHistSetting
