// The learning-mode settings of a courseware's history file (element "Setting"): the extension,
// listen and imitation modes. Owned by the history-file object for the courseware object's life;
// every pointer it hands out stays valid as long as it lives.
#pragma once

#include "CwSettingIntf.h"
#include "cwdata/setting/CSettingExtn.h"
#include "cwdata/setting/CSettingImitate.h"
#include "cwdata/setting/CSettingLstn.h"

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

class CSetting : public NiCwIfo::NiV3::NiCwSetting::ICwIfoSetting {
 public:
  // Construction values only; the history-file object resets before use.
  CSetting() = default;
  ~CSetting() override = default;
  CSetting(const CSetting&) = delete;
  CSetting& operator=(const CSetting&) = delete;

  NiCwIfo::NiV3::NiCwSetting::ISettingExtn* getIntfExtn() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingListen* getIntfListen() override;
  NiCwIfo::NiV3::NiCwSetting::ISettingImitate* getIntfImitate() override;

  // Resets, then loads "Exten", "Listen" and "Imit" from the "Setting" element; a mode that is
  // missing or fails keeps its reset values. Always 0.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  // Writes the three modes into a new, empty "Setting" element; 0 (a null element gives
  // 0x10000011).
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  // Reset values of every mode; counts as modified afterwards. 0.
  int aSetDefault();
  // Anything modified since the last load, save or reset.
  bool aIsChanged() const;
  // The blocks one by one: 0 "Exten", 1 "Listen", 2 "Imit".
  enum { kModeCount = 3 };
  bool aIsModeChanged(int mode) const;
  // Block mode as other holds it; counts as unmodified afterwards.
  void aCopyModeFrom(int mode, CSetting& other);
  // Every block counts as unmodified, as after a save.
  void aClearChanged();

 private:
  CSettingExtn m_Extn;
  CSettingLstn m_Lstn;
  CSettingImitate m_Imit;
};

}  // namespace NmMtrlHistSetting
