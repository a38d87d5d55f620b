// Which texts of the dialogues a mode shows.
#pragma once

#include "CwSettingIntf.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSettingDrawDilg : public NiCwIfo::NiV3::NiCwSetting::ISettingDrawDilg {
 public:
  CSettingDrawDilg() = default;
  ~CSettingDrawDilg() override = default;

  bool iGetShowTarget() override;
  bool iSetShowTarget(bool show) override;
  bool iGetShowNative() override;
  bool iSetShowNative(bool show) override;

  // "DrawDilg": children ShowTarget, ShowNative; 0 or an EnCwErr code. Both clear the mark.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  bool aIsChanged() const { return m_bChanged; }
  // Construction values, not modified.
  void aSetInitial() { *this = CSettingDrawDilg(); }

 private:
  bool m_bShowTarget = true;
  bool m_bShowNative = true;
  bool m_bChanged = false;
};

}  // namespace NmMtrlHistSetting
