/*
 * Builds courseware test data in two ways. The fill functions drive a target or native script
 * object through its setters and leave saving to the caller, while the text functions paste
 * fragments into an XML skeleton, so a test can also make a file the loaders must refuse. Both
 * fill functions read the same fixture lines, which keeps the names and times of the two scripts
 * equal.
 */
#include "CwFixture.h"

#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"

namespace CwTest {

void FillTrgt(NmCwFileV3::CCwIfoTrgt& trgt, const std::wstring& path, int audioLenMs,
              const SFixtureLine* lines, int count) {
  trgt.aCreateNew(path, 1, "ogg", audioLenMs);
  trgt.aSetHash("HASH0123456789ABCDEF0123456789AB");
  trgt.aSetCID("cid-1");
  NmCwFileV3::CDilgTrgt& d = trgt.aGetDilgs();
  d.aInitDilgs(count);
  for (int i = 0; i < count; ++i) {
    d.aSetDilgName(i, lines[i].name);
    d.aSetDilgBeginMs(i, lines[i].beginMs);
    d.aSetDilgEndMs(i, lines[i].endMs);
    d.aSetDilgOrigTxt(i, lines[i].trgtText);
  }
}

void FillNatv(NmCwFileV3::CCwIfoNatv& natv, const std::wstring& path, const SFixtureLine* lines,
              int count) {
  natv.aCreateNew(path);
  natv.aSetHash("HASH0123456789ABCDEF0123456789AB");
  natv.aSetCID("cid-1");
  int n = 0;
  // Counts the lines with a native text first, since the list is sized once before it is filled.
  // With the texts x, null, y the count n is 2, and j gives them the places 0 and 1.
  for (int i = 0; i < count; ++i) n += lines[i].natvText != nullptr;
  NmCwFileV3::CDilgInfoNatv& d = natv.aGetDilgs();
  d.aInitDilgs(n);
  int j = 0;
  for (int i = 0; i < count; ++i) {
    if (!lines[i].natvText) continue;
    d.aSetDilgName(j, lines[i].name);
    d.aSetDilgBeginMs(j, lines[i].beginMs);
    d.aSetDilgEndMs(j, lines[i].endMs);
    d.aSetDilgTranTxt(j, lines[i].natvText);
    // The writer moves the times of unconfirmed lines to fit their confirmed neighbours, so the
    // mark keeps the fixture times as given.
    d.aSetDilgConfirmed(j, true);
    ++j;
  }
}

std::string DefaultMainHdr(const char* fingerprint) {
  return std::string("<FileFmtFP>") + fingerprint +
         "</FileFmtFP><MajV>1</MajV><Hash>H1</Hash><CID>C1</CID>";
}

std::string DefaultTrgtBodyHdr(int audioLenMs) {
  return "<GroupNm /><SubGroupNm /><Idx>-1</Idx><CwNm>Film</CwNm><Lang>en</Lang>"
         "<LnPrfcy>2</LnPrfcy><Dscr /><AuExtn>ogg</AuExtn><AuLenMs>" +
         std::to_string(audioLenMs) + "</AuLenMs>";
}

// The fragments go in unescaped, so a caller must escape ampersands and angle brackets itself.
std::string TrgtFileText(const std::string& mainHdr, const std::string& bodyHdr,
                         const std::string& prgp, const std::string& dilgSet) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tellimor>\n<MainHdr>" + mainHdr +
         "</MainHdr>\n<Versions><Nh><IsUpld>false</IsUpld></Nh>"
         "<Version Idx=\"0\"><VID>-1</VID><UsrNm /><UID>-1</UID><Time>-1</Time><ContMd />"
         "<Dscr /><IsUpld>false</IsUpld><McBig>0</McBig><McAdj>0</McAdj><McMsc>0</McMsc>"
         "</Version></Versions>\n<Body><Hdr>" +
         bodyHdr + "</Hdr>\n<Prgp>" + prgp + "</Prgp>\n<DilgSet>" + dilgSet +
         "</DilgSet></Body>\n</Tellimor>\n";
}

std::string NatvFileText(const std::string& mainHdr, const std::string& dilgSet) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tellimor>\n<MainHdr>" + mainHdr +
         "</MainHdr>\n<Versions><Version Idx=\"0\"><Time>-1</Time><Dscr /></Version></Versions>\n"
         "<Body><Hdr><MtrlNmShow>Film</MtrlNmShow><Lang>de</Lang><Dscr /></Hdr>\n<DilgSet>" +
         dilgSet + "</DilgSet></Body>\n</Tellimor>\n";
}

// Without the setting the whole element is left out, which the history loader answers with a
// format error.
std::string PrivFileText(const std::string& mainHdr, const std::string& lrnModeHist,
                         bool withSetting, const std::string& dilgSet) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tellimor>\n<MainHdr>" + mainHdr +
         "</MainHdr>\n<LrnModeHist>" + lrnModeHist + "</LrnModeHist>\n" +
         (withSetting ? "<Setting><Listen><Dict><PopDict>false</PopDict></Dict></Listen></Setting>\n"
                      : "") +
         "<DilgSet>" + dilgSet + "</DilgSet>\n</Tellimor>\n";
}

}  // namespace CwTest
