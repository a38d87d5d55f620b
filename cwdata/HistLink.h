// The join of dialogue lines with the entries of a history: each line to the entry of its
// dialogue (CDilgId: its name as the file keeps it, its times where it has none).
#pragma once

#include <vector>

#include "cwdata/CDilgMatchV2Base.h"

namespace NmCwFileV3 {
class CDilgInfoPriv;
}

namespace NmMtrlIfoV3 {

// Per position of lines (flagged lines only take part), the index of its history entry, or -1.
// Of two entries of one dialogue the later stands, as at a load.
std::vector<int> LinkHistory(const TDilgMatchInList& lines, const NmCwFileV3::CDilgInfoPriv& hist);

}  // namespace NmMtrlIfoV3
