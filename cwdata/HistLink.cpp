#include "cwdata/HistLink.h"

#include <utility>

#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CDilgMatchV2Simple.h"
#include "xmlstore/CXmlItemUtils.h"

namespace NmMtrlIfoV3 {

std::vector<int> LinkHistory(const TDilgMatchInList& lines, const NmCwFileV3::CDilgInfoPriv& hist) {
  std::vector<int> out(lines.size(), -1);
  if (!hist.aGetIsLoaded() || lines.empty()) return out;
  TDilgMatchInList histList;
  const int n = hist.aGetDilgCount();
  histList.reserve(static_cast<size_t>(n));
  for (int h = 0; h < n; ++h) {
    SDilgMatchIn in;
    in.index = h;
    in.name = hist.aGetDilgName(h);
    in.beginMs = hist.aGetDilgBeginMs(h);
    in.endMs = hist.aGetDilgEndMs(h);
    histList.push_back(in);
  }
  // The lines' names as the file keeps them, as the entries have theirs.
  TDilgMatchInList written(lines);
  for (SDilgMatchIn& in : written) in.name = CXmlItemUtils::WrittenText(in.name.c_str());
  CDilgMatchV2Simple simple;
  simple.aMatch(std::move(written), std::move(histList));
  for (int k = 0; k < simple.uGetMergCount(); ++k) {
    int kind = 0, tpos = -1, hpos = -1;
    simple.uGetMergInfo(k, &kind, &tpos, &hpos);
    if ((kind == kMergKind_Same || kind == kMergKind_ByName) && tpos >= 0 && hpos >= 0)
      out[static_cast<size_t>(tpos)] = hpos;
  }
  return out;
}

}  // namespace NmMtrlIfoV3
