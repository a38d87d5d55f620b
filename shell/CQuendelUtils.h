// Walks of the old-material manager's tree: counts, the first material file, and which material
// to open.
#pragma once

#include "QuendelIntf.h"

namespace NiDll {
namespace NiQuendel {

class CQuendelUtils {
 public:
  // Material files; a node of another kind counts nothing and is logged.
  static int GetTotalMtrlCount(IQuendel* mgr);
  static int GetTotalMtrlCount(IQuendelItem* item);
  static bool GetFirstMtrlItem(IQuendel* mgr, IQuendelItem** first);
  static bool GetFirstMtrlItem(IQuendelItem* item, IQuendelItem** first);
  // As CStavikUtils::FindCwToOpen, over material files; *out is UTF-32 text kept by the manager
  // of these walks until the next call.
  static int FindMtrlToOpen(IQuendel* mgr, const wchar_t* fullName, const wchar_t** out);
  static int CountMtrl(IQuendelItem* item, IQuendelItem** first);
};

}  // namespace NiQuendel
}  // namespace NiDll
