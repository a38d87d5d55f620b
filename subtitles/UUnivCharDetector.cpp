#include "subtitles/UUnivCharDetector.h"

#include <algorithm>
#include <vector>

#include "subtitles/CExeption.h"
#include "subtitles/CUnivCharDetector.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace NmCharsetDet {

std::wstring UUnivCharDetector::GetEncoding(const std::wstring& path) {
  try {
    CUnivCharDetector det;
    // The verdict (or UTF-8 for data that reads as UTF-8) stands first at 1.0 and nothing rates
    // higher, so when there is one the probers cannot change the answer and are not asked.
    det.Detect(path, false);
    if (det.GetCandidates().front().confidence >= 1.0f) return Upper(det.GetCandidates().front().name);
    det.Detect(path, true);
    std::vector<SCharsetCandidate> result;
    for (const SCharsetCandidate& c : det.GetCandidates()) {
      const std::wstring up = Upper(c.name);
      const bool known = std::any_of(result.begin(), result.end(),
                                     [&](const SCharsetCandidate& r) { return r.name == up; });
      if (!known && c.confidence > 0.001f) result.push_back(SCharsetCandidate{c.confidence, up});
    }
    if (result.empty()) return L"local";
    std::stable_sort(result.begin(), result.end(), [](const SCharsetCandidate& a, const SCharsetCandidate& b) {
      return a.confidence > b.confidence;
    });
    return result.front().name;
  } catch (const NmUtils::CExeption& e) {
    LogError("NmCharsetDet::UUnivCharDetector::GetEncoding", e.GetMessage());
  } catch (...) {
  }
  return L"local";
}

}  // namespace NmCharsetDet
