/*
 * Keeps a list of dialogues with native text, times, a comment and an optional VobSub picture, and
 * moves it to and from XML. aLoadFromXmlElem or aInitDilgs sets the list up, the other methods
 * edit it by index, and aSaveToXmlElem fits the times of unconfirmed lines and leaves out those
 * without content. The getters and setters of single items log a bad index and return -1, false or
 * an empty text. Pictures are decoded with data from the shared header, and m_bDecoderReady is
 * cleared when that header is loaded anew or reset.
 */
#include "cwdata/CDilgInfoNatv.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/DbgGlobal.h"
#include "base/RandomName.h"
#include "cwdata/DilgVobSubImage.h"
#include "cwdata/vobsub/CVobSubImageFastStretch.h"
#include "cwdata/vobsub/CVobSubImgGetW.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kFuncLoad = "NmCwFileV3::CDilgInfoNatv::aLoadFromXmlElem";

}  // namespace

// Gives each new item a random name, so lines the caller does not name can still be told apart;
// loading and the named inserts overwrite it.
CDilgInfoNatv::SDilgInfoItem::SDilgInfoItem() {
  char buf[9];
  MakeRandomName(buf, sizeof(buf));
  Nm = buf;
}

void CDilgInfoNatv::SDilgInfoItem::aLoadFromXmlElem(NmXml::IXmlElement* elem, int* pErrCode) {
  const int code = kCwErr_NatvFormat;
  // Stays false until the end, so an item whose required attribute throws midway is left marked as
  // not valid.
  valid = false;
  CXmlItemUtils::GetAttrText(elem, "Nm", Nm, true, code, "Cannot get dilg name xml elem!", pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "BMs", BMs, true, code, "Cannot get dilg beginms xml elem!",
                            pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "EMs", EMs, true, code, "Cannot get dilg endms xml elem!",
                            pErrCode);
  CXmlItemUtils::GetAttrText(elem, "Txt", Txt, true, code, "Cannot get dilg nativetext xml elem!",
                             pErrCode);
  CXmlItemUtils::GetAttrText(elem, "c", c, false, 0, nullptr, nullptr);
  NmXml::IXmlElement* vobs = elem->FirstChildElement("VobS");
  if (vobs)
    VobS.aLoadFromXmlElem(vobs, code, pErrCode);
  else
    VobS.aClear();
  valid = true;
}

