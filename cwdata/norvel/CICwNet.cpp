// Network preparation objects: read a courseware's scripts, change version and upload marks,
// write them back.
#include "CwErr.h"
#include "base/DbgGlobal.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/norvel/NorvelCwSave.h"
#include "cwdata/norvel/NorvelLoadGuard.h"
#include "cwdata/norvel/NorvelObjects.h"

namespace NiiNorvel {

namespace {

const char* const kFuncUpLoad = "NiiNorvel::CICwNetUploadCw::iLoadCw";
const char* const kFuncDownLoad = "NiiNorvel::CICwNetDownload::iLoadCw_BaseName";
const char* const kFuncLoad = "NiiNorvel::CICwNet::iLoadFromFile";
const char* const kFuncUpSave = "NiiNorvel::CICwNetUploadCw::iUpdateToFiles";
const char* const kFuncUpTrgt = "NiiNorvel::CICwNetUploadTrgt::iUpdateTrgtFile";
const char* const kFuncUpNatv = "NiiNorvel::CICwNetUploadNatv::iUpdateNatvFile";
const char* const kFuncDownSave = "NiiNorvel::CICwNetDownload::iUpdateToFiles";

// Keeps the first error of a row of writes: 0, 3, 0 gives 3, so a later success does not hide it.
void KeepFirst(int* first, int r) {
  if (*first == 0 && r != 0) *first = r;
}

// Only the length is tested: "en" and "eng" pass, "e" and "en-US" do not, and null counts as empty
// and fails.
bool LangOk(const char* s) {
  const std::string t = s ? s : "";
  return t.size() >= 2 && t.size() <= 3;
}

// -1 stands for no current version. It is returned outright on failure, whatever the call may have
// put into vid.
int CurVID(NmCwFileV3::CAuthor& a) {
  int vid = -1;
  if (a.aGetCurVID(&vid) != 0) return -1;
  return vid;
}

// The result code is ignored: up starts false, so a script for which no mark is delivered counts
// as not uploaded.
bool CurUploaded(NmCwFileV3::CAuthor& a) {
  bool up = false;
  a.aGetCurVerIsUploaded(&up);
  return up;
}

// The loads of one script, in the load's frame: a failed one leaves the file unloaded.
int LoadTrgt(NmCwFileV3::CCwIfoTrgt& file, const std::wstring& path) {
  return GuardLoad(kFuncLoad, [&] { return file.aLoadFromMtrlTrgtFile(path); }, [&] { file.aUnload(); });
}
// Callers tell a missing native script from a broken one by kCwErr_NatvNotExist, so that code has
// to come through the guard unchanged.
int LoadNatv(NmCwFileV3::CCwIfoNatv& file, const std::wstring& path) {
  return GuardLoad(kFuncLoad, [&] { return file.aLoadFromCwNatvFile(path); }, [&] { file.aUnload(); });
}

}  // namespace

// Holds both scripts of one courseware between load and save. iLoadCw fills them, the setters
// change them in memory only, and iUpdateToFiles writes them back; without that last call every
// change is lost.
class CICwNetUploadCw : public NiCwIfo::NiV3::ICwNetUploadCw {
 public:
  int iLoadCw(const wchar_t* dirBaseName) override {
    // Taken down before anything can fail, so that after a failed load iUpdateToFiles refuses
    // instead of writing a mix of old and new scripts.
    m_bLoaded = false;
    m_bNatv = false;
    m_Name = dirBaseName ? dirBaseName : L"";
    m_TrgtPath = m_Name + L".mt1";
    // The files are written back later: a save of them that was cut off is settled first, and
    // the lock is held while they are read, so that no save lands between the two scripts.
    CCwSave lock(m_TrgtPath, kFuncUpLoad);
    int r = lock.SettleForLoad();
    if (r != 0) return r;
    r = LoadTrgt(m_Trgt, m_TrgtPath);
    if (r != 0) return r;
    m_NatvPath = m_Name + L".mn1";
    r = LoadNatv(m_Natv, m_NatvPath);
    // A courseware may have no native script. The load goes on with the target alone, and m_bNatv
    // stays false.
    if (r == kCwErr_NatvNotExist) {
      m_NatvPath.clear();
    } else if (r != 0) {
      return r;
    } else {
      m_bNatv = true;
    }
    // Equal hashes show that both scripts belong to the same audio. A native script with another
    // hash is left out and the load still succeeds, so callers learn of it from iGetNatvFile
    // returning false.
    if (m_bNatv && m_Natv.aGetMainHdr().Hash != m_Trgt.aGetMainHdr().Hash) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncUpLoad,
             "The hash name of trgt & natv not equal!\n");
      m_bNatv = false;
      m_Natv.aUnload();
    }
    const std::string& extn = m_Trgt.aGetBodyHdr().aGetAuExtn();
    // The path is only put together from the base name and the stored extension; whether the audio
    // file exists is not checked.
    m_AudioPath = m_Name + L"." + std::wstring(extn.begin(), extn.end());
    // Set last, when both scripts are settled, since it is what allows the save.
    m_bLoaded = true;
    return 0;
  }
  int iUpdateToFiles() override {
    if (!m_bLoaded) return kCwErr_NotLoaded;
    // The lock of iLoadCw ended with that call, so the save takes its own. Both scripts are
    // written within one save, and the first error is returned.
    return SaveLocked(m_TrgtPath, kFuncUpSave, nullptr, [&] {
      int first = 0;
      KeepFirst(&first, m_Trgt.aUpdateToMtrlTrgtFile());
      if (m_bNatv) KeepFirst(&first, m_Natv.aUpdateToCwNatvFile());
      return first;
    });
  }
  bool iGetCwIsUploaded() override { return m_Trgt.aGetAuthor().aGetCwIsUploaded(); }
  // The pointer leads into the loaded script, so it holds only until that text is changed or the
  // script is loaded again. The same goes for the other getters that return c_str() of a script's
  // field.
  const char* iGetHash() override { return m_Trgt.aGetMainHdr().Hash.c_str(); }
  const char* iGetCID() override { return m_Trgt.aGetMainHdr().CID.c_str(); }
  // Both scripts carry the id and must agree, so it is set in each one loaded.
  int iSetCID(const char* cid) override {
    m_Trgt.aSetCID(cid ? cid : "");
    if (m_bNatv) m_Natv.aSetCID(cid ? cid : "");
    return 0;
  }
  const char* iGetTrgtCurVerContMd() override {
    // Copied into a member so that the returned pointer outlives this call; the next call replaces
    // the text.
    m_TrgtContMd = m_Trgt.aGetAuthor().aGetCurVerContMd();
    return m_TrgtContMd.c_str();
  }
  const char* iGetNatvCurVerContMd() override {
    // Without a native script the text is empty, never null.
    m_NatvContMd = m_bNatv ? m_Natv.aGetAuthor().aGetCurVerContMd() : std::string();
    return m_NatvContMd.c_str();
  }
  // Fills gaps and keeps what is there. Null arguments are stored as empty texts.
  int iFillEmptyAuthor(const char* groupNm, const char* subGroupNm, int idx,
                       const char* cwNm) override {
    NmCwFileV3::CCwIfoTrgtHdr& h = m_Trgt.aGetBodyHdr();
    bool filled = false;
    if (h.aGetGroupNm().empty()) {
      h.aSetGroupNm(groupNm ? groupNm : "");
      filled = true;
    }
    if (h.aGetSubGroupNm().empty()) {
      h.aSetSubGroupNm(subGroupNm ? subGroupNm : "");
      filled = true;
    }
    // The index belongs to the group names, so it is replaced when one of them was just filled, or
    // when it is still -1. With both names present and index 3, passing 7 leaves 3; with an empty
    // group name it becomes 7. Filling the courseware name does not touch it.
    if (filled || h.aGetIdx() == -1) h.aSetIdx(idx);
    if (h.aGetCwNm().empty()) h.aSetCwNm(cwNm ? cwNm : "");
    return 0;
  }
  const char* iGetTrgtLang() override { return m_Trgt.aGetBodyHdr().aGetLang().c_str(); }
  const char* iGetNatvLang() override { return m_Natv.aGetBodyHdr().aGetLang().c_str(); }
  int iSetTrgtLang(const char* lang) override {
    m_Trgt.aGetBodyHdr().aSetLang(lang ? lang : "");
    return 0;
  }
  // Stricter than iSetTrgtLang, which takes any text: a code of the wrong length is refused before
  // the script is touched, and a failing set gives the same -1.
  int iSetNatvLang(const char* lang) override {
    if (!LangOk(lang)) return -1;
    return m_Natv.aGetBodyHdr().aSetLang(lang) == 0 ? 0 : -1;
  }
  // The editor is entered in each loaded script, as each has an author record of its own.
  int iAddEditor(const char* userName, int userId) override {
    m_Trgt.aGetAuthor().aAddEditor(userName ? userName : "", userId);
    if (m_bNatv) m_Natv.aGetAuthor().aAddEditor(userName ? userName : "", userId);
    return 0;
  }
  // The mark for the whole courseware is kept in the target script only, where iGetCwIsUploaded
  // reads it. The native version is marked only when one is named, so a caller that uploaded just
  // the target passes null or an empty text.
  int iSetUploaded(const char* trgtVer, const char* natvVer) override {
    m_Trgt.aGetAuthor().aSetCwIsUploaded(true);
    m_Trgt.aGetAuthor().aSetVerUploaded(trgtVer ? trgtVer : "");
    if (m_bNatv && natvVer && *natvVer) m_Natv.aGetAuthor().aSetVerUploaded(natvVer);
    return 0;
  }
  // A null path is allowed. The pointer given out holds until the next load.
  bool iGetAudioFile(const wchar_t** path) override {
    if (path) *path = m_AudioPath.c_str();
    return true;
  }
  bool iGetTrgtFile(const wchar_t** path) override {
    if (path) *path = m_TrgtPath.c_str();
    return true;
  }
  bool iGetNatvFile(const wchar_t** path) override {
    // Without a native script the caller gets an empty path, not the name of a file left out of
    // the load.
    if (path) *path = m_bNatv ? m_NatvPath.c_str() : L"";
    return m_bNatv;
  }

 private:
  NmCwFileV3::CCwIfoTrgt m_Trgt;
  NmCwFileV3::CCwIfoNatv m_Natv;
  // m_bNatv is true only while m_Natv holds a script that matches the target; the save and the
  // native getters go by it.
  bool m_bLoaded = false, m_bNatv = false;
  std::wstring m_Name, m_AudioPath, m_TrgtPath, m_NatvPath;
  // Backing store for the pointers that the two content getters return.
  std::string m_TrgtContMd, m_NatvContMd;
};

