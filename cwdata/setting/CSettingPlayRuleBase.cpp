#include "cwdata/setting/CSettingPlayRuleBase.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

int CSettingPlayRuleBase::iGetMtrlEnd() { return m_nMtrlEnd; }
int CSettingPlayRuleBase::iSetMtrlEnd(int value) {
  m_bChanged = true;
  return m_nMtrlEnd = value;
}
int CSettingPlayRuleBase::iGetPrgpEndOper() { return m_nPrgpEndOper; }
int CSettingPlayRuleBase::iSetPrgpEndOper(int value) {
  m_bChanged = true;
  return m_nPrgpEndOper = value;
}
int CSettingPlayRuleBase::iGetNxtDlgOper() { return m_nNxtDlgOper; }
int CSettingPlayRuleBase::iSetNxtDlgOper(int value) {
  m_bChanged = true;
  return m_nNxtDlgOper = value;
}
bool CSettingPlayRuleBase::iGetPrgpMode() { return m_bPrgpMode; }
bool CSettingPlayRuleBase::iSetPrgpMode(bool value) {
  m_bChanged = true;
  return m_bPrgpMode = value;
}
int CSettingPlayRuleBase::iGetPrgpRepeatTimes() { return m_nPrgpRepeatTimes; }
int CSettingPlayRuleBase::iSetPrgpRepeatTimes(int value) {
  m_bChanged = true;
  return m_nPrgpRepeatTimes = value;
}

int CSettingPlayRuleBase::aLoadFromXmlElemBase(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingPlayRuleBase::aLoadFromXmlElemBase", [&] {
    ReadChildEnum(elem, "MtrlEnd", m_nMtrlEnd, TextToMtrlEnd);
    ReadChildEnum(elem, "PrgpEndOper", m_nPrgpEndOper, TextToPrgpEndOper);
    ReadChildBool(elem, "PrgpMode", m_bPrgpMode);
    ReadChildInt(elem, "PrgpRepeatTimes", m_nPrgpRepeatTimes);
    ReadChildEnum(elem, "NxtDlgOper", m_nNxtDlgOper, TextToNxtDlgOper);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CSettingPlayRuleBase::aSaveSettingToXmlElemBase(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingPlayRuleBase::aSaveSettingToXmlElemBase", [&] {
    if (AddChildText(elem, "MtrlEnd", MtrlEndToText(m_nMtrlEnd)) != 0 ||
        AddChildText(elem, "PrgpEndOper", PrgpEndOperToText(m_nPrgpEndOper)) != 0 ||
        AddChildBool(elem, "PrgpMode", m_bPrgpMode) != 0 ||
        AddChildInt(elem, "PrgpRepeatTimes", m_nPrgpRepeatTimes) != 0 ||
        AddChildText(elem, "NxtDlgOper", NxtDlgOperToText(m_nNxtDlgOper)) != 0)
      return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
