#include "cwdata/CCwIfoPrivLrnMode.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kModeNames[kLrnMode_Count] = {"Extn", "Listen", "Imit", "Modify"};

// Seconds added to a count read from a history, which may hold any int: held at its ends.
int AddSeconds(int total, int64_t seconds) {
  return static_cast<int>(std::clamp<int64_t>(total + seconds, INT_MIN, INT_MAX));
}

}  // namespace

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
  m_bChanged = false;
  return 0;
}

void CCwIfoPrivLrnMode::aResetValues() {
  for (SLrnModeInfo& info : m_Modes) info = SLrnModeInfo();
  m_RunMode = kLrnMode_None;
  m_StartTime = 0;
  aClearChangeSet();
}

bool CCwIfoPrivLrnMode::aGetStudied(int mode) const {
  return mode >= 0 && mode < kLrnMode_Count && m_Studied[mode];
}

int CCwIfoPrivLrnMode::aGetAddedS(int mode) const {
  return (mode >= 0 && mode < kLrnMode_Count) ? m_AddedS[mode] : 0;
}

bool CCwIfoPrivLrnMode::aGetAnyChange() const {
  for (int m = 0; m < kLrnMode_Count; ++m)
    if (m_Studied[m] || m_AddedS[m] != 0) return true;
  return false;
}

void CCwIfoPrivLrnMode::aClearChangeSet() {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    m_Studied[m] = false;
    m_AddedS[m] = 0;
  }
}

void CCwIfoPrivLrnMode::aClearAddedS() {
  for (int& s : m_AddedS) s = 0;
}

void CCwIfoPrivLrnMode::aMergeFrom(const CCwIfoPrivLrnMode& disk) {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    SLrnModeInfo& mine = m_Modes[m];
    const SLrnModeInfo& other = disk.m_Modes[m];
    // 0 is a mode never begun.
    if (other.Frst != 0 && (mine.Frst == 0 || other.Frst < mine.Frst)) mine.Frst = other.Frst;
    if (!m_Studied[m]) {
      mine.Last = other.Last;
      mine.LrnPos = other.LrnPos;
    }
    mine.TotalS = AddSeconds(other.TotalS, m_AddedS[m]);
  }
  m_bChanged = true;
  m_bLoaded = true;
}

void CCwIfoPrivLrnMode::aJoin(const CCwIfoPrivLrnMode& other) {
  for (int m = 0; m < kLrnMode_Count; ++m) {
    SLrnModeInfo& mine = m_Modes[m];
    const SLrnModeInfo& theirs = other.m_Modes[m];
    if (theirs.Frst != 0 && (mine.Frst == 0 || theirs.Frst < mine.Frst)) mine.Frst = theirs.Frst;
    if (!m_Studied[m] && other.m_Studied[m]) {
      mine.Last = theirs.Last;
      mine.LrnPos = theirs.LrnPos;
      m_Studied[m] = true;
    }
    mine.TotalS = AddSeconds(mine.TotalS, other.m_AddedS[m]);
    m_AddedS[m] = AddSeconds(m_AddedS[m], other.m_AddedS[m]);
  }
  m_bChanged = true;
  m_bLoaded = true;
}

int CCwIfoPrivLrnMode::iBeginLrn(int mode, int time) {
  if (!m_bLoaded) return -1;
  m_bChanged = true;
  if (mode >= 0 && mode < kLrnMode_Count) m_Studied[mode] = true;
  if (mode == m_RunMode) return 0;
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
  if (uHasTimes(mode)) {
    const int64_t seconds = static_cast<int64_t>(time) - m_StartTime;
    m_Modes[mode].TotalS = AddSeconds(m_Modes[mode].TotalS, seconds);
    m_AddedS[mode] = AddSeconds(m_AddedS[mode], seconds);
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
  m_Studied[mode] = true;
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
