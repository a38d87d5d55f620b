#include "cwdata/norvel/CICwIfo.h"

#include "cwdata/norvel/NorvelCwSave.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/DbgGlobal.h"
#include "cwdata/CAuthorEditorItem.h"
#include "cwdata/norvel/CICwFmtGlbl.h"
#include "cwdata/norvel/NorvelCwRead.h"
#include "cwdata/norvel/NorvelLoadGuard.h"
#include "platform/NameBounds.h"
#include "platform/FolderChecks.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"
#include "platform/PlatformText.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"

namespace NiiNorvel {

namespace {

const char* const kFuncLoadDir = "NiiNorvel::CICwIfo::iLoadFromDirBaseName";
const char* const kFuncLoad = "NiiNorvel::CICwIfo::uLoadFromFiles";
const char* const kFuncSave = "NiiNorvel::CICwIfo::iUpdateToFiles";
const char* const kFuncUnload = "NiiNorvel::CICwIfo::iUnload";

// The same entry: its bytes unchanged and no other file at its name; a rename back and forth is
// no change.
bool SameEntry(const NmPlatform::SEntryId& now, const NmPlatform::SEntryId& was) {
  return now.there == was.there &&
         (!now.there || (now.dev == was.dev && now.ino == was.ino && now.size == was.size &&
                         now.times[0] == was.times[0] && now.times[1] == was.times[1]));
}

void KeepFirst(int* first, int r) {
  if (*first == 0 && r != 0) *first = r;
}

}  // namespace

CICwIfo::CICwIfo()
    : m_PartTrgt(this),
      m_PartNatv(this),
      m_PartPriv(this),
      m_PartGlbl(this),
      m_PartEvt(this),
      m_PartPrgp(this),
      m_PartDilg(this) {}

CICwIfo::~CICwIfo() { iUnload(); }

int CICwIfo::iUnload() {
  // Learning that no save landed goes into the next load of these files.
  if (m_bLoaded && m_Mode == kCwLoad_Lrn && m_Lrn.aGetUnsaved() && m_bPrivUsed && !m_bPrivReadOnly)
    m_Lrn.aKeep(m_Priv, m_pDilgMgr.get(), m_Trgt.aGetMainHdr().Hash, m_DirBaseName, kFuncUnload);
  m_Lrn.aReset();
  // Edits refer to the courseware that goes away.
  m_PartModi.aInit(nullptr, nullptr, nullptr, nullptr);
  if (m_Trgt.aGetIsLoaded()) m_Trgt.aUnload();
  if (m_bNatvLoaded || m_Natv.aGetIsLoaded()) m_Natv.aUnload();
  if (m_bPrivLoaded || m_Priv.aGetIsLoaded()) m_Priv.aUnload();
  if (m_pDilgMgr) m_pDilgMgr->iUninitDilgs();
  m_EvtIfo.aClear();
  m_bLoaded = false;
  m_bNatvLoaded = false;
  m_bPrivLoaded = false;
  return 0;
}

int CICwIfo::iLoadFromDirBaseName(const wchar_t* dirBaseName, EnCwLoadMode mode) {
  if (m_bLoaded) iUnload();
  m_Mode = mode;
  m_bLoaded = false;
  m_DirBaseName = dirBaseName ? dirBaseName : L"";
  m_BaseName.clear();
  m_bStudyFromFiles = false;
  if (mode != kCwLoad_Lrn && mode != kCwLoad_Modi) return kCwErr_BadArg;
  NiCwIfo::NiV3::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  m_TrgtPath = m_DirBaseName + L"." + fmt->iGetTrgtExtn();
  m_NatvPath = m_DirBaseName + L"." + fmt->iGetNatvExtn();
  m_PrivPath = m_DirBaseName + L"." + fmt->iGetPrivExtn();
  return uLoadedAs(uGuardedLoad(mode));
}

int CICwIfo::iLoadForStudyFromFiles(const wchar_t* dirBaseName, const wchar_t* trgt, const wchar_t* natv,
                                    const wchar_t* priv) {
  if (m_bLoaded) iUnload();
  m_Mode = kCwLoad_Lrn;
  m_bLoaded = false;
  m_DirBaseName = dirBaseName ? dirBaseName : L"";
  m_BaseName.clear();
  m_bStudyFromFiles = true;
  m_TrgtPath.clear();
  m_NatvPath.clear();
  m_PrivPath.clear();
  // Every file is named in the base's own folder, never through a path of its own.
  const size_t sep = m_DirBaseName.rfind(L'/');
  if (sep == std::wstring::npos || sep + 1 == m_DirBaseName.size()) return kCwErr_BadDirName;
  const std::wstring folder = m_DirBaseName.substr(0, sep + 1);
  std::wstring* paths[] = {&m_TrgtPath, &m_NatvPath, &m_PrivPath};
  const wchar_t* names[] = {trgt, natv, priv};
  for (int i = 0; i < 3; ++i) {
    const std::wstring name = names[i] ? names[i] : L"";
    if (name.empty() || name == L"." || name == L".." || name.find(L'/') != std::wstring::npos ||
        name.find(L'\\') != std::wstring::npos || name.find(L'\0') != std::wstring::npos) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoadDir, "Not a bare name of %s: \"%s\"\n",
             NmPlatform::WideToUtf8(m_DirBaseName).c_str(), NmPlatform::WideToUtf8(name).c_str());
      m_TrgtPath.clear();
      m_NatvPath.clear();
      m_PrivPath.clear();
      return kCwErr_BadArg;
    }
    *paths[i] = folder + name;
  }
  return uLoadedAs(uGuardedLoad(kCwLoad_Lrn));
}

