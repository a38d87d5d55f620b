/*
 * Loads a transcript through AssFile and turns its dialogue lines into records of speaker and
 * text. The split happens inside iLoad, so iSetSeparators must be called before it; a later change
 * does not touch existing records. Each interface method takes the library lock, and the getters
 * read from the records alone.
 */
#include "subtitles/CIPlainTxtLoader.h"

#include <wx/tokenzr.h>

#include "subtitles/AssDialogue.h"
#include "subtitles/OptionStore.h"
#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace NmSubsLoaderImp {

CIPlainTxtLoader::~CIPlainTxtLoader() {
  CLibraryLock lock;
  m_script.reset();
  m_records.clear();
}

int CIPlainTxtLoader::iSetSeparators(const wchar_t* list) {
  CLibraryLock lock;
  m_separators = FromArg(list);
  return 0;
}

// The order of the list decides, not the position in the text: with ":;-" the text "A-B: C" splits
// at the colon, position 3. pos and len are written only when the result is true.
bool CIPlainTxtLoader::FindSeparator(const std::wstring& list, const std::wstring& text, size_t* pos, size_t* len) {
  wxStringTokenizer tokens(wxString(list), wxT(";"));
  while (tokens.HasMoreTokens()) {
    const std::wstring item = tokens.GetNextToken().ToStdWstring();
    const size_t p = text.find(item);
    if (p != std::wstring::npos) {
      *pos = p;
      *len = item.size();
      return true;
    }
  }
  return false;
}

// With ":" as separator, "Anna: Hello" gives speaker Anna and text Hello, both trimmed. Without a
// match the whole text is kept untrimmed with an empty speaker, and an empty text adds no record,
// so record numbers can differ from script lines.
void CIPlainTxtLoader::AddRecord(const std::wstring& text) {
  size_t pos = 0, len = 0;
  if (FindSeparator(m_separators, text, &pos, &len)) {
    auto rec = std::make_unique<SPlainTxtRec>();
    rec->speaker = Trim(text.substr(0, pos));
    rec->text = Trim(text.substr(pos + len));
    m_records.push_back(std::move(rec));
  } else if (!text.empty()) {
    auto rec = std::make_unique<SPlainTxtRec>();
    rec->text = text;
    m_records.push_back(std::move(rec));
  }
}

int CIPlainTxtLoader::iLoad(const wchar_t* path, const wchar_t* charset) {
  CLibraryLock lock;
  try {
    // The earlier script and records go first, so even a call with an empty path leaves the loader
    // empty.
    m_script.reset(new AssFile());
    m_records.clear();
    // Both options are set before aLoad runs and keep these values after the call.
    OptionStore::Get().SetTextOption(L"Text actor separator", std::wstring());
    OptionStore::Get().SetTextOption(L"Text comment starter", std::wstring());
    const std::wstring file = FromArg(path);
    if (file.empty()) return NiDll::NiScribasLoader::kScribaErr_NoInputFile;
    const int result = m_script->aLoad(file, FromArg(charset), false);
    for (auto& entry : m_script->Lines()) {
      AssDialogue* d = AsDialogue(entry.get());
      // Entries that are not dialogue give null and are skipped.
      if (d) AddRecord(d->GetTextWithoutTags());
    }
    return result;
  } catch (...) {
    // Removes records added before the exception, so a failed load leaves no partial list.
    m_records.clear();
    return NiDll::NiScribasLoader::kScribaErr_LoadFailed;
  }
}

// Only the records go; the script and the separators stay.
int CIPlainTxtLoader::iClear() {
  CLibraryLock lock;
  m_records.clear();
  return 0;
}

int CIPlainTxtLoader::iGetLineCount() {
  CLibraryLock lock;
  return static_cast<int>(m_records.size());
}

// The pointer leads into the record and is valid until the next iLoad or iClear. A bad index gives
// an empty text, not null.
const wchar_t* CIPlainTxtLoader::iGetLineTxt(int index) {
  CLibraryLock lock;
  if (index < 0 || index >= static_cast<int>(m_records.size())) return L"";
  return m_records[index]->text.c_str();
}

const wchar_t* CIPlainTxtLoader::iGetLineSpeaker(int index) {
  CLibraryLock lock;
  if (index < 0 || index >= static_cast<int>(m_records.size())) return L"";
  return m_records[index]->speaker.c_str();
}

}  // namespace NmSubsLoaderImp
