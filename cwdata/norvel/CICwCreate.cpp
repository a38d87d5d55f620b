/*
 * Builds the files of a new courseware: target script (.mt1), native script (.mn1) and history
 * (.mh1). Each create call checks the name, makes a fresh file object and sizes its dialogue list;
 * the setters then fill it, and the update call saves it under the courseware's lock. The three
 * creators share a map of renamed dialogues: the target's iSetDilgName records names that were
 * stored differently, and the other two look their names up there. The target's names therefore
 * have to be set before those of the native script and the history.
 */
#include "cwdata/norvel/CICwCreate.h"

#include <new>

#include "base/DbgGlobal.h"
#include "cwdata/norvel/NorvelCwSave.h"
#include "platform/NameBounds.h"
#include "platform/PlatformText.h"

namespace NiiNorvel {

namespace {
const char* const kFuncTrgt = "NiiNorvel::CICwCreateTrgt::iCreateTrgtFile";
const char* const kFuncNatv = "NiiNorvel::CICwCreateNatv::iCreateNatvFile";
const char* const kFuncPriv = "NiiNorvel::CICwCreatePriv::iCreatePrivFile";
const char* const kFuncTrgtSave = "NiiNorvel::CICwCreateTrgt::iUpdateTrgtFile";
const char* const kFuncNatvSave = "NiiNorvel::CICwCreateNatv::iUpdateNatvFile";
const char* const kFuncPrivSave = "NiiNorvel::CICwCreatePriv::iUpdatePrivFile";
// A std::string cannot be built from a null pointer, so null becomes empty text.
std::string Text(const char* s) { return s ? s : ""; }

// 0 when the courseware's name (the last part of dirBaseName) leaves room for every file made
// from it; else kCwErr_NameTooLong, logged under func.
int CheckName(const wchar_t* dirBaseName, const char* func) {
  const std::string path = NmPlatform::ToFsPath(NmPlatform::WideToUtf8(dirBaseName ? dirBaseName : L""));
  const std::string name = NmPlatform::BaseNameOf(path);
  // The length is counted in UTF-8 bytes, so a name with non-ASCII letters reaches the limit with
  // fewer characters.
  const size_t excess = NmPlatform::CwNameExcessBytes(name);
  if (excess == 0) return 0;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
         "Cannot create %s: the courseware's name has %zu bytes, %zu more than the %zu a name may have.\n",
         path.c_str(), name.size(), excess, NmPlatform::kMaxCwNameBytes);
  return kCwErr_NameTooLong;
}

// The name a native or history line gets: the target's for a name it keeps otherwise.
const char* LineName(const TRenamedDilgs* renamed, const char* name) {
  if (!renamed || !name) return name;
  auto it = renamed->find(name);
  // The result is either the caller's own pointer or one into the map's string, so it is good only
  // while that entry stays unchanged.
  return it == renamed->end() ? name : it->second.c_str();
}
}  // namespace

NiCwIfo::NiV3::ICwCreateTrgt* CICwCreate::getIntfTrgtCreate() {
  // Made on first use and kept, so later calls return the same creator. It holds pointers to this
  // object's members and must not be used after this object is gone.
  if (!m_pTrgt) m_pTrgt.reset(new CICwCreateTrgt(&m_Names, &m_Renamed));
  return m_pTrgt.get();
}
NiCwIfo::NiV3::ICwCreateNatv* CICwCreate::getIntfNatvCreate() {
  // Gets the same map as the target creator, but only looks names up in it.
  if (!m_pNatv) m_pNatv.reset(new CICwCreateNatv(&m_Renamed));
  return m_pNatv.get();
}
NiCwIfo::NiV3::ICwCreatePriv* CICwCreate::getIntfPrivCreate() {
  if (!m_pPriv) m_pPriv.reset(new CICwCreatePriv(&m_Renamed));
  return m_pPriv.get();
}

// ---- target script

