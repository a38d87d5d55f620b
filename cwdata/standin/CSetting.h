// Model of the history file's "Setting" element, as far as the history file needs one: for each
// of the three modes with settings (extension "Exten", listen "Listen", imitation "Imit") the
// texts the study view shows ("DrawDilg") and whether the dictionary pops up ("Dict").
#pragma once

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

struct SModeSetting {
  bool ShowTarget = true;
  bool ShowNative = true;
  bool PopDict = true;
  bool changed = false;

  bool operator==(const SModeSetting& o) const {
    return ShowTarget == o.ShowTarget && ShowNative == o.ShowNative && PopDict == o.PopDict;
  }
};

class CSetting {
 public:
  enum { kMode_Extn = 0, kMode_Listen = 1, kMode_Imit = 2, kModeCount = 3 };

  CSetting() {}
  virtual ~CSetting() {}

  // Resets the three modes, then reads those present; a mode that fails is logged and the
  // read goes on. Always 0.
  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  // Writes the three modes into a new "Setting" element; 0.
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  int aSetDefault();
  bool aIsChanged() const;

 private:
  SModeSetting m_Modes[kModeCount];
};

}  // namespace NmMtrlHistSetting
