/*
 * Loads, creates and saves the target script, made of a main header, a version list and a Body
 * with its own header, paragraphs and dialogues. A load empties the object, reads the bytes, then
 * parses part after part, and sets m_bLoaded only when the last one succeeded. A save asks the
 * parts whether they changed and lets uWrite print the Body first and pass it to CCwFileCommon,
 * which writes the script to m_Path. Each part keeps its own changed flag, while Hash and CID
 * share m_bMainHdrChanged.
 */
#include "cwdata/CCwIfoTrgt.h"

#include <memory>

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "platform/PlatformText.h"
#include "xmlstore/CXmlStreamDocument.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kFuncLoad = "NmCwFileV3::CCwIfoTrgt::aLoadFromMtrlTrgtFile";
const char* const kFuncSave = "NmCwFileV3::CCwIfoTrgt::aUpdateToMtrlTrgtFile";

}  // namespace

const char* const CCwIfoTrgt::kFingerprint = "Tellimor.MainScript";

// Gives the shared header class this script's fingerprint, error codes and texts, so its failures
// are reported as those of a target script.
CCwIfoTrgt::SFileMainHdr::SFileMainHdr()
    : CFileMainHdr(kFingerprint, SCodes{kCwErr_TrgtFormat, kCwErr_TrgtVersion, kCwErr_TrgtSave,
                                        "File format version error\n",
                                        "Cannot save version xml elem!"}) {}

CCwIfoTrgt::CCwIfoTrgt(CWordNameRegistry* wordNames)
    : m_Author(CAuthor::kKind_Trgt), m_Dilgs(wordNames) {}

// A change made through aGetMainHdr does not raise the flag, so it would not cause a write by
// itself.
void CCwIfoTrgt::aSetHash(const std::string& hash) {
  m_MainHdr.Hash = hash;
  m_bMainHdrChanged = true;
}

void CCwIfoTrgt::aSetCID(const std::string& cid) {
  m_MainHdr.CID = cid;
  m_bMainHdrChanged = true;
}

// A new Hash or CID alone gives false here; aGetMainHdrChanged answers for those.
bool CCwIfoTrgt::aGetIsChanged() {
  return m_BodyHdr.aGetIsChanged() || m_Author.aGetIsChanged() || m_Dilgs.aGetIsChanged() ||
         m_Prgp.aGetIsChanged();
}

// m_nReadErr is left alone, so unloading after a failed load does not lose its cause.
void CCwIfoTrgt::aUnload() {
  m_MainHdr.aReset();
  m_Author.aClear();
  m_Author.aSetChanged(false);
  m_BodyHdr.aReset();
  m_Prgp.aClear();
  m_Prgp.aSetChanged(false);
  m_Dilgs.aReset();
  m_bLoaded = false;
  m_bMainHdrChanged = false;
  m_Path.clear();
}

// Touches no file: the body header's setters raise its changed flag, and that makes the next
// aUpdateToMtrlTrgtFile write. m_bLoaded and the dialogues stay as they are.
int CCwIfoTrgt::aCreateNew(const std::wstring& path, int prgpCount, const std::string& audioExtn,
                           int audioLenMs) {
  m_Path = path;
  m_MainHdr.aReset();
  m_Author.aInitVersions(1);
  // Must come before the setters, as the reset would wipe the extension, the length and the
  // changed flag they set.
  m_BodyHdr.aReset();
  m_BodyHdr.aSetAuExtn(audioExtn);
  m_BodyHdr.aSetAuLenMs(audioLenMs);
  m_Prgp.aInitPrgps(prgpCount, audioLenMs);
  return 0;
}

// Runs the check alone, without reading the script, but path becomes the one a later save writes
// to.
int CCwIfoTrgt::oCheckLoadFromFile(const std::wstring& path, bool willWrite) {
  m_Path = path;
  return CCwFileCommon::aCheckBeforeLoad(
      path, {kCwErr_TrgtNotExist, kCwErr_TrgtSave, kCwErr_TrgtUnreadable}, true, false, willWrite,
      kFuncLoad);
}

