// The courseware interfaces of the courseware data library. The declaration order of the
// operations is the slot order. Texts are UTF-8, paths wide-character texts; a returned text
// belongs to its object and stays valid until the next change. Interfaces without a destructor
// slot keep a protected one so that nothing is deleted through them.
#pragma once

#include <cstdint>
#include <string>

#include "CwErr.h"
#include "CwPosRecords.h"

namespace NiCwIfo {
namespace NiV3 {

namespace NiCwSetting {
class ICwIfoSetting;
}

// File-format facts: the extensions of the three files, without the dot. Never deleted.
class ICwFmtGlbl {
 public:
  virtual const wchar_t* iGetTrgtExtn() = 0;
  virtual const wchar_t* iGetNatvExtn() = 0;
  virtual const wchar_t* iGetPrivExtn() = 0;

 protected:
  ~ICwFmtGlbl() {}
};

// A script's version list.
class IAuthor {
 public:
  virtual int iGetVerCount() = 0;
  virtual int iGetVerVID(int i) = 0;
  virtual bool iGetVerIsValid(int i) = 0;
  virtual const char* iGetVerUsrNm(int i) = 0;
  virtual const char* iGetVerDscr(int i) = 0;

 protected:
  ~IAuthor() {}
};

class ICwIfoGlbl {
 public:
  virtual int iGetAuLenMs() = 0;
  virtual const char* iGetAuExtn() = 0;
  virtual ~ICwIfoGlbl() {}
  // Declared after the destructor, so that every slot above keeps its place. Gives a loaded
  // courseware whose script stores no audio length (below 0) the measured one, ms of 0 or more;
  // paragraph ends that stood for the audio's end take it, and the next save stores it. 0, or -1
  // when nothing is loaded, the length is known already or ms is below 0.
  virtual int iSetAuLenMs(int ms) = 0;
};

class ICwIfoTrgt {
 public:
  virtual const char* iGetCwNm() = 0;
  virtual int iSetCwNm(const char* v) = 0;
  virtual const char* iGetGroupNm() = 0;
  virtual int iSetGroupNm(const char* v) = 0;
  virtual const char* iGetSubGroupNm() = 0;
  virtual int iSetSubGroupNm(const char* v) = 0;
  virtual int iGetIdx() = 0;
  virtual int iSetIdx(int v) = 0;
  virtual const char* iGetLang() = 0;
  virtual int iSetLang(const char* v) = 0;
  virtual const char* iGetLnPrfcy() = 0;
  virtual int iSetLnPrfcy(const char* v) = 0;
  virtual const char* iGetDscr() = 0;
  virtual int iSetDscr(const char* v) = 0;
  virtual IAuthor* getIntfAuthor() = 0;
  virtual bool iGetAllDilgIsValid() = 0;
  virtual ~ICwIfoTrgt() {}
};

class ICwIfoNatv {
 public:
  virtual const char* iGetMtrlNmShow() = 0;
  virtual int iSetMtrlNmShow(const char* v) = 0;
  virtual const char* iGetLang() = 0;
  virtual int iSetLang(const char* v) = 0;  // -1 unless 2 or 3 characters
  virtual const char* iGetDscr() = 0;
  virtual int iSetDscr(const char* v) = 0;
  virtual IAuthor* getIntfAuthor() = 0;
  virtual ~ICwIfoNatv() {}
};

class ICwIfoPriv {
 public:
  virtual NiCwSetting::ICwIfoSetting* getIntfSetting() = 0;
  virtual int iBeginLrn(int mode, int time) = 0;
  virtual int iEndLrn(int mode, int time) = 0;
  virtual int iGetLrnTotalS(int mode) = 0;
  virtual int iGetLrnFrst(int mode) = 0;
  virtual int iGetLrnLast(int mode) = 0;
  virtual int iGetLrnPos(int mode, int* pos) = 0;
  virtual int iSetLrnPos(int mode, int pos) = 0;