// Handles a target script by itself, with no native script beside it. The version and upload marks
// set here reach the disk only through iUpdateTrgtFile.
class CICwNetUploadTrgt : public NiCwIfo::NiV3::ICwNetUploadTrgt {
 public:
  int iLoadTrgtFile(const wchar_t* dirBaseName) override {
    m_Path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mt1";
    return LoadTrgt(m_File, m_Path);
  }
  // Takes a complete path, while iLoadTrgtFile adds the .mt1 itself.
  int iLoadFromFile(const wchar_t* path) override {
    return LoadTrgt(m_File, path ? path : L"");
  }
  int iUpdateTrgtFile() override {
    // The path comes from the script object and not from m_Path, so the save goes back to the file
    // that was read, whichever of the two loads was used.
    return SaveLocked(m_File.aGetPath(), kFuncUpTrgt, nullptr,
                      [&] { return m_File.aUpdateToMtrlTrgtFile(); });
  }
  const char* iGetCID() override { return m_File.aGetMainHdr().CID.c_str(); }
  const char* iGetLang() override { return m_File.aGetBodyHdr().aGetLang().c_str(); }
  int iSetLang(const char* lang) override {
    m_File.aGetBodyHdr().aSetLang(lang ? lang : "");
    return 0;
  }
  const char* iGetCurVerContMd() override {
    m_ContMd = m_File.aGetAuthor().aGetCurVerContMd();
    return m_ContMd.c_str();
  }
  bool iGetCurVerIsUploaded() override { return CurUploaded(m_File.aGetAuthor()); }
  int iAddVersion(const char* userName, int userId, int versionId) override {
    return m_File.aGetAuthor().aAddVersion(userName ? userName : "", userId, versionId);
  }
  int iSetVerUploaded(const char* ver) override {
    return m_File.aGetAuthor().aSetVerUploaded(ver ? ver : "");
  }
  // Marking every version does not mark the courseware; that is a separate flag, set only on
  // request and never cleared here.
  int iSetAllUploaded(bool alsoCw) override {
    m_File.aGetAuthor().aSetAllVerUploaded();
    if (alsoCw) m_File.aGetAuthor().aSetCwIsUploaded(true);
    return 0;
  }
  bool iGetTrgtFile(const wchar_t** path) override {
    if (path) *path = m_Path.c_str();
    return true;
  }