int CCwIfoTrgt::aLoadFromMtrlTrgtFile(const std::wstring& path, bool willWrite) {
  // Unsaved changes are dropped here. After a failure partway the parts already read stay filled,
  // and m_bLoaded is what tells that they are no whole script.
  aUnload();
  m_bLoaded = false;
  m_Path = path;
  // Read once, then parsed: a file that cannot be read is never taken for a damaged one.
  std::string bytes;
  int r = CCwFileCommon::aReadForLoad(path, {kCwErr_TrgtNotExist, kCwErr_TrgtSave, kCwErr_TrgtUnreadable}, true,
                                      false, willWrite, kFuncLoad, &bytes, &m_nReadErr);
  if (r != 0) return r;
  // The lambda relies on aFail not returning: the pointer just tested is used right after it.
  const int res = CCwFileCommon::aRunGuarded(kFuncLoad, kCwErr_TrgtFormat, [&](int* code) -> int {
    std::unique_ptr<NmXml::IXmlDocument> doc(CCwFileCommon::aParseRead(bytes));
    if (!doc) CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "Cannot parse the file!\n");
    NmXml::IXmlElement* root = doc->RootElement(CCwFileCommon::kRootName);
    if (!root) CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "Cannot get the body!\n");
    r = CCwFileCommon::aLoadScriptHead(root, m_MainHdr, m_Author, kCwErr_TrgtFormat,
                                       kCwErr_TrgtOpen, code);
    if (r != 0) return r;
    NmXml::IXmlElement* body = root->FirstChildElement("Body");
    if (!body) CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "Cannot get the trgt file body!\n");
    NmXml::IXmlElement* hdr = body->FirstChildElement("Hdr");
    if (!hdr)
      CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "Cannot get the trgt file body header!\n");
    if ((r = m_BodyHdr.aLoadFromXmlElem(hdr)) != 0) return r;
    NmXml::IXmlElement* prgp = body->FirstChildElement("Prgp");
    if (!prgp) CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "Cannot get the prgp information!\n");
    r = m_Prgp.aLoadFromXmlElem(prgp);
    // Needs the audio length, so the body header has to be read before the paragraphs.
    m_Prgp.aFixPrgpEndMs(m_BodyHdr.aGetAuLenMs());
    if (r != 0) return r;
    NmXml::IXmlElement* dilgs = body->FirstChildElement("DilgSet");
    if (!dilgs)
      CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "Cannot get the dilg set information!\n");
    if ((r = m_Dilgs.aLoadFromXmlElem(dilgs)) != 0) return r;
    return 0;
  });
  if (res != 0) return res;
  m_bLoaded = true;
  return 0;
}

// Skips the test for changes for one call; an empty path still fails with kCwErr_BadArg.
int CCwIfoTrgt::aUpdateForced() {
  m_bForceWrite = true;
  const int r = aUpdateToMtrlTrgtFile();
  m_bForceWrite = false;
  return r;
}

int CCwIfoTrgt::aUpdateToMtrlTrgtFile() {
  // Noted before uWrite, because a part's save clears its flag while printing, as CCwIfoTrgtHdr's
  // does, long before the file is written. Without these copies a failed write would lose track of
  // what still has to be saved.
  const bool hdrChanged = m_BodyHdr.aGetIsChanged();
  const bool authorChanged = m_Author.aGetIsChanged();
  const bool dilgsChanged = m_Dilgs.aGetIsChanged();
  const bool prgpChanged = m_Prgp.aGetIsChanged();
  // A changed main header counts only in a loaded script: after aSetHash on an object never
  // loaded, with no other change, nothing is written.
  if (!m_bForceWrite && !(m_bMainHdrChanged && m_bLoaded) && !hdrChanged && !authorChanged &&
      !dilgsChanged && !prgpChanged)
    return 0;
  if (m_Path.empty()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave, "File name is not assigned yet.\n");
    return kCwErr_BadArg;
  }
  const int r = uWrite();
  if (r != 0) {
    // Nothing reached the disk: what was changed stays changed.
    if (hdrChanged) m_BodyHdr.aSetChanged(true);
    if (authorChanged) m_Author.aSetChanged(true);
    if (dilgsChanged) m_Dilgs.aSetChanged(true);
    if (prgpChanged) m_Prgp.aSetChanged(true);
    return r;
  }
  // Cleared only after success, so a failed write has no need to restore it.
  m_bMainHdrChanged = false;
  return 0;
}

int CCwIfoTrgt::uWrite() {
  return CCwFileCommon::aRunGuarded(kFuncSave, kCwErr_TrgtFormat, [&](int* code) -> int {
    // The Body is printed first: the version list before it stores its digest.
    NmXml::CXmlStreamPart bodyPart = CCwFileCommon::aNewScriptBody();
    bodyPart.SetWellFormedText(true);
    NmXml::IXmlElement* body = bodyPart.AddRootElement("Body");
    if (!body) CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "can not create main body node!");
    int r;
    if ((r = m_BodyHdr.aSaveToXmlElem(body->AddChildElement("Hdr"))) != 0)
      CCwFileCommon::aFail(code, r, "write mtrl trgt file header error!");
    // The paragraphs get the same audio length on saving as on loading, here from the header in
    // memory.
    if ((r = m_Prgp.aSaveToXmlElem(body->AddChildElement("Prgp"), m_BodyHdr.aGetAuLenMs())) != 0)
      CCwFileCommon::aFail(code, r, "write mtrl trgt file prgp info error!");
    if ((r = m_Dilgs.aSaveToXmlElem(body->AddChildElement("DilgSet"))) != 0)
      CCwFileCommon::aFail(code, r, "write dialogue info 2 file error!");
    // The Body has to be complete before aWriteScript takes it in.
    if (!bodyPart.Finish())
      CCwFileCommon::aFail(code, kCwErr_TrgtFormat, "can not create main body node!");
    // Built at the first save and reused; it holds what the shared writer reports for this kind of
    // script.
    static const CCwFileCommon::SScriptSave kSave = {
        kCwErr_TrgtFormat, kCwErr_TrgtSave, kCwErr_TrgtOpen,
        "Cannot create the body!\n", "write mtrl trgt file header error!",
        "can not create main body node!", "write mtrl trgt file authoring info error!",
        "Cannot write the trgt file!"};
    return CCwFileCommon::aWriteScript(m_Path, m_MainHdr, m_Author, bodyPart, kSave, code);
  });
}

}  // namespace NmCwFileV3
