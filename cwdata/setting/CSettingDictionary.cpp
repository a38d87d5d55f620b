#include "cwdata/setting/CSettingDictionary.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

bool CSettingDictionary::iGetPopDict() { return m_bPopDict; }

bool CSettingDictionary::iSetPopDict(bool pop) {
  m_bChanged = true;
  return m_bPopDict = pop;
}

int CSettingDictionary::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingDictionary::aLoadFromXmlElem", [&] {
    ReadChildBool(elem, "PopDict", m_bPopDict);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CSettingDictionary::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingDictionary::aSaveToXmlElem", [&] {
    if (AddChildBool(elem, "PopDict", m_bPopDict) != 0) return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