int CICwIfo::uLoadedAs(int r) {
  if (r != 0 && r != kCwErr_TrgtDilgInvalid && r != kCwErr_NatvDilgInvalid) return r;
  m_bLoaded = true;
  size_t sep = m_DirBaseName.rfind(L'\\');
  if (sep == std::wstring::npos) sep = m_DirBaseName.rfind(L'/');
  const std::string& extn = m_Trgt.aGetBodyHdr().aGetAuExtn();
  // The audio path always follows the name that was loaded.
  m_AudioPath = m_DirBaseName + L"." + std::wstring(extn.begin(), extn.end());
  if (sep == std::wstring::npos) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoadDir, "Incorrect dir name %s!\n",
           NmPlatform::WideToUtf8(m_DirBaseName).c_str());
    m_BaseName = m_DirBaseName;
    return kCwErr_BadDirName;
  }
  m_BaseName = m_DirBaseName.substr(sep + 1);
  return r;
}

int CICwIfo::iLoadFromFiles(const wchar_t* trgtPath, const wchar_t* natvPath,
                            const wchar_t* audioPath) {
  if (m_bLoaded) iUnload();
  m_Mode = kCwLoad_Modi;
  m_bLoaded = false;
  m_DirBaseName.clear();
  m_BaseName.clear();
  m_bStudyFromFiles = false;
  m_TrgtPath = trgtPath ? trgtPath : L"";
  m_NatvPath = natvPath ? natvPath : L"";
  m_PrivPath.clear();
  const int r = uGuardedLoad(kCwLoad_Modi);
  if (r != 0 && r != kCwErr_TrgtDilgInvalid && r != kCwErr_NatvDilgInvalid) return r;
  m_bLoaded = true;
  m_AudioPath = audioPath ? audioPath : L"";
  return r;
}

int CICwIfo::iReload() { return uGuardedLoad(m_Mode); }

int CICwIfo::uGuardedLoad(int mode) {
  const int r = GuardLoad(kFuncLoad, [&] { return uLoadCommon(mode); }, [&] { iUnload(); });
  // The learning kept for these files, which a learning load that failed could not take, says why.
  if (mode == kCwLoad_Lrn && r != 0 && r != kCwErr_TrgtDilgInvalid && r != kCwErr_NatvDilgInvalid)
    CLrnChanges::aBar(m_PrivPath, r == kCwErr_TrgtNotExist ? kKeptLrn_Missing : kKeptLrn_Unloadable, kFuncLoad);
  return r;
}

std::vector<std::string> CICwIfo::uFilePaths() const {
  std::vector<std::string> out;
  for (const std::wstring* p : {&m_TrgtPath, &m_NatvPath, &m_PrivPath})
    if (!p->empty()) out.push_back(NmPlatform::WideToUtf8(*p));
  return out;
}

std::string CICwIfo::uSaveKey() const { return NmPlatform::WideToUtf8(m_TrgtPath); }

int CICwIfo::uSettleUnfinishedSave(const NmPlatform::CSaveLock& lock, const char* func) {
  return NiiNorvel::SettleUnfinishedSave(lock, uFilePaths(), func, func == kFuncLoad);
}

int CICwIfo::uLoadCommon(int mode) {
  if (m_bLoaded) iUnload();
  m_bNatvUsed = !m_NatvPath.empty();
  m_bPrivUsed = mode == kCwLoad_Lrn && !m_PrivPath.empty();
  m_bNatvDropped = false;
  m_bPrivDropped = false;
  m_PrivBadPath.clear();
  m_bRewriteAll = false;
  m_bPrivOnDiskKnown = false;
  m_bPrivLandedKnown = false;
  m_bTrgtOnDiskKnown = false;
  m_Lrn.aReset();
  m_bLoaded = false;
  m_nLoadReadErr = 0;
  m_LoadReadPath.clear();
  if (mode != kCwLoad_Lrn && mode != kCwLoad_Modi) return kCwErr_BadArg;
  // Edits of the previous load refer to dialogues that no longer exist.
  m_PartModi.aInit(nullptr, nullptr, nullptr, nullptr);
  m_bTrgtReadOnly = false;
  m_bPrivReadOnly = false;
  m_bReadOnly = false;
  const bool folderWritable =
      !m_bStudyFromFiles &&
      (m_TrgtPath.empty() || !NmPlatform::FolderRefusesWrites(NmPlatform::FolderOf(uSaveKey())));
  int r = 0;
  if (!folderWritable && mode == kCwLoad_Modi) {
    // Editing writes back what it loads.
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "%s cannot be edited: its folder cannot be written.\n", uSaveKey().c_str());
    m_bReadOnly = true;
    return kCwErr_TrgtSave;
  }
  if (!folderWritable) {
    // Studied from a place this user cannot write (read-only media, a shared library): nothing
    // is settled or written, and a save cut off there is read as one whole version.
    m_bTrgtReadOnly = true;
    m_bPrivReadOnly = true;
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "%s lies in a folder that cannot be written: read as it is, its learning history is not "
           "saved.\n", uSaveKey().c_str());
    r = ReadWholeVersion(
        m_TrgtPath, {m_TrgtPath, m_NatvPath, m_PrivPath}, kFuncLoad,
        [&](const std::vector<std::wstring>& paths) { return uReadFiles(mode, paths); },
        [&] { uUnloadFiles(); });
  } else {
    // Both modes write back what they load: a save of these files that was cut off is settled
    // before anything is read, and the lock is kept through the reads, so that no save lands
    // between them. A load waits for the save under way, and for the next while saves follow
    // one another.
    std::optional<NmPlatform::CSaveLock> lock;
    if (!m_TrgtPath.empty()) {
      lock.emplace(uSaveKey(), NmPlatform::kSaveLockWaitMs, NmPlatform::kLoadLockWaitMs);
      if (lock->Held() || lock->Error() == EWOULDBLOCK) {
        if (const int settled = uSettleUnfinishedSave(*lock, kFuncLoad)) return settled;
      }
    }
    // What the history was when read: under the lock after the reads (a history taken back from
    // its old version is the one read); without it before them, so that a save landing between
    // counts as a change.
    const bool held = lock && lock->Held();
    if (!held) uNotePrivOnDisk();
    r = uReadFiles(mode, {m_TrgtPath, m_NatvPath, m_PrivPath});
    if (r == 0 && held) uNotePrivOnDisk();
  }
  // Editing that cannot write back a script it read fails; learning without its history goes on.
  if (mode == kCwLoad_Modi && (r == kCwErr_TrgtSave || r == kCwErr_NatvSave)) m_bReadOnly = true;
  if (mode == kCwLoad_Lrn && m_bPrivUsed && m_bPrivReadOnly) m_bReadOnly = true;
  if (r != 0) return r;
  const std::string hash = m_Trgt.aGetMainHdr().Hash;
  if (m_bNatvLoaded && m_Natv.aGetMainHdr().Hash != hash) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "The hash name of trgt & natv not equal!\n");
    m_bNatvLoaded = false;
    m_bNatvDropped = true;
    m_Natv.aUnload();
  }
  if (m_bPrivLoaded && m_Priv.aGetMainHdr().Hash != hash) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "The hash name of trgt & private not equal!\n");
    m_bPrivLoaded = false;
    m_bPrivDropped = true;
    m_Priv.aUnload();
    m_Priv.aCreateNew(m_PrivPath);
  }
  if (mode == kCwLoad_Lrn && m_bPrivUsed && !m_bPrivLoaded) m_Priv.aStartChangeSet();
  if (mode == kCwLoad_Lrn)
    m_Lrn.aTake(m_Priv, m_PrivPath, m_bPrivLoaded, m_bPrivUsed && !m_bPrivReadOnly, hash, kFuncLoad);

  int result = 0;
  for (int i = 0; i < m_Trgt.aGetDilgs().aGetDilgCount(); ++i) {
    if (!m_Trgt.aGetDilgs().aGetDilgIsValid(i)) {
      result = kCwErr_TrgtDilgInvalid;
      break;
    }
  }
  if (m_bNatvUsed) {
    for (int i = 0; i < m_Natv.aGetDilgs().aGetDilgCount(); ++i) {
      if (!m_Natv.aGetDilgs().aGetDilgIsValid(i)) {
        result = kCwErr_NatvDilgInvalid;
        break;
      }
    }
  }

  m_Trgt.aGetAuthor().aGetCurVerForModi();
  if (m_bNatvLoaded) m_Natv.aGetAuthor().aGetCurVerForModi();
  m_TrgtAuthor.aSetAuthor(&m_Trgt.aGetAuthor());
  m_NatvAuthor.aSetAuthor(&m_Natv.aGetAuthor());

  m_pDilgMgr.reset(NmMtrlIfoV3::CreateDilgMgr(mode));
  m_pDilgMgr->iInitDilgs(&m_Trgt.aGetDilgs(), &m_Natv.aGetDilgs(), &m_Priv.aGetDilgs(),
                         m_Trgt.aGetBodyHdr().aGetAuLenMs());
  m_EvtIfo.aSetLinks(m_pDilgMgr.get(), &m_Trgt.aGetPrgp());
  m_EvtIfo.aRebuild();
  m_PartModi.aInit(&m_Trgt, &m_Natv, m_pDilgMgr.get(), &m_EvtIfo);
  m_bLoaded = true;
  return result;
}

