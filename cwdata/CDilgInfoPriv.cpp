/*
 * Reads the history entries from XML into one vector, edits them by index, writes them back and
 * merges two copies of a history. Access by index needs the loaded flag, which a load, aInitDilgs
 * or a merge sets, and m_Count has to follow the size of the vector. Name, begin and end together
 * identify a dialogue (CDilgId), so a setter of one of these clears m_bJoined, the note that no
 * two entries share an identity. A merge reads that note to decide whether doubles still have to
 * be joined.
 */
#include "cwdata/CDilgInfoPriv.h"

#include <algorithm>
#include <unordered_map>

#include "base/DbgGlobal.h"
#include "base/RandomName.h"
#include "CwErr.h"
#include "cwdata/CDilgId.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kFuncLoad = "NmCwFileV3::CDilgInfoPriv::aLoadFromXmlElem";

}  // namespace

// The nine bytes take the eight letters and the terminating zero. An entry read from a file gets
// its stored name over this one.
CDilgInfoPriv::SDilgInfoPriv::SDilgInfoPriv() {
  char buf[9];
  MakeRandomName(buf, sizeof(buf));
  Nm = buf;
}

// Works by exceptions: a failure leaves as a text, which the load of the whole set catches, and
// the half-filled entry is then dropped with the list. Vo and Wr are not read and stay 0.
void CDilgInfoPriv::SDilgInfoPriv::aLoadFromXmlElem(NmXml::IXmlElement* elem, int* pErrCode) {
  const int code = kCwErr_PrivFormat;
  CXmlItemUtils::GetAttrText(elem, "Nm", Nm, true, code, "Cannot get dilg name xml elem!", pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "BMs", BMs, true, code, "Cannot get dilg beginms xml elem!",
                            pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "EMs", EMs, true, code, "Cannot get dilg endms xml elem!",
                            pErrCode);
  // The three levels are attributes of a child element, so an entry without that child is refused
  // as a format error.
  NmXml::IXmlElement* lvl = elem->FirstChildElement("Lvl");
  if (!lvl) {
    if (pErrCode) *pErrCode = code;
    throw "Cannot get the xml element of dilg level block!";
  }
  CXmlItemUtils::GetAttrInt(lvl, "Im", Im, true, code, "Cannot get dilg impt lvl attr!", pErrCode);
  CXmlItemUtils::GetAttrInt(lvl, "Ls", Ls, true, code, "Cannot get dilg lstn lvl attr!", pErrCode);
  CXmlItemUtils::GetAttrInt(lvl, "Pr", Pr, true, code, "Cannot get dilg pron lvl attr!", pErrCode);
}

// The chain stops at the first step that fails, and that step's text is logged. Lvl is created
// only after name and times are stored, because the assignment sits inside the condition.
void CDilgInfoPriv::SDilgInfoPriv::aSaveToXmlElem(NmXml::IXmlElement* elem) const {
  static const char* kFunc = "NmCwFileV3::CDilgInfoPriv::SDilgInfoPriv::aSaveToXmlElem";
  const char* fail = nullptr;
  NmXml::IXmlElement* lvl = nullptr;
  if (CXmlItemUtils::SetAttrText(elem, "Nm", Nm.c_str(), false, 0, nullptr, nullptr) != 0)
    fail = "Cannot save dilg item name xml elem!";
  else if (CXmlItemUtils::SetAttrInt(elem, "BMs", BMs, false, 0, nullptr, nullptr) != 0)
    fail = "Cannot save dilg beginms xml elem!";
  else if (CXmlItemUtils::SetAttrInt(elem, "EMs", EMs, false, 0, nullptr, nullptr) != 0)
    fail = "Cannot save dilg endms xml elem!";
  else if (!(lvl = elem->AddChildElement("Lvl")) ||
           CXmlItemUtils::SetAttrInt(lvl, "Im", Im, false, 0, nullptr, nullptr) != 0)
    fail = "Cannot save dilg imp level xml attr!";
  else if (CXmlItemUtils::SetAttrInt(lvl, "Ls", Ls, false, 0, nullptr, nullptr) != 0)
    fail = "Cannot save dilg lstn diff xml attr!";
  else if (CXmlItemUtils::SetAttrInt(lvl, "Pr", Pr, false, 0, nullptr, nullptr) != 0)
    fail = "Cannot save dilg spkn diff xml attr!";
  if (fail) NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "%s\n", fail);
}