// Idx is written but not read back: on loading, the order of the elements gives the order of the
// list. The comment and the picture are left out when absent, which the loader accepts.
void CDilgInfoNatv::SDilgInfoItem::aSaveToXmlElem(NmXml::IXmlElement* elem) const {
  CXmlItemUtils::SetAttrInt(elem, "Idx", Idx, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrText(elem, "Nm", Nm.c_str(), false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrInt(elem, "BMs", BMs, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrInt(elem, "EMs", EMs, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrText(elem, "Txt", Txt.c_str(), false, 0, nullptr, nullptr);
  if (!c.empty()) CXmlItemUtils::SetAttrText(elem, "c", c.c_str(), false, 0, nullptr, nullptr);
  if (VobS.aIsPresent()) {
    NmXml::IXmlElement* v = elem->AddChildElement("VobS");
    if (v) VobS.aSaveToXmlElem(v);
  }
}

CDilgInfoNatv::CDilgInfoNatv() {}

CDilgInfoNatv::~CDilgInfoNatv() {}

bool CDilgInfoNatv::uCheck(int i, const char* func) const {
  if (uIndxOk(i)) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
         "Dilg indx out of range %d, or not loaded!\n", i);
  return false;
}

// Differs from uCheck in the logged text only.
bool CDilgInfoNatv::uCheckShort(int i, const char* func) const {
  if (uIndxOk(i)) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "Dilg indx out of range %d!\n", i);
  return false;
}

int CDilgInfoNatv::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  // The old state is dropped before anything can fail, so a failed load leaves m_bLoaded false,
  // though items read before the error stay in the list.
  m_bCreating = false;
  m_List.clear();
  m_bChanged = false;
  m_bLoaded = false;
  int code = kCwErr_NatvFormat;
  try {
    NmXml::IXmlElement* hdr = elem->FirstChildElement("Hdr");
    if (!hdr) throw "Cannot get the xml element of dilg block hdr!";
    // The inner catch logs the exact cause and throws a general text, which the outer catch logs
    // as well before it returns the code.
    try {
      m_Hdr.aLoadFromXmlElem(hdr, kCwErr_NatvFormat, &code);
    } catch (const char* text) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
      throw "Load dilg block hdr err!";
    }
    NmXml::IXmlElement* d = elem->FirstChildElement("Dlg");
    // A count of 0 without any Dlg is a valid empty list; another count without a single Dlg is a
    // damaged one.
    if (m_Hdr.DlgCnt != 0 && !d) throw "Cannot Get first child dilg xml elem!\n";
    for (; d; d = d->NextSiblingElement("Dlg")) {
      m_List.emplace_back();
      try {
        m_List.back().aLoadFromXmlElem(d, &code);
      } catch (const char* text) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
        throw "Load dilg info from xml elem error!\n";
      }
    }
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
    // A failure must not come back as 0, which would read as success.
    return code ? code : kCwErr_NatvFormat;
  }
  // The elements found decide, not the stored count: a header saying 5 over 3 Dlg elements ends up
  // with 3.
  m_Hdr.DlgCnt = aGetDilgCount();
  // The decoder was readied for the former header, so the next picture request has to ready it
  // again.
  m_bDecoderReady = false;
  m_bChanged = false;
  m_bLoaded = true;
  return 0;
}

// Tells whether line j may limit the times of the line beside it. A line inserted by name is
// confirmed from the start, so it counts only once it has text. An index off either end gives
// false, which spares the caller a test at the first and last line.
bool CDilgInfoNatv::uIsFixedNeighbour(int j) const {
  if (j < 0 || j >= aGetDilgCount()) return false;
  const SDilgInfoItem& n = m_List[j];
  return n.confirmed && (!n.insertedByName || !n.Txt.empty());
}

// Works on the list itself: the fitted times and the new Idx values remain in memory after the
// save.
int CDilgInfoNatv::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  // Unconfirmed lines are fitted between their confirmed neighbours.
  const int n = aGetDilgCount();
  for (int i = 0; i < n; ++i) {
    SDilgInfoItem& item = m_List[i];
    if (item.confirmed) continue;
    // With confirmed neighbours at 1000 to 3000 and 5000 to 7000, a line at 2500 to 5600 becomes
    // 3000 to 5000.
    if (uIsFixedNeighbour(i - 1) && m_List[i - 1].EMs > item.BMs) item.BMs = m_List[i - 1].EMs;
    if (uIsFixedNeighbour(i + 1) && m_List[i + 1].BMs < item.EMs) item.EMs = m_List[i + 1].BMs;
    // Fitting can turn a line round: 1000 to 2000 after a neighbour ending at 3000 becomes 3000 to
    // 2000, and the swap makes it 2000 to 3000.
    if (item.BMs > item.EMs) std::swap(item.BMs, item.EMs);
  }
  // The header goes before the dialogues, so its counts are taken first.
  int toWrite = 0;
  bool anyPicture = false;
  for (const SDilgInfoItem& item : m_List) {
    // Must be the same test as in the writing loop below, or DlgCnt would not match the Dlg
    // elements that follow.
    if (!item.aHasContent()) continue;
    ++toWrite;
    if (item.VobS.aIsPresent()) anyPicture = true;
  }
  if (NmXml::IXmlElement* hdr = elem->AddChildElement("Hdr")) {
    m_Hdr.DlgCnt = toWrite;
    m_Hdr.hasVobS = anyPicture;
    m_Hdr.aSaveToXmlElem(hdr, "NmCwFileV3::CDilgInfoNatv::aSaveToXmlElem");
  }
  int written = 0;
  for (SDilgInfoItem& item : m_List) {
    if (!item.aHasContent()) continue;
    NmXml::IXmlElement* d = elem->AddChildElement("Dlg");
    if (!d) continue;
    // Numbers the written lines without gaps: of three items with an empty one in the middle, the
    // outer two get 0 and 1.
    item.Idx = written++;
    item.aSaveToXmlElem(d);
  }
  m_bChanged = false;
  return 0;
}

