/*
 * Holds the fields that the medium and complex listen-rule items have in common and moves them to
 * and from the item's XML element. Each setter raises the change flag even if the value stays the
 * same; a load or save that gets through lowers it. The derived items run oLoadFromXmlElem or
 * oSaveToXmlElem first and handle their own children after it.
 */
#include "cwdata/setting/CIPlayDilgRuleItemBase.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

int CIPlayDilgRuleItemBase::iGetType() { return m_nType; }
int CIPlayDilgRuleItemBase::iSetType(int value) {
  m_bChanged = true;
  return m_nType = value;
}
bool CIPlayDilgRuleItemBase::iGetEn() { return m_bEn; }
bool CIPlayDilgRuleItemBase::iSetEn(bool value) {
  m_bChanged = true;
  return m_bEn = value;
}
int CIPlayDilgRuleItemBase::iGetItemParam() { return m_nItemParam; }
// Raises the change flag although ItemParam goes to no attribute; a load leaves the value as it
// is.
int CIPlayDilgRuleItemBase::iSetItemParam(int value) {
  m_bChanged = true;
  return m_nItemParam = value;
}
int CIPlayDilgRuleItemBase::iGetCmpNt() { return m_nCmpNt; }
int CIPlayDilgRuleItemBase::iSetCmpNt(int value) {
  m_bChanged = true;
  return m_nCmpNt = value;
}
int CIPlayDilgRuleItemBase::iGetCmpNum() { return m_nCmpNum; }
int CIPlayDilgRuleItemBase::iSetCmpNum(int value) {
  m_bChanged = true;
  return m_nCmpNum = value;
}

int CIPlayDilgRuleItemBase::oLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunQuietStep("NmMtrlHistSetting::CIPlayDilgRuleItemBase::oLoadFromXmlElem", false, [&] {
    ReadAttrOrChildEnum(elem, "Type", m_nType, TextToDilgClass);
    ReadAttrOrChildBool(elem, "En", m_bEn);
    ReadAttrOrChildEnum(elem, "CmpNt", m_nCmpNt, TextToCmpRltn);
    ReadAttrOrChildInt(elem, "CmpNum", m_nCmpNum);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CIPlayDilgRuleItemBase::oSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunQuietStep("NmMtrlHistSetting::CIPlayDilgRuleItemBase::oSaveToXmlElem", true, [&] {
    // The chain stops at the first attribute that fails. Those before it are already on the
    // element, and the change flag stays up.
    if (SetAttrText(elem, "Type", DilgClassToText(m_nType)) != 0 ||
        SetAttrBool(elem, "En", m_bEn) != 0 ||
        SetAttrText(elem, "CmpNt", CmpRltnToText(m_nCmpNt)) != 0 ||
        SetAttrInt(elem, "CmpNum", m_nCmpNum) != 0)
      return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
