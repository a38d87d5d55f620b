/*
 * Keeps a learner's history of one courseware: loads it, writes it back, and combines it with
 * other copies of the same history. Two records of change run side by side. The changed flags of
 * the parts decide whether an update has to write, while m_Changes says what the learner did, so
 * that aMergeFrom and aJoin can tell own work from older data. Setting blocks carry marks of their
 * own as well, so code that needs all changed blocks joins m_Changes.SettingPending with
 * uSettingChanges. An update leaves m_Changes for the caller to clear.
 */
#include "cwdata/CCwIfoPriv.h"

#include <memory>

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "platform/PlatformText.h"
#include "xmlstore/CXmlStreamDocument.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kFuncLoad = "NmCwFileV3::CCwIfoPriv::aLoadFromCwHistFile";
const char* const kFuncSave = "NmCwFileV3::CCwIfoPriv::aUpdateToCwHistFile";

}  // namespace

const char* const CCwIfoPriv::kFingerprint = "Tellimor.History";

CCwIfoPriv::SFileMainHdr::SFileMainHdr()
    : CFileMainHdr(kFingerprint, SCodes{kCwErr_PrivFormat, kCwErr_PrivVersion, kCwErr_PrivSave,
                                        "Version error\n", "Cannot save mtrl ver xml elem!"}) {}

void CCwIfoPriv::aSetHash(const std::string& hash) {
  m_MainHdr.Hash = hash;
  m_bMainHdrChanged = true;
}

void CCwIfoPriv::aSetCID(const std::string& cid) {
  m_MainHdr.CID = cid;
  m_bMainHdrChanged = true;
}

bool CCwIfoPriv::aGetIsChanged() const {
  // m_bSettingUnsaved stands in for setting changes that the blocks' own marks may no longer show,
  // such as those of a failed write.
  return m_LrnMode.aGetIsChanged() || m_Setting.aIsChanged() || m_bSettingUnsaved ||
         m_Dilgs.aGetIsChanged();
}

void CCwIfoPriv::aUnload() {
  m_bLoaded = false;
  m_bMainHdrChanged = false;
  m_MainHdr.aReset();
  m_LrnMode.aResetValues();
  m_LrnMode.aSetChanged(false);
  m_Dilgs.aClear();
  m_Setting.aSetDefault();
  m_bSettingUnsaved = false;
  m_Changes.aClear();
  m_Path.clear();
}

// Bit m stands for block m: if blocks 0 and 1 changed, the result is 1 | 2 = 3. kModeCount must
// therefore not exceed the number of bits in an unsigned.
unsigned CCwIfoPriv::uSettingChanges() const {
  unsigned bits = 0;
  for (int m = 0; m < NmMtrlHistSetting::CSetting::kModeCount; ++m)
    if (m_Setting.aIsModeChanged(m)) bits |= 1u << m;
  return bits;
}

bool CCwIfoPriv::aHasChangeSet() const {
  return m_Changes.aGetAny() || uSettingChanges() != 0;
}

// Blocks marked as changed in m_Setting keep their marks, so aHasChangeSet can still be true after
// this call.
void CCwIfoPriv::aClearChangeSet() { m_Changes.aClear(); }

// Only the setting side is cleared. Modes, seconds and levels already recorded in m_Changes stay.
void CCwIfoPriv::aStartChangeSet() {
  m_Setting.aClearChanged();
  m_Changes.SettingPending = 0;
}

void CCwIfoPriv::aTakeFrom(CCwIfoPriv& other) {
  // Worked out before anything is moved, because taking the change set and copying the blocks may
  // alter the marks it is read from. It is stored again after aTake, so that blocks changed but
  // not yet gathered in other are kept as pending too.
  const unsigned pending = other.m_Changes.SettingPending | other.uSettingChanges();
  m_Changes.aTake(other.m_Changes);
  m_MainHdr = other.m_MainHdr;
  m_LrnMode = other.m_LrnMode;
  m_Dilgs = other.m_Dilgs;
  for (int m = 0; m < NmMtrlHistSetting::CSetting::kModeCount; ++m) m_Setting.aCopyModeFrom(m, other.m_Setting);
  m_Changes.SettingPending = pending;
  m_bSettingUnsaved = other.m_bSettingUnsaved || pending != 0;
  m_Path = other.m_Path;
  m_bLoaded = other.m_bLoaded;
  m_nReadErr = other.m_nReadErr;
  m_bMainHdrChanged = other.m_bMainHdrChanged;
}

