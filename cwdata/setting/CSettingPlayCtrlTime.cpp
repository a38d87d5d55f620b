#include "cwdata/setting/CSettingPlayCtrlTime.h"

#include "cwdata/setting/SettingLog.h"

namespace NmMtrlHistSetting {

int CSettingPlayCtrlTime::iGetMtrlEnd() { return m_Common.MtrlEnd; }
int CSettingPlayCtrlTime::iSetMtrlEnd(int value) {
  m_bChanged = true;
  return m_Common.MtrlEnd = value;
}
int CSettingPlayCtrlTime::iGetPrgpEndOper() { return m_Common.PrgpEndOper; }
int CSettingPlayCtrlTime::iSetPrgpEndOper(int value) {
  m_bChanged = true;
  return m_Common.PrgpEndOper = value;
}
bool CSettingPlayCtrlTime::iGetPrgpMode() { return m_Common.PrgpMode; }
bool CSettingPlayCtrlTime::iSetPrgpMode(bool value) {
  m_bChanged = true;
  return m_Common.PrgpMode = value;
}
int CSettingPlayCtrlTime::iGetPrgpRepeatTimes() { return m_Common.PrgpRepeatTimes; }
int CSettingPlayCtrlTime::iSetPrgpRepeatTimes(int value) {
  m_bChanged = true;
  return m_Common.PrgpRepeatTimes = value;
}

void CSettingPlayCtrlTime::aSetInitial() {
  m_Common = SPlayCtrlCommon();
  m_bChanged = false;
}

int CSettingPlayCtrlTime::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingPlayCtrlTime::aLoadFromXmlElem", [&] {
    m_Common.Load(elem);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CSettingPlayCtrlTime::aSaveSettingToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingPlayCtrlTime::aSaveSettingToXmlElem", [&] {
    if (m_Common.Save(elem) != 0) return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
