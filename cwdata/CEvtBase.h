// The timeline of a courseware: its dialogues and the ends of its paragraphs as one ordered
// sequence of events, the range of dialogues each paragraph holds, and the lookup of a time
// among the events.
#pragma once

#include <vector>

#include "base/GlblDef.h"

namespace NmCwFileV3 {
class CPrgpInfo;
}

namespace NmMtrlEvt {

enum EnEvtKind { kEvtKind_Dilg = 1, kEvtKind_PrgpEnd = 2 };

struct SEvt {
  int pos = 0;
  int kind = 0;
  int sub = -1;  // the dialogue or paragraph index
};

class CEvtBase {
 public:
  CEvtBase() {}
  virtual ~CEvtBase() {}
  CEvtBase(const CEvtBase&) = delete;
  CEvtBase& operator=(const CEvtBase&) = delete;

  virtual int jGetEvtBeginMs(int e) = 0;
  virtual int jGetEvtEndMs(int e) = 0;
  virtual int jGetDilgCount() = 0;
  virtual int jGetDilgBeginMs(int d) = 0;
  virtual int jGetDilgEndMs(int d) = 0;

  int iGetEvtCount() const { return static_cast<int>(m_Evts.size()); }
  int iGetEvtInfo(int e, int* kind, int* index) const;
  int iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint);
  int iGetDilgEvtIndx(int d) const;
  int iGetPrgpEvtIndx(int p) const;
  int iGetPrgpDilgRange(int p, int* first, int* last) const;

  void oRebuildPrgpDilgInfo();
  void aClearEvts();

 protected:
  struct SIndxPos {
    int index;
    int pos;
  };
  struct SRange {
    int first;
    int last;
  };

  NmCwFileV3::CPrgpInfo* m_pPrgp = nullptr;

 private:
  bool uLocalSearch(int k, int ms, NmGlblDef::SDrawPos* out);

  struct SLastLookup {
    int kind = NmGlblDef::kEvtPos_BeforeFirst;
    int index = 0;
    int ms = 0;
  };
  SLastLookup m_Last;
  std::vector<SRange> m_Ranges;
  std::vector<SEvt> m_Evts;
  std::vector<SIndxPos> m_DilgEvts;
  std::vector<SIndxPos> m_PrgpEvts;
  // Event position per dialogue and per paragraph, -1 for none; kept beside the two tables.
  std::vector<int> m_DilgEvtOf;
  std::vector<int> m_PrgpEvtOf;
};

}  // namespace NmMtrlEvt
