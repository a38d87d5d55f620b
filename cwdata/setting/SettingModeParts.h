// Loading and saving of the three parts a learning mode shares: DrawDilg, Dict and PlayCtrl.
#pragma once

#include "cwdata/setting/CSettingDictionary.h"
#include "cwdata/setting/CSettingDrawDilg.h"
#include "cwdata/setting/SettingErr.h"
#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

// Children DrawDilg, Dict and PlayCtrl of the mode's element, each when present; the first part
// that fails ends the load with its code.
template <class TPlayCtrl>
int LoadModeParts(NmXml::IXmlElement* elem, const char* func, CSettingDrawDilg& drawDilg,
                  CSettingDictionary& dictionary, TPlayCtrl& playCtrl) {
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(func, [&](int& code) {
    if (NmXml::IXmlElement* part = elem->FirstChildElement("DrawDilg")) {
      code = drawDilg.aLoadFromXmlElem(part);
      if (code != 0) throw "load draw dilg error!\n";
    }
    if (NmXml::IXmlElement* part = elem->FirstChildElement("Dict")) {
      code = dictionary.aLoadFromXmlElem(part);
      if (code != 0) throw "load dict setting error!\n";
    }
    if (NmXml::IXmlElement* part = elem->FirstChildElement("PlayCtrl")) {
      code = playCtrl.aLoadFromXmlElem(part);
      if (code != 0) throw "load play ctrl error!\n";
    }
  });
}

// Adds DrawDilg, Dict and PlayCtrl; the first part that fails ends the save with its code.
// drawErrText is the mode's own log text for a failing DrawDilg.
template <class TPlayCtrl>
int SaveModeParts(NmXml::IXmlElement* elem, const char* func, const char* drawErrText,
                  CSettingDrawDilg& drawDilg, CSettingDictionary& dictionary, TPlayCtrl& playCtrl) {
  if (!elem) return kErr_SettingLoad;
  return RunCodedStep(func, [&](int& code) {
    code = drawDilg.aSaveToXmlElem(elem->AddChildElement("DrawDilg"));
    if (code != 0) throw drawErrText;
    code = dictionary.aSaveToXmlElem(elem->AddChildElement("Dict"));
    if (code != 0) throw "Update dict setting err!\n";
    code = playCtrl.aSaveSettingToXmlElem(elem->AddChildElement("PlayCtrl"));
    if (code != 0) throw "Update play ctrl err!\n";
  });
}

// A mode's element with its own play rule: the shared parts (loadBase), then the "PlayRule"
// child when present. ruleErrText is the mode's log text for a failing rule.
template <class TLoadBase, class TRule>
int LoadModeAndRule(NmXml::IXmlElement* elem, const char* func, TLoadBase loadBase, TRule& rule,
                    const char* ruleErrText) {
  return RunCodedStep(func, [&](int& code) {
    code = loadBase(elem);
    if (code != 0) throw "Load mode setting error!\n";
    if (NmXml::IXmlElement* part = elem->FirstChildElement("PlayRule")) {
      code = rule.aLoadFromXmlElem(part);
      if (code != 0) throw ruleErrText;
    }
  });
}

// The shared parts (saveBase), then a "PlayRule" child.
template <class TSaveBase, class TRule>
int SaveModeAndRule(NmXml::IXmlElement* elem, const char* func, TSaveBase saveBase, TRule& rule,
                    const char* ruleErrText) {
  return RunCodedStep(func, [&](int& code) {
    code = saveBase(elem);
    if (code != 0) throw "update mode base setting error!\n";
    code = rule.aSaveToXmlElem(elem->AddChildElement("PlayRule"));
    if (code != 0) throw ruleErrText;
  });
}

}  // namespace NmMtrlHistSetting
