// The open courseware: loads the three files of one courseware, checks that they belong
// together, builds the dialogue manager and the timeline over them, hands out its parts and
// writes the files back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CwIfo.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/CEvtIfo.h"
#include "cwdata/IDilgMgr.h"
#include "cwdata/norvel/CIAuthor.h"
#include "cwdata/norvel/CICwIfoModi.h"
#include "cwdata/norvel/CLrnChanges.h"
#include "platform/PlatformRead.h"

namespace NmPlatform {
class CSaveLock;
}

namespace NiiNorvel {

class CICwIfo;

class CICwIfoGlbl : public NiCwIfo::NiV3::ICwIfoGlbl {
 public:
  explicit CICwIfoGlbl(CICwIfo* owner) : m_pOwner(owner) {}
  int iGetAuLenMs() override;
  const char* iGetAuExtn() override;
  int iSetAuLenMs(int ms) override;

 private:
  CICwIfo* m_pOwner;
};

class CICwIfoTrgt : public NiCwIfo::NiV3::ICwIfoTrgt {
 public:
  explicit CICwIfoTrgt(CICwIfo* owner) : m_pOwner(owner) {}
  const char* iGetCwNm() override;
  int iSetCwNm(const char* v) override;
  const char* iGetGroupNm() override;
  int iSetGroupNm(const char* v) override;
  const char* iGetSubGroupNm() override;
  int iSetSubGroupNm(const char* v) override;
  int iGetIdx() override;
  int iSetIdx(int v) override;
  const char* iGetLang() override;
  int iSetLang(const char* v) override;
  const char* iGetLnPrfcy() override;
  int iSetLnPrfcy(const char* v) override;
  const char* iGetDscr() override;
  int iSetDscr(const char* v) override;
  NiCwIfo::NiV3::IAuthor* getIntfAuthor() override;
  bool iGetAllDilgIsValid() override;

 private:
  NmCwFileV3::CCwIfoTrgtHdr& uHdr();
  void uCountBig();
  CICwIfo* m_pOwner;
};

class CICwIfoNatv : public NiCwIfo::NiV3::ICwIfoNatv {
 public:
  explicit CICwIfoNatv(CICwIfo* owner) : m_pOwner(owner) {}
  const char* iGetMtrlNmShow() override;
  int iSetMtrlNmShow(const char* v) override;
  const char* iGetLang() override;
  int iSetLang(const char* v) override;
  const char* iGetDscr() override;
  int iSetDscr(const char* v) override;
  NiCwIfo::NiV3::IAuthor* getIntfAuthor() override;

 private:
  NmCwFileV3::CCwIfoNatvBodyHdr& uHdr();
  void uCountBig();
  CICwIfo* m_pOwner;
};

class CICwIfoPriv : public NiCwIfo::NiV3::ICwIfoPriv {
 public:
  explicit CICwIfoPriv(CICwIfo* owner) : m_pOwner(owner) {}
  virtual ~CICwIfoPriv() {}
  NiCwIfo::NiV3::NiCwSetting::ICwIfoSetting* getIntfSetting() override;
  int iBeginLrn(int mode, int time) override;
  int iEndLrn(int mode, int time) override;
  int iGetLrnTotalS(int mode) override;
  int iGetLrnFrst(int mode) override;
  int iGetLrnLast(int mode) override;
  int iGetLrnPos(int mode, int* pos) override;
  int iSetLrnPos(int mode, int pos) override;

 private:
  CICwIfo* m_pOwner;
};

class CICwIfoDilg : public NiCwIfo::NiV3::ICwIfoDilg {
 public:
  explicit CICwIfoDilg(CICwIfo* owner) : m_pOwner(owner) {}
  virtual ~CICwIfoDilg() {}
  int iGetDilgCount() override;
  int iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) override;
  int iGetDilgBeginMs(int i) override;
  int iGetDilgEndMs(int i) override;
  const char* iGetDilgTrgtTxt(int i) override;
  const char* iGetDilgNatvTxt(int i) override;
  const char* iGetDilgRole(int i) override;
  bool iGetDilgTrgtVobSubExist(int i) override;
  bool iGetDilgNatvVobSubExist(int i) override;
  int iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                         double scale) override;
  int iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                         double scale) override;
  int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint) override;
  int iGetDilgTrgtVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                             int* height, double scale) override;
  int iGetDilgNatvVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                             int* height, double scale) override;
  int iSetDilgDiff(int kind, int i, uint8_t value) override;
  signed char iGetDilgDiff(int kind, int i) override;
  int iGetDilgNatvBeginMs(int i) override;
  int iGetDilgNatvEndMs(int i) override;
  const char* iGetDilgTrgtName(int i) override;
  const char* iGetDilgNatvName(int i) override;
  bool iGetDilgIsValid(int i) override;
  int iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) override;

 private:
  NmMtrlIfoV3::IDilgMgr* uMgr();
  CICwIfo* m_pOwner;
};

