// Body header of the native script (element Body/"Hdr" of the .mn1).
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

class CCwIfoNatvBodyHdr {
 public:
  CCwIfoNatvBodyHdr() {}
  virtual ~CCwIfoNatvBodyHdr() {}

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aReset();

  const std::string& aGetMtrlNmShow() const { return m_MtrlNmShow; }
  void aSetMtrlNmShow(const std::string& v) { m_MtrlNmShow = v; m_bChanged = true; }
  const std::string& aGetLang() const { return m_Lang; }
  // Only a code of 2 or 3 characters is taken; else -1 and nothing changes.
  int aSetLang(const std::string& lang);
  const std::string& aGetDscr() const { return m_Dscr; }
  void aSetDscr(const std::string& v) { m_Dscr = v; m_bChanged = true; }

  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }

 private:
  std::string m_MtrlNmShow;
  std::string m_Lang = "--";
  std::string m_Dscr;
  bool m_bChanged = false;
};

}  // namespace NmCwFileV3
