#include "cwdata/setting/CSettingExtn.h"

#include "cwdata/setting/SettingModeParts.h"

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
  if (!elem) return kErr_SettingLoad;
  const int code = LoadModeAndRule(
      elem, "NmMtrlHistSetting::CSettingExtn::aLoadFromXmlElem",
      [this](NmXml::IXmlElement* e) { return aLoadFromXmlElemBase(e); }, m_PlayRule,
      "load extension play rule error!\n");
  if (code != 0) aSetDefault();
  return code;
}

int CSettingExtn::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return SaveModeAndRule(
      elem, "NmMtrlHistSetting::CSettingExtn::aSaveToXmlElem",
      [this](NmXml::IXmlElement* e) { return aSaveToXmlElemBase(e); }, m_PlayRule,
      "Save extension play rule error!\n");
}

}  // namespace NmMtrlHistSetting