 protected:
  ~ICwIfoPriv() {}
};

class ICwIfoDilg {
 public:
  virtual int iGetDilgCount() = 0;
  virtual int iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const char* iGetDilgTrgtTxt(int i) = 0;
  virtual const char* iGetDilgNatvTxt(int i) = 0;
  virtual const char* iGetDilgRole(int i) = 0;
  virtual bool iGetDilgTrgtVobSubExist(int i) = 0;
  virtual bool iGetDilgNatvVobSubExist(int i) = 0;
  virtual int iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                                 double scale) = 0;
  virtual int iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                                 double scale) = 0;
  // Looks the time up among all dialogues.
  virtual int iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint) = 0;
  virtual int iGetDilgTrgtVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                                     int* height, double scale) = 0;
  virtual int iGetDilgNatvVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                                     int* height, double scale) = 0;
  virtual int iSetDilgDiff(int kind, int i, uint8_t value) = 0;
  virtual signed char iGetDilgDiff(int kind, int i) = 0;
  virtual int iGetDilgNatvBeginMs(int i) = 0;
  virtual int iGetDilgNatvEndMs(int i) = 0;
  virtual const char* iGetDilgTrgtName(int i) = 0;
  virtual const char* iGetDilgNatvName(int i) = 0;
  virtual bool iGetDilgIsValid(int i) = 0;
  virtual int iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count) = 0;

 protected:
  ~ICwIfoDilg() {}
};

class ICwIfoPrgp {
 public:
  virtual int iGetPrgpCount() = 0;
  virtual int iGetPrgpDilgRange(int i, int* first, int* last) = 0;
  virtual int iGetPrgpTimeRange(int i, int* beginMs, int* endMs) = 0;
  virtual int iGetPrgpEndMs(int i, int* ms) = 0;
  virtual ~ICwIfoPrgp() {}
};

class ICwIfoEvt {
 public:
  virtual int iGetEvtCount() = 0;
  virtual int iGetEvtInfo(int e, int* kind, int* index) = 0;
  virtual int iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint) = 0;
  virtual int iGetDilgEvtIndx(int d) = 0;
  virtual int iGetPrgpEvtIndx(int p) = 0;

 protected:
  ~ICwIfoEvt() {}
};

// Edits with undo and redo.
class ICwIfoModi {
 public:
  virtual int iUndo(bool* moreUndo, int* showMs) = 0;
  virtual int iRedo(bool* moreRedo, int* showMs) = 0;
  virtual int iClearUndoRedoList() = 0;
  virtual int iBeginCommand() = 0;
  virtual int iEndCommand() = 0;
  virtual int iInsDilg(int i, int beginMs, int endMs, const char* name) = 0;
  virtual int iDelDilg(int i) = 0;
  virtual int iConfTranDilg(int i, bool rememberPos) = 0;
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iAdjustGroupTime(int first, int last, int shiftMs) = 0;
  virtual int iSetDilgBoundaryMs(int i, int ms) = 0;
  virtual int iSetDilgTrgtTxt(int i, const char* text) = 0;
  virtual int iSetDilgNatvTxt(int i, const char* text) = 0;
  virtual int iRmvDilgTrgtVobSub(int i) = 0;
  virtual int iRmvDilgNatvVobSub(int i) = 0;
  virtual int iInsertPrgp(int ms) = 0;
  virtual int iMergePrgp(int first, int last) = 0;
  virtual int iSetPrgpDlmtMs(int p, int ms) = 0;
  virtual ~ICwIfoModi() {}
  // Declared after the destructor, so that every slot above keeps its place. Many dialogues
  // inserted before dialogue i (times -1, unbound, where an array is null) or deleted from
  // first on, each as one edit.
  virtual int iInsDilgs(int i, int count, const int* beginMs, const int* endMs) = 0;
  virtual int iDelDilgs(int first, int count) = 0;
};

