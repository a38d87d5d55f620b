// The dialogue manager: joins the dialogue lists of the three courseware files into one list of
// dialogues addressed by a 0-based index. Texts are UTF-8, owned by the manager or its files
// and valid until the next change.
#pragma once

#include <cstdint>

#include "base/GlblDef.h"

namespace NmCwFileV3 {
class CDilgTrgt;
class CDilgInfoNatv;
class CDilgInfoPriv;
}  // namespace NmCwFileV3

namespace NmMtrlIfoV3 {

class IDilgMgr {
 public:
  virtual int iGetDilgCount() = 0;
  virtual int iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const char* iGetDilgTrgtTxt(int i) = 0;
  virtual const char* iGetDilgNatvTxt(int i) = 0;
  virtual const char* iGetDilgRole(int i) = 0;
  virtual bool iGetDilgTrgtVobSubExist(int i) = 0;
  virtual bool iGetDilgNatvVobSubExist(int i) = 0;
  virtual int iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                                 double scale) = 0;
  virtual int iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                                 double scale) = 0;
  virtual int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) = 0;
  virtual int iGetDilgTrgtVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                                     int* height, double scale) = 0;
  virtual int iGetDilgNatvVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                                     int* height, double scale) = 0;
  virtual int iSetDilgDiff(int kind, int i, uint8_t value) = 0;
  virtual signed char iGetDilgDiff(int kind, int i) = 0;
  virtual int iGetDilgNatvBeginMs(int i) = 0;
  virtual int iGetDilgNatvEndMs(int i) = 0;
  virtual const char* iGetDilgTrgtName(int i) = 0;
  virtual const char* iGetDilgNatvName(int i) = 0;
  virtual int iInitDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                         NmCwFileV3::CDilgInfoPriv* priv, int audioLenMs) = 0;
  virtual int iSaveDilgs() = 0;
  virtual int iRematchDilgs() = 0;
  virtual int iUninitDilgs() = 0;
  virtual bool iReservedBool1() = 0;
  virtual bool iReservedBool2() = 0;
  virtual int iReservedInt() = 0;
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iInsDilg(int i, int beginMs, int endMs, const char* name) = 0;
  virtual int iInsDilgPair(int trgt, int trgtBeginMs, int trgtEndMs, int natv, int natvBeginMs,
                           int natvEndMs) = 0;
  virtual int iDelDilg(int i) = 0;
  // The audio length that times are clipped to, for one that the script did not store. 0.
  virtual int iSetAudioLenMs(int ms) = 0;
  // Learning only: the levels taken again from the history (after it took in another copy of it,
  // the levels this opening set over that copy's).
  virtual void iRelinkLevels() {}
  virtual ~IDilgMgr() {}
};

// Load modes of the factory.
enum { kDilgMgrMode_Learn = 1, kDilgMgrMode_Edit = 2 };

// 1: the learning view, 2: the editing view, any other mode: null. The caller owns the result.
IDilgMgr* CreateDilgMgr(int mode);

}  // namespace NmMtrlIfoV3
