// The parts of the editable material object that its getIntf* operations hand out; owned by
// the object. The declaration order is the slot order.
#pragma once

#include <cstdint>

#include "PelloryIntf.h"

namespace NiCwIfo {
namespace NmV2 {

// The loaded material's content; each slot answers a neutral value while nothing is loaded
// (iGetTotalMs then answers 10).
class IMtrlInfoFixed {
 public:
  virtual int iGetDilgBlockType() = 0;
  virtual int iGetDilgType() = 0;
  virtual int iGetDilgCount() = 0;
  virtual int iGetTotalMs() = 0;
  virtual int iSetTotalMs(int ms) = 0;
  virtual int iGetPrgpCount() = 0;
  virtual int iGetPrgpDilgRange(int i, int* first, int* last) = 0;
  virtual int iGetPrgpInfo(int i, int* beginMs, int* endMs) = 0;
  virtual bool iHasOrigContent() = 0;
  virtual bool iHasTranContent() = 0;
  virtual bool iHasExtraContent() = 0;
  virtual bool iHasOtherContent() = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const wchar_t* iGetDilgOrigTxt(int i) = 0;
  virtual const wchar_t* iGetDilgTranTxt(int i) = 0;
  virtual int iGetDilgOrigBitmap(int i, int targetWidth, const uint32_t** pixels, int* w, int* h) = 0;
  virtual int iGetDilgTranBitmap(int i, int targetWidth, const uint32_t** pixels, int* w, int* h) = 0;
  virtual int iGetDilgOrigBitmapTinted(int i, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w,
                                       int* h) = 0;
  virtual int iGetDilgTranBitmapTinted(int i, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w,
                                       int* h) = 0;
  virtual ~IMtrlInfoFixed() {}
};

// The learning history; modes 0 Extn, 1 Listen, 2 Imit, 3 Modify, flag kinds 1 Im to 5 Wr.
class IMtrlInfoHist {
 public:
  virtual uint32_t iSaveToFile() = 0;
  virtual int iBeginLrn(int mode, int time) = 0;
  virtual int iEndLrn(int mode, int time) = 0;
  virtual int iGetLrnTotalS(int mode) = 0;
  virtual int iGetLrnFrst(int mode) = 0;
  virtual int iGetLrnLast(int mode) = 0;
  virtual int iGetLrnPos(int mode, int* pos) = 0;
  virtual int iSetLrnPos(int mode, int pos) = 0;
  virtual int iSetDilgLrnFlag(int kind, int dilg, int value) = 0;
  virtual bool iGetDilgLrnFlag(int kind, int dilg) = 0;
  virtual ~IMtrlInfoHist() {}
};

// Edits with undo and redo.
class IMtrlInfoModify {
 public:
  virtual int iUndo(bool* more, int* focusMs) = 0;
  virtual int iRedo(bool* more, int* focusMs) = 0;
  virtual int iClearHistory() = 0;
  virtual int iBeginGroup() = 0;
  virtual int iEndGroup() = 0;
  virtual int iInsertDilg(int i, int beginMs, int endMs) = 0;
  virtual int iDelDilg(int i) = 0;
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iShiftDilgTime(int first, int last, int deltaMs) = 0;
  virtual int iSetDilgOrigTxt(int i, const wchar_t* text) = 0;
  virtual int iSetDilgTranTxt(int i, const wchar_t* text) = 0;
  virtual int iSetDilgOrigBtmpIndx(int i, int index) = 0;
  virtual int iSetDilgTranBtmpIndx(int i, int index) = 0;
  virtual int iGetDilgOrigBtmpIndx(int i) = 0;
  virtual int iGetDilgTranBtmpIndx(int i) = 0;
  virtual int iInsertPrgpBreak(int ms) = 0;
  virtual int iMergePrgp(int first, int last) = 0;
  virtual int iGetPrgpDlmtMs(int i, int* ms) = 0;
  virtual int iSetPrgpDlmtMs(int i, int ms) = 0;
  virtual ~IMtrlInfoModify() {}
};

}  // namespace NmV2
}  // namespace NiCwIfo
