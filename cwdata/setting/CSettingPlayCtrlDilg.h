// Play control of the listen and imitation modes.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/SPlayCtrlCommon.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingPlayCtrlDilg : public NiCwIfo::NiV3::NiCwSetting::ISettingPlayCtrlDilg {
 public:
  CSettingPlayCtrlDilg() = default;
  ~CSettingPlayCtrlDilg() override = default;

  int iGetMtrlEnd() override;
  int iSetMtrlEnd(int value) override;
  int iGetPrgpEndOper() override;
  int iSetPrgpEndOper(int value) override;
  bool iGetPrgpMode() override;
  bool iSetPrgpMode(bool value) override;
  int iGetPrgpRepeatTimes() override;
  int iSetPrgpRepeatTimes(int value) override;
  int iGetNxtDlgOper() override;
  int iSetNxtDlgOper(int value) override;
  int iGetRepeatTimes() override;
  int iSetRepeatTimes(int value) override;
  int iGetIntervalBtwnDilgs() override;
  int iSetIntervalBtwnDilgs(int value) override;
  int iGetCmpRltn() override;
  int iSetCmpRltn(int value) override;
  int iGetCmpNum() override;
  int iSetCmpNum(int value) override;

  // Children of "PlayCtrl"; 0 or an EnCwErr code. Both clear the mark.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveSettingToXmlElem(NmXml::IXmlElement* elem);
  bool aIsChanged() const { return m_bChanged; }
  // Construction values, not modified.
  void aSetInitial();

 private:
  SPlayCtrlCommon m_Common;
  int m_nNxtDlgOper = 0;  // EnNxtDlgOper
  int m_nRepeatTimes = 1;
  int m_nIntervalBtwnDilgs = 0;
  int m_nCmpRltn = 0;  // EnCmpRltn
  int m_nCmpNum = 0;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
