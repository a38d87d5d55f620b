/*
 * Joins lines to history entries through a hash map built once per call, so the history is not
 * searched again for each line.
 */
#include "cwdata/HistLink.h"

#include <unordered_map>

#include "cwdata/CDilgId.h"
#include "cwdata/CDilgInfoPriv.h"

namespace NmMtrlIfoV3 {

std::vector<int> LinkHistory(const TDilgMatchInList& lines, const NmCwFileV3::CDilgInfoPriv& hist) {
  using NmCwFileV3::CDilgId;
  std::vector<int> out(lines.size(), -1);
  // Without a loaded history each line keeps its -1, and the result still has one entry per line.
  if (!hist.aGetIsLoaded() || lines.empty()) return out;
  const int n = hist.aGetDilgCount();
  std::unordered_map<CDilgId, int, CDilgId::SHash> entryOf;
  entryOf.reserve(static_cast<size_t>(n));
  for (int h = 0; h < n; ++h)
    entryOf[CDilgId(hist.aGetDilgName(h), hist.aGetDilgBeginMs(h), hist.aGetDilgEndMs(h))] = h;
  for (size_t k = 0; k < lines.size(); ++k) {
    // A skipped line keeps its place, so out stays parallel to lines.
    if (!lines[k].flag) continue;
    const auto e = entryOf.find(CDilgId(lines[k].name, lines[k].beginMs, lines[k].endMs));
    if (e != entryOf.end()) out[k] = e->second;
  }
  return out;
}

}  // namespace NmMtrlIfoV3