// Gate of the index methods: on false the caller returns its own fallback, "" for a name and -1
// for a time.
bool CDilgInfoPriv::uCheck(int i, const char* func) const {
  if (m_bLoaded && i >= 0 && i < m_Count) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
         "Dilg indx out of range %d, or not loaded!\n", i);
  return false;
}

// The flags fall first and m_bLoaded rises only at a successful end, so a failed load leaves an
// empty set that uCheck refuses. Inner failures are logged with their detail, then rethrown as a
// broader text that the outer catch logs as well.
int CDilgInfoPriv::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  m_bChanged = false;
  m_bLoaded = false;
  m_bJoined = false;
  int code = kCwErr_PrivFormat;
  try {
    NmXml::IXmlElement* hdr = elem->FirstChildElement("Hdr");
    if (!hdr) throw "Cannot get the xml element of dilg block hdr!";
    int count = 0;
    try {
      CXmlItemUtils::GetChildInt(hdr, "DlgCnt", count, true, kCwErr_PrivFormat,
                                 "Cannot get dilg count xml elem!", &code);
      // A negative count is refused here; otherwise the loop below would not run and the file
      // would pass as an empty history.
      if (count < 0) throw "Cannot get dilg count xml elem!";
    } catch (const char* text) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
      throw "Load dilg block hdr err!";
    }
    m_List.clear();
    m_Count = 0;
    // No entries is a valid history: the set counts as loaded. m_bJoined stays false, which costs
    // a later merge just a pass over an empty list.
    if (count == 0) {
      m_bLoaded = true;
      return 0;
    }
    // Entries are read one by one, so a count larger than the file reserves nothing.
    m_List.reserve(static_cast<size_t>(std::min(count, 1 << 16)));
    NmXml::IXmlElement* d = nullptr;
    // DlgCnt rules how many entries are read: fewer Dlg elements than that fail the load, and
    // surplus ones are ignored.
    for (int i = 0; i < count; ++i) {
      if (i == 0) {
        d = elem->FirstChildElement("Dlg");
        if (!d) throw "Cannot get first child dilg xml elem!\n";
      } else {
        d = d->NextSiblingElement("Dlg");
        if (!d) throw "Cannot get next child dilg xml elem!\n";
      }
      m_List.emplace_back();
      m_Count = static_cast<int>(m_List.size());
      try {
        m_List.back().aLoadFromXmlElem(d, &code);
      } catch (const char* text) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1,
               "NmCwFileV3::CDilgInfoPriv::SDilgInfoPriv::aLoadFromXmlElem", "%s\n", text);
        throw "Load dilg info from xml elem error!\n";
      }
    }
    // Joining comes after the last entry is read, since which of two doubles stands depends on the
    // file order.
    const int doubles = uJoinDoubles(m_List);
    m_bJoined = true;
    if (doubles) {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, kFuncLoad,
             "%d history entries stand for a dialogue another entry stands for: the later one is kept.\n",
             doubles);
    }
    // Joining may have shortened the list, so the count is taken anew.
    m_Count = static_cast<int>(m_List.size());
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
    // Nothing half read stays.
    m_List.clear();
    m_Count = 0;
    // The helpers are handed the address of code; should it hold 0 here, the format error is
    // returned so that a failure never reads as success.
    return code ? code : kCwErr_PrivFormat;
  }
  m_bLoaded = true;
  return 0;
}

int CDilgInfoPriv::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmCwFileV3::CDilgInfoPriv::aSaveToXmlElem";
  NmXml::IXmlElement* hdr = elem->AddChildElement("Hdr");
  if (CXmlItemUtils::AddChildInt(hdr, "DlgCnt", m_Count, false, 0, nullptr, nullptr) != 0)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot save dilg count xml elem!\n");
  for (int i = 0; i < m_Count; ++i) {
    NmXml::IXmlElement* d = elem->AddChildElement("Dlg");
    if (d) m_List[i].aSaveToXmlElem(d);
  }
  m_bChanged = false;
  return 0;
}

