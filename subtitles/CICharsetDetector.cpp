/*
 * Finds the likely charsets of a file and loads its text in a chosen one. iDetect has to come
 * first, because it stores the path that iLoadContent opens. Each method takes the library lock,
 * and the methods that touch files catch their exceptions and do not let them reach the caller.
 * The returned text pointers lead into members and last only until those members change.
 */
#include "subtitles/CICharsetDetector.h"

#include <algorithm>

#include <wx/string.h>
#include <wx/fontmap.h>
#include <wx/strconv.h>

#include "subtitles/CExeption.h"
#include "subtitles/CUnivCharDetector.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineReader.h"

using namespace NmScriba;

namespace NmSubsLoaderImp {

// Returns 0 even when detection throws, so the outcome shows only in the candidate count.
int CICharsetDetector::iDetect(const wchar_t* path) {
  CLibraryLock lock;
  try {
    m_candidates.clear();
    m_path = FromArg(path);
    NmCharsetDet::CUnivCharDetector det;
    det.Detect(m_path);
    for (const SCharsetCandidate& c : det.GetCandidates()) {
      // Names are compared in upper case and the first one wins with its confidence: utf-8
      // followed by UTF-8 leaves a single entry.
      const std::wstring up = Upper(c.name);
      const bool known = std::any_of(m_candidates.begin(), m_candidates.end(),
                                     [&](const SCharsetCandidate& r) { return r.name == up; });
      if (!known) m_candidates.push_back(SCharsetCandidate{c.confidence, up});
    }
  } catch (const NmUtils::CExeption& e) {
    LogError("NmSubsLoaderImp::CICharsetDetector::iDetect", e.GetMessage());
  } catch (...) {
  }
  return 0;
}

int CICharsetDetector::iGetCandidateCount() {
  CLibraryLock lock;
  return static_cast<int>(m_candidates.size());
}

// Either output pointer may be null and is then skipped. A bad index still fills them, with
// "unknown" and 0.0, and returns -1. The name stays valid until the next iDetect or iClear.
int CICharsetDetector::iGetCandidate(int index, const wchar_t** name, double* confidence) {
  CLibraryLock lock;
  if (index < 0 || index >= static_cast<int>(m_candidates.size())) {
    if (name) *name = L"unknown";
    if (confidence) *confidence = 0.0;
    return -1;
  }
  if (name) *name = m_candidates[index].name.c_str();
  if (confidence) *confidence = m_candidates[index].confidence;
  return 0;
}

int CICharsetDetector::iLoadContent(const wchar_t* charset) {
  CLibraryLock lock;
  try {
    TextLineReader reader(m_path, FromArg(charset), true);
    // Cleared only once the reader exists, so a constructor that throws leaves the earlier text in
    // place. Each line then ends in one \n, whatever the file used.
    m_content.clear();
    while (reader.HasMoreLines()) {
      const std::wstring line = reader.ReadLine();
      if (reader.LastLineWasEnd()) break;  // the end of the file itself is no line
      m_content += line;
      m_content += L'\n';
    }
    return 0;
  } catch (const NmUtils::CExeption& e) {
    LogError("NmSubsLoaderImp::CICharsetDetector::iLoadContent", e.GetMessage());
    return 0;
  } catch (const std::wstring&) {
    return NiDll::NiScribasLoader::kScribaErr_LoadFailed;
  } catch (const wchar_t*) {
    return NiDll::NiScribasLoader::kScribaErr_LoadFailed;
  } catch (...) {
    return 0;
  }
}

const wchar_t* CICharsetDetector::iGetContent() {
  CLibraryLock lock;
  return m_content.c_str();
}

// Drops the candidates only; the path and the loaded text stay, so iLoadContent can still be
// called.
int CICharsetDetector::iClear() {
  CLibraryLock lock;
  m_candidates.clear();
  return 0;
}

// "Local" is accepted in any letter case and an empty name is refused before wxWidgets is asked.
bool CICharsetDetector::iIsSupported(const wchar_t* charset) {
  CLibraryLock lock;
  const std::wstring name = FromArg(charset);
  if (EqualsNoCase(name, L"Local")) return true;
  if (name.empty()) return false;
  // wxFONTENCODING_MAX is the font mapper's answer for a name it does not know.
  if (wxFontMapperBase::GetEncodingFromName(wxString(name)) != wxFONTENCODING_MAX) return true;
  // names that the font mapper's table lacks but the reader's converter reads (GB18030, IBM866, ...)
  return wxCSConv(wxString(name)).IsOk();
}

}  // namespace NmSubsLoaderImp
