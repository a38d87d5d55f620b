#include "cwdata/setting/CSettingExtn.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

using namespace NiCwIfo::NiV3::NiCwSetting;

ISettingDrawDilg* CSettingExtn::getIntfDrawDilg() { return &m_DrawDilg; }
ISettingDictionary* CSettingExtn::getIntfDictionary() { return &m_Dictionary; }
ISettingPlayCtrlTime* CSettingExtn::getIntfPlayCtrl() { return &m_PlayCtrl; }
IPlayExtnRule* CSettingExtn::getIntfPlayRule() { return &m_PlayRule; }

bool CSettingExtn::aIsChanged() const { return aIsChangedBase() || m_PlayRule.aIsChanged(); }

void CSettingExtn::aSetModeDefault() {
  m_DrawDilg.iSetShowTarget(true);
  m_DrawDilg.iSetShowNative(true);
  m_PlayCtrl.iSetMtrlEnd(kMtrlEnd_Dilg);
  m_PlayCtrl.iSetPrgpEndOper(kPrgpEndOper_Nxt);
  m_PlayCtrl.iSetPrgpMode(true);
  m_PlayCtrl.iSetPrgpRepeatTimes(1);
}

void CSettingExtn::aSetDefault() {
  aSetInitialBase();
  aSetModeDefault();
  m_PlayRule.aSetDefault();
}

int CSettingExtn::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSettingExtn::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    code = aLoadFromXmlElemBase(elem);
    if (code != 0) throw "Load mode setting error!\n";
    if (NmXml::IXmlElement* rule = elem->FirstChildElement("PlayRule")) {
      code = m_PlayRule.aLoadFromXmlElem(rule);
      if (code != 0) throw "load extension play rule error!\n";
    }
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  if (code != 0) aSetDefault();
  return code;
}

int CSettingExtn::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSettingExtn::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    code = aSaveToXmlElemBase(elem);
    if (code != 0) throw "update mode base setting error!\n";
    code = m_PlayRule.aSaveToXmlElem(elem->AddChildElement("PlayRule"));
    if (code != 0) throw "Save extension play rule error!\n";
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  return code;
}

}  // namespace NmMtrlHistSetting
