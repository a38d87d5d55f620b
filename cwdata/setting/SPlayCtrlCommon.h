// The four fields that every play control holds, with their child elements.
#pragma once

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

struct SPlayCtrlCommon {
  int MtrlEnd = 0;      // EnMtrlEnd
  int PrgpEndOper = 1;  // EnPrgpEndOper
  bool PrgpMode = true;
  int PrgpRepeatTimes = 1;

  // Reads MtrlEnd, PrgpEndOper, PrgpMode, PrgpRepeatTimes; missing children change nothing.
  void Load(NmXml::IXmlElement* elem);
  // Appends the four children in that order; 0, or -1 when one cannot be added.
  int Save(NmXml::IXmlElement* elem) const;
};

}  // namespace NmMtrlHistSetting
