// Character-set detection of a file: uchardet's verdict and ICU's candidates with confidences.
#pragma once

#include <string>
#include <vector>

#include "subtitles/SCharsetCandidate.h"

namespace NmCharsetDet {

class CUnivCharDetector {
 public:
  CUnivCharDetector();
  ~CUnivCharDetector();
  CUnivCharDetector(const CUnivCharDetector&) = delete;
  CUnivCharDetector& operator=(const CUnivCharDetector&) = delete;

  // Detects and returns the first candidate; with probers false only the verdict is asked for
  // and the candidates of the probers are left out.
  std::wstring Detect(const std::wstring& path, bool probers = true);
  int GetCandidateCount() const { return static_cast<int>(m_candidates.size()); }
  int GetCandidate(int index, float* confidence, std::wstring* name) const;
  const std::vector<SCharsetCandidate>& GetCandidates() const { return m_candidates; }

  // The list rule: the verdict at 1.0, prober candidates above 0.01 (or equal to the system
  // code page name), "Local" when that name was not seen, sorted by falling confidence. With
  // utf8First (the data read as UTF-8 text) "UTF-8" at 1.0 leads and is not listed again.
  static std::vector<SCharsetCandidate> BuildList(const std::wstring& verdict,
                                                  const std::vector<SCharsetCandidate>& probers,
                                                  const std::wstring& systemName, bool utf8First = false);
  // ICU's spelling turned into the one of iconv and uchardet ("windows-1251" -> "WINDOWS-1251").
  static std::wstring IconvName(const std::string& icuName);
  // The system ANSI code page's charset name.
  static std::wstring SystemCodePageName();

 private:
  void* m_detector;  // uchardet_t
  std::vector<SCharsetCandidate> m_candidates;
  std::wstring m_verdict;
};

}  // namespace NmCharsetDet