// Starts a new list that counts as loaded and changed at once, also when n is 0 or negative and
// the list stays empty. m_bCreating stays set until a load or reset, and makes aSetVobSubPacket
// take the packets' widths into account.
int CDilgInfoNatv::aInitDilgs(int n) {
  m_bCreating = true;
  m_List.clear();
  // Each item is constructed on its own, so each gets its own random name.
  if (n > 0) m_List.resize(static_cast<size_t>(n));
  m_Hdr.DlgCnt = aGetDilgCount();
  m_bLoaded = true;
  m_bChanged = true;
  return 0;
}

int CDilgInfoNatv::aAppendDilg() {
  m_List.emplace_back();
  return 0;
}

int CDilgInfoNatv::aInsDilg(int i, int beginMs, int endMs) {
  // A place outside the list is moved to its nearest end: in a list of 4, -3 inserts at the front
  // and 10 appends.
  i = std::max(0, std::min(i, aGetDilgCount()));
  SDilgInfoItem item;
  item.BMs = beginMs;
  item.EMs = endMs;
  m_List.insert(m_List.begin() + i, std::move(item));
  m_bChanged = true;
  return 0;
}

// The line is confirmed at once, so a save does not fit its times. insertedByName keeps it from
// limiting its neighbours as long as it has no text. A null name is stored as an empty one.
int CDilgInfoNatv::aInsDilgNamed(int i, const char* name, int beginMs, int endMs) {
  i = std::max(0, std::min(i, aGetDilgCount()));
  SDilgInfoItem item;
  item.Nm = name ? name : "";
  item.BMs = beginMs;
  item.EMs = endMs;
  item.confirmed = true;
  item.insertedByName = true;
  m_List.insert(m_List.begin() + i, std::move(item));
  return 0;
}

// An index outside the list is ignored without a log entry and still returns 0.
int CDilgInfoNatv::aDelDilg(int i) {
  if (!uIndxOk(i)) return 0;
  m_List.erase(m_List.begin() + i);
  m_bChanged = true;
  return 0;
}

