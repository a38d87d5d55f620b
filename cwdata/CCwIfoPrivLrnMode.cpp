/*
 * Keeps per-mode learning values, moves them to and from XML, times learning periods and combines
 * two copies of one history. iBeginLrn stores the running mode and its start time, and iEndLrn
 * turns them into seconds added to the mode's total; both refuse until the history is marked
 * loaded. Study and added seconds are also marked in the bound change set, and aMergeFrom and
 * aJoin use such sets to tell one copy's own changes from the other's.
 */
#include "cwdata/CCwIfoPrivLrnMode.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

// aMergeFrom and aJoin index the change set by mode, so a smaller set would be read past its end.
static_assert(kLrnMode_Count == SLrnChangeSet::kModes, "one mark per learning mode");

// Load and save index this by mode, so the order must follow EnLrnMode; the names are part of the
// file format.
const char* const kModeNames[kLrnMode_Count] = {"Extn", "Listen", "Imit", "Modify"};

// Seconds added to a count read from a history, which may hold any int: held at its ends.
int AddSeconds(int total, int64_t seconds) {
  // Summed in 64 bits: 2147483000 + 1000 gives 2147484000, which is held at 2147483647.
  return static_cast<int>(std::clamp<int64_t>(total + seconds, INT_MIN, INT_MAX));
}

}  // namespace

// A mode without an element keeps the values it had, and the history counts as loaded even if no
// mode is found.
int CCwIfoPrivLrnMode::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    NmXml::IXmlElement* e = elem->FirstChildElement(kModeNames[m]);
    if (!e) continue;
    SLrnModeInfo& info = m_Modes[m];
    CXmlItemUtils::GetChildInt(e, "Frst", info.Frst, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(e, "Last", info.Last, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(e, "TotalS", info.TotalS, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(e, "LrnPos", info.LrnPos, false, 0, nullptr, nullptr);
  }
  m_bLoaded = true;
  m_bChanged = false;
  return 0;
}

int CCwIfoPrivLrnMode::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    NmXml::IXmlElement* e = elem->AddChildElement(kModeNames[m]);
    if (!e) continue;
    const SLrnModeInfo& info = m_Modes[m];
    CXmlItemUtils::AddChildInt(e, "Frst", info.Frst, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(e, "Last", info.Last, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(e, "TotalS", info.TotalS, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(e, "LrnPos", info.LrnPos, false, 0, nullptr, nullptr);
  }
  // Cleared once the elements are added, so a caller whose file write fails later has to raise it
  // again.
  m_bChanged = false;
  return 0;
}

void CCwIfoPrivLrnMode::aResetValues() {
  for (SLrnModeInfo& info : m_Modes) info = SLrnModeInfo();
  m_RunMode = kLrnMode_None;
  m_StartTime = 0;
  // The marks describe changes to the values just dropped; left in place, a merge would still add
  // their seconds.
  if (m_pMarks) m_pMarks->aClearModes();
}

// m_pMarks stays null, so the copy marks nothing until aBindMarks is called.
CCwIfoPrivLrnMode::CCwIfoPrivLrnMode(const CCwIfoPrivLrnMode& other)
    : m_RunMode(other.m_RunMode), m_StartTime(other.m_StartTime), m_bChanged(other.m_bChanged),
      m_bLoaded(other.m_bLoaded) {
  std::copy(std::begin(other.m_Modes), std::end(other.m_Modes), std::begin(m_Modes));
}

CCwIfoPrivLrnMode& CCwIfoPrivLrnMode::operator=(const CCwIfoPrivLrnMode& other) {
  if (&other == this) return *this;
  std::copy(std::begin(other.m_Modes), std::end(other.m_Modes), std::begin(m_Modes));
  m_RunMode = other.m_RunMode;
  m_StartTime = other.m_StartTime;
  m_bChanged = other.m_bChanged;
  m_bLoaded = other.m_bLoaded;
  return *this;
}

void CCwIfoPrivLrnMode::aMergeFrom(const CCwIfoPrivLrnMode& disk, const SLrnChangeSet& mine) {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    SLrnModeInfo& info = m_Modes[m];
    const SLrnModeInfo& other = disk.m_Modes[m];
    // 0 is a mode never begun.
    if (other.Frst != 0 && (info.Frst == 0 || other.Frst < info.Frst)) info.Frst = other.Frst;
    if (!mine.Studied[m]) {
      info.Last = other.Last;
      info.LrnPos = other.LrnPos;
    }
    // Built on disk's total, since this one shares its start: from 100, with 30 added here and 50
    // on disk, 150 + 30 gives 180, not 130 + 150.
    info.TotalS = AddSeconds(other.TotalS, mine.AddedS[m]);
  }
  m_bChanged = true;
  m_bLoaded = true;
}

void CCwIfoPrivLrnMode::aJoin(const CCwIfoPrivLrnMode& other, const SLrnChangeSet& mine,
                              const SLrnChangeSet& theirs) {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    SLrnModeInfo& info = m_Modes[m];
    const SLrnModeInfo& their = other.m_Modes[m];
    if (their.Frst != 0 && (info.Frst == 0 || their.Frst < info.Frst)) info.Frst = their.Frst;
    // Where neither side studied the mode, this object's values stay.
    if (!mine.Studied[m] && theirs.Studied[m]) {
      info.Last = their.Last;
      info.LrnPos = their.LrnPos;
    }
    // Only the other's added seconds are new here; adding its whole total would count the common
    // start twice.
    info.TotalS = AddSeconds(info.TotalS, theirs.AddedS[m]);
  }
  m_bChanged = true;
  m_bLoaded = true;
}

