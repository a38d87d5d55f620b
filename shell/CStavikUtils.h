// Walks of the courseware manager's trees: which courseware to open at start, and how many
// courseware lie below an item.
#pragma once

#include <string>

#include "StavikIntf.h"

namespace NiDll {
namespace NiStavik {

class CStavikUtils {
 public:
  // 0: open *out; 1: no courseware at all (*out = fullName); 2: fullName is gone, *out is the first
  // of several. A known fullName stays *out, unless the manager found it only without regard to
  // case: then *out is the item's own full name, which differs from fullName in case alone. The
  // names are copies, taken under the roots' locks. With wait false, roots still in their first
  // reading are left out (as if they held nothing), never waited for.
  static int FindCwToOpen(IStavik* mgr, const wchar_t* fullName, std::wstring* out, bool wait = true);
  // Courseware at or below item; *first gets the first met, depth-first, when it was null.
  static int CountCw(ICwTreeItem* item, ICwTreeItem** first);
};

}  // namespace NiStavik
}  // namespace NiDll
