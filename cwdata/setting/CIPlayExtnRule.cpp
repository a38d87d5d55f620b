/*
 * Extends the shared rule part with a tempo, which is a child element here and not an attribute as
 * in the repeat block. Load and save take the shared part first and lower this class's flag as
 * their last step.
 */
#include "cwdata/setting/CIPlayExtnRule.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

int CIPlayExtnRule::iGetTempo() { return m_nTempo; }

int CIPlayExtnRule::iSetTempo(int percent) {
  m_bChanged = true;
  return m_nTempo = percent;
}

bool CIPlayExtnRule::aIsChanged() const { return m_bChanged || CSettingPlayRuleBase::aIsChanged(); }

// Does not touch m_nTempo: a tempo of 80 is still 80 after the reset, while a new object starts
// with 100.
void CIPlayExtnRule::aSetDefault() {
  iSetMtrlEnd(kMtrlEnd_Dilg);
  iSetPrgpEndOper(kPrgpEndOper_Nxt);
  iSetNxtDlgOper(kNxtDlgOper_NxtDilg);
  iSetPrgpMode(true);
  iSetPrgpRepeatTimes(2);
}

int CIPlayExtnRule::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CIPlayExtnRule::aLoadFromXmlElem", [&] {
    // The number of the base's error is dropped here; only the text reaches RunPartStep.
    if (aLoadFromXmlElemBase(elem) != 0) throw "load play rule base!\n";
    ReadChildInt(elem, "Tempo", m_nTempo);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CIPlayExtnRule::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CIPlayExtnRule::aSaveToXmlElem", [&] {
    if (aSaveSettingToXmlElemBase(elem) != 0) throw "Save play rule base !\n";
    if (AddChildInt(elem, "Tempo", m_nTempo) != 0) return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