int CCwIfoPrivLrnMode::iBeginLrn(int mode, int time) {
  if (!m_bLoaded) return -1;
  m_bChanged = true;
  if (m_pMarks) m_pMarks->aStudy(mode);
  // A repeated begin of the running mode keeps the first start time, so the period is not cut
  // short.
  if (mode == m_RunMode) return 0;
  // Replaces another running mode without counting its seconds; the caller ends that one first to
  // have them counted.
  m_RunMode = mode;
  m_StartTime = time;
  if (uHasTimes(mode) && m_Modes[mode].Frst == 0) m_Modes[mode].Frst = time;
  return 0;
}

int CCwIfoPrivLrnMode::iEndLrn(int mode, int time) {
  if (!m_bLoaded) return -1;
  m_bChanged = true;
  if (mode != m_RunMode) return -1;
  if (m_RunMode == kLrnMode_None) return 0;
  // Modify keeps no times, so its period ends without touching the totals.
  if (uHasTimes(mode)) {
    // Widened before subtracting, so times far apart do not overflow an int.
    const int64_t seconds = static_cast<int64_t>(time) - m_StartTime;
    m_Modes[mode].TotalS = AddSeconds(m_Modes[mode].TotalS, seconds);
    if (m_pMarks) m_pMarks->aAddSeconds(mode, seconds);
    m_Modes[mode].Last = time;
  }
  m_RunMode = kLrnMode_None;
  m_StartTime = 0;
  return 0;
}

int CCwIfoPrivLrnMode::iGetLrnTotalS(int mode) const {
  return (m_bLoaded && uHasTimes(mode)) ? m_Modes[mode].TotalS : 0;
}

int CCwIfoPrivLrnMode::iGetLrnFrst(int mode) const {
  return (m_bLoaded && uHasTimes(mode)) ? m_Modes[mode].Frst : 0;
}

int CCwIfoPrivLrnMode::iGetLrnLast(int mode) const {
  return (m_bLoaded && uHasTimes(mode)) ? m_Modes[mode].Last : 0;
}

// Unlike the times, a position exists for Modify too. When not loaded, *pos is not written
// although 0 is returned, so the caller presets it.
int CCwIfoPrivLrnMode::iGetLrnPos(int mode, int* pos) const {
  if (!m_bLoaded) return 0;
  if (pos) *pos = (mode >= 0 && mode < kLrnMode_Count) ? m_Modes[mode].LrnPos : 0;
  return 0;
}

int CCwIfoPrivLrnMode::iSetLrnPos(int mode, int pos) {
  if (!m_bLoaded) return 0;
  m_bChanged = true;
  if (mode < 0 || mode >= kLrnMode_Count) return -1;
  m_Modes[mode].LrnPos = pos;
  if (m_pMarks) m_pMarks->aStudy(mode);
  return 0;
}

int CCwIfoPrivLrnMode::iSetLrnTotalS(int mode, int value) {
  if (m_bLoaded && uHasTimes(mode)) m_Modes[mode].TotalS = value;
  return 0;
}

int CCwIfoPrivLrnMode::iSetLrnFrst(int mode, int value) {
  if (uHasTimes(mode)) m_Modes[mode].Frst = value;
  return 0;
}

int CCwIfoPrivLrnMode::iSetLrnLast(int mode, int value) {
  if (uHasTimes(mode)) m_Modes[mode].Last = value;
  return 0;
}

}  // namespace NmCwFileV3