int CICwIfo::uReadFiles(int mode, const std::vector<std::wstring>& paths) {
  // Every mode may write the target script back; the native script only in editing mode, the
  // history only in learning mode (the only mode that reads it).
  int r = m_Trgt.aLoadFromMtrlTrgtFile(paths[0], !m_bTrgtReadOnly);
  if (r == kCwErr_TrgtSave && mode == kCwLoad_Lrn) {
    // Studied, not edited: a target script this user cannot write is read and left as it is.
    m_bTrgtReadOnly = true;
    r = m_Trgt.aLoadFromMtrlTrgtFile(paths[0], false);
  }
  if (r != 0) {
    uKeepReadError(m_Trgt.aGetReadError(), paths[0]);
    return r;
  }
  if (m_bNatvUsed) {
    r = m_Natv.aLoadFromCwNatvFile(paths[1], mode == kCwLoad_Modi);
    if (r == 0) {
      m_bNatvLoaded = true;
    } else if (r != kCwErr_NatvNotExist) {
      uKeepReadError(m_Natv.aGetReadError(), paths[1]);
      return r;
    }
  } else {
    m_Natv.aUnload();
  }
  if (m_bPrivUsed) {
    r = m_Priv.aLoadFromCwHistFile(paths[2], !m_bPrivReadOnly);
    if (r == kCwErr_PrivSave) {
      // A history that cannot be saved is read; the learning it records is not kept.
      m_bPrivReadOnly = true;
      r = m_Priv.aLoadFromCwHistFile(paths[2], false);
    }
    // Only a history that reads whole and does not parse is damaged: it is taken back from the
    // old version a save kept, or else set aside for a new one. One that cannot be read fails
    // the load and is neither set aside nor replaced.
    if (r == kCwErr_PrivFormat) r = uTakeBackKeptHistory(paths[2]);
    if (r == kCwErr_PrivFormat && (m_bPrivReadOnly || uKeepDamagedHistory())) {
      if (!m_bPrivReadOnly) m_PrivBadPath = m_PrivPath + L".bad";
      m_Priv.aUnload();
      r = kCwErr_PrivNotExist;
    }
    if (r == kCwErr_PrivNotExist) {
      m_Priv.aCreateNew(m_PrivPath);
      m_Priv.aStartChangeSet();
    } else if (r != 0) {
      uKeepReadError(m_Priv.aGetReadError(), paths[2]);
      return r;
    } else {
      m_bPrivLoaded = true;
    }
  } else {
    m_Priv.aUnload();
  }
  return 0;
}

void CICwIfo::uUnloadFiles() {
  m_Trgt.aUnload();
  m_Natv.aUnload();
  m_Priv.aUnload();
  m_bNatvLoaded = false;
  m_bPrivLoaded = false;
}

// A history that does not read as one is kept beside it under ".bad"; the courseware then
// starts a new history. False when no copy could be made: the load then fails with its code.
bool CICwIfo::uKeepDamagedHistory() {
  const std::string path = NmPlatform::WideToUtf8(m_PrivPath);
  const std::string bad = path + ".bad";
  if (NmPlatform::CopyReplace(path, bad, NmPlatform::kMaxInputFileBytes) != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "Cannot keep a copy of %s!\n",
           path.c_str());
    return false;
  }
  NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
         "hist file %s is damaged: kept as %s, a new history is made.\n", path.c_str(),
         bad.c_str());
  return true;
}

