// The charset detector object: candidate charsets of a file and its text in a chosen one.
#pragma once

#include <string>
#include <vector>

#include "ScribaIntf.h"
#include "subtitles/SCharsetCandidate.h"

namespace NmSubsLoaderImp {

class CICharsetDetector : public NiDll::NiScribasLoader::ICharsetDetector {
 public:
  CICharsetDetector() = default;
  ~CICharsetDetector() override = default;

  int iDetect(const wchar_t* path) override;
  int iGetCandidateCount() override;
  int iGetCandidate(int index, const wchar_t** name, double* confidence) override;
  int iLoadContent(const wchar_t* charset) override;
  const wchar_t* iGetContent() override;
  int iClear() override;
  bool iIsSupported(const wchar_t* charset) override;

 private:
  std::vector<SCharsetCandidate> m_candidates;
  std::wstring m_path;
  std::wstring m_content;
};

}  // namespace NmSubsLoaderImp