// A block counts as the learner's if it is pending from an earlier save or changed since. With
// mine = 1, block 0 stays and the other blocks are copied from disk.
void CCwIfoPriv::aMergeFrom(CCwIfoPriv& disk) {
  const unsigned mine = m_Changes.SettingPending | uSettingChanges();
  for (int m = 0; m < NmMtrlHistSetting::CSetting::kModeCount; ++m)
    if (!(mine & (1u << m))) m_Setting.aCopyModeFrom(m, disk.m_Setting);
  // The blocks kept stay marked: a save must still write them.
  m_Changes.SettingPending = mine;
  m_LrnMode.aMergeFrom(disk.m_LrnMode, m_Changes);
  m_Dilgs.aMergeFrom(disk.m_Dilgs, m_Changes.Levels);
  m_bLoaded = true;
}

void CCwIfoPriv::aJoin(CCwIfoPriv& other) {
  const unsigned mine = m_Changes.SettingPending | uSettingChanges();
  const unsigned theirs = other.m_Changes.SettingPending | other.uSettingChanges();
  // Only blocks that other changed and this object did not are copied. With mine = 1 and theirs =
  // 3, 3 & ~1 = 2, so block 1 is taken, block 0 stays, and both end up pending.
  for (int m = 0; m < NmMtrlHistSetting::CSetting::kModeCount; ++m)
    if ((theirs & ~mine) & (1u << m)) m_Setting.aCopyModeFrom(m, other.m_Setting);
  // The learning modes are joined while the two change sets are still apart, since both are passed
  // in; the dialogues come after aMerge because they need the joined levels.
  m_LrnMode.aJoin(other.m_LrnMode, m_Changes, other.m_Changes);
  m_Changes.aMerge(other.m_Changes);
  m_Changes.SettingPending = mine | theirs;
  // Makes the next update write the settings even if the copied blocks carry no mark of their own.
  if (m_Changes.SettingPending) m_bSettingUnsaved = true;
  // Onto the other's entries: of each kind, the level set last goes over them.
  m_Dilgs.aMergeFrom(other.m_Dilgs, m_Changes.Levels);
  m_bLoaded = true;
}

int CCwIfoPriv::aCreateNew(const std::wstring& path) {
  m_MainHdr.aReset();
  m_Path = path;
  m_LrnMode.aResetValues();
  // A new history counts as loaded: it records learning times from the start and is written
  // with the first save.
  m_LrnMode.aSetLoaded(true);
  // With this set, a header change alone is also enough for the next update to write.
  m_bLoaded = true;
  m_Setting.aSetDefault();
  return 0;
}

int CCwIfoPriv::aLoadFromCwHistFile(const std::wstring& path, bool willWrite) {
  aUnload();
  m_Path = path;
  // Read once, then parsed: only a file that reads whole and does not parse is damaged.
  std::string bytes;
  int r = CCwFileCommon::aReadForLoad(path, {kCwErr_PrivNotExist, kCwErr_PrivSave, kCwErr_PrivUnreadable}, false,
                                      true, willWrite, kFuncLoad, &bytes, &m_nReadErr);
  if (r != 0) {
    m_LrnMode.aResetValues();
    m_Setting.aSetDefault();
    return r;
  }
  const int res = CCwFileCommon::aRunGuarded(kFuncLoad, kCwErr_PrivFormat, [&](int* code) -> int {
    std::unique_ptr<NmXml::IXmlDocument> doc(CCwFileCommon::aParseRead(bytes));
    if (!doc) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "Cannot parse the file!\n");
    NmXml::IXmlElement* root = doc->RootElement(CCwFileCommon::kRootName);
    if (!root) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "Cannot get the body!\n");
    NmXml::IXmlElement* main = root->FirstChildElement("MainHdr");
    if (!main) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "Cannot get the hist file header!\n");
    if ((r = m_MainHdr.aLoadFromXmlElem(main)) != 0) return r;
    NmXml::IXmlElement* lrn = root->FirstChildElement("LrnModeHist");
    if (!lrn) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "read learn mode hist error!");
    m_LrnMode.aLoadFromXmlElem(lrn);
    NmXml::IXmlElement* setting = root->FirstChildElement("Setting");
    if (!setting) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "read setting error!");
    m_Setting.aLoadFromXmlElem(setting);
    NmXml::IXmlElement* dilgs = root->FirstChildElement("DilgSet");
    if (!dilgs) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "read dilg set error!");
    // Levels that do not read whole are damage: a save would write the rest over as zeros.
    if (m_Dilgs.aLoadFromXmlElem(dilgs) != 0)
      CCwFileCommon::aFail(code, kCwErr_PrivFormat, "read dilg set error!");
    return 0;
  });
  if (res != 0) return res;
  // Reached only when all four elements were read. Until then a header change alone cannot make an
  // unforced update write over a file that failed to load.
  m_bLoaded = true;
  return 0;
}