// The open courseware.
class ICwIfo {
 public:
  virtual ICwIfoTrgt* getIntfTrgt() = 0;
  virtual ICwIfoNatv* getIntfNatv() = 0;
  virtual ICwIfoPriv* getIntfPriv() = 0;
  virtual ICwIfoModi* getIntfModi() = 0;
  virtual ICwIfoGlbl* getIntfGlbl() = 0;
  virtual ICwIfoPrgp* getIntfPrgp() = 0;
  virtual ICwIfoEvt* getIntfEvt() = 0;
  virtual ICwIfoDilg* getIntfDilg() = 0;
  virtual int iLoadFromDirBaseName(const wchar_t* dirBaseName, EnCwLoadMode mode) = 0;
  virtual int iLoadFromFiles(const wchar_t* trgtPath, const wchar_t* natvPath,
                             const wchar_t* audioPath) = 0;
  virtual int iUpdateToFiles() = 0;
  virtual bool iGetIsLoaded() = 0;
  virtual int iUnload() = 0;
  virtual int iReload() = 0;
  virtual bool iGetAudioFile(const wchar_t** path) = 0;
  virtual const wchar_t* iGetBaseName() = 0;
  virtual const wchar_t* iGetDirBaseName() = 0;
  virtual EnCwLoadMode iGetLoadMode() = 0;
  virtual ~ICwIfo() {}
  // Declared after the destructor, so that every slot above keeps its place. When the last load
  // failed at the read of a file (an error of the medium, a short read, a file it may not read),
  // the error number of that read, and *path (when path is given) that file's path (a folder's
  // path, ending in "/", for a folder that could not be listed); else 0 and "" (a load that
  // succeeded, or failed for a file that read whole and does not parse).
  virtual int iGetLoadReadError(const wchar_t** path) = 0;
  // When the last iUpdateToFiles failed, the system error of the step that failed (0 when none is
  // known, as for a save refused before anything was written), and *path (when path is given) the
  // file it counts against; after a save that succeeded, 0 and "".
  virtual int iGetSaveError(const wchar_t** path) = 0;
  // Whether the last load found that what its mode writes cannot be kept where the courseware
  // lies: in learning mode the history (the courseware is studied and nothing is saved), in
  // editing mode the scripts (that load failed). Decided once by the load, never asked again.
  virtual bool iGetIsReadOnly() = 0;
  // A learning load of the courseware of dirBaseName that reads its target, native and history
  // script from trgt, natv and priv: bare names in dirBaseName's own folder (natv and priv may
  // name nothing there). Read-only for this opening: nothing is settled or written, and
  // iGetIsReadOnly answers true. kCwErr_BadArg for a name that is not a bare name.
  virtual int iLoadForStudyFromFiles(const wchar_t* dirBaseName, const wchar_t* trgt, const wchar_t* natv,
                                     const wchar_t* priv) = 0;
  // Whether the last load found a history that read whole and did not parse, kept a copy of it
  // beside it under ".bad" and began a new, empty history; *path (when path is given) that copy,
  // else "".
  virtual bool iGetPrivKeptAsBad(const wchar_t** path) = 0;
  // The learning that unloads of any opening kept after saves that did not land: *dirBaseName the
  // i-th courseware (from 0) it is kept for, the name a learning load opens it by (valid until the
  // next call on this object); -1 past the last. A learning load of that name takes it, and the
  // next save of that load writes it.
  virtual int iGetKeptLearning(int i, const wchar_t** dirBaseName) = 0;
  // Drops the learning kept for the courseware of dirBaseName, logging each history's with what
  // kept it from being written (iGetKeptLearningBar); false when none was kept.
  virtual bool iDropKeptLearning(const wchar_t* dirBaseName) = 0;
  // What keeps the learning kept for the courseware of dirBaseName from being written, as the last
  // learning load of that name found (an EnKeptLrnBar); kKeptLrn_None when none is kept. A load
  // that cannot take it leaves it kept, with its bar, until it is dropped.
  virtual int iGetKeptLearningBar(const wchar_t* dirBaseName) = 0;
};

