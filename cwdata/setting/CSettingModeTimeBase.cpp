#include "cwdata/setting/CSettingModeTimeBase.h"

#include "cwdata/setting/SettingModeParts.h"

namespace NmMtrlHistSetting {

void CSettingModeTimeBase::aSetInitialBase() {
  m_DrawDilg.aSetInitial();
  m_Dictionary.aSetInitial();
  m_PlayCtrl.aSetInitial();
}

bool CSettingModeTimeBase::aIsChangedBase() const {
  return m_DrawDilg.aIsChanged() || m_Dictionary.aIsChanged() || m_PlayCtrl.aIsChanged();
}

int CSettingModeTimeBase::aLoadFromXmlElemBase(NmXml::IXmlElement* elem) {
  return LoadModeParts(elem, "NmMtrlHistSetting::CSettingModeTimeBase::aLoadFromXmlElemBase", m_DrawDilg,
                       m_Dictionary, m_PlayCtrl);
}

int CSettingModeTimeBase::aSaveToXmlElemBase(NmXml::IXmlElement* elem) {
  return SaveModeParts(elem, "NmMtrlHistSetting::CSettingModeTimeBase::aSaveToXmlElemBase",
                       "Update draw dilg errStr!\n", m_DrawDilg, m_Dictionary, m_PlayCtrl);
}

}  // namespace NmMtrlHistSetting
