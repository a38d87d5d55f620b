/*
 * Loads a subtitle file into a script model and copies its dialogue lines into flat records that
 * callers read by index. iLoad drops the former records and counts, lets the model parse the file
 * and then builds the new records; the getters answer from those records and the line tally, not
 * from the file. Each public method takes the library lock before it touches this state, while the
 * private helpers rely on their caller holding it.
 */
#include "subtitles/CScribasLoader.h"

#include "subtitles/AssDialogue.h"
#include "subtitles/ScribaCommon.h"
#include "subtitles/SubtitleFormat.h"

using namespace NmScriba;

namespace NmSubsLoaderImp {

CScribasLoader::CScribasLoader() {
  CLibraryLock lock;
  m_script.reset(new AssFile());
}

CScribasLoader::~CScribasLoader() {
  CLibraryLock lock;
  // ClearRecords reaches the tally through m_script, so it has to run before the script is
  // released.
  ClearRecords();
  m_script.reset();
}

void CScribasLoader::ClearRecords() {
  m_records.clear();
  m_script->Tally().Clear();
}

int CScribasLoader::iLoad(const wchar_t* path, const wchar_t* charset) {
  CLibraryLock lock;
  try {
    ClearRecords();
    const std::wstring file = FromArg(path);
    if (file.empty()) return NiDll::NiScribasLoader::kScribaErr_NoInputFile;
    const int result = m_script->aLoad(file, FromArg(charset), false);
    for (auto& entry : m_script->Lines()) {
      AssDialogue* d = AsDialogue(entry.get());
      // Entries that are no dialogue get no record, so a record's index can differ from the line's
      // position in the script.
      if (!d) continue;
      auto rec = std::make_unique<SSubDilgRec>();
      rec->begin = d->start.GetMilliseconds();
      rec->end = d->end.GetMilliseconds();
      rec->comment = d->comment;
      rec->layer = d->layer;
      rec->actor = d->actor;
      // the text as one line, as the study page and the dictionary read it; a backslash of a
      // format without break codes stays
      rec->text = d->GetTextWithoutTags();
      if (m_script->TextsHoldBreakCodes()) rec->text = SubtitleFormat::OneLineText(rec->text);
      rec->style = d->style;
      rec->effect = d->effect;
      m_records.push_back(std::move(rec));
    }
    return result;
  } catch (...) {
    // A throw in mid-loop leaves part of the records behind; dropping them makes a failed load
    // read as zero lines.
    ClearRecords();
    return NiDll::NiScribasLoader::kScribaErr_LoadFailed;
  }
}

int CScribasLoader::iGetReadLineCount() {
  CLibraryLock lock;
  return m_script->Tally().read;
}

int CScribasLoader::iGetUnreadLineCount() {
  CLibraryLock lock;
  return m_script->Tally().unread;
}

int CScribasLoader::iClear() {
  CLibraryLock lock;
  ClearRecords();
  return 0;
}

int CScribasLoader::iGetDilgCount() {
  CLibraryLock lock;
  return static_cast<int>(m_records.size());
}

// With three records, 0 to 2 are valid; -1 or 3 gives null, which the getters turn into -1 for a
// time, empty text, false or layer 0.
const SSubDilgRec* CScribasLoader::At(int index) const {
  if (index < 0 || index >= static_cast<int>(m_records.size())) return nullptr;
  return m_records[index].get();
}

int CScribasLoader::iGetDilgBeginMs(int index) {
  CLibraryLock lock;
  const SSubDilgRec* r = At(index);
  return r ? r->begin : -1;
}

int CScribasLoader::iGetDilgEndMs(int index) {
  CLibraryLock lock;
  const SSubDilgRec* r = At(index);
  return r ? r->end : -1;
}

const wchar_t* CScribasLoader::iGetDilgTxt(int index) {
  CLibraryLock lock;
  const SSubDilgRec* r = At(index);
  return r ? r->text.c_str() : L"";
}

bool CScribasLoader::iIsDilgComment(int index) {
  CLibraryLock lock;
  const SSubDilgRec* r = At(index);
  return r ? r->comment : false;
}

const wchar_t* CScribasLoader::iGetDilgActor(int index) {
  CLibraryLock lock;
  const SSubDilgRec* r = At(index);
  return r ? r->actor.c_str() : L"";
}

int CScribasLoader::iGetDilgLayer(int index) {
  CLibraryLock lock;
  const SSubDilgRec* r = At(index);
  return r ? r->layer : 0;
}

}  // namespace NmSubsLoaderImp
