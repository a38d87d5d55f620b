// Main header of a courseware file (element "MainHdr"): fingerprint, major version, hash name
// and courseware id. Each file class binds it to its fingerprint and codes.
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

class CFileMainHdr {
 public:
  struct SCodes {
    int format;
    int version;
    int save;
    const char* versionText;      // logged when "MajV" is not 1
    const char* versionSaveText;  // logged when "MajV" cannot be written
  };

  CFileMainHdr(const char* fingerprint, const SCodes& codes)
      : FileFmtFP(fingerprint), m_Fingerprint(fingerprint), m_Codes(codes) {}

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aReset();

  const char* aGetFingerprint() const { return m_Fingerprint; }

  std::string FileFmtFP;
  static const int MajV = 1;
  std::string Hash;
  std::string CID;

 private:
  const char* m_Fingerprint;
  SCodes m_Codes;
};

}  // namespace NmCwFileV3