// Where given, beginMs and endMs must hold an entry for each name; without the array the time is
// -1. The items are built first and moved in by one insert, so the lines behind them shift once
// and not once per name.
int CDilgInfoNatv::aInsDilgs(int i, const std::vector<std::string>& names, const int* beginMs,
                             const int* endMs) {
  if (names.empty()) return 0;
  i = std::max(0, std::min(i, aGetDilgCount()));
  std::vector<SDilgInfoItem> items(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    items[k].Nm = names[k];
    items[k].BMs = beginMs ? beginMs[k] : -1;
    items[k].EMs = endMs ? endMs[k] : -1;
  }
  m_List.insert(m_List.begin() + i, std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
  m_bChanged = true;
  return 0;
}

// Moves the items at indices out in one pass and returns them in list order. The indices must
// ascend without duplicates, as only the next one is compared: from five items {1, 3} takes two,
// but {3, 1} takes just item 3, since the walk has already passed 1. aPutDilgs with the same
// indices puts the items back.
std::vector<CDilgInfoNatv::SDilgInfoItem> CDilgInfoNatv::aTakeDilgs(const std::vector<int>& indices) {
  std::vector<SDilgInfoItem> taken;
  if (indices.empty()) return taken;
  taken.reserve(indices.size());
  std::vector<SDilgInfoItem> kept;
  kept.reserve(m_List.size());
  size_t next = 0;
  for (size_t k = 0; k < m_List.size(); ++k) {
    if (next < indices.size() && indices[next] == static_cast<int>(k)) {
      taken.push_back(std::move(m_List[k]));
      ++next;
    } else {
      kept.push_back(std::move(m_List[k]));
    }
  }
  m_List.swap(kept);
  m_bChanged = true;
  return taken;
}

// The indices are places in the finished list, in ascending order. If the two vectors differ in
// length, the shorter one decides how many items go in. After a merge items is empty; with nothing
// to put in, it is left as it was.
void CDilgInfoNatv::aPutDilgs(const std::vector<int>& indices, std::vector<SDilgInfoItem>& items) {
  const size_t count = std::min(indices.size(), items.size());
  if (count == 0) return;
  std::vector<SDilgInfoItem> merged;
  merged.reserve(m_List.size() + count);
  size_t next = 0, old = 0;
  while (old < m_List.size() || next < count) {
    // An item goes in once the merged list has reached its index: B and D with {1, 3} into A, C, E
    // give A, B, C, D, E. When the old lines run out the rest is appended, so an index past the
    // end does no harm.
    if (next < count && (indices[next] <= static_cast<int>(merged.size()) || old == m_List.size()))
      merged.push_back(std::move(items[next++]));
    else
      merged.push_back(std::move(m_List[old++]));
  }
  m_List.swap(merged);
  items.clear();
  m_bChanged = true;
}

// The decoder and the width meter objects are kept; clearing m_bDecoderReady makes the decoder be
// readied again before its next use.
void CDilgInfoNatv::aReset() {
  m_bChanged = false;
  m_bLoaded = false;
  m_bCreating = false;
  m_Hdr.aReset();
  m_List.clear();
  m_bDecoderReady = false;
}

int CDilgInfoNatv::aSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) {
  DilgVobSub::SetHdr(m_Hdr, m_pWidthMeter, &m_bDecoderReady, VsIC, palette64, colours16);
  return 0;
}

int CDilgInfoNatv::aGetVobSubHdr(bool* hasVobS, const uint8_t** palette64, bool* VsIC,
                                 const uint8_t** colours16) const {
  DilgVobSub::GetHdr(m_Hdr, hasVobS, palette64, VsIC, colours16);
  return 0;
}

int CDilgInfoNatv::aGetDilgVobSubImage(int i, int maxWidth, uint32_t** pixels, int* width,
                                       int* height, double scale) {
  // Has to run before StretchImage, which is given *m_pDecoder.
  DilgVobSub::ReadyDecoder(m_Hdr, m_pDecoder, &m_bDecoderReady, width, height);
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgVobSubImage")) return -1;
  return DilgVobSub::StretchImage(m_Hdr, *m_pDecoder, m_List[i].VobS, maxWidth, scale, pixels,
                                  width, height);
}

bool CDilgInfoNatv::aGetDilgIsValid(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgIsValid")) return false;
  return m_List[i].valid;
}

// Asks for more than aGetDilgIsValid: an item that was read in full but has no content gives
// false, and such a line is left out of a save.
bool CDilgInfoNatv::aGetDilgContentIsValid(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgContentIsValid")) return false;
  return m_List[i].valid && m_List[i].aHasContent();
}

// Confirming fixes a line's times: a save no longer fits them, and they may limit the unconfirmed
// lines on either side.
int CDilgInfoNatv::aSetDilgConfirmed(int i, bool confirmed) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetDilgConfirmed")) return -1;
  m_List[i].confirmed = confirmed;
  return 0;
}

bool CDilgInfoNatv::aGetDilgConfirmed(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgConfirmed")) return false;
  return m_List[i].confirmed;
}

// The pointer refers to the item's own string, so it must not be kept across a change of the name
// or of the list.
const char* CDilgInfoNatv::aGetDilgName(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgName")) return "";
  return m_List[i].Nm.c_str();
}

