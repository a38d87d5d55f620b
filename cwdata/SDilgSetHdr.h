// Header of a script's dialogue set (element DilgSet/"Hdr"): the dialogue count and the VobSub
// block shared by the dialogues' pictures.
#pragma once

#include <cstdint>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

struct SDilgSetHdr {
  static const int kPaletteSize = 64;
  static const int kColoursSize = 16;

  int DlgCnt = 0;
  bool hasVobS = false;
  uint8_t VsOP[kPaletteSize] = {};
  bool VsIC = false;
  uint8_t VsCP[kColoursSize] = {};
  int VsMW = 0;

  void aReset();
  // Throws the failure text as const char* after storing code in *pErrCode.
  void aLoadFromXmlElem(NmXml::IXmlElement* hdr, int code, int* pErrCode);
  // A count that cannot be written is logged under func; the write goes on.
  void aSaveToXmlElem(NmXml::IXmlElement* hdr, const char* func) const;
};

}  // namespace NmCwFileV3