// Creators of new courseware files.
class ICwCreateTrgt {
 public:
  virtual int iCreateTrgtFile(const wchar_t* dirBaseName, int prgpCount, int dilgCount,
                              const char* audioExtn, int audioLenMs) = 0;
  virtual int iUpdateTrgtFile() = 0;
  virtual int iSetHash(const char* v) = 0;
  virtual int iSetLang(const char* v) = 0;
  virtual int iSetGroupNm(const char* v) = 0;
  virtual int iSetSubGroupNm(const char* v) = 0;
  virtual int iSetCwNm(const char* v) = 0;
  virtual int iSetPrgpDlmtMs(int p, int ms) = 0;
  virtual const char* iGetDilgName(int i) = 0;
  virtual int iSetDilgName(int i, const char* v) = 0;
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iSetDilgOrigTxt(int i, const char* v) = 0;
  virtual int iSetDilgRole(int i, const char* v) = 0;
  virtual int iSetDilgComment(int i, const char* v) = 0;
  virtual int iSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) = 0;
  virtual int iSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) = 0;
  // Adds a word to the dialogue; its new name, empty when refused.
  virtual const char* iAddWord(int i) = 0;
  virtual int iSetWordStr(int i, const char* word, const char* text) = 0;
  virtual IAuthor* getIntfAuthor() = 0;
  virtual ~ICwCreateTrgt() {}
  // Declared after the destructor, so that every slot above keeps its place. When the last
  // iUpdateTrgtFile failed, the system error of the step that failed (0 when none is known, as
  // for a write refused before anything was written); 0 after one that succeeded.
  virtual int iGetSaveError() = 0;
};

class ICwCreateNatv {
 public:
  virtual int iCreateNatvFile(const wchar_t* dirBaseName, int dilgCount) = 0;
  virtual int iUpdateNatvFile() = 0;
  virtual int iSetHash(const char* v) = 0;
  virtual int iSetLang(const char* v) = 0;
  virtual int iSetDilgName(int i, const char* v) = 0;
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iSetDilgTranTxt(int i, const char* v) = 0;
  virtual int iSetDilgComment(int i, const char* v) = 0;
  virtual int iSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) = 0;
  virtual int iSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) = 0;
  virtual IAuthor* getIntfAuthor() = 0;
  virtual ~ICwCreateNatv() {}
  // Declared after the destructor, so that every slot above keeps its place. When the last
  // iUpdateNatvFile failed, the system error of the step that failed (0 when none is known, as
  // for a write refused before anything was written); 0 after one that succeeded.
  virtual int iGetSaveError() = 0;
};

class ICwCreatePriv {
 public:
  virtual int iCreatePrivFile(const wchar_t* dirBaseName, int dilgCount) = 0;
  virtual int iUpdatePrivFile() = 0;
  virtual int iSetHash(const char* v) = 0;
  virtual int iSetLrnTotalS(int mode, int v) = 0;
  virtual int iSetLrnFrst(int mode, int v) = 0;
  virtual int iSetLrnLast(int mode, int v) = 0;
  virtual int iSetLrnPos(int mode, int v) = 0;
  virtual int iSetDilgName(int i, const char* v) = 0;
  virtual int iSetDilgBeginMs(int i, int ms) = 0;
  virtual int iSetDilgEndMs(int i, int ms) = 0;
  virtual int iSetDilgDiff(int i, int kind, uint8_t value) = 0;
  virtual ~ICwCreatePriv() {}
  // Declared after the destructor, so that every slot above keeps its place. When the last
  // iUpdatePrivFile failed, the system error of the step that failed (0 when none is known, as
  // for a write refused before anything was written); 0 after one that succeeded.
  virtual int iGetSaveError() = 0;
};

class ICwCreate {
 public:
  virtual ICwCreateTrgt* getIntfTrgtCreate() = 0;
  virtual ICwCreateNatv* getIntfNatvCreate() = 0;
  virtual ICwCreatePriv* getIntfPrivCreate() = 0;
  virtual ~ICwCreate() {}
};

// Read-only reader of the three files of one courseware.
class ICwGetTrgt {
 public:
  virtual const char* iGetHash() = 0;
  virtual const char* iGetAuExtn() = 0;
  virtual int iGetAuLenMs() = 0;
  virtual const char* iGetLang() = 0;
  virtual const char* iGetGroupNm() = 0;
  virtual const char* iGetSubGroupNm() = 0;
  virtual const char* iGetCwNm() = 0;
  virtual int iGetPrgpCount() = 0;
  virtual int iGetPrgpEndMs(int i, int* ms) = 0;
  virtual int iGetDilgCount() = 0;
  virtual const char* iGetDilgName(int i) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const char* iGetDilgOrigTxt(int i) = 0;
  virtual const char* iGetDilgComment(int i) = 0;
  virtual int iGetVobSubHdr(bool* present, const uint8_t** palette64, bool* VsIC,
                            const uint8_t** colours16) = 0;
  virtual int iGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                               int* dataLen) = 0;
  virtual IAuthor* getIntfAuthor() = 0;
  virtual ~ICwGetTrgt() {}
};

