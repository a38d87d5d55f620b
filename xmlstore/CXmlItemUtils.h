// One value at a time between a field and a child element or attribute.
// Every helper ends with the same four failure arguments: with a_bThrow set, a missing item
// (or one that cannot be created) stores a_nErrCode through a_pErrCode when it is not null and
// throws a_szErrText as a const char*; otherwise the helper returns -1. 0 on success.
// A failing getter leaves its out value unchanged.
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

class CXmlItemUtils {
 public:
  // Child elements. The text getter assigns "" for a child without text; the bool and int
  // getters leave the out value unchanged then. Adders always create a new child.
  static int GetChildText(NmXml::IXmlElement* a_pElem, const char* a_szName, std::string& a_strOut,
                          bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int AddChildText(NmXml::IXmlElement* a_pElem, const char* a_szName, const char* a_szText,
                          bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int GetChildBool(NmXml::IXmlElement* a_pElem, const char* a_szName, bool& a_bOut,
                          bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int AddChildBool(NmXml::IXmlElement* a_pElem, const char* a_szName, bool a_bValue,
                          bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int GetChildInt(NmXml::IXmlElement* a_pElem, const char* a_szName, int& a_nOut,
                         bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int AddChildInt(NmXml::IXmlElement* a_pElem, const char* a_szName, int a_nValue,
                         bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  // Binary data as 64-letter text; the getter fills a_nCapacity bytes, zeros after the data.
  static int GetChildBinary(NmXml::IXmlElement* a_pElem, const char* a_szName, unsigned char* a_pBuf,
                            int a_nCapacity, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                            int* a_pErrCode);
  static int AddChildBinary(NmXml::IXmlElement* a_pElem, const char* a_szName, const unsigned char* a_pData,
                            int a_nLength, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                            int* a_pErrCode);

  // Attributes. Setters replace the value of an existing attribute.
  static int GetAttrText(NmXml::IXmlElement* a_pElem, const char* a_szName, std::string& a_strOut,
                         bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int SetAttrText(NmXml::IXmlElement* a_pElem, const char* a_szName, const char* a_szValue,
                         bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int GetAttrBool(NmXml::IXmlElement* a_pElem, const char* a_szName, bool& a_bOut,
                         bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int SetAttrBool(NmXml::IXmlElement* a_pElem, const char* a_szName, bool a_bValue,
                         bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int GetAttrInt(NmXml::IXmlElement* a_pElem, const char* a_szName, int& a_nOut,
                        bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int SetAttrInt(NmXml::IXmlElement* a_pElem, const char* a_szName, int a_nValue,
                        bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
  static int GetAttrBinary(NmXml::IXmlElement* a_pElem, const char* a_szName, unsigned char* a_pBuf,
                           int a_nCapacity, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                           int* a_pErrCode);
  static int SetAttrBinary(NmXml::IXmlElement* a_pElem, const char* a_szName, const unsigned char* a_pData,
                           int a_nLength, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                           int* a_pErrCode);

  // The text as a courseware file keeps it: written as well-formed text (CXmlWriter::CleanText,
  // which drops control characters other than tab, line feed and carriage return).
  static std::string WrittenText(const char* a_szText);

 private:
  static int Fail(bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode);
};
