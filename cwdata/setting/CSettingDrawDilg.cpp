#include "cwdata/setting/CSettingDrawDilg.h"

#include "cwdata/setting/SettingLog.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

bool CSettingDrawDilg::iGetShowTarget() { return m_bShowTarget; }

bool CSettingDrawDilg::iSetShowTarget(bool show) {
  m_bChanged = true;
  return m_bShowTarget = show;
}

bool CSettingDrawDilg::iGetShowNative() { return m_bShowNative; }

bool CSettingDrawDilg::iSetShowNative(bool show) {
  m_bChanged = true;
  return m_bShowNative = show;
}

int CSettingDrawDilg::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingDrawDilg::aLoadFromXmlElem", [&] {
    ReadChildBool(elem, "ShowTarget", m_bShowTarget);
    ReadChildBool(elem, "ShowNative", m_bShowNative);
    m_bChanged = false;
    return kErr_Success;
  });
}

int CSettingDrawDilg::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) return kErr_SettingLoad;
  return RunPartStep("NmMtrlHistSetting::CSettingDrawDilg::aSaveToXmlElem", [&] {
    if (AddChildBool(elem, "ShowTarget", m_bShowTarget) != 0 ||
        AddChildBool(elem, "ShowNative", m_bShowNative) != 0)
      return kErr_SettingLoad;
    m_bChanged = false;
    return kErr_Success;
  });
}

}  // namespace NmMtrlHistSetting