int CICwCreateTrgt::iCreateTrgtFile(const wchar_t* dirBaseName, int prgpCount, int dilgCount,
                                    const char* audioExtn, int audioLenMs) {
  // The author view points into the file object, so it is detached before that object is
  // destroyed.
  m_Author.aSetAuthor(nullptr);
  m_pFile.reset();
  // The refusal is remembered, so that an update call after it returns the same code instead of
  // kCwErr_BadArg. A name that fits sets it back to 0.
  m_nRefused = CheckName(dirBaseName, kFuncTrgt);
  if (m_nRefused != 0) return m_nRefused;
  m_pFile.reset(new (std::nothrow) NmCwFileV3::CCwIfoTrgt(m_pNames));
  if (!m_pFile) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncTrgt, "new CCwIfoFixedCreate()\n");
    return kCwErr_Unknown;
  }
  const std::wstring path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mt1";
  // A paragraph count below 1 is raised to 1, while a dialogue count below 0 becomes 0: a script
  // may start without dialogues but is not created with fewer than one paragraph.
  int r = m_pFile->aCreateNew(path, prgpCount < 1 ? 1 : prgpCount, Text(audioExtn), audioLenMs);
  // The author view is linked only after a successful creation; on this return it stays detached
  // and shows an empty version list.
  if (r != 0) return r;
  r = m_pFile->aGetDilgs().aInitDilgs(dilgCount < 0 ? 0 : dilgCount);
  m_Author.aSetAuthor(&m_pFile->aGetAuthor());
  return r;
}

// Each file is written under the courseware's save lock, as its saves are.
int CICwCreateTrgt::iUpdateTrgtFile() {
  // Cleared before anything else, so an error left by an earlier save is not taken for the outcome
  // of this one.
  m_nSaveErr = 0;
  if (!m_pFile) return m_nRefused ? m_nRefused : kCwErr_BadArg;
  return SaveLocked(m_pFile->aGetPath(), kFuncTrgtSave, &m_nSaveErr,
                    [&] { return m_pFile->aUpdateForced(); });
}

// Leaves the calling method with ret when there is no file object, so a setter may be called
// without a successful create. The value is chosen per method: -1 in the script setters, empty
// text in iGetDilgName, and 0 in the history setters except iSetHash. It expands to a bare if, so
// it must stand as a statement of its own.
#define NEED_FILE(ret) \
  if (!m_pFile) return ret