class CICwIfoPrgp : public NiCwIfo::NiV3::ICwIfoPrgp {
 public:
  explicit CICwIfoPrgp(CICwIfo* owner) : m_pOwner(owner) {}
  int iGetPrgpCount() override;
  int iGetPrgpDilgRange(int i, int* first, int* last) override;
  int iGetPrgpTimeRange(int i, int* beginMs, int* endMs) override;
  int iGetPrgpEndMs(int i, int* ms) override;

 private:
  CICwIfo* m_pOwner;
};

class CICwIfoEvt : public NiCwIfo::NiV3::ICwIfoEvt {
 public:
  explicit CICwIfoEvt(CICwIfo* owner) : m_pOwner(owner) {}
  virtual ~CICwIfoEvt() {}
  int iGetEvtCount() override;
  int iGetEvtInfo(int e, int* kind, int* index) override;
  int iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint) override;
  int iGetDilgEvtIndx(int d) override;
  int iGetPrgpEvtIndx(int p) override;

 private:
  CICwIfo* m_pOwner;
};

class CICwIfo : public NiCwIfo::NiV3::ICwIfo {
 public:
  CICwIfo();
  ~CICwIfo() override;
  CICwIfo(const CICwIfo&) = delete;
  CICwIfo& operator=(const CICwIfo&) = delete;

  NiCwIfo::NiV3::ICwIfoTrgt* getIntfTrgt() override { return &m_PartTrgt; }
  NiCwIfo::NiV3::ICwIfoNatv* getIntfNatv() override { return &m_PartNatv; }
  NiCwIfo::NiV3::ICwIfoPriv* getIntfPriv() override { return &m_PartPriv; }
  NiCwIfo::NiV3::ICwIfoModi* getIntfModi() override { return &m_PartModi; }
  NiCwIfo::NiV3::ICwIfoGlbl* getIntfGlbl() override { return &m_PartGlbl; }
  NiCwIfo::NiV3::ICwIfoPrgp* getIntfPrgp() override { return &m_PartPrgp; }
  NiCwIfo::NiV3::ICwIfoEvt* getIntfEvt() override { return &m_PartEvt; }
  NiCwIfo::NiV3::ICwIfoDilg* getIntfDilg() override { return &m_PartDilg; }
  int iLoadFromDirBaseName(const wchar_t* dirBaseName, EnCwLoadMode mode) override;
  int iLoadFromFiles(const wchar_t* trgtPath, const wchar_t* natvPath,
                     const wchar_t* audioPath) override;
  int iUpdateToFiles() override;
  bool iGetIsLoaded() override { return m_bLoaded; }
  int iUnload() override;
  int iReload() override;
  bool iGetAudioFile(const wchar_t** path) override;
  const wchar_t* iGetBaseName() override { return m_BaseName.c_str(); }
  const wchar_t* iGetDirBaseName() override { return m_DirBaseName.c_str(); }
  EnCwLoadMode iGetLoadMode() override { return m_Mode; }
  int iGetLoadReadError(const wchar_t** path) override;
  int iGetSaveError(const wchar_t** path) override;
  bool iGetIsReadOnly() override;
  int iLoadForStudyFromFiles(const wchar_t* dirBaseName, const wchar_t* trgt, const wchar_t* natv,
                             const wchar_t* priv) override;
  bool iGetPrivKeptAsBad(const wchar_t** path) override;
  int iGetKeptLearning(int i, const wchar_t** dirBaseName) override;
  bool iDropKeptLearning(const wchar_t* dirBaseName) override;
  int iGetKeptLearningBar(const wchar_t* dirBaseName) override;

  // The folder-and-base load under its older name.
  int uLoadFromFiles(const std::wstring& dirBaseName, int mode) {
    return iLoadFromDirBaseName(dirBaseName.c_str(), static_cast<EnCwLoadMode>(mode));
  }

  NmCwFileV3::CCwIfoTrgt& aGetTrgt() { return m_Trgt; }
  NmCwFileV3::CCwIfoNatv& aGetNatv() { return m_Natv; }
  NmCwFileV3::CCwIfoPriv& aGetPriv() { return m_Priv; }
  NmMtrlIfoV3::IDilgMgr* aGetDilgMgr() { return m_pDilgMgr.get(); }
  NmMtrlIfoV3::CEvtIfo& aGetEvtIfo() { return m_EvtIfo; }
  CIAuthor& aGetTrgtAuthor() { return m_TrgtAuthor; }
  CIAuthor& aGetNatvAuthor() { return m_NatvAuthor; }

