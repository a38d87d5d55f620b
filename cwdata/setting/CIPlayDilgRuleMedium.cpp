/*
 * Puts the shared rule part and a list of items behind the medium-rule interface. Lookups, loading
 * and saving are passed on to the list, and the last two also get this rule and its change flag.
 */
#include "cwdata/setting/CIPlayDilgRuleMedium.h"

#include "cwdata/setting/SettingLog.h"

namespace NmMtrlHistSetting {

namespace {

// Whether the default "Diff" item takes part.
constexpr bool kDefaultDiffEnabled = false;

}  // namespace

CIPlayDilgRuleMedium::CIPlayDilgRuleMedium() {
  m_Items.SetDefaults(kDefaultDiffEnabled);
  // Has to follow SetDefaults, so that a rule just built counts as unmodified whatever marks the
  // filling left.
  m_Items.ClearChanged();
}

int CIPlayDilgRuleMedium::iGetItemCount() { return m_Items.Count(); }

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemMedium* CIPlayDilgRuleMedium::getIntfItemByType(int dilgClass) {
  return m_Items.ByType(dilgClass);
}

NiCwIfo::NiV3::NiCwSetting::IPlayDilgRuleItemMedium* CIPlayDilgRuleMedium::getIntfItem(int index) {
  return m_Items.At(index);
}

bool CIPlayDilgRuleMedium::aIsChanged() const {
  return m_bChanged || CSettingPlayRuleBase::aIsChanged() || m_Items.IsChanged();
}

int CIPlayDilgRuleMedium::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  // The default for "Diff" is passed again because a load can fall back to the default items.
  return m_Items.LoadRule(*this, m_bChanged, elem, "NmMtrlHistSetting::CIPlayDilgRuleMedium::aLoadFromXmlElem",
                          kDefaultDiffEnabled);
}

int CIPlayDilgRuleMedium::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  return m_Items.SaveRule(*this, m_bChanged, elem, "NmMtrlHistSetting::CIPlayDilgRuleMedium::aSaveToXmlElem");
}

}  // namespace NmMtrlHistSetting
