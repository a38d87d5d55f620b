#include "cwdata/setting/CSettingModeTimeBase.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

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
  static const char* kFunc = "NmMtrlHistSetting::CSettingModeTimeBase::aLoadFromXmlElemBase";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    if (NmXml::IXmlElement* part = elem->FirstChildElement("DrawDilg")) {
      code = m_DrawDilg.aLoadFromXmlElem(part);
      if (code != 0) throw "load draw dilg error!\n";
    }
    if (NmXml::IXmlElement* part = elem->FirstChildElement("Dict")) {
      code = m_Dictionary.aLoadFromXmlElem(part);
      if (code != 0) throw "load dict setting error!\n";
    }
    if (NmXml::IXmlElement* part = elem->FirstChildElement("PlayCtrl")) {
      code = m_PlayCtrl.aLoadFromXmlElem(part);
      if (code != 0) throw "load play ctrl error!\n";
    }
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  return code;
}

int CSettingModeTimeBase::aSaveToXmlElemBase(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSettingModeTimeBase::aSaveToXmlElemBase";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    code = m_DrawDilg.aSaveToXmlElem(elem->AddChildElement("DrawDilg"));
    if (code != 0) throw "Update draw dilg errStr!\n";
    code = m_Dictionary.aSaveToXmlElem(elem->AddChildElement("Dict"));
    if (code != 0) throw "Update dict setting err!\n";
    code = m_PlayCtrl.aSaveSettingToXmlElem(elem->AddChildElement("PlayCtrl"));
    if (code != 0) throw "Update play ctrl err!\n";
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  return code;
}

}  // namespace NmMtrlHistSetting