int CCwIfoPriv::aUpdateToCwHistFile(bool force) {
  const bool lrnChanged = m_LrnMode.aGetIsChanged();
  const bool dilgsChanged = m_Dilgs.aGetIsChanged();
  const bool settingChanged = m_Setting.aIsChanged() || m_bSettingUnsaved;
  if (!force && !(m_bMainHdrChanged && m_bLoaded) && !lrnChanged && !settingChanged &&
      !dilgsChanged)
    return 0;
  if (m_Path.empty()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncSave, "hist file name %s not set!\n", "");
    return kCwErr_BadArg;
  }
  // Gathered before the write, so the change set still names these blocks whatever saving does to
  // their marks: pending 1 and changed 2 give 3. Success does not clear the bits here;
  // aClearChangeSet does.
  m_Changes.SettingPending |= uSettingChanges();
  const int r = uWrite();
  if (r != 0) {
    // Nothing reached the disk: what was changed stays changed.
    if (lrnChanged) m_LrnMode.aSetChanged(true);
    if (dilgsChanged) m_Dilgs.aSetChanged(true);
    if (settingChanged) m_bSettingUnsaved = true;
    return r;
  }
  m_bSettingUnsaved = false;
  m_bMainHdrChanged = false;
  return 0;
}

int CCwIfoPriv::uWrite() {
  return CCwFileCommon::aRunGuarded(kFuncSave, kCwErr_PrivFormat, [&](int* code) -> int {
    // Printed straight into the file as the elements are made.
    NmXml::CXmlStreamFile doc(m_Path.c_str());
    doc.SetWellFormedText(true);
    doc.NewDocument();
    NmXml::IXmlElement* root = doc.AddRootElement(CCwFileCommon::kRootName);
    if (!root) CCwFileCommon::aFail(code, kCwErr_PrivFormat, "Cannot create the body!\n");
    int r = m_MainHdr.aSaveToXmlElem(root->AddChildElement("MainHdr"));
    if (r != 0) CCwFileCommon::aFail(code, r, "write mtrl hist file header error!");
    NmXml::IXmlElement* lrn = root->AddChildElement("LrnModeHist");
    if (!lrn) CCwFileCommon::aFail(code, kCwErr_PrivSave, "write mtrl hist of lrn mode error!");
    m_LrnMode.aSaveToXmlElem(lrn);
    NmXml::IXmlElement* setting = root->AddChildElement("Setting");
    if (!setting) CCwFileCommon::aFail(code, kCwErr_PrivSave, "write mtrl hist setting error!");
    if ((r = m_Setting.aSaveToXmlElem(setting)) != 0)
      CCwFileCommon::aFail(code, r, "write mtrl hist setting error!");
    NmXml::IXmlElement* dilgs = root->AddChildElement("DilgSet");
    if (!dilgs) CCwFileCommon::aFail(code, kCwErr_PrivSave, "write dialogue info 2 file error!");
    m_Dilgs.aSaveToXmlElem(dilgs);
    // The last step, after every element has been printed: an earlier failure leaves through aFail
    // and never gets here, so an incomplete history is not committed. A failed commit is reported
    // as a save error, not as a format error.
    if (!doc.Commit()) CCwFileCommon::aFail(code, kCwErr_PrivSave, "Cannot write the hist file!");
    return 0;
  });
}

}  // namespace NmCwFileV3
