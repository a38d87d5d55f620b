#include "cwdata/setting/CSettingModeDilgBase.h"

#include "cwdata/setting/SettingModeParts.h"

namespace NmMtrlHistSetting {

void CSettingModeDilgBase::aSetInitialBase() {
  m_DrawDilg.aSetInitial();
  m_Dictionary.aSetInitial();
  m_PlayCtrl.aSetInitial();
}

bool CSettingModeDilgBase::aIsChangedBase() const {
  return m_DrawDilg.aIsChanged() || m_Dictionary.aIsChanged() || m_PlayCtrl.aIsChanged();
}

int CSettingModeDilgBase::aLoadFromXmlElemBase(NmXml::IXmlElement* elem) {
  return LoadModeParts(elem, "NmMtrlHistSetting::CSettingModeDilgBase::aLoadFromXmlElemBase", m_DrawDilg,
                       m_Dictionary, m_PlayCtrl);
}

int CSettingModeDilgBase::aSaveToXmlElemBase(NmXml::IXmlElement* elem) {
  return SaveModeParts(elem, "NmMtrlHistSetting::CSettingModeDilgBase::aSaveToXmlElemBase",
                       "Update draw dilg err!\n", m_DrawDilg, m_Dictionary, m_PlayCtrl);
}

}  // namespace NmMtrlHistSetting