 private:
  NmCwFileV3::CCwIfoTrgt m_File;
  std::wstring m_Path;
  std::string m_ContMd;
};

// The native counterpart of CICwNetUploadTrgt. It has no mark for the whole courseware, because
// that one lives in the target script.
class CICwNetUploadNatv : public NiCwIfo::NiV3::ICwNetUploadNatv {
 public:
  int iLoadNatvFile(const wchar_t* dirBaseName) override {
    m_Path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mn1";
    return LoadNatv(m_File, m_Path);
  }
  int iLoadFromFile(const wchar_t* path) override {
    return LoadNatv(m_File, path ? path : L"");
  }
  int iUpdateNatvFile() override {
    // Saved under the native script's own path, as no target script is loaded here.
    return SaveLocked(m_File.aGetPath(), kFuncUpNatv, nullptr,
                      [&] { return m_File.aUpdateToCwNatvFile(); });
  }
  const char* iGetLang() override { return m_File.aGetBodyHdr().aGetLang().c_str(); }
  const char* iGetCID() override { return m_File.aGetMainHdr().CID.c_str(); }
  const char* iGetCurVerContMd() override {
    m_ContMd = m_File.aGetAuthor().aGetCurVerContMd();
    return m_ContMd.c_str();
  }
  // Same rule as iSetNatvLang of CICwNetUploadCw: two or three chars, otherwise -1 with the old
  // language kept.
  int iSetLang(const char* lang) override {
    if (!LangOk(lang)) return -1;
    return m_File.aGetBodyHdr().aSetLang(lang) == 0 ? 0 : -1;
  }
  int iAddVersion(const char* userName, int userId, int versionId) override {
    return m_File.aGetAuthor().aAddVersion(userName ? userName : "", userId, versionId);
  }
  bool iGetCurVerIsUploaded() override { return CurUploaded(m_File.aGetAuthor()); }
  int iSetVerUploaded(const char* ver) override {
    return m_File.aGetAuthor().aSetVerUploaded(ver ? ver : "");
  }
  // Hands on the result of the marking, where the target's method returns 0 whatever came of it.
  int iSetAllUploaded() override { return m_File.aGetAuthor().aSetAllVerUploaded(); }
  bool iGetNatvFile(const wchar_t** path) override {
    if (path) *path = m_Path.c_str();
    return true;
  }

