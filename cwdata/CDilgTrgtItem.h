// One dialogue of the target script (element DilgSet/"Dlg").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

// A VobSub picture: the packet (VPL bytes) and the data length inside it.
struct SVobSubPacket {
  static const int kMaxPacketLen = 65536;

  bool has = false;
  std::vector<uint8_t> bytes;  // VPL + 16 bytes, the tail zeroed
  int VPL = 0;
  int VDL = 0;

  bool aIsPresent() const { return has && VPL > 0 && !bytes.empty(); }
  void aClear() {
    has = false;
    bytes.clear();
    VPL = 0;
    VDL = 0;
  }
  // Copies a packet; false (nothing changed) when the sizes are not those of a packet.
  bool aSet(const uint8_t* data, int packetLen, int dataLen);
  static bool aSizesValid(int packetLen, int dataLen) {
    return packetLen > 0 && packetLen <= kMaxPacketLen && dataLen >= 0 && dataLen <= packetLen;
  }
  // Reads the "VobS" element; throws a text with *pErrCode = code when it is missing a part,
  // holds sizes that are not those of a packet, or has less data than its length.
  void aLoadFromXmlElem(NmXml::IXmlElement* vobs, int code, int* pErrCode);
  void aSaveToXmlElem(NmXml::IXmlElement* vobs) const;
};

class CDilgTrgtItem {
 public:
  struct SWordItem {
    std::string n;
    int bc = -1;
    int ec = -1;
    int cc = -1;
    int b = -1;
    int e = -1;
    std::string s;
    std::string ex;

    // Throws the failure text; *pErrCode = code.
    void aLoadFromXmlElem(NmXml::IXmlElement* elem, int code, int* pErrCode);
    void aSaveToXmlElem(NmXml::IXmlElement* elem) const;
  };

  // A default dialogue with 8 random letters as its name.
  CDilgTrgtItem();
  virtual ~CDilgTrgtItem() {}

  // Throws the failure text; *pErrCode = kCwErr_TrgtFormat. Valid is set when all was read.
  void aLoadFromXmlElem(NmXml::IXmlElement* elem, int* pErrCode);
  void aSaveToXmlElem(NmXml::IXmlElement* elem) const;

  bool Valid = true;
  int Idx = -1;
  std::string Nm;
  int BMs = 0;
  int EMs = 0;
  bool bC = false;
  bool bS = false;
  std::string Txt;
  std::string r;
  std::string c;
  SVobSubPacket VobS;
  std::map<std::string, SWordItem> Words;  // ascending byte order of the name
};

}  // namespace NmCwFileV3
