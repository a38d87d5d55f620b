// The parts of the courseware interface that the position conversions read: dialogues,
// paragraphs and the timeline. Each part lives as long as its courseware object.
#pragma once

#include "base/GlblDef.h"

namespace NiCwIfo {

class ICwIfoDilg {
 public:
  virtual int iGetDilgCount() = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  // Looks the time up among all dialogues.
  virtual int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint) = 0;
  virtual int iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) = 0;

 protected:
  ~ICwIfoDilg() {}
};

class ICwIfoPrgp {
 public:
  virtual int iGetPrgpCount() = 0;
  virtual int iGetPrgpDilgRange(int i, int* first, int* last) = 0;
  virtual int iGetPrgpTimeRange(int i, int* beginMs, int* endMs) = 0;
  virtual int iGetPrgpEndMs(int i, int* ms) = 0;
  virtual ~ICwIfoPrgp() {}
};

class ICwIfoEvt {
 public:
  virtual int iGetEvtCount() = 0;
  virtual int iGetEvtInfo(int e, int* kind, int* index) = 0;
  virtual int iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint) = 0;
  virtual int iGetDilgEvtIndx(int d) = 0;
  virtual int iGetPrgpEvtIndx(int p) = 0;

 protected:
  ~ICwIfoEvt() {}
};

class ICwIfo {
 public:
  virtual ICwIfoDilg* getIntfDilg() = 0;
  virtual ICwIfoPrgp* getIntfPrgp() = 0;
  virtual ICwIfoEvt* getIntfEvt() = 0;
  virtual ~ICwIfo() {}
};

namespace NiV3 {

// File-format facts of the library: the extensions of the three files, without the dot.
class ICwFmtGlbl {
 public:
  virtual const wchar_t* iGetTrgtExtn() = 0;
  virtual const wchar_t* iGetNatvExtn() = 0;
  virtual const wchar_t* iGetPrivExtn() = 0;
  virtual ~ICwFmtGlbl() {}
};

}  // namespace NiV3
}  // namespace NiCwIfo
