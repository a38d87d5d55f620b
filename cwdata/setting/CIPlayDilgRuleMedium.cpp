#include "cwdata/setting/CIPlayDilgRuleMedium.h"

#include "cwdata/setting/SettingLog.h"

namespace NmMtrlHistSetting {

namespace {

// Whether the default "Diff" item takes part.
constexpr bool kDefaultDiffEnabled = false;

}  // namespace

CIPlayDilgRuleMedium::CIPlayDilgRuleMedium() {
  m_Items.SetDefaults(kDefaultDiffEnabled);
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
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleMedium::aLoadFromXmlElem";
  m_Items.Clear();
  if (!elem) return kErr_SettingLoad;
  try {
    if (aLoadFromXmlElemBase(elem) != 0) {
      LogSettingError(kLogIndentPart, kFunc, "load play rule base error!\n");
      m_Items.SetDefaults(kDefaultDiffEnabled);
      return kErr_Success;
    }
    const int code = m_Items.LoadItems(elem, kFunc, kDefaultDiffEnabled);
    if (code != 0) return code;
    m_bChanged = false;
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
    m_Items.SetDefaults(kDefaultDiffEnabled);
    return kErr_PrivFormat;
  } catch (...) {
    return kErr_SettingLoad;
  }
  return kErr_Success;
}

int CIPlayDilgRuleMedium::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CIPlayDilgRuleMedium::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  int code = kErr_Success;
  try {
    code = aSaveSettingToXmlElemBase(elem);
    if (code != 0) throw "Save play rule base !\n";
    code = m_Items.SaveItems(elem, kFunc);
    if (code == 0) m_bChanged = false;
  } catch (const char* text) {
    LogSettingError(kLogIndentPart, kFunc, text);
  } catch (...) {
    code = kErr_SettingLoad;
  }
  return code;
}

}  // namespace NmMtrlHistSetting
