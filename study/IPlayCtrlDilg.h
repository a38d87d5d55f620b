// The first-generation dialogue controller's interface: the operation record that tells the
// imitation player what to do next, and the operations that produce it.
#pragma once

namespace NiCwIfo {
class ICwIfo;
}

namespace NmPlayCtrl {

// What an operation asks of the player.
enum EnNxtOper {
  kNxtOper_None = 0,        // the request did nothing
  kNxtOper_Seek = 1,        // go to the record's dialogue
  kNxtOper_Continue = 2,    // the next dialogue follows closely: play on into it
  kNxtOper_Stop = 3,        // stop playing (a refused paragraph step)
  kNxtOper_NoExist = 4,     // no dialogue is in the learning scope
  kNxtOper_PrgpEnded = 5,   // the paragraph has played as often as asked
  kNxtOper_MtrlEnded = 6,   // the end of the courseware
};

struct SPlayOper {
  int type;  // EnNxtOper
  int dilgIndx;
  int beginMs;
  int endMs;
};

// No virtual destructor: the owner deletes the concrete object.
class IPlayCtrlBase {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iPrepare() = 0;

 protected:
  ~IPlayCtrlBase() = default;
};

class IPlayCtrlDilg : public IPlayCtrlBase {
 public:
  virtual int jGetScopeDilgCount() = 0;
  virtual int jGetCurPrgpIndx() = 0;
  virtual int jGetPrgpScopeDilgCount() = 0;
  virtual int iBwdPrgp(SPlayOper* out) = 0;
  virtual int iFwdPrgp(SPlayOper* out) = 0;
  virtual int iSeekToPrgpBeginDilgIndx(SPlayOper* out) = 0;
  virtual int iSeekToPrgpEndDilgIndx(SPlayOper* out) = 0;
  virtual int iSeekToBegin(SPlayOper* out) = 0;
  virtual int iSeekToPrgpLastScopeDilg(SPlayOper* out) = 0;
  virtual int iSeekToDilgIndx(int dilgIndx, bool bInScope, SPlayOper* out) = 0;
  virtual int iBwdDilg(SPlayOper* out) = 0;
  virtual int iFwdDilg(SPlayOper* out) = 0;
  virtual int iGetNxtOper(SPlayOper* out) = 0;
  virtual int jGetCurOper(SPlayOper* out) = 0;
  virtual int jGetCurDilgIndx() = 0;

 protected:
  ~IPlayCtrlDilg() = default;
};

}  // namespace NmPlayCtrl