int CICwIfo::uTakeBackKeptHistory(const std::wstring& path) {
  const std::string file = NmPlatform::WideToUtf8(path);
  const std::string& hash = m_Trgt.aGetMainHdr().Hash;
  // Only what a save of this very file kept in its own folder, and only of this courseware.
  for (const std::string& kept : NmPlatform::KeptOldVersions(file)) {
    if (m_Priv.aLoadFromCwHistFile(NmPlatform::Utf8ToWide(kept), false) != 0 || m_Priv.aGetMainHdr().Hash != hash)
      continue;
    if (m_bPrivReadOnly) {
      // Nothing is written here: the kept version is studied, and not saved.
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
             "hist file %s is damaged: its old version %s is read.\n", file.c_str(), kept.c_str());
      return 0;
    }
    m_Priv.aUnload();
    if (!uKeepDamagedHistory()) return kCwErr_PrivFormat;
    if (const int err = NmPlatform::CopyReplace(kept, file)) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "Cannot take %s back from %s: %s\n",
             file.c_str(), kept.c_str(), NmPlatform::SystemErrorText(err).c_str());
      return kCwErr_PrivSave;
    }
    const int r = m_Priv.aLoadFromCwHistFile(path, true);
    if (r != 0) return r;
    // The history holds it now; the second name would be one more leftover.
    NmPlatform::RemoveFileError(kept);
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "hist file %s is damaged: taken back from its old version %s.\n", file.c_str(), kept.c_str());
    return 0;
  }
  m_Priv.aUnload();
  return kCwErr_PrivFormat;
}

void CICwIfo::uNotePrivOnDisk() {
  // A look that fails leaves it not known: the next save looks again.
  m_bPrivOnDiskKnown = m_bPrivUsed && !m_bPrivReadOnly &&
                       NmPlatform::EntryIdOf(NmPlatform::WideToUtf8(m_PrivPath), &m_PrivOnDisk) == 0;
  m_bPrivLandedKnown = false;
  m_bTrgtOnDiskKnown = !m_TrgtPath.empty() &&
                       NmPlatform::EntryIdOf(NmPlatform::WideToUtf8(m_TrgtPath), &m_TrgtOnDisk) == 0;
}

int CICwIfo::uCheckPrivOnDisk(bool* changed) {
  *changed = false;
  const std::string path = NmPlatform::WideToUtf8(m_PrivPath);
  NmPlatform::SEntryId now;
  // Only the look now refuses the save, with its own error.
  if (const int err = NmPlatform::EntryIdOf(path, &now)) {
    m_nSaveErr = err;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "Cannot write %s: it cannot be told whether it is still the history read (%s).\n",
           path.c_str(), NmPlatform::SystemErrorText(err).c_str());
    return kCwErr_PrivSave;
  }
  // Something else than a file in its place fails the write of it.
  if (now.there) {
    const int kind = NmPlatform::CheckRegularFile(path, INT64_MAX);
    if (kind == EISDIR || kind == EINVAL) return 0;
  }
  if (m_bPrivOnDiskKnown &&
      (SameEntry(now, m_PrivOnDisk) || (m_bPrivLandedKnown && SameEntry(now, m_PrivLanded))))
    return 0;
  // Changed since, or not known (the look when it was last read or written failed): what stands
  // is taken in first. Taking in this opening's own history changes nothing: what it changed and
  // no save landed is all that stays over it.
  *changed = true;
  return 0;
}

int CICwIfo::uCheckTrgtOnDisk(bool* changed) {
  *changed = false;
  const std::string path = NmPlatform::WideToUtf8(m_TrgtPath);
  NmPlatform::SEntryId now;
  if (m_bTrgtOnDiskKnown && NmPlatform::EntryIdOf(path, &now) == 0 && SameEntry(now, m_TrgtOnDisk)) return 0;
  // Changed, or not known: what stands there tells.
  NmCwFileV3::CCwIfoTrgt disk;
  const int r = disk.aLoadFromMtrlTrgtFile(m_TrgtPath, false);
  m_nSaveErr = 0;
  if (r == kCwErr_TrgtNotExist || (r == 0 && disk.aGetMainHdr().Hash != m_Trgt.aGetMainHdr().Hash)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "Cannot write the learning of %s: the courseware was replaced since it was opened; its files "
           "are left as they are.\n", path.c_str());
    return kCwErr_CwReplaced;
  }
  if (r != 0) {
    m_nSaveErr = disk.aGetReadError();
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "Cannot write the learning of %s: its target script cannot be read (%s); its files are left as "
           "they are.\n", path.c_str(),
           m_nSaveErr ? NmPlatform::SystemErrorText(m_nSaveErr).c_str() : "it does not parse");
    return r;
  }
  *changed = true;
  return 0;
}

int CICwIfo::uMergePrivFromDisk() {
  const std::string path = NmPlatform::WideToUtf8(m_PrivPath);
  NmCwFileV3::CCwIfoPriv disk;
  const int r = disk.aLoadFromCwHistFile(m_PrivPath, false);
  if (r == kCwErr_PrivNotExist) return 0;
  if (r != 0) {
    // Neither read nor parsed: it is never written over.
    m_nSaveErr = disk.aGetReadError();
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "Cannot write %s: %s, and it cannot be %s (%s); it is left as it is.\n", path.c_str(),
           m_bPrivOnDiskKnown ? "another Tellimor saved it since it was read"
                              : "it may have been saved elsewhere since it was read",
           r == kCwErr_PrivFormat ? "parsed" : "read",
           m_nSaveErr ? NmPlatform::SystemErrorText(m_nSaveErr).c_str() : "no system error");
    return r;
  }
  if (disk.aGetMainHdr().Hash != m_Trgt.aGetMainHdr().Hash) {
    m_nSaveErr = 0;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "Cannot write %s: the courseware was replaced since it was opened; it is left as it is.\n",
           path.c_str());
    return kCwErr_CwReplaced;
  }
  m_Lrn.aMerge(m_Priv, disk, m_pDilgMgr.get(), m_Trgt.aGetMainHdr().Hash);
  m_bPrivLoaded = true;
  m_bPrivDropped = false;
  if (m_bPrivOnDiskKnown)
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "The learning history %s was merged with one saved elsewhere since it was read.\n", path.c_str());
  else
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "The learning history %s was merged with what stands there: whether it was saved elsewhere "
           "since it was read could not be told.\n", path.c_str());
  return 0;
}

