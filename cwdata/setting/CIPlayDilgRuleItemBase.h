// The part every listen-rule item shares: its dialogue class, whether it takes part, and a level
// filter. Implements the item interfaces' virtual base once.
#pragma once

#include "CwSettingIntf.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CIPlayDilgRuleItemBase : public virtual NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemBase {
 public:
  CIPlayDilgRuleItemBase() = default;
  virtual ~CIPlayDilgRuleItemBase() = default;

  int iGetType() override;
  int iSetType(int value) override;
  bool iGetEn() override;
  bool iSetEn(bool value) override;
  int iGetItemParam() override;
  int iSetItemParam(int value) override;
  int iGetCmpNt() override;
  int iSetCmpNt(int value) override;
  int iGetCmpNum() override;
  int iSetCmpNum(int value) override;

  // The "Item" element of a rule; 0 or an EnCwErr code. Both clear the marks of what they did.
  virtual int aLoadFromXmlElem(NmXml::IXmlElement* elem) = 0;
  virtual int aSaveToXmlElem(NmXml::IXmlElement* elem) = 0;
  virtual bool aIsChanged() const { return m_bChanged; }
  virtual void aClearChanged() { m_bChanged = false; }

 protected:
  // Type, En, CmpNt, CmpNum as attributes (on reading, child elements stand in for missing
  // attributes). ItemParam is kept in memory only. Exceptions inside are not reported.
  int oLoadFromXmlElem(NmXml::IXmlElement* elem);
  int oSaveToXmlElem(NmXml::IXmlElement* elem);

 private:
  int m_nType = 0;  // EnDilgClass
  bool m_bEn = false;
  int m_nItemParam = 2;
  int m_nCmpNt = 0;  // EnCmpRltn
  int m_nCmpNum = 0;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
