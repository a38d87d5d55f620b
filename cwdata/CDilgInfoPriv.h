// The learner's levels per dialogue in the history file (element "DilgSet" of the .mh1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

class CDilgInfoPriv {
 public:
  struct SDilgInfoPriv {
    SDilgInfoPriv();  // 8 random letters as the name

    // Throws the failure text; *pErrCode = kCwErr_PrivFormat.
    void aLoadFromXmlElem(NmXml::IXmlElement* elem, int* pErrCode);
    void aSaveToXmlElem(NmXml::IXmlElement* elem) const;

    std::string Nm;
    int BMs = 0;
    int EMs = 0;
    int Im = 0;  // importance (kind 1)
    int Ls = 0;  // listening difficulty (kind 2)
    int Pr = 0;  // speaking difficulty (kind 3)
    int Vo = 0;  // kind 4, memory only
    int Wr = 0;  // kind 6, memory only
    // Memory only: this opening set the levels, and no save of them succeeded yet.
    bool Changed = false;
  };

  CDilgInfoPriv() {}
  virtual ~CDilgInfoPriv() {}

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  int aInitDilgs(int n);
  void aClear();

  int aGetDilgCount() const { return m_Count; }
  const char* aGetDilgName(int i) const;
  // The name as the file keeps it (control characters left out).
  int aSetDilgName(int i, const char* name);
  int aGetDilgBeginMs(int i) const;
  int aSetDilgBeginMs(int i, int ms);
  int aGetDilgEndMs(int i) const;
  int aSetDilgEndMs(int i, int ms);
  int aGetDiff(int i, int kind) const;
  int aSetDiff(int i, int kind, uint8_t value);

  // Whether this opening set the levels of entry i since its last save that succeeded.
  bool aGetDilgChanged(int i) const;
  int aSetDilgChanged(int i, bool changed);
  bool aGetAnyDilgChanged() const;
  void aClearDilgChanged();
  // The entries of disk (another copy of this history) with this list's changed entries over
  // them: an entry matched by name (by times where the name is missing) takes this list's levels,
  // one without a partner is added at its place in time.
  // keepTheirs: disk is another opening's copy, its changed entries stay marked.
  void aMergeFrom(const CDilgInfoPriv& disk, bool keepTheirs = false);

  bool aGetIsLoaded() const { return m_bLoaded; }
  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }

 private:
  bool uCheck(int i, const char* func) const;
  static int* uLevel(SDilgInfoPriv& e, int kind);

  int m_Count = 0;
  std::vector<SDilgInfoPriv> m_List;
  bool m_bChanged = false;
  bool m_bLoaded = false;
};

}  // namespace NmCwFileV3
