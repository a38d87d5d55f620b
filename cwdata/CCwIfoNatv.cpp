/*
 * Loads a native script from its XML file, tracks changes to it in memory and writes the whole
 * file back. A load empties the object, reads the file once, parses those bytes and hands each
 * element to the part that owns it. An update writes only when forced, when a part changed, or
 * when the main header of a loaded script changed. It prints the body first as a separate part,
 * and aWriteScript then places header and version list ahead of it. Failures inside both are
 * thrown as texts, which aRunGuarded turns into return codes.
 */
#include "cwdata/CCwIfoNatv.h"

#include <memory>

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "xmlstore/CXmlStreamDocument.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kFuncLoad = "NmCwFileV3::CCwIfoNatv::aLoadFromCwNatvFile";
const char* const kFuncSave = "NmCwFileV3::CCwIfoNatv::aUpdateToCwNatvFile";

}  // namespace

const char* const CCwIfoNatv::kFingerprint = "Tellimor.TranScript";

CCwIfoNatv::SFileMainHdr::SFileMainHdr()
    : CFileMainHdr(kFingerprint, SCodes{kCwErr_NatvFormat, kCwErr_NatvVersion, kCwErr_NatvSave,
                                        "Version error\n", "Cannot save version xml elem!"}) {}

CCwIfoNatv::CCwIfoNatv() : m_Author(CAuthor::kKind_Natv) {}

// A header change has its own flag: aGetIsChanged does not report it, so callers ask
// aGetMainHdrChanged as well. aSetCID works the same way.
void CCwIfoNatv::aSetHash(const std::string& hash) {
  m_MainHdr.Hash = hash;
  m_bMainHdrChanged = true;
}

void CCwIfoNatv::aSetCID(const std::string& cid) {
  m_MainHdr.CID = cid;
  m_bMainHdrChanged = true;
}

bool CCwIfoNatv::aGetIsChanged() {
  return m_BodyHdr.aGetIsChanged() || m_Author.aGetIsChanged() || m_Dilgs.aGetIsChanged();
}

// m_nReadErr is left as it is, so aGetReadError still answers after an unload.
void CCwIfoNatv::aUnload() {
  m_bLoaded = false;
  m_bMainHdrChanged = false;
  m_MainHdr.aReset();
  m_Author.aClear();
  m_Author.aSetChanged(false);
  m_BodyHdr.aReset();
  m_Dilgs.aReset();
  m_Path.clear();
}

int CCwIfoNatv::aCreateNew(const std::wstring& path) {
  m_Path = path;
  m_MainHdr.aReset();
  m_Author.aInitVersions(1);
  m_BodyHdr.aReset();
  return 0;
}

int CCwIfoNatv::aLoadFromCwNatvFile(const std::wstring& path, bool willWrite) {
  aUnload();
  m_Path = path;
  // Read once, then parsed: a file that cannot be read is never taken for a damaged one.
  std::string bytes;
  const CCwFileCommon::SCheckCodes codes = {kCwErr_NatvNotExist, kCwErr_NatvSave, kCwErr_NatvUnreadable};
  int r = CCwFileCommon::aReadForLoad(path, codes, false, false, willWrite, kFuncLoad, &bytes, &m_nReadErr);
  if (r != 0) return r;
  const int res = CCwFileCommon::aRunGuarded(kFuncLoad, kCwErr_NatvFormat, [&](int* code) -> int {
    std::unique_ptr<NmXml::IXmlDocument> doc(CCwFileCommon::aParseRead(bytes));
    if (!doc) CCwFileCommon::aFail(code, kCwErr_NatvFormat, "Cannot parse the file!\n");
    NmXml::IXmlElement* root = doc->RootElement(CCwFileCommon::kRootName);
    if (!root) CCwFileCommon::aFail(code, kCwErr_NatvFormat, "Cannot get the body!\n");
    r = CCwFileCommon::aLoadScriptHead(root, m_MainHdr, m_Author, kCwErr_NatvFormat,
                                       kCwErr_NatvOpen, code);
    if (r != 0) return r;
    NmXml::IXmlElement* body = root->FirstChildElement("Body");
    if (!body) CCwFileCommon::aFail(code, kCwErr_NatvFormat, "Cannot get the natv file body!\n");
    NmXml::IXmlElement* hdr = body->FirstChildElement("Hdr");
    if (!hdr)
      CCwFileCommon::aFail(code, kCwErr_NatvFormat, "Cannot get the trgt file body header!\n");
    // A code returned here, unlike one thrown by aFail, passes through aRunGuarded without being
    // logged there; m_BodyHdr has already logged its own text.
    if ((r = m_BodyHdr.aLoadFromXmlElem(hdr)) != 0) return r;
    NmXml::IXmlElement* dilgs = body->FirstChildElement("DilgSet");
    if (!dilgs)
      CCwFileCommon::aFail(code, kCwErr_NatvFormat, "Cannot get the dilg set information!\n");
    if ((r = m_Dilgs.aLoadFromXmlElem(dilgs)) != 0) return r;
    return 0;
  });
  if (res != 0) return res;
  // Set only once every part has read. After a failure the parts may hold what was read so far,
  // but the object does not count as loaded.
  m_bLoaded = true;
  return 0;
}

