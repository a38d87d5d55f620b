/*
 * Combines the shared rule part with a single repeat block. Loading and saving take the shared
 * part first, then the "Repeat" child, and end at the first code other than 0. The rule counts as
 * modified if its own flag, the shared part's or the block's is up.
 */
#include "cwdata/setting/CIPlayDilgRuleSmpl.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleRepeat* CIPlayDilgRuleSmpl::getIntfRepeat() {
  return &m_Repeat;
}

bool CIPlayDilgRuleSmpl::aIsChanged() const {
  return m_bChanged || CSettingPlayRuleBase::aIsChanged() || m_Repeat.aIsChanged();
}

int CIPlayDilgRuleSmpl::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleSmpl::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = aLoadFromXmlElemBase(elem);
    // The code has to be set before the throw, because the thrown text carries no number.
    if (code != 0) throw "load play rule simple base!\n";
    // A rule without "Repeat" still loads, and the block keeps its present values.
    if (NmXml::IXmlElement* repeat = elem->FirstChildElement("Repeat")) {
      code = m_Repeat.aLoadFromXmlElem(repeat);
      if (code != 0) throw "load play rule simple repeat!\n";
    }
    m_bChanged = false;
  });
}

int CIPlayDilgRuleSmpl::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleSmpl::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = aSaveSettingToXmlElemBase(elem);
    if (code != 0) throw "Save play rule simple base!\n";
    code = m_Repeat.aSaveToXmlElem(elem->AddChildElement("Repeat"));
    if (code != 0) throw "Update Play rule simple repeat!\n";
    m_bChanged = false;
  });
}

}  // namespace NmMtrlHistSetting