int CDilgInfoNatv::aSetDilgName(int i, const char* name) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetDilgName")) return -1;
  // Stored in the written form that CDilgId also uses, so the name in memory matches the identity
  // made from it.
  m_List[i].Nm = CXmlItemUtils::WrittenText(name);
  m_bChanged = true;
  return 0;
}

// -1 does not prove a bad index: lines inserted by aInsDilgs without times hold -1 as well.
int CDilgInfoNatv::aGetDilgBeginMs(int i) const {
  if (!uCheckShort(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgBeginMs")) return -1;
  return m_List[i].BMs;
}

int CDilgInfoNatv::aSetDilgBeginMs(int i, int ms) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetDilgBeginMs")) return -1;
  m_List[i].BMs = ms;
  m_bChanged = true;
  return 0;
}

int CDilgInfoNatv::aGetDilgEndMs(int i) const {
  if (!uCheckShort(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgEndMs")) return -1;
  return m_List[i].EMs;
}

int CDilgInfoNatv::aSetDilgEndMs(int i, int ms) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetDilgEndMs")) return -1;
  m_List[i].EMs = ms;
  m_bChanged = true;
  return 0;
}

const char* CDilgInfoNatv::aGetDilgTranTxt(int i) const {
  if (!uCheckShort(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgTranTxt")) return "";
  return m_List[i].Txt.c_str();
}

int CDilgInfoNatv::aSetDilgTranTxt(int i, const char* text) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetDilgTranTxt")) return -1;
  m_List[i].Txt = text ? text : "";
  m_bChanged = true;
  return 0;
}

const char* CDilgInfoNatv::aGetDilgComment(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetDilgComment")) return "";
  return m_List[i].c.c_str();
}

int CDilgInfoNatv::aSetDilgComment(int i, const char* comment) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetDilgComment")) return -1;
  m_List[i].c = comment ? comment : "";
  m_bChanged = true;
  return 0;
}

int CDilgInfoNatv::aSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) {
  static const char* kFunc = "NmCwFileV3::CDilgInfoNatv::aSetVobSubPacket";
  if (!uCheck(i, kFunc)) return -1;
  SVobSubPacket& p = m_List[i].VobS;
  // Sizes that aSet refuses are logged and reported with -1, before any width is taken from the
  // packet.
  if (!p.aSet(bytes, packetLen, dataLen)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc,
           "Bad VobSub packet size %d, data size %d!\n", packetLen, dataLen);
    return -1;
  }
  // Done only while a list begun by aInitDilgs is being built; for a loaded list the header is not
  // touched here.
  if (m_bCreating) {
    DilgVobSub::AddPacketWidth(m_Hdr, m_pWidthMeter, p);
  }
  return 0;
}

// Each out pointer may be null. An item without a picture is no error: it gives false, a null
// pointer and zero lengths with a return of 0. The bytes still belong to the item, so they hold
// only until its packet or the list changes.
int CDilgInfoNatv::aGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                                    int* dataLen) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetVobSubPacket")) return -1;
  const SVobSubPacket& p = m_List[i].VobS;
  const bool present = p.aIsPresent();
  if (exists) *exists = present;
  if (bytes) *bytes = present ? p.bytes.data() : nullptr;
  if (packetLen) *packetLen = present ? p.VPL : 0;
  if (dataLen) *dataLen = present ? p.VDL : 0;
  return 0;
}

bool CDilgInfoNatv::aGetItemVobSubExist(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aGetItemVobSubExist")) return false;
  return m_List[i].VobS.has;
}

// True raises just the flag and supplies no packet data, which is the task of aSetVobSubPacket;
// false clears the whole packet.
int CDilgInfoNatv::aSetItemVobSubExist(int i, bool exists) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoNatv::aSetItemVobSubExist")) return -1;
  if (exists)
    m_List[i].VobS.has = true;
  else
    m_List[i].VobS.aClear();
  return 0;
}

}  // namespace NmCwFileV3