// The flag lasts for this one call. It skips the test for changes but not the one for a path, so
// an object without a file name still gets kCwErr_BadArg.
int CCwIfoNatv::aUpdateForced() {
  m_bForceWrite = true;
  const int r = aUpdateToCwNatvFile();
  m_bForceWrite = false;
  return r;
}

int CCwIfoNatv::aUpdateToCwNatvFile() {
  // Noted before the write because a part can clear its flag while it is printed, as m_BodyHdr
  // does, long before the file is in place. If the write then fails, the flags are set again from
  // these copies and the next update tries once more.
  const bool hdrChanged = m_BodyHdr.aGetIsChanged();
  const bool authorChanged = m_Author.aGetIsChanged();
  const bool dilgsChanged = m_Dilgs.aGetIsChanged();
  // A changed main header counts only after a successful load: aSetHash on an object that never
  // loaded returns 0 here without writing, unless a part changed too or the write is forced.
  if (!m_bForceWrite && !(m_bMainHdrChanged && m_bLoaded) && !hdrChanged && !authorChanged &&
      !dilgsChanged)
    return 0;
  if (m_Path.empty()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave, "File name is not assigned yet.\n");
    return kCwErr_BadArg;
  }
  const int r = uWrite();
  if (r != 0) {
    if (hdrChanged) m_BodyHdr.aSetChanged(true);
    if (authorChanged) m_Author.aSetChanged(true);
    if (dilgsChanged) m_Dilgs.aSetChanged(true);
    return r;
  }
  m_bMainHdrChanged = false;
  return 0;
}

int CCwIfoNatv::uWrite() {
  return CCwFileCommon::aRunGuarded(kFuncSave, kCwErr_NatvFormat, [&](int* code) -> int {
    // The Body is printed first: the version list before it stores its digest.
    NmXml::CXmlStreamPart bodyPart = CCwFileCommon::aNewScriptBody();
    bodyPart.SetWellFormedText(true);
    NmXml::IXmlElement* body = bodyPart.AddRootElement("Body");
    if (!body) CCwFileCommon::aFail(code, kCwErr_NatvFormat, "can not create main body node!");
    int r;
    if ((r = m_BodyHdr.aSaveToXmlElem(body->AddChildElement("Hdr"))) != 0)
      CCwFileCommon::aFail(code, r, "write mtrl natv file body header error!");
    if ((r = m_Dilgs.aSaveToXmlElem(body->AddChildElement("DilgSet"))) != 0)
      CCwFileCommon::aFail(code, r, "write dialogue info 2 file error!");
    // The part must be finished before aWriteScript takes it, since the digest stamped into the
    // version list is made from the finished body.
    if (!bodyPart.Finish())
      CCwFileCommon::aFail(code, kCwErr_NatvFormat, "can not create main body node!");
    static const CCwFileCommon::SScriptSave kSave = {
        kCwErr_NatvFormat, kCwErr_NatvSave, kCwErr_NatvOpen,
        "Cannot get the body!\n", "write mtrl natv file header error!",
        "can not create main body node!", "write mtrl natv file authoring info error!",
        "Cannot write the natv file!"};
    return CCwFileCommon::aWriteScript(m_Path, m_MainHdr, m_Author, bodyPart, kSave, code);
  });
}

}  // namespace NmCwFileV3
