/*
 * Joins the parts of one courseware, m_Trgt, m_Natv and in learn mode m_Priv, and keeps them
 * matched by hash. uLoadFromFiles reads them in that order, replaces a part whose hash differs
 * from that of m_Trgt with a new one, then sets up m_pDilgMgr and m_EvtIfo on top. The methods of
 * CDilgPart, CPrgpPart and CEvtPart forward through m_pOwner to those objects. iUpdateToFiles
 * takes the way back to the files and needs a completed load, which m_bLoaded records.
 */
#include "cwdata/standin/CICwIfo.h"

#include "base/DbgGlobal.h"
#include "cwdata/standin/CICwFmtGlbl.h"
#include "CwErr.h"

namespace NiiNorvel {

namespace {

const char* const kFuncLoad = "NiiNorvel::CICwIfo::uLoadFromFiles";

// The extension comes without its dot: "x/unit1" and "abc" give "x/unit1.abc".
std::wstring FilePath(const std::wstring& dirBaseName, const wchar_t* extn) {
  return dirBaseName + L"." + extn;
}

}  // namespace

CICwIfo::CICwIfo() : m_Dilg(this), m_Prgp(this), m_Evt(this) {}

CICwIfo::~CICwIfo() { aUnload(); }

// The manager object itself stays allocated, so the CDilgPart methods still reach it after an
// unload. It is null only until a load has got far enough to create it.
void CICwIfo::aUnload() {
  if (m_pDilgMgr) m_pDilgMgr->iUninitDilgs();
  m_EvtIfo.aClear();
  m_bLoaded = false;
  m_bPrivUsed = false;
}

// The old courseware is unloaded first, so even a bad mode or a missing file leaves the object not
// loaded. m_bLoaded turns true only at the very end.
int CICwIfo::uLoadFromFiles(const std::wstring& dirBaseName, int mode) {
  aUnload();
  if (mode != NmMtrlIfoV3::kDilgMgrMode_Learn && mode != NmMtrlIfoV3::kDilgMgrMode_Edit)
    return kCwErr_BadArg;
  m_Mode = mode;
  int r = m_Trgt.aLoadFromMtrlTrgtFile(FilePath(dirBaseName, GetCwFmtGlbl()->iGetTrgtExtn()));
  if (r != 0) return r;
  r = m_Natv.aLoadFromCwNatvFile(FilePath(dirBaseName, GetCwFmtGlbl()->iGetNatvExtn()));
  // A missing native file is no error; the courseware then loads without one.
  if (r != 0 && r != kCwErr_NatvNotExist) return r;
  bool privFromFile = false;
  if (mode == NmMtrlIfoV3::kDilgMgrMode_Learn) {
    const std::wstring histPath = FilePath(dirBaseName, GetCwFmtGlbl()->iGetPrivExtn());
    r = m_Priv.aLoadFromCwHistFile(histPath);
    if (r == kCwErr_PrivNotExist) {
      // A first study has no history file yet, so a new one is started under the same path.
      m_Priv.aCreateNew(histPath);
    } else if (r != 0) {
      return r;
    } else {
      privFromFile = true;
    }
    m_bPrivUsed = true;
  } else {
    m_Priv.aUnload();
  }
  const std::string& hash = m_Trgt.aGetMainHdr().Hash;
  if (m_Natv.aGetIsLoaded() && m_Natv.aGetMainHdr().Hash != hash) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "The hash name of trgt & natv not equal!\n");
    const std::wstring natvPath = m_Natv.aGetPath();
    m_Natv.aUnload();
    m_Natv.aCreateNew(natvPath);
  }
  // Only a history read from disk is compared; one just created has no earlier hash to check.
  if (privFromFile && m_Priv.aGetMainHdr().Hash != hash) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
           "The hash name of trgt & private not equal!\n");
    // The path is taken before aUnload because aCreateNew needs it afterwards.
    const std::wstring histPath = m_Priv.aGetPath();
    m_Priv.aUnload();
    m_Priv.aCreateNew(histPath);
  }
  m_Trgt.aGetAuthor().aGetCurVerForModi();
  if (m_Natv.aGetIsLoaded()) m_Natv.aGetAuthor().aGetCurVerForModi();

  m_pDilgMgr.reset(NmMtrlIfoV3::CreateDilgMgr(mode));
  // The manager gets pointers into this object's own members, in edit mode also to the dialogues
  // of the unloaded m_Priv.
  m_pDilgMgr->iInitDilgs(&m_Trgt.aGetDilgs(), &m_Natv.aGetDilgs(), &m_Priv.aGetDilgs(),
                         m_Trgt.aGetBodyHdr().aGetAuLenMs());
  // Must follow the reset above, since the link is a raw pointer to the new manager.
  m_EvtIfo.aSetLinks(m_pDilgMgr.get(), &m_Trgt.aGetPrgp());
  m_EvtIfo.aRebuild();
  m_bLoaded = true;
  return 0;
}

