// The first-generation dialogue controller: a cursor on one dialogue, moved by navigation
// requests under one compare rule on one level of each dialogue, with paragraph repeats.
#pragma once

#include "study/IPlayCtrlDilg.h"

namespace NiCwIfo {
class ICwIfoDilg;
class ICwIfoPrgp;
namespace NiCwSetting {
class ISettingPlayCtrlDilg;
}
}  // namespace NiCwIfo

namespace NmPlayCtrl {

class CPlayCtrlDilg final : public IPlayCtrlDilg {
 public:
  // lrnMode 1 listening or 2 imitation picks the settings; levelKind is the level compared.
  CPlayCtrlDilg(int lrnMode, int levelKind);
  CPlayCtrlDilg(const CPlayCtrlDilg&) = delete;
  CPlayCtrlDilg& operator=(const CPlayCtrlDilg&) = delete;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iPrepare() override;
  int jGetScopeDilgCount() override;
  int jGetCurPrgpIndx() override { return m_nCurPrgp; }
  int jGetPrgpScopeDilgCount() override;
  int iBwdPrgp(SPlayOper* out) override;
  int iFwdPrgp(SPlayOper* out) override;
  int iSeekToPrgpBeginDilgIndx(SPlayOper* out) override;
  int iSeekToPrgpEndDilgIndx(SPlayOper* out) override;
  int iSeekToBegin(SPlayOper* out) override;
  int iSeekToPrgpLastScopeDilg(SPlayOper* out) override;
  int iSeekToDilgIndx(int dilgIndx, bool bInScope, SPlayOper* out) override;
  int iBwdDilg(SPlayOper* out) override;
  int iFwdDilg(SPlayOper* out) override;
  int iGetNxtOper(SPlayOper* out) override;
  int jGetCurOper(SPlayOper* out) override;
  int jGetCurDilgIndx() override { return m_CurOper.dilgIndx; }

  // The settings found by iPrepare; null when the mode has none.
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* jGetSetting() const { return m_pISetting; }

 private:
  bool uInScope(int dilgIndx);
  int uFirstInScope(int first, int last);
  int uLastInScope(int first, int last);
  int uCountInPrgp(int prgp);
  void uPrgpRange(int prgp, int* first, int* last);
  void uUpdateCurPrgp();
  bool uPrgpMode();
  int uPrgpRepeatTimes();
  void uSetOper(int type, int dilgIndx);
  // Fills begin and end from the dialogue and copies the current operation into out.
  void uFinish(SPlayOper* out);
  void uFwdInCw();
  void uNoneInto(SPlayOper* out);

  int m_nLrnMode;
  int m_nLevelKind;
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pIPrgp = nullptr;
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* m_pISetting = nullptr;
  int m_nDilgCount = 0;
  int m_nPrgpCount = 0;
  int m_nCurPrgp = 0;
  int m_nPrgpRepeat = 0;
  SPlayOper m_CurOper{kNxtOper_None, 0, -1, -1};
};

}  // namespace NmPlayCtrl
