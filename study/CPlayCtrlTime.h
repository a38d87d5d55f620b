// The time controller: which span of the audio plays next in the extension mode, whole or
// paragraph by paragraph.
#pragma once

#include "playback/IPlayCtrlV2.h"

namespace NiCwIfo {
class ICwIfoGlbl;
class ICwIfoPrgp;
class ICwIfoDilg;
namespace NiCwSetting {
class IPlayExtnRule;
}
}  // namespace NiCwIfo

namespace NmPlayCtrlV2 {

// Beyond the courseware interfaces, what it remembers between calls is the paragraph state, the
// current step and the current position, so each call's result can depend on the calls before it.
class CPlayCtrlTime : public IPlayCtrlTimeV2 {
 public:
  CPlayCtrlTime();
  ~CPlayCtrlTime() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iPrepare() override;
  int iApplyPrgpMode(SPlayOperTime* out) override;
  bool jCanBwdPrgp() override;
  bool jCanFwdPrgp() override;
  int iBwdPrgp(SPlayOperTime* out) override;
  int iFwdPrgp(SPlayOperTime* out) override;
  int iSeekToPrgpBegin(SPlayOperTime* out) override;
  int iSeekToBegin(SPlayOperTime* out) override;
  int iBwd5S(SPlayOperTime* out) override;
  int iFwd5S(SPlayOperTime* out) override;
  int iGetNxtOper(SPlayOperTime* out) override;
  int iSeekToMs(int ms, SPlayOperTime* out) override;
  int jGetCurOper(SPlayOperTime* out) override;
  int iSetCurPosMs(int ms) override;
  int jGetCurPosMs() override;

 private:
  // Without a rule: paragraph mode off, repeat count 0.
  bool uPrgpMode();
  int uPrgpRepeatTimes();
  int uLenMs();
  void uPrgpRange(int prgp, int* beginMs, int* endMs);
  int uPrgpEndMs(int prgp);
  void uSetStep(int type, int beginMs, int endMs);
  // Const, so handing a step to the caller cannot alter m_CurOper.
  void uCopyOut(SPlayOperTime* out) const;
  int uJumpToPrgp(int prgp, SPlayOperTime* out);

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoGlbl* m_pIGlbl = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pIPrgp = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::NiCwSetting::IPlayExtnRule* m_pIRule = nullptr;
  // Starts off, matching what uPrgpMode gives without a rule.
  bool m_bPrgpMode = false;
  int m_nPrgpCount = 0;
  // Counts from 0, so while m_nPrgpCount is still 0 this index names no existing paragraph.
  int m_nCurPrgp = 0;
  int m_nPrgpRepeat = 0;
  // Starts with type kNxtOper_None and -1 for both times, so an unset step differs from a span
  // beginning at 0 ms.
  SPlayOperTime m_CurOper{kNxtOper_None, -1, -1};
  // Starts at -1, which keeps "no position yet" apart from 0 ms.
  int m_nCurPosMs = -1;
};

}  // namespace NmPlayCtrlV2
