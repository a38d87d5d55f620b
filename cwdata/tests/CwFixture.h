// Courseware fixtures: files written through the file objects, and hand-made file texts.
#pragma once

#include <string>

namespace NmCwFileV3 {
class CCwIfoTrgt;
class CCwIfoNatv;
class CCwIfoPriv;
}  // namespace NmCwFileV3

namespace CwTest {

struct SFixtureLine {
  const char* name;
  int beginMs;
  int endMs;
  const char* trgtText;
  const char* natvText;  // null: no native line
};

// Fills a new target script for path with one paragraph and the lines (names and times).
void FillTrgt(NmCwFileV3::CCwIfoTrgt& trgt, const std::wstring& path, int audioLenMs,
              const SFixtureLine* lines, int count);
// A native script with one line per fixture line that has a native text.
void FillNatv(NmCwFileV3::CCwIfoNatv& natv, const std::wstring& path, const SFixtureLine* lines,
              int count);

// A .mt1 text with the given main-header children, body header children, "Prgp" content and
// "DilgSet" content; LF line ends.
std::string TrgtFileText(const std::string& mainHdr, const std::string& bodyHdr,
                         const std::string& prgp, const std::string& dilgSet);
std::string DefaultMainHdr(const char* fingerprint);
std::string DefaultTrgtBodyHdr(int audioLenMs);
std::string NatvFileText(const std::string& mainHdr, const std::string& dilgSet);
std::string PrivFileText(const std::string& mainHdr, const std::string& lrnModeHist,
                         bool withSetting, const std::string& dilgSet);

}  // namespace CwTest