 private:
  NmCwFileV3::CCwIfoNatv m_File;
  std::wstring m_Path;
  std::string m_ContMd;
};

// Reads both scripts to compare their ids and versions with others, and can write them back.
// Unlike CICwNetUploadCw it keeps no loaded flag of its own and asks the target script instead.
class CICwNetDownload : public NiCwIfo::NiV3::ICwNetDownload {
 public:
  int iLoadCw_BaseName(const wchar_t* dirBaseName) override {
    m_bNatv = false;
    m_bNatvDropped = false;
    const std::wstring name = dirBaseName ? dirBaseName : L"";
    m_TrgtPath = name + L".mt1";
    // Held while the scripts are read, as by the upload.
    CCwSave lock(m_TrgtPath, kFuncDownLoad);
    int r = lock.SettleForLoad();
    if (r != 0) return r;
    r = LoadTrgt(m_Trgt, m_TrgtPath);
    if (r != 0) return r;
    m_NatvPath = name + L".mn1";
    r = LoadNatv(m_Natv, m_NatvPath);
    // Only kCwErr_NatvNotExist lets the load go on without a native script; any other error fails
    // it, although the target has been read.
    if (r == 0)
      m_bNatv = true;
    else if (r != kCwErr_NatvNotExist)
      return r;
    // As in the upload, a native script of another audio is not used, and the load still returns
    // 0.
    if (m_bNatv && m_Natv.aGetMainHdr().Hash != m_Trgt.aGetMainHdr().Hash) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncDownLoad,
             "The hash name of trgt & natv not equal!\n");
      m_bNatv = false;
      m_bNatvDropped = true;
      m_Natv.aUnload();
    }
    return 0;
  }
  int iUpdateToFiles() override {
    // Only what was loaded is written: a dropped native script stays on disk as it is.
    return SaveLocked(m_TrgtPath, kFuncDownSave, nullptr, [&] {
      int first = 0;
      // With neither script loaded nothing is written and the result is 0, not an error.
      if (m_Trgt.aGetIsLoaded()) KeepFirst(&first, m_Trgt.aUpdateToMtrlTrgtFile());
      if (m_bNatv) KeepFirst(&first, m_Natv.aUpdateToCwNatvFile());
      return first;
    });
  }
  const char* iGetCID() override { return m_Trgt.aGetMainHdr().CID.c_str(); }
  const char* iGetHash() override { return m_Trgt.aGetMainHdr().Hash.c_str(); }
  bool iGetCwIsUploaded() override { return m_Trgt.aGetAuthor().aGetCwIsUploaded(); }
  const char* iGetNatvLang() override { return m_Natv.aGetBodyHdr().aGetLang().c_str(); }
  int iGetTrgtCurVID() override { return CurVID(m_Trgt.aGetAuthor()); }
  // -1 covers a missing or dropped native script as well as one without a current version.
  int iGetNatvCurVID() override { return m_bNatv ? CurVID(m_Natv.aGetAuthor()) : -1; }
  bool iGetNatvFile(const wchar_t** path) override {
    // The path is given even when there is no native script, so a caller knows where one would
    // lie; only the return value tells whether it was loaded.
    if (path) *path = m_NatvPath.c_str();
    return m_bNatv;
  }

 private:
  NmCwFileV3::CCwIfoTrgt m_Trgt;
  NmCwFileV3::CCwIfoNatv m_Natv;
  bool m_bNatv = false, m_bNatvDropped = false;
  std::wstring m_TrgtPath, m_NatvPath;
};

