// The listen controller: which dialogue plays next, and with which repeat blocks, under the
// courseware's listening rule.
#pragma once

#include "playback/IPlayCtrlV2.h"

namespace NiCwIfo {
class ICwIfoDilg;
class ICwIfoPrgp;
class ICwIfoPriv;
namespace NiCwSetting {
class IPlayLstnRulesMgr;
class IPlayRuleBase;
class IPlayDilgRuleRepeat;
class IPlayDilgRuleItemBase;
}  // namespace NiCwSetting
}  // namespace NiCwIfo

namespace NmSetting {
class ISetting;
}

namespace NmPlayCtrlV2 {

class CPlayCtrlLstn : public IPlayCtrlDilgV2 {
 public:
  // lrnModeKind: 1, listen, the only kind it is built for.
  explicit CPlayCtrlLstn(int lrnModeKind);
  ~CPlayCtrlLstn() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iPrepare() override;

  bool jHasDilgInScope() override;
  int iSeekToBegin(SPlayOper* out) override;
  int iSeekToPrgpBeginDilgIndx(SPlayOper* out) override;
  int iSeekToDilgIndx(int dilgIndx, bool bInScope, SPlayOper* out) override;
  int jGetCurPrgpIndx() override;
  int jGetPrgpScopeDilgCount() override;
  bool jCanBwdPrgp() override;
  bool jCanFwdPrgp() override;
  int iBwdPrgp(SPlayOper* out) override;
  int iFwdPrgp(SPlayOper* out) override;
  int iBwdDilg(SPlayOper* out) override;
  int iFwdDilg(SPlayOper* out) override;
  int iGetNxtOper(SPlayOper* out) override;
  int jGetCurOper(SPlayOper* out) override;
  int jGetCurDilgIndx() override;

  // Takes the rule base of the rule type that the manager selects; after every change of type.
  int uLoadRule();
  // The program settings whose named schemes the complex rule plays; borrowed, may be null.
  void uSetSetting(NmSetting::ISetting* setting) { m_pSetting = setting; }

  // Fills item from a repeat part for a dialogue of lengthMs.
  static void uMakeRuleItem(NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* repeat, int lengthMs, SPlayItem* item);
  // Pause in ms of a {type, value} pause for a dialogue of lengthMs, within 0 .. INT_MAX for type 2.
  static int uPauseToMs(int type, int value, int lengthMs);

 private:
  // The dialogue when it is in the learning scope (step filled when given), else -1.
  int uApplyRuleToDilg(int dilgIndx, SPlayOper* step);
  bool uItemApplies(NiCwIfo::NiCwSetting::IPlayDilgRuleItemBase* item, int dilgIndx);
  void uFillSeek(int dilgIndx, SPlayOper* step);
  void uAppendScheme(const char* name, SPlayOper* step);
  int uSearchFwd(int first, int last, SPlayOper* step);
  int uSearchBwd(int first, int last, SPlayOper* step);
  void uUpdateCurPrgp();
  bool uPrgpMode();
  void uPrgpRange(int prgp, int* first, int* last);

  int m_nLrnModeKind;
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pIPrgp = nullptr;
  NiCwIfo::ICwIfoPriv* m_pIPriv = nullptr;
  NiCwIfo::NiCwSetting::IPlayLstnRulesMgr* m_pIRulesMgr = nullptr;
  NiCwIfo::NiCwSetting::IPlayRuleBase* m_pIRuleBase = nullptr;
  NmSetting::ISetting* m_pSetting = nullptr;
  int m_nDilgCount = 0;
  int m_nPrgpCount = 0;
  int m_nCurPrgp = 0;
  int m_nPrgpRepeat = 0;
  SPlayOper m_CurOper;
};

}  // namespace NmPlayCtrlV2
