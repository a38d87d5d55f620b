/*
 * Presents the complex listen rule by handing its work to the item list m_Items. Loading and
 * saving pass the rule itself and its own changed flag along, so that the list can handle the
 * shared part and the items together.
 */
#include "cwdata/setting/CIPlayDilgRuleCmplx.h"

#include "cwdata/setting/SettingLog.h"

namespace NmMtrlHistSetting {

namespace {

// Whether the default "Diff" item takes part.
constexpr bool kDefaultDiffEnabled = true;

}  // namespace

CIPlayDilgRuleCmplx::CIPlayDilgRuleCmplx() {
  m_Items.SetDefaults(kDefaultDiffEnabled);
  // Filling in the defaults must not make a new rule look edited.
  m_Items.ClearChanged();
}

int CIPlayDilgRuleCmplx::iGetItemCount() { return m_Items.Count(); }

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemCmplx* CIPlayDilgRuleCmplx::getIntfItemByType(int dilgClass) {
  return m_Items.ByType(dilgClass);
}

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemCmplx* CIPlayDilgRuleCmplx::getIntfItem(int index) {
  return m_Items.At(index);
}

bool CIPlayDilgRuleCmplx::aIsChanged() const {
  // A change can sit in the rule's own flag, the shared base or an item.
  return m_bChanged || CSettingPlayRuleBase::aIsChanged() || m_Items.IsChanged();
}

int CIPlayDilgRuleCmplx::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  return m_Items.LoadRule(*this, m_bChanged, elem, "NmMtrlHistSetting::CIPlayDilgRuleCmplx::aLoadFromXmlElem",
                          kDefaultDiffEnabled);
}

int CIPlayDilgRuleCmplx::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  return m_Items.SaveRule(*this, m_bChanged, elem, "NmMtrlHistSetting::CIPlayDilgRuleCmplx::aSaveToXmlElem");
}

}  // namespace NmMtrlHistSetting