// Read only: it has no setter and no save. The getters lead into m_File, so their pointers hold
// until the next load.
class CICwNetDownloadTrgt : public NiCwIfo::NiV3::ICwNetDownloadTrgt {
 public:
  int iLoadTrgtFile(const wchar_t* dirBaseName) override {
    m_Path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mt1";
    return LoadTrgt(m_File, m_Path);
  }
  int iLoadFromFile(const wchar_t* path) override {
    // Remembered here too, so that iGetTrgtFile names the file whichever load was used.
    m_Path = path ? path : L"";
    return LoadTrgt(m_File, m_Path);
  }
  const char* iGetGroupNm() override { return m_File.aGetBodyHdr().aGetGroupNm().c_str(); }
  const char* iGetSubGroupNm() override { return m_File.aGetBodyHdr().aGetSubGroupNm().c_str(); }
  const char* iGetCwNm() override { return m_File.aGetBodyHdr().aGetCwNm().c_str(); }
  const char* iGetCID() override { return m_File.aGetMainHdr().CID.c_str(); }
  int iGetCurVID() override { return CurVID(m_File.aGetAuthor()); }
  bool iGetTrgtFile(const wchar_t** path) override {
    if (path) *path = m_Path.c_str();
    return true;
  }

 private:
  NmCwFileV3::CCwIfoTrgt m_File;
  std::wstring m_Path;
};

// Reads one native script and tells whether the courseware has one.
class CICwNetDownloadNatv : public NiCwIfo::NiV3::ICwNetDownloadNatv {
 public:
  int iLoadNatvFile(const wchar_t* dirBaseName) override {
    m_Path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mn1";
    const int r = LoadNatv(m_File, m_Path);
    // Other errors leave m_bExists as it was, since a script that cannot be read is not thereby
    // missing. The code is returned in each case, also for a missing script, which here is not
    // turned into 0.
    if (r == kCwErr_NatvNotExist)
      m_bExists = false;
    else if (r == 0)
      m_bExists = true;
    return r;
  }
  int iLoadFromFile(const wchar_t* path) override {
    m_Path = path ? path : L"";
    return LoadNatv(m_File, m_Path);
  }
  const char* iGetCID() override { return m_File.aGetMainHdr().CID.c_str(); }
  const char* iGetLang() override { return m_File.aGetBodyHdr().aGetLang().c_str(); }
  int iGetCurVID() override { return CurVID(m_File.aGetAuthor()); }
  bool iGetNatvFile(const wchar_t** path) override {
    // Filled in even when the result is false, so the path of a missing script can still be asked
    // for.
    if (path) *path = m_Path.c_str();
    return m_bExists;
  }

 private:
  NmCwFileV3::CCwIfoNatv m_File;
  std::wstring m_Path;
  bool m_bExists = false;
};

// Holds no state: each call makes a new, independent object, which nothing here keeps or deletes.
class CICwNet : public NiCwIfo::NiV3::ICwNet {
 public:
  NiCwIfo::NiV3::ICwNetUploadCw* createIntfUploadCw() override { return new CICwNetUploadCw; }
  NiCwIfo::NiV3::ICwNetUploadTrgt* createIntfUploadTrgt() override {
    return new CICwNetUploadTrgt;
  }
  NiCwIfo::NiV3::ICwNetUploadNatv* createIntfUploadNatv() override {
    return new CICwNetUploadNatv;
  }
  NiCwIfo::NiV3::ICwNetDownload* createIntfDownload() override { return new CICwNetDownload; }
  NiCwIfo::NiV3::ICwNetDownloadTrgt* createIntfDownloadTrgt() override {
    return new CICwNetDownloadTrgt;
  }
  NiCwIfo::NiV3::ICwNetDownloadNatv* createIntfDownloadNatv() override {
    return new CICwNetDownloadNatv;
  }
};

// A new object on each call, handed to the caller in the same way as those it creates.
NiCwIfo::NiV3::ICwNet* NewCwNet() { return new CICwNet; }

}  // namespace NiiNorvel