void CICwIfo::uKeepReadError(int err, const std::wstring& path) {
  if (err == 0) return;
  m_nLoadReadErr = err;
  m_LoadReadPath = path;
}

int CICwIfo::iGetLoadReadError(const wchar_t** path) {
  if (path) *path = m_LoadReadPath.c_str();
  return m_nLoadReadErr;
}

int CICwIfo::iGetSaveError(const wchar_t** path) {
  if (path) *path = m_SaveErrPath.c_str();
  return m_nSaveErr;
}

bool CICwIfo::iGetIsReadOnly() { return m_bReadOnly; }

bool CICwIfo::iGetPrivKeptAsBad(const wchar_t** path) {
  if (path) *path = m_PrivBadPath.c_str();
  return !m_PrivBadPath.empty();
}

int CICwIfo::iGetKeptLearning(int i, const wchar_t** dirBaseName) {
  if (dirBaseName) *dirBaseName = L"";
  const std::vector<std::wstring> bases = CLrnChanges::aKeptBases();
  if (i < 0 || static_cast<size_t>(i) >= bases.size()) return -1;
  m_KeptBase = bases[static_cast<size_t>(i)];
  if (dirBaseName) *dirBaseName = m_KeptBase.c_str();
  return 0;
}

bool CICwIfo::iDropKeptLearning(const wchar_t* dirBaseName) {
  return dirBaseName && CLrnChanges::aDrop(dirBaseName, "NiiNorvel::CICwIfo::iDropKeptLearning");
}

int CICwIfo::iGetKeptLearningBar(const wchar_t* dirBaseName) {
  return dirBaseName ? CLrnChanges::aBarOf(dirBaseName) : kKeptLrn_None;
}

bool CICwIfo::uNatvEdited() {
  return m_PartModi.aGetNatvEditCount() > 0 || m_Natv.aGetBodyHdr().aGetIsChanged();
}

int CICwIfo::iUpdateToFiles() {
  int err = 0;
  bool trgtLeft = false;
  int r = uUpdateToFiles(&err, &trgtLeft);
  m_nSaveErr = r != 0 ? err : 0;
  // However it failed, what this opening learned waits for the next save.
  if (r != 0 && m_Mode == kCwLoad_Lrn) m_Lrn.aSaveFailed(trgtLeft);
  // A courseware named elsewhere past the bound has files whose lock or journal cannot be named:
  // told as the name's length, as the creator tells it.
  if ((r == kCwErr_TrgtSave || r == kCwErr_NatvSave || r == kCwErr_PrivSave) && err == ENAMETOOLONG) {
    const std::string path = NmPlatform::ToFsPath(NmPlatform::WideToUtf8(m_DirBaseName));
    const std::string name = NmPlatform::BaseNameOf(path);
    if (NmPlatform::CwNameExcessBytes(name) > 0) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
             "Cannot save %s: the courseware's name has %zu bytes, more than the %zu a name may have.\n",
             path.c_str(), name.size(), NmPlatform::kMaxCwNameBytes);
      r = kCwErr_NameTooLong;
    }
  }
  m_SaveErrPath.clear();
  // The file the code names; a failure of the lock or the journal counts against the target.
  if (r == kCwErr_TrgtSave) m_SaveErrPath = m_TrgtPath;
  else if (r == kCwErr_NatvSave) m_SaveErrPath = m_NatvPath;
  else if (r == kCwErr_PrivSave) m_SaveErrPath = m_PrivPath;
  return r;
}

