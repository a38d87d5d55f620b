// The dialogue set of the native script (element Body/"DilgSet" of the .mn1): the native-language
// text of the dialogues. Native names are not made unique.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cwdata/CDilgTrgtItem.h"
#include "cwdata/SDilgSetHdr.h"

namespace NmMtrlCommon {
class CVobSubImageFastStretch;
class CVobSubImgGetW;
}  // namespace NmMtrlCommon

namespace NmCwFileV3 {

struct SNatvDilgInfoHdr : SDilgSetHdr {};

class CDilgInfoNatv {
 public:
  struct SDilgInfoItem {
    SDilgInfoItem();  // 8 random letters as the name

    // Throws the failure text; *pErrCode = kCwErr_NatvFormat.
    void aLoadFromXmlElem(NmXml::IXmlElement* elem, int* pErrCode);
    void aSaveToXmlElem(NmXml::IXmlElement* elem) const;
    bool aHasContent() const { return VobS.aIsPresent() || !Txt.empty(); }

    bool valid = true;
    bool insertedByName = false;
    bool confirmed = false;  // memory only
    int Idx = -1;
    std::string Nm;
    int BMs = 0;
    int EMs = 0;
    std::string Txt;
    std::string c;
    SVobSubPacket VobS;
  };

  CDilgInfoNatv();
  virtual ~CDilgInfoNatv();
  CDilgInfoNatv(const CDilgInfoNatv&) = delete;
  CDilgInfoNatv& operator=(const CDilgInfoNatv&) = delete;

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

  int aInitDilgs(int n);
  int aAppendDilg();
  int aInsDilg(int i, int beginMs, int endMs);
  int aInsDilgNamed(int i, const char* name, int beginMs, int endMs);
  int aDelDilg(int i);
  // names.size() new lines at i, each named as given; times from the arrays (-1 where null).
  int aInsDilgs(int i, const std::vector<std::string>& names, const int* beginMs, const int* endMs);
  // Takes the lines at the ascending indices out of the set; aPutDilgs puts lines taken out back
  // at their indices (ascending, each counted in the set it makes).
  std::vector<SDilgInfoItem> aTakeDilgs(const std::vector<int>& indices);
  void aPutDilgs(const std::vector<int>& indices, std::vector<SDilgInfoItem>& items);
  void aClear() { m_List.clear(); }
  void aReset();

  int aSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16);
  int aGetVobSubHdr(bool* hasVobS, const uint8_t** palette64, bool* VsIC,
                    const uint8_t** colours16) const;
  int aGetVobSubMaxW() const { return m_Hdr.VsMW; }
  const SNatvDilgInfoHdr& aGetHdr() const { return m_Hdr; }
  int aGetDilgCount() const { return static_cast<int>(m_List.size()); }
  int aGetDilgVobSubImage(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                          double scale);

  bool aGetIsLoaded() const { return m_bLoaded; }
  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }

  bool aGetDilgIsValid(int i) const;
  bool aGetDilgContentIsValid(int i) const;
  int aSetDilgConfirmed(int i, bool confirmed);
  bool aGetDilgConfirmed(int i) const;
  const char* aGetDilgName(int i) const;
  // The name as the file keeps it (control characters left out).
  int aSetDilgName(int i, const char* name);
  int aGetDilgBeginMs(int i) const;
  int aSetDilgBeginMs(int i, int ms);
  int aGetDilgEndMs(int i) const;
  int aSetDilgEndMs(int i, int ms);
  const char* aGetDilgTranTxt(int i) const;
  int aSetDilgTranTxt(int i, const char* text);
  const char* aGetDilgComment(int i) const;
  int aSetDilgComment(int i, const char* comment);
  int aSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen);
  int aGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                       int* dataLen) const;
  bool aGetItemVobSubExist(int i) const;
  int aSetItemVobSubExist(int i, bool exists);

 private:
  bool uIndxOk(int i) const { return i >= 0 && i < aGetDilgCount(); }
  bool uCheck(int i, const char* func) const;
  bool uCheckShort(int i, const char* func) const;
  bool uIsFixedNeighbour(int j) const;

  SNatvDilgInfoHdr m_Hdr;
  std::vector<SDilgInfoItem> m_List;
  bool m_bChanged = false;
  bool m_bLoaded = false;
  bool m_bCreating = false;
  std::unique_ptr<NmMtrlCommon::CVobSubImageFastStretch> m_pDecoder;
  std::unique_ptr<NmMtrlCommon::CVobSubImgGetW> m_pWidthMeter;
  bool m_bDecoderReady = false;
};

}  // namespace NmCwFileV3
