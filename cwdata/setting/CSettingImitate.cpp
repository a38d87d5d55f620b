#include "cwdata/setting/CSettingImitate.h"

#include "cwdata/setting/SettingLog.h"

namespace NmMtrlHistSetting {

using namespace NiCwIfo::NiV3::NiCwSetting;

ISettingDrawDilg* CSettingImitate::getIntfDrawDilg() { return &m_DrawDilg; }
ISettingDictionary* CSettingImitate::getIntfDictionary() { return &m_Dictionary; }
ISettingPlayCtrlDilg* CSettingImitate::getIntfPlayCtrl() { return &m_PlayCtrl; }

bool CSettingImitate::aIsChanged() const { return aIsChangedBase(); }

void CSettingImitate::aSetModeDefault() {
  m_DrawDilg.iSetShowTarget(true);
  m_DrawDilg.iSetShowNative(true);
  m_PlayCtrl.iSetMtrlEnd(kMtrlEnd_Dilg);
  m_PlayCtrl.iSetPrgpEndOper(kPrgpEndOper_Nxt);
  m_PlayCtrl.iSetPrgpMode(true);
  m_PlayCtrl.iSetPrgpRepeatTimes(1);
  m_PlayCtrl.iSetNxtDlgOper(kNxtDlgOper_NxtDilg);
  m_PlayCtrl.iSetRepeatTimes(1);
  m_PlayCtrl.iSetIntervalBtwnDilgs(0);
  m_PlayCtrl.iSetCmpRltn(kCmpRltn_GE);
  m_PlayCtrl.iSetCmpNum(0);
}

void CSettingImitate::aSetDefault() {
  aSetInitialBase();
  aSetModeDefault();
}

int CSettingImitate::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSettingImitate::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  const int result = RunCodedStep(kFunc, [&](int& code) {
    code = aLoadFromXmlElemBase(elem);
    if (code != 0) throw "load mode base setting error!\n";
  });
  if (result != 0) aSetModeDefault();
  return result;
}

int CSettingImitate::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSettingImitate::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = aSaveToXmlElemBase(elem);
    if (code != 0) throw "update mode base setting error!\n";
  });
}

}  // namespace NmMtrlHistSetting