int CICwIfo::uUpdateToFiles(int* err, bool* trgtLeft) {
  if (!m_bLoaded) return kCwErr_NotLoaded;
  if (m_Mode == kCwLoad_Lrn && m_bPrivUsed && m_bPrivReadOnly) {
    // Nothing is written where the learning history cannot be.
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
           "%s cannot be written: the learning history is not saved.\n",
           NmPlatform::WideToUtf8(m_PrivPath).c_str());
    return kCwErr_PrivSave;
  }
  // The whole save holds the courseware's lock: a second saver waits for it, then fails.
  std::vector<CCwSave::SFile> written;
  const std::pair<const std::wstring*, int> kinds[] = {
      {&m_TrgtPath, kCwErr_TrgtSave}, {&m_NatvPath, kCwErr_NatvSave}, {&m_PrivPath, kCwErr_PrivSave}};
  for (const auto& k : kinds)
    if (!k.first->empty()) written.push_back({NmPlatform::WideToUtf8(*k.first), k.second});
  CCwSave save(std::move(written), kFuncSave);
  if (const int r = save.Settle()) {
    *err = save.Error();
    return r;
  }
  // Learning never writes over another process's learning saved since this load: it takes that
  // in. Nor over a courseware put in this one's place, nor over a target script edited since.
  const bool lrn = m_Mode == kCwLoad_Lrn;
  const bool checkPriv = lrn && m_bPrivUsed;
  bool trgtStale = false;
  bool merged = false;
  if (lrn) {
    if (const int r = uCheckTrgtOnDisk(&trgtStale)) {
      *err = m_nSaveErr;
      return r;
    }
  }
  if (checkPriv) {
    bool changed = false;
    if (const int r = uCheckPrivOnDisk(&changed)) {
      *err = m_nSaveErr;
      return r;
    }
    if (changed) {
      if (const int r = uMergePrivFromDisk()) {
        *err = m_nSaveErr;
        return r;
      }
      merged = true;
    }
  }
  if (trgtStale) {
    if (m_Lrn.aGetTrgtPending(m_Trgt.aGetIsChanged()))
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
             "%s was saved by another Tellimor since it was read: this opening's change of it is not written "
             "over it.\n", uSaveKey().c_str());
    // The one on disk is the other's from now on, whatever this save's end.
    m_Lrn.aTrgtSkipped();
  }
  // A native script dropped for another hash name is replaced only when its lines were edited
  // here, and only after a copy of it was kept; without that copy nothing is written.
  const bool replaceNatv =
      m_Mode == kCwLoad_Modi && m_bNatvUsed && m_bNatvDropped && uNatvEdited();
  if (replaceNatv) {
    const std::string path = NmPlatform::WideToUtf8(m_NatvPath);
    if (NmPlatform::EntryExists(path) && NmPlatform::CopyReplace(path, path + ".bak", NmPlatform::kMaxInputFileBytes) != 0) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave, "Cannot keep a copy of %s!\n",
             path.c_str());
      return kCwErr_NatvSave;
    }
    NmCwFileV3::CCwIfoNatvBodyHdr hdr = m_Natv.aGetBodyHdr();
    m_Natv.aCreateNew(m_NatvPath);
    m_Natv.aGetBodyHdr() = hdr;
  }
  const std::string hash = m_Trgt.aGetMainHdr().Hash;
  const std::string cid = m_Trgt.aGetMainHdr().CID;
  if (m_bNatvLoaded) {
    if (m_Natv.aGetMainHdr().Hash != hash) m_Natv.aSetHash(hash);
    if (m_Natv.aGetMainHdr().CID != cid) m_Natv.aSetCID(cid);
  } else {
    m_Natv.aSetHash(hash);
    m_Natv.aSetCID(cid);
  }
  if (m_Mode == kCwLoad_Lrn) {
    if (m_bPrivLoaded) {
      if (m_Priv.aGetMainHdr().Hash != hash) {
        m_Priv.aSetHash(hash);
        if (m_Priv.aGetMainHdr().CID != cid) m_Priv.aSetCID(cid);
      }
    } else {
      m_Priv.aSetHash(hash);
      m_Priv.aSetCID(cid);
    }
  }
  m_pDilgMgr->iSaveDilgs();

  // The files land together: each is written and flushed beside its target, and all are renamed
  // into place only when every one was written whole; otherwise the old files stay as they were.
  // Every write is still tried; the first failure is reported. After a failure the disk may hold
  // other content than the change flags tell, so the next write-back writes every file.
  const bool all = m_bRewriteAll;
  // Learning writes the target script only for a change of its own (its audio length), and
  // never over one saved elsewhere since it was read.
  const bool trgtPending = lrn && m_Lrn.aGetTrgtPending(m_Trgt.aGetIsChanged());
  const bool trgtWrite = trgtPending && !m_bTrgtReadOnly && !trgtStale;
  const bool privAll = all || merged || m_Lrn.aGetForce();
  bool natvWritten = false;
  bool privWritten = false;
  const int first = save.Save([&] {
    int first = 0;
    if (!lrn)
      KeepFirst(&first, all ? m_Trgt.aUpdateForced() : m_Trgt.aUpdateToMtrlTrgtFile());
    else if (trgtWrite)
      KeepFirst(&first, m_Lrn.aGetTrgtUnsaved() ? m_Trgt.aUpdateForced() : m_Trgt.aUpdateToMtrlTrgtFile());
    if (m_Mode == kCwLoad_Modi && m_bNatvUsed) {
      // A script that was dropped for another hash name keeps the user's translations on disk;
      // a new one is written only where none exists.
      if (m_bNatvLoaded) {
        KeepFirst(&first, all ? m_Natv.aUpdateForced() : m_Natv.aUpdateToCwNatvFile());
      } else if (replaceNatv) {
        const int r = m_Natv.aUpdateForced();
        natvWritten = r == 0;
        KeepFirst(&first, r);
      } else if (!m_bNatvDropped && !NmPlatform::FileExists(NmPlatform::WideToUtf8(m_NatvPath))) {
        if (m_Natv.aGetPath().empty()) m_Natv.aCreateNew(m_NatvPath);
        const int r = m_Natv.aUpdateForced();
        natvWritten = r == 0;
        KeepFirst(&first, r);
      }
    }
    if (m_Mode == kCwLoad_Lrn && m_bPrivUsed) {
      if (m_bPrivLoaded) {
        KeepFirst(&first, m_Priv.aUpdateToCwHistFile(privAll));
      } else {
        int r = 0;
        if (m_bPrivDropped) {
          const std::string path = NmPlatform::WideToUtf8(m_PrivPath);
          if (NmPlatform::EntryExists(path) && NmPlatform::CopyReplace(path, path + ".bak", NmPlatform::kMaxInputFileBytes) != 0) {
            NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave,
                   "Cannot keep a copy of %s!\n", path.c_str());
            r = kCwErr_PrivSave;
          }
        }
        if (r == 0) r = m_Priv.aUpdateToCwHistFile(true);
        privWritten = r == 0;
        KeepFirst(&first, r);
      }
    }
    return first;
  });
  if (first != 0) {
    m_bRewriteAll = true;
    *err = save.Error();
    if (lrn) {
      // What this opening changed stays to be written, whatever landed (iUpdateToFiles).
      *trgtLeft = trgtPending;
      const NmPlatform::CReplaceFileSet::EnLanded landed = save.Landed();
      if (landed == NmPlatform::CReplaceFileSet::kLandedAll) {
        // This object's files stand: they are the versions it holds, its added time is in them.
        if (checkPriv) {
          uNotePrivOnDisk();
          CLrnChanges::aLanded(m_Priv, hash);
        }
        m_Lrn.aLandedAnyway(m_Priv, trgtWrite);
        if (trgtWrite) *trgtLeft = false;
        if (privWritten) {
          m_bPrivLoaded = true;
          m_bPrivDropped = false;
        }
      } else if (landed == NmPlatform::CReplaceFileSet::kLandedSome && checkPriv) {
        // The next save's settle decides which stands; either is this object's.
        m_bPrivLandedKnown =
            NmPlatform::EntryIdOf(NmPlatform::WideToUtf8(m_PrivPath), &m_PrivLanded) == 0;
      }
    }
    return first;
  }
  // Still under the lock: the files that stand now are this object's own.
  if (checkPriv) {
    uNotePrivOnDisk();
    CLrnChanges::aLanded(m_Priv, hash);
  }
  if (lrn) m_Lrn.aClear(m_Priv, trgtWrite);
  m_bRewriteAll = false;
  if (natvWritten) {
    m_bNatvLoaded = true;
    m_bNatvDropped = false;
  }
  if (privWritten) {
    m_bPrivLoaded = true;
    m_bPrivDropped = false;
  }
  return 0;
}

