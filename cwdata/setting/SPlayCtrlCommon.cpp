#include "cwdata/setting/SPlayCtrlCommon.h"

#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/SettingXml.h"

namespace NmMtrlHistSetting {

void SPlayCtrlCommon::Load(NmXml::IXmlElement* elem) {
  ReadChildEnum(elem, "MtrlEnd", MtrlEnd, TextToMtrlEnd);
  ReadChildEnum(elem, "PrgpEndOper", PrgpEndOper, TextToPrgpEndOper);
  ReadChildBool(elem, "PrgpMode", PrgpMode);
  ReadChildInt(elem, "PrgpRepeatTimes", PrgpRepeatTimes);
}

int SPlayCtrlCommon::Save(NmXml::IXmlElement* elem) const {
  if (AddChildText(elem, "MtrlEnd", MtrlEndToText(MtrlEnd)) != 0) return -1;
  if (AddChildText(elem, "PrgpEndOper", PrgpEndOperToText(PrgpEndOper)) != 0) return -1;
  if (AddChildBool(elem, "PrgpMode", PrgpMode) != 0) return -1;
  if (AddChildInt(elem, "PrgpRepeatTimes", PrgpRepeatTimes) != 0) return -1;
  return 0;
}

}  // namespace NmMtrlHistSetting
