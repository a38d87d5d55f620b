#include "cwdata/setting/CSettingLstn.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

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
  static const char* kFunc = "NmMtrlHistSetting::CSettingLstn::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    code = aLoadFromXmlElemBase(elem);
    if (code != 0) throw "Load mode setting error!\n";
    if (NmXml::IXmlElement* rule = elem->FirstChildElement("PlayRule")) {
      code = m_RulesMgr.aLoadFromXmlElem(rule);
      if (code != 0) throw "load listen play rule error!\n";
    }
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  if (code != 0) aSetDefault();
  return code;
}

int CSettingLstn::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSettingLstn::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    code = aSaveToXmlElemBase(elem);
    if (code != 0) throw "update mode base setting error!\n";
    code = m_RulesMgr.aSaveToXmlElem(elem->AddChildElement("PlayRule"));
    if (code != 0) throw "Save listen play rule error!\n";
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  return code;
}

}  // namespace NmMtrlHistSetting