bool CICwIfo::iGetAudioFile(const wchar_t** path) {
  if (path) *path = m_AudioPath.c_str();
  return true;
}

// ---- parts

int CICwIfoGlbl::iGetAuLenMs() { return m_pOwner->aGetTrgt().aGetBodyHdr().aGetAuLenMs(); }
const char* CICwIfoGlbl::iGetAuExtn() {
  return m_pOwner->aGetTrgt().aGetBodyHdr().aGetAuExtn().c_str();
}
int CICwIfoGlbl::iSetAuLenMs(int ms) {
  NmCwFileV3::CCwIfoTrgt& trgt = m_pOwner->aGetTrgt();
  if (!m_pOwner->iGetIsLoaded() || ms < 0 || trgt.aGetBodyHdr().aGetAuLenMs() >= 0) return -1;
  // Marks the header changed: the next save writes the length.
  trgt.aGetBodyHdr().aSetAuLenMs(ms);
  trgt.aGetPrgp().aFixPrgpEndMs(ms);
  if (NmMtrlIfoV3::IDilgMgr* mgr = m_pOwner->aGetDilgMgr()) mgr->iSetAudioLenMs(ms);
  m_pOwner->aGetEvtIfo().aRebuild();
  return 0;
}

NmCwFileV3::CCwIfoTrgtHdr& CICwIfoTrgt::uHdr() { return m_pOwner->aGetTrgt().aGetBodyHdr(); }
void CICwIfoTrgt::uCountBig() {
  NmCwFileV3::CAuthor& a = m_pOwner->aGetTrgt().aGetAuthor();
  if (NmCwFileV3::CAuthorEditorItem* item = a.aGetCurVerForModi()) {
    item->aAddModiCount(NmCwFileV3::CAuthorEditorItem::kModi_Big);
    a.aSetChanged(true);
  }
}

