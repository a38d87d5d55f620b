// Line operations of the translation mode: delete native-only lines, fold native text into a
// neighbour, spread one native text over two lines, each with the check that allows it. Times
// and target texts are never changed.
#pragma once

#include <string>

#include "AppCwIfo.h"

namespace NmPlayCwModi {
namespace NmTran {

class CTranDilgOper {
 public:
  CTranDilgOper() = default;

  // Keeps cw (not owned) and its dialogue, native and editing parts. 0.
  int iSetCw(NiCwIfo::ICwIfo* cw);

  // The performing operations return 0 and set *result to 0 (nothing changed), 1 (lines
  // removed) or 2 (lines changed in place).
  bool jCanDelDilg(int i);
  int iDelDilg(int i, int* result);
  bool jCanMergePrev(int i);
  int iMergePrev(int i, int* result);
  bool jCanMergeNext(int i);
  int iMergeNext(int i, int* result);
  bool jCanSplit(int i);
  int iSplit(int i, int* result);
  // The line has a native line whose text is not empty.
  bool jHasNatvTxt(int i);
  // Cuts line i's native text in two (UTF-8); -1 when the line has no native line.
  int iSplitNatvTxt(int i, std::string& first, std::string& second);

 private:
  struct SMerg {
    int kind = 0;
    int trgt = -1;
    int natv = -1;
  };
  SMerg aMergInfo(int i);
  static bool HasTrgt(int kind) { return kind >= 1 && kind <= 3; }
  // Joins the native texts of lines a and b = a + 1 on the line first (a or b) when it has a
  // target line, else on the other one when that has; two native-only lines end on a.
  void aMergePair(int a, int b, int first);

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::ICwIfoNatv* m_pINatv = nullptr;
  NiCwIfo::ICwIfoModi* m_pIModi = nullptr;
};

}  // namespace NmTran
}  // namespace NmPlayCwModi