// Makes n entries with random names, zero times and zero levels; n of 0 or less gives an empty set
// that still counts as loaded. The set is marked as changed.
int CDilgInfoPriv::aInitDilgs(int n) {
  m_List.clear();
  if (n > 0) m_List.resize(static_cast<size_t>(n));
  m_Count = static_cast<int>(m_List.size());
  m_bChanged = true;
  m_bLoaded = true;
  m_bJoined = false;
  return 0;
}

// Also asks for the vector's memory to be given back. The bound change set stays bound.
void CDilgInfoPriv::aClear() {
  m_List.clear();
  m_List.shrink_to_fit();
  m_Count = 0;
  m_bChanged = false;
  m_bLoaded = false;
  m_bJoined = false;
}

const char* CDilgInfoPriv::aGetDilgName(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aGetDilgName")) return "";
  return m_List[i].Nm.c_str();
}

// The name is part of the identity, so the new one may equal another entry's; clearing m_bJoined
// makes a later merge look for doubles again.
int CDilgInfoPriv::aSetDilgName(int i, const char* name) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aSetDilgName")) return -1;
  m_bJoined = false;
  m_List[i].Nm = CXmlItemUtils::WrittenText(name);
  m_bChanged = true;
  return 0;
}

int CDilgInfoPriv::aGetDilgBeginMs(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aGetDilgBeginMs")) return -1;
  return m_List[i].BMs;
}

int CDilgInfoPriv::aSetDilgBeginMs(int i, int ms) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aSetDilgBeginMs")) return -1;
  m_bJoined = false;
  m_List[i].BMs = ms;
  m_bChanged = true;
  return 0;
}

int CDilgInfoPriv::aGetDilgEndMs(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aGetDilgEndMs")) return -1;
  return m_List[i].EMs;
}

int CDilgInfoPriv::aSetDilgEndMs(int i, int ms) {
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aSetDilgEndMs")) return -1;
  m_bJoined = false;
  m_List[i].EMs = ms;
  m_bChanged = true;
  return 0;
}

// Maps a kind to its field. Kinds without a field, such as 0 and 5, give null, which callers must
// test.
int* CDilgInfoPriv::uLevel(SDilgInfoPriv& e, int kind) {
  switch (kind) {
    case 1: return &e.Im;
    case 2: return &e.Ls;
    case 3: return &e.Pr;
    case 4: return &e.Vo;
    case 6: return &e.Wr;
    default: return nullptr;
  }
}

// The low byte of the level is read as signed: a stored 200 comes back as -56. Kind 0 reads 0, and
// an index out of range also gives 0, without a log entry.
int CDilgInfoPriv::aGetDiff(int i, int kind) const {
  if (i < 0 || i >= m_Count) return 0;
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aGetDiff")) return -1;
  if (kind == 0) return 0;
  const int* level = uLevel(const_cast<SDilgInfoPriv&>(m_List[i]), kind);
  if (!level) return -1;
  return static_cast<signed char>(*level & 0xff);
}

// Replaces the low byte and keeps the upper bits: 0x1234 set to 0x05 becomes 0x1205. A kind
// without a field changes nothing and still returns 0. Levels are not part of the identity, so
// m_bJoined stands.
int CDilgInfoPriv::aSetDiff(int i, int kind, uint8_t value) {
  if (i < 0 || i >= m_Count) return -1;
  if (!uCheck(i, "NmCwFileV3::CDilgInfoPriv::aSetDiff")) return -1;
  int* level = uLevel(m_List[i], kind);
  if (level) {
    *level = (*level & ~0xff) | value;
    m_bChanged = true;
  }
  return 0;
}

