/*
 * Adds a name, stored as a child element, to the shared item part. This class and its base each
 * have a private flag called m_bChanged, so asking and clearing must cover both. Loading and
 * saving go on to the name only if the base step gave 0.
 */
#include "cwdata/setting/CIPlayDilgRuleItemCmplx.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

// The pointer is good only until the name is next set or loaded.
const char* CIPlayDilgRuleItemCmplx::iGetItemName() { return m_strItemName.c_str(); }

int CIPlayDilgRuleItemCmplx::iSetItemName(const char* name) {
  m_bChanged = true;
  // A std::string must not be built from a null pointer, so null is stored as an empty name.
  m_strItemName = name ? name : "";
  return 0;
}

bool CIPlayDilgRuleItemCmplx::aIsChanged() const {
  return m_bChanged || CIPlayDilgRuleItemBase::aIsChanged();
}

void CIPlayDilgRuleItemCmplx::aClearChanged() {
  CIPlayDilgRuleItemBase::aClearChanged();
  m_bChanged = false;
}

int CIPlayDilgRuleItemCmplx::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleItemCmplx::aLoadFromXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = oLoadFromXmlElem(elem);
    if (code != 0) throw "load play rule item base error!\n";
    ReadChildText(elem, "ItemName", m_strItemName);
    m_bChanged = false;
  });
}

int CIPlayDilgRuleItemCmplx::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleItemCmplx::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(kFunc, [&](int& code) {
    code = oSaveToXmlElem(elem);
    if (code != 0) throw "Save play rule item base !\n";
    // A failure here sets the code without a throw, and the name's flag stays up.
    if (AddChildText(elem, "ItemName", m_strItemName.c_str()) != 0) code = kErr_SettingLoad;
    else m_bChanged = false;
  });
}

}  // namespace NmMtrlHistSetting
