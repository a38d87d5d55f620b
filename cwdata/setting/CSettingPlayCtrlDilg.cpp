#include "cwdata/setting/CSettingPlayCtrlDilg.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

namespace {

template <class T>
T Store(T& field, T value, bool& changed) {
  changed = true;
  field = value;
  return field;
}

}  // namespace

int CSettingPlayCtrlDilg::iGetMtrlEnd() { return m_Common.MtrlEnd; }
int CSettingPlayCtrlDilg::iSetMtrlEnd(int v) { return Store(m_Common.MtrlEnd, v, m_bChanged); }
int CSettingPlayCtrlDilg::iGetPrgpEndOper() { return m_Common.PrgpEndOper; }
int CSettingPlayCtrlDilg::iSetPrgpEndOper(int v) { return Store(m_Common.PrgpEndOper, v, m_bChanged); }
bool CSettingPlayCtrlDilg::iGetPrgpMode() { return m_Common.PrgpMode; }
bool CSettingPlayCtrlDilg::iSetPrgpMode(bool v) { return Store(m_Common.PrgpMode, v, m_bChanged); }
int CSettingPlayCtrlDilg::iGetPrgpRepeatTimes() { return m_Common.PrgpRepeatTimes; }
int CSettingPlayCtrlDilg::iSetPrgpRepeatTimes(int v) {
  return Store(m_Common.PrgpRepeatTimes, v, m_bChanged);
}
int CSettingPlayCtrlDilg::iGetNxtDlgOper() { return m_nNxtDlgOper; }
int CSettingPlayCtrlDilg::iSetNxtDlgOper(int v) { return Store(m_nNxtDlgOper, v, m_bChanged); }
int CSettingPlayCtrlDilg::iGetRepeatTimes() { return m_nRepeatTimes; }
int CSettingPlayCtrlDilg::iSetRepeatTimes(int v) { return Store(m_nRepeatTimes, v, m_bChanged); }
int CSettingPlayCtrlDilg::iGetIntervalBtwnDilgs() { return m_nIntervalBtwnDilgs; }
int CSettingPlayCtrlDilg::iSetIntervalBtwnDilgs(int v) {
  return Store(m_nIntervalBtwnDilgs, v, m_bChanged);
}
int CSettingPlayCtrlDilg::iGetCmpRltn() { return m_nCmpRltn; }
int CSettingPlayCtrlDilg::iSetCmpRltn(int v) { return Store(m_nCmpRltn, v, m_bChanged); }
int CSettingPlayCtrlDilg::iGetCmpNum() { return m_nCmpNum; }
int CSettingPlayCtrlDilg::iSetCmpNum(int v) { return Store(m_nCmpNum, v, m_bChanged); }

void CSettingPlayCtrlDilg::aSetInitial() { *this = CSettingPlayCtrlDilg(); }

int CSettingPlayCtrlDilg::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingPlayCtrlDilg::aLoadFromXmlElem", [&] {
    m_Common.Load(elem);
    ReadChildEnum(elem, "NxtDlgOper", m_nNxtDlgOper, TextToNxtDlgOper);
    ReadChildInt(elem, "RepeatTimes", m_nRepeatTimes);
    ReadChildInt(elem, "IntervalBtwnDilgs", m_nIntervalBtwnDilgs);
    ReadChildEnum(elem, "CmpRltn", m_nCmpRltn, TextToCmpRltn);
    ReadChildInt(elem, "CmpNum", m_nCmpNum);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CSettingPlayCtrlDilg::aSaveSettingToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingPlayCtrlDilg::aSaveSettingToXmlElem", [&] {
    if (m_Common.Save(elem) != 0 ||
        AddChildText(elem, "NxtDlgOper", NxtDlgOperToText(m_nNxtDlgOper)) != 0 ||
        AddChildInt(elem, "RepeatTimes", m_nRepeatTimes) != 0 ||
        AddChildInt(elem, "IntervalBtwnDilgs", m_nIntervalBtwnDilgs) != 0 ||
        AddChildText(elem, "CmpRltn", CmpRltnToText(m_nCmpRltn)) != 0 ||
        AddChildInt(elem, "CmpNum", m_nCmpNum) != 0)
      return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