#define TRGT_TEXT(Get, Set, Field)                                     \
  const char* CICwIfoTrgt::Get() { return uHdr().aGet##Field().c_str(); } \
  int CICwIfoTrgt::Set(const char* v) {                                \
    uCountBig();                                                       \
    uHdr().aSet##Field(v ? v : "");                                    \
    return 0;                                                          \
  }
TRGT_TEXT(iGetCwNm, iSetCwNm, CwNm)
TRGT_TEXT(iGetGroupNm, iSetGroupNm, GroupNm)
TRGT_TEXT(iGetSubGroupNm, iSetSubGroupNm, SubGroupNm)
TRGT_TEXT(iGetLang, iSetLang, Lang)
TRGT_TEXT(iGetLnPrfcy, iSetLnPrfcy, LnPrfcy)
TRGT_TEXT(iGetDscr, iSetDscr, Dscr)
#undef TRGT_TEXT

int CICwIfoTrgt::iGetIdx() { return uHdr().aGetIdx(); }
int CICwIfoTrgt::iSetIdx(int v) {
  uCountBig();
  uHdr().aSetIdx(v);
  return 0;
}
NiCwIfo::NiV3::IAuthor* CICwIfoTrgt::getIntfAuthor() { return &m_pOwner->aGetTrgtAuthor(); }
bool CICwIfoTrgt::iGetAllDilgIsValid() {
  NmCwFileV3::CDilgTrgt& d = m_pOwner->aGetTrgt().aGetDilgs();
  for (int i = 0; i < d.aGetDilgCount(); ++i)
    if (d.aGetDilgBeginMs(i) == -1 || d.aGetDilgEndMs(i) == -1) return false;
  return true;
}

NmCwFileV3::CCwIfoNatvBodyHdr& CICwIfoNatv::uHdr() { return m_pOwner->aGetNatv().aGetBodyHdr(); }
void CICwIfoNatv::uCountBig() {
  NmCwFileV3::CAuthor& a = m_pOwner->aGetNatv().aGetAuthor();
  if (NmCwFileV3::CAuthorEditorItem* item = a.aGetCurVerForModi()) {
    item->aAddModiCount(NmCwFileV3::CAuthorEditorItem::kModi_Big);
    a.aSetChanged(true);
  }
}
const char* CICwIfoNatv::iGetMtrlNmShow() { return uHdr().aGetMtrlNmShow().c_str(); }
int CICwIfoNatv::iSetMtrlNmShow(const char* v) {
  uCountBig();
  uHdr().aSetMtrlNmShow(v ? v : "");
  return 0;
}
const char* CICwIfoNatv::iGetLang() { return uHdr().aGetLang().c_str(); }
int CICwIfoNatv::iSetLang(const char* v) {
  uCountBig();
  const std::string s = v ? v : "";
  if (s.size() < 2 || s.size() > 3) return -1;
  return uHdr().aSetLang(s) == 0 ? 0 : -1;
}
const char* CICwIfoNatv::iGetDscr() { return uHdr().aGetDscr().c_str(); }
int CICwIfoNatv::iSetDscr(const char* v) {
  uCountBig();
  uHdr().aSetDscr(v ? v : "");
  return 0;
}
NiCwIfo::NiV3::IAuthor* CICwIfoNatv::getIntfAuthor() { return &m_pOwner->aGetNatvAuthor(); }

NiCwIfo::NiV3::NiCwSetting::ICwIfoSetting* CICwIfoPriv::getIntfSetting() {
  return &m_pOwner->aGetPriv().aGetSetting();
}
int CICwIfoPriv::iBeginLrn(int mode, int time) {
  return m_pOwner->aGetPriv().aGetLrnMode().iBeginLrn(mode, time);
}
int CICwIfoPriv::iEndLrn(int mode, int time) {
  return m_pOwner->aGetPriv().aGetLrnMode().iEndLrn(mode, time);
}
int CICwIfoPriv::iGetLrnTotalS(int mode) {
  return m_pOwner->aGetPriv().aGetLrnMode().iGetLrnTotalS(mode);
}
int CICwIfoPriv::iGetLrnFrst(int mode) {
  return m_pOwner->aGetPriv().aGetLrnMode().iGetLrnFrst(mode);
}
int CICwIfoPriv::iGetLrnLast(int mode) {
  return m_pOwner->aGetPriv().aGetLrnMode().iGetLrnLast(mode);
}
int CICwIfoPriv::iGetLrnPos(int mode, int* pos) {
  return m_pOwner->aGetPriv().aGetLrnMode().iGetLrnPos(mode, pos);
}
int CICwIfoPriv::iSetLrnPos(int mode, int pos) {
  return m_pOwner->aGetPriv().aGetLrnMode().iSetLrnPos(mode, pos);
}

NmMtrlIfoV3::IDilgMgr* CICwIfoDilg::uMgr() { return m_pOwner->aGetDilgMgr(); }

#define DILG_FWD(Ret, Name, Params, Args, Fallback) \
  Ret CICwIfoDilg::Name Params {                   \
    NmMtrlIfoV3::IDilgMgr* m = uMgr();             \
    return m ? m->Name Args : Fallback;            \
  }
DILG_FWD(int, iGetDilgCount, (), (), 0)
DILG_FWD(int, iGetDilgMergInfo, (int i, int* kind, int* trgt, int* natv), (i, kind, trgt, natv), -1)
DILG_FWD(int, iGetDilgBeginMs, (int i), (i), -1)
DILG_FWD(int, iGetDilgEndMs, (int i), (i), -1)
DILG_FWD(const char*, iGetDilgTrgtTxt, (int i), (i), "")
DILG_FWD(const char*, iGetDilgNatvTxt, (int i), (i), "")
DILG_FWD(const char*, iGetDilgRole, (int i), (i), "")
DILG_FWD(bool, iGetDilgTrgtVobSubExist, (int i), (i), false)
DILG_FWD(bool, iGetDilgNatvVobSubExist, (int i), (i), false)
DILG_FWD(int, iGetDilgTrgtVobSub,
         (int i, int maxWidth, uint32_t** pixels, int* width, int* height, double scale),
         (i, maxWidth, pixels, width, height, scale), -1)
DILG_FWD(int, iGetDilgNatvVobSub,
         (int i, int maxWidth, uint32_t** pixels, int* width, int* height, double scale),
         (i, maxWidth, pixels, width, height, scale), -1)
DILG_FWD(int, iGetDilgTrgtVobSubDiff,
         (int i, int maxWidth, int x, uint8_t** pixels, int* width, int* height, double scale),
         (i, maxWidth, x, pixels, width, height, scale), -1)
DILG_FWD(int, iGetDilgNatvVobSubDiff,
         (int i, int maxWidth, int x, uint8_t** pixels, int* width, int* height, double scale),
         (i, maxWidth, x, pixels, width, height, scale), -1)
DILG_FWD(int, iSetDilgDiff, (int kind, int i, uint8_t value), (kind, i, value), -1)
DILG_FWD(signed char, iGetDilgDiff, (int kind, int i), (kind, i), 0)
DILG_FWD(int, iGetDilgNatvBeginMs, (int i), (i), -1)
DILG_FWD(int, iGetDilgNatvEndMs, (int i), (i), -1)
DILG_FWD(const char*, iGetDilgTrgtName, (int i), (i), "")
DILG_FWD(const char*, iGetDilgNatvName, (int i), (i), "")
#undef DILG_FWD

int CICwIfoDilg::iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint) {
  return iGetDilgPosByMsCnt(ms, out, hint, -1);
}

int CICwIfoDilg::iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) {
  NmMtrlIfoV3::IDilgMgr* m = uMgr();
  if (!m) {
    if (out) *out = NmGlblDef::SDilgPosByMs();
    return -1;
  }
  return m->iGetDilgPosByMs(ms, out, hint, count);
}

bool CICwIfoDilg::iGetDilgIsValid(int i) {
  NmMtrlIfoV3::IDilgMgr* m = uMgr();
  return m && m->iGetDilgBeginMs(i) != -1 && m->iGetDilgEndMs(i) != -1;
}

int CICwIfoPrgp::iGetPrgpCount() { return m_pOwner->aGetTrgt().aGetPrgp().aGetPrgpCount(); }
int CICwIfoPrgp::iGetPrgpDilgRange(int i, int* first, int* last) {
  return m_pOwner->aGetEvtIfo().iGetPrgpDilgRange(i, first, last);
}
int CICwIfoPrgp::iGetPrgpTimeRange(int i, int* beginMs, int* endMs) {
  return m_pOwner->aGetTrgt().aGetPrgp().getPrgpTimeRange(i, beginMs, endMs);
}
int CICwIfoPrgp::iGetPrgpEndMs(int i, int* ms) {
  return m_pOwner->aGetTrgt().aGetPrgp().getPrgpEndMs(i, ms);
}

int CICwIfoEvt::iGetEvtCount() { return m_pOwner->aGetEvtIfo().iGetEvtCount(); }
int CICwIfoEvt::iGetEvtInfo(int e, int* kind, int* index) {
  return m_pOwner->aGetEvtIfo().iGetEvtInfo(e, kind, index);
}
int CICwIfoEvt::iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint) {
  return m_pOwner->aGetEvtIfo().iGetEvtPosByMs(ms, out, hint);
}
int CICwIfoEvt::iGetDilgEvtIndx(int d) { return m_pOwner->aGetEvtIfo().iGetDilgEvtIndx(d); }
int CICwIfoEvt::iGetPrgpEvtIndx(int p) { return m_pOwner->aGetEvtIfo().iGetPrgpEvtIndx(p); }

}  // namespace NiiNorvel