class ICwGetNatv {
 public:
  virtual const char* iGetHash() = 0;
  virtual const char* iGetLang() = 0;
  virtual int iGetDilgCount() = 0;
  virtual const char* iGetDilgName(int i) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual const char* iGetDilgTranTxt(int i) = 0;
  virtual const char* iGetDilgComment(int i) = 0;
  virtual int iGetVobSubHdr(bool* present, const uint8_t** palette64, bool* VsIC,
                            const uint8_t** colours16) = 0;
  virtual int iGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                               int* dataLen) = 0;
  virtual IAuthor* getIntfAuthor() = 0;
  virtual ~ICwGetNatv() {}
};

class ICwGetPriv {
 public:
  virtual const char* iGetHash() = 0;
  virtual int iGetLrnTotalS(int mode) = 0;
  virtual int iGetLrnFrst(int mode) = 0;
  virtual int iGetLrnLast(int mode) = 0;
  virtual int iGetLrnPos(int mode, int* pos) = 0;
  virtual int iGetDilgCount() = 0;
  virtual const char* iGetDilgName(int i) = 0;
  virtual int iGetDilgBeginMs(int i) = 0;
  virtual int iGetDilgEndMs(int i) = 0;
  virtual uint8_t iGetDilgDiff(int i, int kind) = 0;
  virtual ~ICwGetPriv() {}
};

class ICwGet {
 public:
  virtual ICwGetTrgt* getIntfTrgtGet() = 0;
  virtual ICwGetNatv* getIntfNatvGet() = 0;
  virtual ICwGetPriv* getIntfPrivGet() = 0;
  virtual int iLoadFromDirBaseName(const wchar_t* dirBaseName) = 0;
  virtual bool iGetIsLoaded() = 0;
  virtual bool iGetNatvExist() = 0;
  virtual bool iGetPrivExist() = 0;
  virtual ~ICwGet() {}
};

// Single-file readers; the destructor is their first slot.
class ICwFilesTrgt {
 public:
  virtual ~ICwFilesTrgt() {}
  virtual int iLoadFromFile(const wchar_t* path) = 0;
  virtual const char* iGetHash() = 0;
  virtual const char* iGetLang() = 0;
  virtual const char* iGetAuExtn() = 0;
  virtual const char* iGetGroupNm() = 0;
  virtual const char* iGetSubGroupNm() = 0;
  virtual const char* iGetCwNm() = 0;
  virtual bool iGetCwIsUploaded() = 0;
  virtual bool iGetCurVerIsUploaded() = 0;
};

class ICwFilesNatv {
 public:
  virtual ~ICwFilesNatv() {}
  virtual int iLoadFromFile(const wchar_t* path) = 0;
  virtual bool iGetCurVerIsUploaded() = 0;
};

class ICwFiles {
 public:
  virtual ICwFilesTrgt* createIntfTrgt() = 0;
  virtual ICwFilesNatv* createIntfNatv() = 0;
  virtual ~ICwFiles() {}
};

// Repairs of stored courseware files.
class ICwModiFmt_CwHash {
 public:
  virtual int iUpdateCwHash(const wchar_t* dirBaseName) = 0;
  virtual int iSetCwLang(const wchar_t* dirBaseName, const char* trgtLang,
                         const char* natvLang) = 0;
  virtual int iFillEmptyAuthor(const wchar_t* dirBaseName, const char* groupNm,
                               const char* subGroupNm, int idx, const char* cwNm) = 0;
  virtual int iResaveFiles(const wchar_t* dirBaseName) = 0;
  virtual ~ICwModiFmt_CwHash() {}
};

class ICwModiFmt {
 public:
  virtual ICwModiFmt_CwHash* createIntfCwHash() = 0;
  virtual ~ICwModiFmt() {}
};

}  // namespace NiV3
}  // namespace NiCwIfo
