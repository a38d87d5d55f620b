// One entry of a script's version list (element "Version").
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

class CAuthorEditorItem {
 public:
  // Counter kinds of aAddModiCount and aSubModiCount.
  enum { kModi_Big = 0, kModi_Adj = 1, kModi_Msc = 2 };

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  void aAddModiCount(int kind);
  void aSubModiCount(int kind);
  bool aGetIsValid() const;

  bool isAuthor = false;
  bool changed = false;
  int Idx = -1;
  int VID = -1;
  std::string UsrNm;
  int UID = -1;
  int Time = -1;  // seconds since 1970 (UTC), the low 32 bits
  std::string ContMd;
  std::string Dscr;
  bool IsUpld = false;
  int McBig = 0;
  int McAdj = 0;
  int McMsc = 0;

 private:
  int* uCounter(int kind);
};

}  // namespace NmCwFileV3
