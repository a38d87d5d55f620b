// Read operations of a view that keeps only a merge record per dialogue and reads everything
// else from the two scripts.
#pragma once

#include "cwdata/CDilgMgrBase.h"

namespace NmMtrlIfoV3 {

class CDilgMgrBaseOne2One : public CDilgMgrBase {
 public:
  const char* iGetDilgTrgtTxt(int i) override;
  const char* iGetDilgNatvTxt(int i) override;
  bool iGetDilgTrgtVobSubExist(int i) override;
  bool iGetDilgNatvVobSubExist(int i) override;
  int iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                         double scale) override;
  int iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                         double scale) override;
  int iGetDilgTrgtVobSubDiff(int, int, int, uint8_t**, int*, int*, double) override { return 0; }
  int iGetDilgNatvVobSubDiff(int, int, int, uint8_t**, int*, int*, double) override { return 0; }
  int iSetDilgDiff(int, int, uint8_t) override { return 0; }
  signed char iGetDilgDiff(int, int) override { return 0; }
  int iGetDilgNatvBeginMs(int i) override;
  int iGetDilgNatvEndMs(int i) override;
  const char* iGetDilgTrgtName(int i) override;
  const char* iGetDilgNatvName(int i) override;

 protected:
  int uTrgtOf(int i);
  int uNatvOf(int i);
};

}  // namespace NmMtrlIfoV3
