/*
 * Groups the three learning modes and hands reset, load, save and the change check to each in
 * turn. The modes do not hold each other up: RunMode catches what one throws, and their return
 * codes are not looked at, so the next still runs. A load starts with a reset. Copying a mode and
 * clearing the flags reuse the save path with a document that is dropped afterwards.
 */
#include "cwdata/setting/CSetting.h"

#include "cwdata/setting/SettingLog.h"
#include "xmlstore/CIXmlParser.h"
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
  // A null element becomes a null child for each mode, so all three loads are still called after
  // the reset.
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
  // Stays 0 even if a mode failed, because the codes are dropped above; only a null element shows
  // in the result.
  return 0;
}

bool CSetting::aIsModeChanged(int mode) const {
  switch (mode) {
    case 0: return m_Extn.aIsChanged();
    case 1: return m_Lstn.aIsChanged();
    case 2: return m_Imit.aIsChanged();
    default: return false;
  }
}

// Saves the block of other into a scratch element and loads it here. The save lowers the change
// flags of other too, so other cannot be const. No reset comes first, and values kept out of the
// XML, such as an item's ItemParam, are not copied. A mode outside 0 to 2 copies nothing.
void CSetting::aCopyModeFrom(int mode, CSetting& other) {
  static const char* kFunc = "NmMtrlHistSetting::CSetting::aCopyModeFrom";
  // Through the block's own element, as the file carries it.
  NmXml::CIXmlDocument doc(1);
  doc.NewDocument();
  NmXml::IXmlElement* elem = doc.AddRootElement("Setting");
  if (!elem) return;
  switch (mode) {
    case 0:
      RunMode(kFunc, [&] { other.m_Extn.aSaveToXmlElem(elem->AddChildElement("Exten")); });
      RunMode(kFunc, [&] { m_Extn.aLoadFromXmlElem(elem->FirstChildElement("Exten")); });
      break;
    case 1:
      RunMode(kFunc, [&] { other.m_Lstn.aSaveToXmlElem(elem->AddChildElement("Listen")); });
      RunMode(kFunc, [&] { m_Lstn.aLoadFromXmlElem(elem->FirstChildElement("Listen")); });
      break;
    case 2:
      RunMode(kFunc, [&] { other.m_Imit.aSaveToXmlElem(elem->AddChildElement("Imit")); });
      RunMode(kFunc, [&] { m_Imit.aLoadFromXmlElem(elem->FirstChildElement("Imit")); });
      break;
    default:
      break;
  }
}

void CSetting::aClearChanged() {
  // A save clears the flags; this one goes nowhere.
  NmXml::CIXmlDocument doc(1);
  doc.NewDocument();
  // If the root cannot be added, nothing is saved and the flags stay as they are.
  if (NmXml::IXmlElement* elem = doc.AddRootElement("Setting")) aSaveToXmlElem(elem);
}

}  // namespace NmMtrlHistSetting
