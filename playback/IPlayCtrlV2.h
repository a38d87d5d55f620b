// The interfaces of the study controllers: what the players ask of them.
#pragma once

#include "playback/PlayCtrlTypes.h"

namespace NiCwIfo {
class ICwIfo;
}

namespace NmPlayCtrlV2 {

// Play steps come back through the out parameter, and the step's type says what the player has to
// do; the returned int is separate from it.
class IPlayCtrlBaseV2 {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iPrepare() = 0;
  // Public and virtual, so a controller can be deleted through this base.
  virtual ~IPlayCtrlBaseV2() {}
};

// Dialogue by dialogue, under the courseware's listening rule.
class IPlayCtrlDilgV2 : public IPlayCtrlBaseV2 {
 public:
  virtual bool jHasDilgInScope() = 0;
  virtual int iSeekToBegin(SPlayOper* out) = 0;
  virtual int iSeekToPrgpBeginDilgIndx(SPlayOper* out) = 0;
  virtual int iSeekToDilgIndx(int dilgIndx, bool bInScope, SPlayOper* out) = 0;
  virtual int jGetCurPrgpIndx() = 0;
  virtual int jGetPrgpScopeDilgCount() = 0;
  virtual bool jCanBwdPrgp() = 0;
  virtual bool jCanFwdPrgp() = 0;
  // A refused paragraph step is told by kNxtOper_Continue in the step's type.
  virtual int iBwdPrgp(SPlayOper* out) = 0;
  virtual int iFwdPrgp(SPlayOper* out) = 0;
  virtual int iBwdDilg(SPlayOper* out) = 0;
  virtual int iFwdDilg(SPlayOper* out) = 0;
  // A dialogue's repetition blocks arrive together in the step's items, to be played in order
  // before the next step is asked for.
  virtual int iGetNxtOper(SPlayOper* out) = 0;
  virtual int jGetCurOper(SPlayOper* out) = 0;
  virtual int jGetCurDilgIndx() = 0;
};

// By time spans, whole or paragraph by paragraph, under the extension rule.
class IPlayCtrlTimeV2 : public IPlayCtrlBaseV2 {
 public:
  virtual int iApplyPrgpMode(SPlayOperTime* out) = 0;
  virtual bool jCanBwdPrgp() = 0;
  virtual bool jCanFwdPrgp() = 0;
  virtual int iBwdPrgp(SPlayOperTime* out) = 0;
  // Here kNxtOper_Continue means a changed range, not a refusal as with dialogues.
  virtual int iFwdPrgp(SPlayOperTime* out) = 0;
  virtual int iSeekToPrgpBegin(SPlayOperTime* out) = 0;
  virtual int iSeekToBegin(SPlayOperTime* out) = 0;
  virtual int iBwd5S(SPlayOperTime* out) = 0;
  virtual int iFwd5S(SPlayOperTime* out) = 0;
  virtual int iGetNxtOper(SPlayOperTime* out) = 0;
  virtual int iSeekToMs(int ms, SPlayOperTime* out) = 0;
  virtual int jGetCurOper(SPlayOperTime* out) = 0;
  // Takes no step to fill, unlike iSeekToMs, so the caller gets no new range from it.
  virtual int iSetCurPosMs(int ms) = 0;
  virtual int jGetCurPosMs() = 0;
};

}  // namespace NmPlayCtrlV2
