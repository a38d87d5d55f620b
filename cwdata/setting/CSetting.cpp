#include "cwdata/setting/CSetting.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

using namespace NiCwIfo::NiV3::NiCwSetting;

namespace {

// Runs one mode's load or save; its failures are the mode's to log, only texts thrown past it
// are logged here.
template <class F>
void RunMode(const char* func, F&& step) {
  try {
    step();
  } catch (const char* text) {
    LogSettingError(kLogIndentSetting, func, text);
  } catch (...) {
  }
}

}  // namespace

ISettingExtn* CSetting::getIntfExtn() { return &m_Extn; }
ISettingListen* CSetting::getIntfListen() { return &m_Lstn; }
ISettingImitate* CSetting::getIntfImitate() { return &m_Imit; }

int CSetting::aSetDefault() {
  m_Extn.aSetDefault();
  m_Lstn.aSetDefault();
  m_Imit.aSetDefault();
  return 0;
}

bool CSetting::aIsChanged() const {
  return m_Extn.aIsChanged() || m_Lstn.aIsChanged() || m_Imit.aIsChanged();
}

int CSetting::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSetting::aLoadFromXmlElem";
  aSetDefault();
  RunMode(kFunc, [&] { m_Extn.aLoadFromXmlElem(elem ? elem->FirstChildElement("Exten") : nullptr); });
  RunMode(kFunc, [&] { m_Lstn.aLoadFromXmlElem(elem ? elem->FirstChildElement("Listen") : nullptr); });
  RunMode(kFunc, [&] { m_Imit.aLoadFromXmlElem(elem ? elem->FirstChildElement("Imit") : nullptr); });
  return 0;
}

int CSetting::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmMtrlHistSetting::CSetting::aSaveToXmlElem";
  if (!elem) return kErr_SettingLoad;
  RunMode(kFunc, [&] { m_Extn.aSaveToXmlElem(elem->AddChildElement("Exten")); });
  RunMode(kFunc, [&] { m_Lstn.aSaveToXmlElem(elem->AddChildElement("Listen")); });
  RunMode(kFunc, [&] { m_Imit.aSaveToXmlElem(elem->AddChildElement("Imit")); });
  return 0;
}

}  // namespace NmMtrlHistSetting