int CICwCreateTrgt::iSetHash(const char* v) {
  NEED_FILE(-1);
  m_pFile->aSetHash(Text(v));
  return 0;
}
int CICwCreateTrgt::iSetLang(const char* v) {
  NEED_FILE(-1);
  m_pFile->aGetBodyHdr().aSetLang(Text(v));
  return 0;
}
int CICwCreateTrgt::iSetGroupNm(const char* v) {
  NEED_FILE(-1);
  m_pFile->aGetBodyHdr().aSetGroupNm(Text(v));
  return 0;
}
int CICwCreateTrgt::iSetSubGroupNm(const char* v) {
  NEED_FILE(-1);
  m_pFile->aGetBodyHdr().aSetSubGroupNm(Text(v));
  return 0;
}
int CICwCreateTrgt::iSetCwNm(const char* v) {
  NEED_FILE(-1);
  m_pFile->aGetBodyHdr().aSetCwNm(Text(v));
  return 0;
}
int CICwCreateTrgt::iSetPrgpDlmtMs(int p, int ms) {
  NEED_FILE(-1);
  return m_pFile->aGetPrgp().aSetPrgpDlmtMs(p, ms);
}
const char* CICwCreateTrgt::iGetDilgName(int i) {
  NEED_FILE("");
  const char* n = m_pFile->aGetDilgs().aGetDilgName(i);
  return n ? n : "";
}
int CICwCreateTrgt::iSetDilgName(int i, const char* v) {
  NEED_FILE(-1);
  const int r = m_pFile->aGetDilgs().aSetDilgName(i, v);
  const std::string given = Text(v);
  // The list may store a name other than the one given, so the stored name is read back and the
  // pair is kept only when the two differ. If "a" was stored as "b", the map gets a -> b, and a
  // native or history line set later as "a" receives "b". A second rename of the same given name
  // replaces the first.
  if (r == 0 && m_pRenamed && given != m_pFile->aGetDilgs().aGetDilgName(i))
    (*m_pRenamed)[given] = m_pFile->aGetDilgs().aGetDilgName(i);
  return r;
}
int CICwCreateTrgt::iSetDilgBeginMs(int i, int ms) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgBeginMs(i, ms);
}
int CICwCreateTrgt::iSetDilgEndMs(int i, int ms) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgEndMs(i, ms);
}
int CICwCreateTrgt::iSetDilgOrigTxt(int i, const char* v) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgOrigTxt(i, v);
}
int CICwCreateTrgt::iSetDilgRole(int i, const char* v) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgRole(i, v);
}
int CICwCreateTrgt::iSetDilgComment(int i, const char* v) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgComment(i, v);
}
int CICwCreateTrgt::iSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetVobSubHdr(VsIC, palette64, colours16);
}
int CICwCreateTrgt::iSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetVobSubPacket(i, bytes, packetLen, dataLen);
}
const char* CICwCreateTrgt::iAddWord(int i) {
  // The word is held in a member so that the returned pointer has storage behind it; the next
  // iAddWord on this creator overwrites it. Without a file the text is empty.
  m_Word.clear();
  if (m_pFile) m_Word = m_pFile->aGetDilgs().aAddWord(i);
  return m_Word.c_str();
}
int CICwCreateTrgt::iSetWordStr(int i, const char* word, const char* text) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetWordStr(i, word, text);
}

// ---- native script

int CICwCreateNatv::iCreateNatvFile(const wchar_t* dirBaseName, int dilgCount) {
  m_Author.aSetAuthor(nullptr);
  m_pFile.reset();
  m_nRefused = CheckName(dirBaseName, kFuncNatv);
  if (m_nRefused != 0) return m_nRefused;
  m_pFile.reset(new (std::nothrow) NmCwFileV3::CCwIfoNatv);
  if (!m_pFile) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncNatv, "new CCwIfoFixedCreate()\n");
    return kCwErr_Unknown;
  }
  const std::wstring path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mn1";
  int r = m_pFile->aCreateNew(path);
  if (r != 0) return r;
  r = m_pFile->aGetDilgs().aInitDilgs(dilgCount < 0 ? 0 : dilgCount);
  m_Author.aSetAuthor(&m_pFile->aGetAuthor());
  return r;
}
int CICwCreateNatv::iUpdateNatvFile() {
  m_nSaveErr = 0;
  if (!m_pFile) return m_nRefused ? m_nRefused : kCwErr_BadArg;
  return SaveLocked(m_pFile->aGetPath(), kFuncNatvSave, &m_nSaveErr,
                    [&] { return m_pFile->aUpdateForced(); });
}
int CICwCreateNatv::iSetHash(const char* v) {
  NEED_FILE(-1);
  m_pFile->aSetHash(Text(v));
  return 0;
}
int CICwCreateNatv::iSetLang(const char* v) {
  NEED_FILE(-1);
  const std::string s = Text(v);
  // The length is checked in bytes: "en" and "eng" pass, while null or empty text (0) and "en-US"
  // (5) are refused. The target's iSetLang makes no such check.
  if (s.size() < 2 || s.size() > 3) return -1;
  return m_pFile->aGetBodyHdr().aSetLang(s) == 0 ? 0 : -1;
}
int CICwCreateNatv::iSetDilgName(int i, const char* v) {
  NEED_FILE(-1);
  // The look-up is done once, at this call; a rename recorded afterwards does not reach a line
  // already set.
  return m_pFile->aGetDilgs().aSetDilgName(i, LineName(m_pRenamed, v));
}
int CICwCreateNatv::iSetDilgBeginMs(int i, int ms) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgBeginMs(i, ms);
}
int CICwCreateNatv::iSetDilgEndMs(int i, int ms) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgEndMs(i, ms);
}
int CICwCreateNatv::iSetDilgTranTxt(int i, const char* v) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgTranTxt(i, v);
}
int CICwCreateNatv::iSetDilgComment(int i, const char* v) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetDilgComment(i, v);
}
int CICwCreateNatv::iSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetVobSubHdr(VsIC, palette64, colours16);
}
int CICwCreateNatv::iSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) {
  NEED_FILE(-1);
  return m_pFile->aGetDilgs().aSetVobSubPacket(i, bytes, packetLen, dataLen);
}

