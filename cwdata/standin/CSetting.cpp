/*
 * Reads and writes three display switches for each of the three study modes as child elements
 * named by kModeNames. Loading resets everything first and then overlays the modes found, so what
 * the element lacks keeps its default.
 */
#include "cwdata/standin/CSetting.h"

#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

namespace {

// Indexed by the kMode_ values, so the order must match that enum.
const char* const kModeNames[CSetting::kModeCount] = {"Exten", "Listen", "Imit"};

}  // namespace

int CSetting::aSetDefault() {
  for (SModeSetting& m : m_Modes) m = SModeSetting();
  return 0;
}

bool CSetting::aIsChanged() const {
  for (const SModeSetting& m : m_Modes)
    if (m.changed) return true;
  return false;
}

int CSetting::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  aSetDefault();
  for (int i = 0; i < kModeCount; ++i) {
    // A null element makes every mode null here, which leaves the defaults in place and still
    // returns 0.
    NmXml::IXmlElement* mode = elem ? elem->FirstChildElement(kModeNames[i]) : nullptr;
    if (!mode) continue;
    SModeSetting& m = m_Modes[i];
    // Each group is optional; without DrawDilg both of its switches stay true.
    if (NmXml::IXmlElement* draw = mode->FirstChildElement("DrawDilg")) {
      CXmlItemUtils::GetChildBool(draw, "ShowTarget", m.ShowTarget, false, 0, nullptr, nullptr);
      CXmlItemUtils::GetChildBool(draw, "ShowNative", m.ShowNative, false, 0, nullptr, nullptr);
    }
    if (NmXml::IXmlElement* dict = mode->FirstChildElement("Dict"))
      CXmlItemUtils::GetChildBool(dict, "PopDict", m.PopDict, false, 0, nullptr, nullptr);
    m.changed = false;
  }
  return 0;
}

// Adds children without looking for existing ones, so the element should come in empty.
int CSetting::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  for (int i = 0; i < kModeCount; ++i) {
    SModeSetting& m = m_Modes[i];
    NmXml::IXmlElement* mode = elem->AddChildElement(kModeNames[i]);
    if (!mode) continue;
    NmXml::IXmlElement* draw = mode->AddChildElement("DrawDilg");
    CXmlItemUtils::AddChildBool(draw, "ShowTarget", m.ShowTarget, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildBool(draw, "ShowNative", m.ShowNative, false, 0, nullptr, nullptr);
    NmXml::IXmlElement* dict = mode->AddChildElement("Dict");
    CXmlItemUtils::AddChildBool(dict, "PopDict", m.PopDict, false, 0, nullptr, nullptr);
    m.changed = false;
  }
  return 0;
}

}  // namespace NmMtrlHistSetting
