// The part every play rule shares; implements the rule interfaces' virtual base once.
#pragma once

#include "CwSettingIntf.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingPlayRuleBase : public virtual NiCwIfo::NiV3::NiCwSetting::IPlayRuleBase {
 public:
  CSettingPlayRuleBase() = default;
  virtual ~CSettingPlayRuleBase() = default;

  int iGetMtrlEnd() override;
  int iSetMtrlEnd(int value) override;
  int iGetPrgpEndOper() override;
  int iSetPrgpEndOper(int value) override;
  int iGetNxtDlgOper() override;
  int iSetNxtDlgOper(int value) override;
  bool iGetPrgpMode() override;
  bool iSetPrgpMode(bool value) override;
  int iGetPrgpRepeatTimes() override;
  int iSetPrgpRepeatTimes(int value) override;

  // The rule's own element: children of the shared part first, then what the rule adds.
  virtual int aLoadFromXmlElem(NmXml::IXmlElement* elem) = 0;
  virtual int aSaveToXmlElem(NmXml::IXmlElement* elem) = 0;
  // The shared part's mark; rules add their own parts.
  virtual bool aIsChanged() const { return m_bChanged; }

  // MtrlEnd, PrgpEndOper, PrgpMode, PrgpRepeatTimes, NxtDlgOper; 0 or an EnCwErr code.
  int aLoadFromXmlElemBase(NmXml::IXmlElement* elem);
  int aSaveSettingToXmlElemBase(NmXml::IXmlElement* elem);

 private:
  int m_nMtrlEnd = 0;      // EnMtrlEnd
  int m_nPrgpEndOper = 1;  // EnPrgpEndOper
  bool m_bPrgpMode = true;
  int m_nPrgpRepeatTimes = 2;
  int m_nNxtDlgOper = 0;  // EnNxtDlgOper
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