// ---- history

int CICwCreatePriv::iCreatePrivFile(const wchar_t* dirBaseName, int dilgCount) {
  m_pFile.reset();
  m_nRefused = CheckName(dirBaseName, kFuncPriv);
  if (m_nRefused != 0) return m_nRefused;
  m_pFile.reset(new NmCwFileV3::CCwIfoPriv);
  const std::wstring path = std::wstring(dirBaseName ? dirBaseName : L"") + L".mh1";
  const int r = m_pFile->aCreateNew(path);
  // Runs whatever aCreateNew returned, and the code handed back is that of the creation alone.
  m_pFile->aGetDilgs().aInitDilgs(dilgCount < 0 ? 0 : dilgCount);
  return r;
}
int CICwCreatePriv::iUpdatePrivFile() {
  m_nSaveErr = 0;
  if (!m_pFile) return m_nRefused ? m_nRefused : kCwErr_BadArg;
  return SaveLocked(m_pFile->aGetPath(), kFuncPrivSave, &m_nSaveErr,
                    [&] { return m_pFile->aUpdateToCwHistFile(true); });
}
int CICwCreatePriv::iSetHash(const char* v) {
  NEED_FILE(-1);
  m_pFile->aSetHash(Text(v));
  return 0;
}
int CICwCreatePriv::iSetLrnTotalS(int mode, int v) {
  NEED_FILE(0);
  return m_pFile->aGetLrnMode().iSetLrnTotalS(mode, v);
}
int CICwCreatePriv::iSetLrnFrst(int mode, int v) {
  NEED_FILE(0);
  // The result is 0 with or without a file, whereas iSetLrnTotalS and iSetLrnPos pass on what the
  // mode object returns.
  m_pFile->aGetLrnMode().iSetLrnFrst(mode, v);
  return 0;
}
int CICwCreatePriv::iSetLrnLast(int mode, int v) {
  NEED_FILE(0);
  m_pFile->aGetLrnMode().iSetLrnLast(mode, v);
  return 0;
}
int CICwCreatePriv::iSetLrnPos(int mode, int v) {
  NEED_FILE(0);
  return m_pFile->aGetLrnMode().iSetLrnPos(mode, v);
}
int CICwCreatePriv::iSetDilgName(int i, const char* v) {
  NEED_FILE(0);
  // A name that is not in the map goes through as given, null included.
  return m_pFile->aGetDilgs().aSetDilgName(i, LineName(m_pRenamed, v));
}
int CICwCreatePriv::iSetDilgBeginMs(int i, int ms) {
  NEED_FILE(0);
  return m_pFile->aGetDilgs().aSetDilgBeginMs(i, ms);
}
int CICwCreatePriv::iSetDilgEndMs(int i, int ms) {
  NEED_FILE(0);
  return m_pFile->aGetDilgs().aSetDilgEndMs(i, ms);
}
int CICwCreatePriv::iSetDilgDiff(int i, int kind, uint8_t value) {
  NEED_FILE(0);
  return m_pFile->aGetDilgs().aSetDiff(i, kind, value);
}

#undef NEED_FILE

}  // namespace NiiNorvel
