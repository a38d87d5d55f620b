// Steps that the three courseware files share: the access check before a load and the hash of
// a printed element.
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

class CCwFileCommon {
 public:
  struct SCheckCodes {
    int notExist;
    int notWritable;
    int unreadable;
  };

  // Runs the access check and maps its result: 0 to go on, else the code to return. A missing
  // file is logged as an error when missingIsError, else as information; hist selects the
  // history file's texts.
  static int aCheckBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                              bool missingIsError, bool hist, const char* func);
  // A new child holding the text; an empty text gives a child without a text node, which prints
  // as it reads back ("<Name />"), so that a reloaded body hashes as it was written. Failure
  // arguments as the item helpers take them.
  static int aAddChildText(NmXml::IXmlElement* elem, const char* name, const char* text,
                           bool bThrow, int errCode, const char* errText, int* pErrCode);
  // 32 upper-case hexadecimal digits of the element as printed; empty on failure.
  static std::string aHashElement(NmXml::IXmlElement* elem);

  static const char* const kRootName;  // "Tellimor"
};

}  // namespace NmCwFileV3
