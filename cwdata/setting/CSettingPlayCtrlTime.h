// Play control of the extension mode.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/SPlayCtrlCommon.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingPlayCtrlTime : public NiCwIfo::NiV3::NiCwSetting::ISettingPlayCtrlTime {
 public:
  CSettingPlayCtrlTime() = default;
  ~CSettingPlayCtrlTime() override = default;

  int iGetMtrlEnd() override;
  int iSetMtrlEnd(int value) override;
  int iGetPrgpEndOper() override;
  int iSetPrgpEndOper(int value) override;
  bool iGetPrgpMode() override;
  bool iSetPrgpMode(bool value) override;
  int iGetPrgpRepeatTimes() override;
  int iSetPrgpRepeatTimes(int value) override;

  // Children of "PlayCtrl"; 0 or an EnCwErr code. Both clear the mark.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveSettingToXmlElem(NmXml::IXmlElement* elem);
  bool aIsChanged() const { return m_bChanged; }
  // Construction values, not modified.
  void aSetInitial();

 private:
  SPlayCtrlCommon m_Common;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
