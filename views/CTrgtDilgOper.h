// Delete, split and merge of the target-language dialogues, with the checks that allow each.
// Used by the dialogue mode's controller, its button bar and its script view.
#pragma once

#include <string>

#include "AppCwIfo.h"

namespace NmPlayCwModi {
namespace NmDilg {

class CTrgtDilgOper {
 public:
  CTrgtDilgOper() = default;

  // Keeps cw (not owned) and its dialogue and editing parts. 0.
  int iSetCw(NiCwIfo::ICwIfo* cw);

  bool jCanDelDilg(int i);
  int iDelDilg(int i);
  bool jCanSplit(int i);
  int iSplit(int i);
  bool jCanMergePrev(int i);
  int iMergePrev(int i);
  bool jCanMergeNext(int i);
  int iMergeNext(int i);
  // The two halves of dialogue i's target text (UTF-8); -1 when it has no target line.
  int iSplitTrgtTxt(int i, std::string& first, std::string& second);

 private:
  int aTrgtIndx(int i);
  bool aIsPicture(int i);

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::ICwIfoModi* m_pIModi = nullptr;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