 private:
  int uLoadCommon(int mode);
  // The end of a folder-and-base load: marks a load of result r loaded, finds the base and audio
  // names. r, or kCwErr_BadDirName.
  int uLoadedAs(int r);
  // The target, native and history script from paths (in that order), as mode reads them.
  int uReadFiles(int mode, const std::vector<std::wstring>& paths);
  void uUnloadFiles();
  // uLoadCommon; a load that runs out of memory leaves the object unloaded and fails.
  int uGuardedLoad(int mode);
  bool uKeepDamagedHistory();
  // A history that does not parse, taken back from the old version a save kept beside it (of the
  // target's hash name): 0 when it was, else the damaged history's code.
  int uTakeBackKeptHistory(const std::wstring& path);
  // The read error of a file that failed the load, kept for iGetLoadReadError.
  void uKeepReadError(int err, const std::wstring& path);
  // Takes what stands at the history and the target script now as the versions this object holds.
  void uNotePrivOnDisk();
  // With the save lock held: 0, *changed telling whether the history is another than the version
  // this object holds (another process saved it), or may be (it was not known); or kCwErr_PrivSave
  // when it cannot be looked at now, logged.
  int uCheckPrivOnDisk(bool* changed);
  // With the save lock held: 0, *changed telling whether the target script was saved by another
  // process since this object read or wrote it (the same courseware, edited); kCwErr_CwReplaced
  // when it is of another courseware, or the code of a target that cannot be read; logged.
  int uCheckTrgtOnDisk(bool* changed);
  // With the save lock held: reads the history saved by another process and takes it in (what
  // this opening changed stays). 0 (also when none stands there), kCwErr_CwReplaced, or the
  // code of a history that cannot be read or parsed, which is left as it is; logged.
  int uMergePrivFromDisk();
  bool uNatvEdited();
  // iUpdateToFiles; *err the system error of a failed step when one is known, *trgtLeft whether
  // a failed save leaves a change of the target script to be written.
  int uUpdateToFiles(int* err, bool* trgtLeft);
  // The files of this courseware, and the key of its save lock and journal (the target script).
  std::vector<std::string> uFilePaths() const;
  std::string uSaveKey() const;
  // With the save lock held: finishes or takes back a save of these files that was cut off. 0,
  // or the code to return (also when the lock is not held); func names the caller in the log.
  int uSettleUnfinishedSave(const NmPlatform::CSaveLock& lock, const char* func);

  NmCwFileV3::CCwIfoTrgt m_Trgt;
  NmCwFileV3::CCwIfoNatv m_Natv;
  NmCwFileV3::CCwIfoPriv m_Priv;
  std::unique_ptr<NmMtrlIfoV3::IDilgMgr> m_pDilgMgr;
  NmMtrlIfoV3::CEvtIfo m_EvtIfo;
  CIAuthor m_TrgtAuthor;
  CIAuthor m_NatvAuthor;
  CICwIfoTrgt m_PartTrgt;
  CICwIfoNatv m_PartNatv;
  CICwIfoPriv m_PartPriv;
  CICwIfoModi m_PartModi;
  CICwIfoGlbl m_PartGlbl;
  CICwIfoEvt m_PartEvt;
  CICwIfoPrgp m_PartPrgp;
  CICwIfoDilg m_PartDilg;

  EnCwLoadMode m_Mode = kCwLoad_None;
  bool m_bLoaded = false;
  bool m_bNatvLoaded = false;
  bool m_bPrivLoaded = false;
  bool m_bNatvUsed = false;
  bool m_bPrivUsed = false;
  bool m_bNatvDropped = false;
  bool m_bPrivDropped = false;
  // The damaged history's copy when this load began a new history in its place; else empty.
  std::wstring m_PrivBadPath;
  // Studied from files this user cannot write: the target script, the history is not written.
  bool m_bTrgtReadOnly = false;
  bool m_bPrivReadOnly = false;
  // Loaded through iLoadForStudyFromFiles: read as a folder that cannot be written.
  bool m_bStudyFromFiles = false;
  // The last load's answer to iGetIsReadOnly.
  bool m_bReadOnly = false;
  // A write-back failed: the files on disk are not known to match the change flags.
  bool m_bRewriteAll = false;
  // The history on disk as this object last read or wrote it; a learning save of a history that
  // changed since, or not known (the look failed), takes the one on disk in first.
  NmPlatform::SEntryId m_PrivOnDisk;
  bool m_bPrivOnDiskKnown = false;
  // The history a failed save of this object may have left in place (part of its set landed).
  NmPlatform::SEntryId m_PrivLanded;
  bool m_bPrivLandedKnown = false;
  // The target script on disk as this object last read or wrote it: a learning save never writes
  // over one changed since.
  NmPlatform::SEntryId m_TrgtOnDisk;
  bool m_bTrgtOnDiskKnown = false;
  // Learning: what this opening changed that no save landed, kept over an unload.
  CLrnChanges m_Lrn;
  std::wstring m_DirBaseName;
  std::wstring m_BaseName;
  std::wstring m_TrgtPath;
  std::wstring m_NatvPath;
  std::wstring m_PrivPath;
  std::wstring m_AudioPath;
  // The read that failed the last load: its error and file.
  int m_nLoadReadErr = 0;
  std::wstring m_LoadReadPath;
  // The last failed save: its system error and the file its code names.
  int m_nSaveErr = 0;
  std::wstring m_SaveErrPath;
  // The last courseware iGetKeptLearning named.
  std::wstring m_KeptBase;
};

}  // namespace NiiNorvel
