// The paragraphs of a target script: consecutive time spans; the delimiter between paragraph i
// and i + 1 is the end of i and the begin of i + 1.
#pragma once

#include <string>
#include <vector>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

struct SOnePrgpInfo {
  int BMs = 0;
  int EMs = 0;  // below 1: up to the end of the audio
  std::string Nam;
};

struct SPrgpInfoBlockHdr {
  int Count = 0;
};

class CPrgpInfo {
 public:
  CPrgpInfo() {}
  virtual ~CPrgpInfo() {}

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  // A delimiter that would not read back as it stands (at or below 0, at or beyond the audio's
  // end when audioLenMs is above 0, or not after the delimiter before it) is left out of the
  // file, joining its two paragraphs there; the list itself stays as it is.
  int aSaveToXmlElem(NmXml::IXmlElement* elem, int audioLenMs = 0);

  int aGetPrgpCount() const;
  int getPrgpTimeRange(int i, int* beginMs, int* endMs) const;
  int getPrgpBeginMs(int i, int* ms) const;
  int getPrgpEndMs(int i, int* ms) const;
  int setPrgpBeginMs(int i, int ms);
  int setPrgpEndMs(int i, int ms);
  int aSetPrgpDlmtMs(int i, int ms);
  int MergePrgp(int i, int j);
  int aInsertPrgp(int i, int ms);
  int aGetPrgpIndxByMs(int ms) const;
  int aInitPrgps(int n, int audioLenMs);
  int aFixPrgpEndMs(int audioLenMs);
  void aClear() { m_List.clear(); }

  const char* aGetPrgpName(int i) const;
  int aSetPrgpName(int i, const char* name);

  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }
  bool aGetIsLoaded() const { return m_bLoaded; }

  bool CheckPrgpIndxValid(int i, const char* func) const;

 private:
  std::vector<SOnePrgpInfo> m_List;
  bool m_bChanged = false;
  bool m_bLoaded = false;
};

}  // namespace NmCwFileV3
