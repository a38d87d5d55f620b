// The join of dialogue lines with the entries of a history: by name (as the file keeps it) and time,
// else by name (an empty name joins an entry without a name at the same times), as the learning
// view joins them.
#pragma once

#include <vector>

#include "cwdata/CDilgMatchV2Base.h"

namespace NmCwFileV3 {
class CDilgInfoPriv;
}

namespace NmMtrlIfoV3 {

// Per position of lines (flagged lines only take part), the index of its history entry, or -1.
std::vector<int> LinkHistory(const TDilgMatchInList& lines, const NmCwFileV3::CDilgInfoPriv& hist);

}  // namespace NmMtrlIfoV3