// Collects the dialogue edits first, then writes m_Trgt, m_Natv and m_Priv in turn. The first
// failing write ends the call, leaving the files before it written and those after it untouched.
int CICwIfo::iUpdateToFiles() {
  if (!m_bLoaded) return kCwErr_NotLoaded;
  m_pDilgMgr->iSaveDilgs();
  const std::string hash = m_Trgt.aGetMainHdr().Hash;
  const std::string cid = m_Trgt.aGetMainHdr().CID;
  // Copying the hash of m_Trgt into the other parts is what lets them pass the comparison at the
  // next load.
  if (m_Natv.aGetMainHdr().Hash != hash) m_Natv.aSetHash(hash);
  if (m_Natv.aGetMainHdr().CID != cid) m_Natv.aSetCID(cid);
  if (m_bPrivUsed) {
    if (m_Priv.aGetMainHdr().Hash != hash) m_Priv.aSetHash(hash);
    if (m_Priv.aGetMainHdr().CID != cid) m_Priv.aSetCID(cid);
  }
  int r = m_Trgt.aUpdateToMtrlTrgtFile();
  if (r != 0) return r;
  if (m_Natv.aGetIsLoaded() || m_Natv.aGetIsChanged()) {
    r = m_Natv.aUpdateToCwNatvFile();
    if (r != 0) return r;
  }
  if (m_bPrivUsed) {
    r = m_Priv.aUpdateToCwHistFile(false);
    if (r != 0) return r;
  }
  return 0;
}

int CICwIfo::CDilgPart::iGetDilgCount() {
  return m_pOwner->m_pDilgMgr ? m_pOwner->m_pDilgMgr->iGetDilgCount() : 0;
}

int CICwIfo::CDilgPart::iGetDilgBeginMs(int i) {
  return m_pOwner->m_pDilgMgr ? m_pOwner->m_pDilgMgr->iGetDilgBeginMs(i) : 0;
}

int CICwIfo::CDilgPart::iGetDilgEndMs(int i) {
  return m_pOwner->m_pDilgMgr ? m_pOwner->m_pDilgMgr->iGetDilgEndMs(i) : 0;
}

int CICwIfo::CDilgPart::iGetDilgPosByMs(int ms, NmGlblDef::SDilgPosByMs* out, int hint) {
  return iGetDilgPosByMsCnt(ms, out, hint, -1);
}

int CICwIfo::CDilgPart::iGetDilgPosByMsCnt(int ms, NmGlblDef::SDilgPosByMs* out, int hint,
                                           int count) {
  // Without a manager the output is set to its defaults, so the caller does not read an old
  // position.
  if (!m_pOwner->m_pDilgMgr) {
    if (out) *out = NmGlblDef::SDilgPosByMs();
    return -1;
  }
  return m_pOwner->m_pDilgMgr->iGetDilgPosByMs(ms, out, hint, count);
}

int CICwIfo::CPrgpPart::iGetPrgpCount() { return m_pOwner->m_Trgt.aGetPrgp().aGetPrgpCount(); }

// The dialogue range comes from m_EvtIfo, while the time ranges below are read straight from
// m_Trgt.
int CICwIfo::CPrgpPart::iGetPrgpDilgRange(int i, int* first, int* last) {
  return m_pOwner->m_EvtIfo.iGetPrgpDilgRange(i, first, last);
}

int CICwIfo::CPrgpPart::iGetPrgpTimeRange(int i, int* beginMs, int* endMs) {
  return m_pOwner->m_Trgt.aGetPrgp().getPrgpTimeRange(i, beginMs, endMs);
}

int CICwIfo::CPrgpPart::iGetPrgpEndMs(int i, int* ms) {
  return m_pOwner->m_Trgt.aGetPrgp().getPrgpEndMs(i, ms);
}

int CICwIfo::CEvtPart::iGetEvtCount() { return m_pOwner->m_EvtIfo.iGetEvtCount(); }

int CICwIfo::CEvtPart::iGetEvtInfo(int e, int* kind, int* index) {
  return m_pOwner->m_EvtIfo.iGetEvtInfo(e, kind, index);
}

int CICwIfo::CEvtPart::iGetEvtPosByMs(int ms, NmGlblDef::SDrawPos* out, int hint) {
  return m_pOwner->m_EvtIfo.iGetEvtPosByMs(ms, out, hint);
}

int CICwIfo::CEvtPart::iGetDilgEvtIndx(int d) { return m_pOwner->m_EvtIfo.iGetDilgEvtIndx(d); }

int CICwIfo::CEvtPart::iGetPrgpEvtIndx(int p) { return m_pOwner->m_EvtIfo.iGetPrgpEvtIndx(p); }

}  // namespace NiiNorvel
