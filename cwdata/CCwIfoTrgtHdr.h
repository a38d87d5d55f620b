// Body header of the target script (element Body/"Hdr").
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

// Holds the fields and one changed flag for them together. A setter raises the flag even if the
// value is the same, and the owner reads it to decide whether the script has to be written.
class CCwIfoTrgtHdr {
 public:
  CCwIfoTrgtHdr() {}
  virtual ~CCwIfoTrgtHdr() {}

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aReset();

  const std::string& aGetAuExtn() const { return m_AuExtn; }
  void aSetAuExtn(const std::string& extn) { m_AuExtn = extn; m_bChanged = true; }
  int aGetAuLenMs() const { return m_AuLenMs; }
  // CCwIfoTrgt passes this length to the paragraphs on load and save, so it has to be right before
  // they are handled.
  void aSetAuLenMs(int ms) { m_AuLenMs = ms; m_bChanged = true; }
  const std::string& aGetGroupNm() const { return m_GroupNm; }
  void aSetGroupNm(const std::string& v) { m_GroupNm = v; m_bChanged = true; }
  const std::string& aGetSubGroupNm() const { return m_SubGroupNm; }
  void aSetSubGroupNm(const std::string& v) { m_SubGroupNm = v; m_bChanged = true; }
  int aGetIdx() const { return m_Idx; }
  void aSetIdx(int v) { m_Idx = v; m_bChanged = true; }
  const std::string& aGetCwNm() const { return m_CwNm; }
  void aSetCwNm(const std::string& v) { m_CwNm = v; m_bChanged = true; }
  const std::string& aGetLang() const { return m_Lang; }
  void aSetLang(const std::string& v) { m_Lang = v; m_bChanged = true; }
  const std::string& aGetLnPrfcy() const { return m_LnPrfcy; }
  void aSetLnPrfcy(const std::string& v) { m_LnPrfcy = v; m_bChanged = true; }
  const std::string& aGetDscr() const { return m_Dscr; }
  void aSetDscr(const std::string& v) { m_Dscr = v; m_bChanged = true; }

  bool aGetIsChanged() const { return m_bChanged; }
  // Lets the owner raise the flag again after a failed write, since aSaveToXmlElem has already
  // cleared it.
  void aSetChanged(bool changed) { m_bChanged = changed; }

 private:
  std::string m_GroupNm;
  std::string m_SubGroupNm;
  // Stays -1 until an index is set or read.
  int m_Idx = -1;
  std::string m_CwNm;
  std::string m_Lang = "--";
  std::string m_LnPrfcy;
  std::string m_Dscr;
  std::string m_AuExtn;
  int m_AuLenMs = 0;
  bool m_bChanged = false;
};

}  // namespace NmCwFileV3
