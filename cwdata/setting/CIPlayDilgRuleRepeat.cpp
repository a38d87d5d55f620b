/*
 * Keeps the count, pause, tempo and noise of one block and turns them into attributes and back.
 * Setters store what they are given without a range check and raise the change flag, which a
 * successful load or save lowers. The pause is a struct in memory but a single text in the XML.
 */
#include "cwdata/setting/CIPlayDilgRuleRepeat.h"

#include <string>

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

int CIPlayDilgRuleRepeat::iGetRptTms() { return m_nRptTms; }
int CIPlayDilgRuleRepeat::iSetRptTms(int times) {
  m_bChanged = true;
  return m_nRptTms = times;
}

SPlayPause* CIPlayDilgRuleRepeat::iGetPause(SPlayPause* out) {
  if (out) *out = m_Pause;
  return out;
}

// Type and value are set together because the type gives the value its unit, as in
// (kPause_Seconds, 3) and (kPause_DilgPercent, 100). Only the type is returned.
int CIPlayDilgRuleRepeat::iSetPause(int type, int value) {
  m_bChanged = true;
  m_Pause.type = type;
  m_Pause.value = value;
  return type;
}

int CIPlayDilgRuleRepeat::iGetTempo() { return m_nTempo; }
int CIPlayDilgRuleRepeat::iSetTempo(int percent) {
  m_bChanged = true;
  return m_nTempo = percent;
}

int CIPlayDilgRuleRepeat::iGetNoise() { return m_nNoise; }
int CIPlayDilgRuleRepeat::iSetNoise(int noise) {
  m_bChanged = true;
  return m_nNoise = noise;
}

int CIPlayDilgRuleRepeat::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunQuietStep("NmMtrlHistSetting::CIPlayDilgRuleRepeat::aLoadFromXmlElem", false, [&] {
    ReadAttrOrChildInt(elem, "RptTms", m_nRptTms);
    std::string pause;
    // Missing or empty text leaves the pause as it was, which is {kPause_None, 0} in a new block.
    if (ReadAttrOrChildText(elem, "Pause", pause) && !pause.empty())
      m_Pause = TextToPause(pause.c_str());
    ReadAttrOrChildInt(elem, "Tempo", m_nTempo);
    ReadAttrOrChildInt(elem, "Noise", m_nNoise);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CIPlayDilgRuleRepeat::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunQuietStep("NmMtrlHistSetting::CIPlayDilgRuleRepeat::aSaveToXmlElem", true, [&] {
    // The string from PauseToText is a temporary that lives until the whole condition is
    // evaluated, so its c_str() is valid during the call.
    if (SetAttrInt(elem, "RptTms", m_nRptTms) != 0 ||
        SetAttrText(elem, "Pause", PauseToText(m_Pause).c_str()) != 0 ||
        SetAttrInt(elem, "Tempo", m_nTempo) != 0 || SetAttrInt(elem, "Noise", m_nNoise) != 0)
      return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
