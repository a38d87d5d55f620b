// The learner's levels per dialogue in the history file (element "DilgSet" of the .mh1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cwdata/SLrnChangeSet.h"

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
  };

  CDilgInfoPriv() {}
  virtual ~CDilgInfoPriv() {}
  // The entries only: a copy marks the change set it is bound to, not the other's.
  CDilgInfoPriv(const CDilgInfoPriv& other);
  CDilgInfoPriv& operator=(const CDilgInfoPriv& other);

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

  // The change set the levels a learner sets are marked in (none: not marked).
  void aBindMarks(SLrnChangeSet* marks) { m_pMarks = marks; }
  SLrnChangeSet* aGetMarks() const { return m_pMarks; }
  // The entries of disk (another copy of this history), taken (disk is left clear), with the
  // levels of mine over them: of each dialogue (CDilgId), in whatever order they were set, the
  // kinds set stand and the others stay disk's; one of a dialogue without an entry is added at
  // its place in time. Disk's doubles are joined unless its load joined them.
  void aMergeFrom(CDilgInfoPriv& disk, const std::vector<SLrnChangeSet::SLevels>& mine);

  bool aGetIsLoaded() const { return m_bLoaded; }
  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }

 private:
  bool uCheck(int i, const char* func) const;
  static int* uLevel(SDilgInfoPriv& e, int kind);
  // The names as the file keeps them, and one entry per dialogue: of two entries of one, the
  // later stands (the later save's). The number of entries left out.
  static int uJoinDoubles(std::vector<SDilgInfoPriv>& list);
  // The entries hold one per dialogue, names as written (a load or a merge made them).
  void uSetJoined(bool joined) { m_bJoined = joined; }

  int m_Count = 0;
  std::vector<SDilgInfoPriv> m_List;
  bool m_bChanged = false;
  bool m_bLoaded = false;
  bool m_bJoined = false;
  SLrnChangeSet* m_pMarks = nullptr;
};

}  // namespace NmCwFileV3
