#include "cwdata/setting/CSettingLstn.h"

#include "cwdata/setting/SettingModeParts.h"

namespace NmMtrlHistSetting {

using namespace NiCwIfo::NiV3::NiCwSetting;

ISettingDrawDilg* CSettingLstn::getIntfDrawDilg() { return &m_DrawDilg; }
ISettingDictionary* CSettingLstn::getIntfDictionary() { return &m_Dictionary; }
ISettingPlayCtrlDilg* CSettingLstn::getIntfPlayCtrl() { return &m_PlayCtrl; }
IPlayLstnRulesMgr* CSettingLstn::getIntfRulesMgr() { return &m_RulesMgr; }

bool CSettingLstn::aIsChanged() const { return aIsChangedBase() || m_RulesMgr.aIsChanged(); }

void CSettingLstn::aSetModeDefault() {
  m_DrawDilg.iSetShowTarget(true);
  m_DrawDilg.iSetShowNative(true);
  m_PlayCtrl.iSetMtrlEnd(kMtrlEnd_Dilg);
  m_PlayCtrl.iSetPrgpEndOper(kPrgpEndOper_Nxt);
  m_PlayCtrl.iSetPrgpMode(true);
  m_PlayCtrl.iSetPrgpRepeatTimes(1);
  m_PlayCtrl.iSetNxtDlgOper(kNxtDlgOper_NxtDilg);
  m_PlayCtrl.iSetRepeatTimes(2);
  m_PlayCtrl.iSetIntervalBtwnDilgs(1);
  m_PlayCtrl.iSetCmpRltn(kCmpRltn_GE);
  m_PlayCtrl.iSetCmpNum(0);
}

void CSettingLstn::aSetDefault() {
  aSetInitialBase();
  aSetModeDefault();
  m_RulesMgr.aSetDefault();
}

int CSettingLstn::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  const int code = LoadModeAndRule(
      elem, "NmMtrlHistSetting::CSettingLstn::aLoadFromXmlElem",
      [this](NmXml::IXmlElement* e) { return aLoadFromXmlElemBase(e); }, m_RulesMgr,
      "load listen play rule error!\n");
  if (code != 0) aSetDefault();
  return code;
}

int CSettingLstn::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return SaveModeAndRule(
      elem, "NmMtrlHistSetting::CSettingLstn::aSaveToXmlElem",
      [this](NmXml::IXmlElement* e) { return aSaveToXmlElemBase(e); }, m_RulesMgr,
      "Save listen play rule error!\n");
}

}  // namespace NmMtrlHistSetting
