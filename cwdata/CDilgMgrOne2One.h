// The editing view of the dialogues: one merge record per dialogue over the two scripts, which
// it reads and changes directly; every target line gets a native line.
#pragma once

#include <memory>
#include <vector>

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgMgrBaseOne2One.h"
#include "cwdata/CDilgTrgtItem.h"
#include "cwdata/CMatchDilgInfoOne2One.h"

namespace NmMtrlIfoV3 {

struct SO2ODilg {
  int kind = 0;
  int trgt = -1;
  int natv = -1;
};

// Lines taken out of the two scripts, with the index each had, ascending; and the native lines
// that the rebuild after the take added for target lines it left alone, ascending.
struct STakenLines {
  std::vector<int> trgtIdx;
  std::vector<std::unique_ptr<NmCwFileV3::CDilgTrgtItem>> trgt;
  std::vector<int> natvIdx;
  std::vector<NmCwFileV3::CDilgInfoNatv::SDilgInfoItem> natv;
  std::vector<int> natvAdded;
  bool aIsEmpty() const { return trgt.empty() && natv.empty(); }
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

  // Edits of many dialogues, each with one rebuild. aInsDilgs: count new dialogues before
  // dialogue i, placed in each script as iInsDilg places one (times -1 where an array is null);
  // out: the position of the first new line in each script (-1 without that script).
  int aInsDilgs(int i, int count, const int* beginMs, const int* endMs, int* trgtAt, int* natvAt);
  // The lines of the dialogues first..first+count-1 taken out of the scripts.
  int aTakeDilgs(int first, int count, STakenLines* out);
  // The lines at trgtAt..trgtAt+trgtCount-1 and natvAt..natvAt+natvCount-1 taken out.
  int aTakeLines(int trgtAt, int trgtCount, int natvAt, int natvCount, STakenLines* out);
  // Lines taken out put back where they were, the native lines added after the take removed;
  // taken is emptied.
  int aPutLines(STakenLines* taken);

 private:
  // added: the native lines it adds, ascending.
  int uRebuild(std::vector<int>* added = nullptr);
  bool uCheck(const char* func, int i) { return uCheckIndx(func, i, static_cast<int>(m_Dilgs.size())); }
  int uTime(int i, bool end);
  void uInsPos(int i, int* t, int* n) const;
  void uTake(std::vector<int> trgt, std::vector<int> natv, STakenLines* out);

  std::vector<SO2ODilg> m_Dilgs;
  CMatchDilgInfoOne2One m_Match;
};

}  // namespace NmMtrlIfoV3