// The members are listed by hand to leave m_pMarks out, so a new data member has to be added here
// and in the assignment below.
CDilgInfoPriv::CDilgInfoPriv(const CDilgInfoPriv& other)
    : m_Count(other.m_Count),
      m_List(other.m_List),
      m_bChanged(other.m_bChanged),
      m_bLoaded(other.m_bLoaded),
      m_bJoined(other.m_bJoined) {}

CDilgInfoPriv& CDilgInfoPriv::operator=(const CDilgInfoPriv& other) {
  if (&other == this) return *this;
  m_Count = other.m_Count;
  m_List = other.m_List;
  m_bChanged = other.m_bChanged;
  m_bLoaded = other.m_bLoaded;
  m_bJoined = other.m_bJoined;
  return *this;
}

// The first pass notes the last position of each identity, the second keeps just the entries
// standing there. For A, B, A the map holds A=2 and B=1, so B and the second A remain, in that
// order, and 1 is returned. Names are rewritten even when there are no doubles.
int CDilgInfoPriv::uJoinDoubles(std::vector<SDilgInfoPriv>& list) {
  std::unordered_map<CDilgId, size_t, CDilgId::SHash> last;
  last.reserve(list.size());
  std::vector<CDilgId> ids;
  ids.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    SDilgInfoPriv& e = list[i];
    ids.emplace_back(e.Nm, e.BMs, e.EMs);
    e.Nm = ids.back().aGetName();
    last[ids.back()] = i;
  }
  if (last.size() == list.size()) return 0;
  std::vector<SDilgInfoPriv> kept;
  kept.reserve(last.size());
  for (size_t i = 0; i < list.size(); ++i)
    if (last[ids[i]] == i) kept.push_back(std::move(list[i]));
  const int doubles = static_cast<int>(list.size() - kept.size());
  list.swap(kept);
  return doubles;
}

void CDilgInfoPriv::aMergeFrom(CDilgInfoPriv& disk, const std::vector<SLrnChangeSet::SLevels>& mine) {
  std::vector<SDilgInfoPriv> out;
  // The entries are moved out before aClear empties disk, and m_bJoined is read before aClear
  // resets it.
  out.swap(disk.m_List);
  if (!disk.m_bJoined) uJoinDoubles(out);
  disk.aClear();
  std::unordered_map<CDilgId, size_t, CDilgId::SHash> entryOf;
  if (!mine.empty()) {
    entryOf.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) entryOf[CDilgId(out[i].Nm, out[i].BMs, out[i].EMs)] = i;
  }
  // New entries are gathered apart so that out does not change while entryOf holds positions in
  // it. aloneOf lets several records of one new dialogue share one entry.
  std::vector<SDilgInfoPriv> alone;
  std::unordered_map<CDilgId, size_t, CDilgId::SHash> aloneOf;
  for (const SLrnChangeSet::SLevels& l : mine) {
    const CDilgId id = l.aId();
    SDilgInfoPriv* e = nullptr;
    const auto has = entryOf.find(id);
    if (has != entryOf.end()) {
      e = &out[has->second];
    } else {
      const auto added = aloneOf.emplace(id, alone.size());
      if (added.second) {
        alone.emplace_back();
        alone.back().Nm = CDilgId::aWrittenName(l.Nm);
        alone.back().BMs = l.BMs;
        alone.back().EMs = l.EMs;
      }
      e = &alone[added.first->second];
    }
    int* const level[SLrnChangeSet::kKinds] = {&e->Im, &e->Ls, &e->Pr};
    for (int k = 0; k < SLrnChangeSet::kKinds; ++k)
      if (l.aIsSet(k)) *level[k] = l.Level[k];
  }
  for (const SDilgInfoPriv& e : alone) {
    // Inserts before the first entry that begins later, so equal begins keep the existing entry in
    // front. With begins 1000 and 3000, a new entry at 2000 becomes the second.
    auto at = std::find_if(out.begin(), out.end(),
                           [&](const SDilgInfoPriv& d) { return d.BMs > e.BMs; });
    out.insert(at, e);
  }
  m_List.swap(out);
  m_Count = static_cast<int>(m_List.size());
  m_bChanged = true;
  m_bLoaded = true;
  m_bJoined = true;
}

}  // namespace NmCwFileV3
