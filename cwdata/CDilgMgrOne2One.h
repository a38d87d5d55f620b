// The editing view of the dialogues: one merge record per dialogue over the two scripts, which
// it reads and changes directly; every target line gets a native line.
#pragma once

#include <memory>
#include <vector>

#include "cwdata/CDilgMgrBaseOne2One.h"
#include "cwdata/CMatchDilgInfoOne2One.h"

namespace NmMtrlIfoV3 {

struct SO2ODilg {
  int kind = 0;
  int trgt = -1;
  int natv = -1;
};

class CDilgMgrOne2One : public CDilgMgrBaseOne2One {
 public:
  CDilgMgrOne2One() {}
  ~CDilgMgrOne2One() override {}

  int iRematchDilgs() override { return uRebuild(); }
  int iUninitDilgs() override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  int iInsDilg(int i, int beginMs, int endMs, const char* name) override;
  int iInsDilgPair(int trgt, int trgtBeginMs, int trgtEndMs, int natv, int natvBeginMs,
                   int natvEndMs) override;
  int iDelDilg(int i) override;

  int jBuildDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                  NmCwFileV3::CDilgInfoPriv* priv) override;
  int jGetDilgCount() override;
  int jGetDilgBeginMs(int i) override;
  int jGetDilgEndMs(int i) override;
  int jGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) override;

  // Confirms the translation of dialogue i: the native line takes the target line's name and
  // times and is marked confirmed. -1 for a dialogue without a target or native line.
  int aConfTranDilg(int i);
  // The undo of a confirmation: the record's kind is set back.
  int aCancelConfTranDilg(int i, int kind);

 private:
  int uRebuild();
  bool uCheck(const char* func, int i) { return uCheckIndx(func, i, static_cast<int>(m_Dilgs.size())); }
  int uTime(int i, bool end);

  std::vector<SO2ODilg> m_Dilgs;
  CMatchDilgInfoOne2One m_Match;
};

}  // namespace NmMtrlIfoV3
