#include "cwdata/SLrnChangeSet.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/CXmlWriter.h"

namespace NmCwFileV3 {

namespace {

int Held(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// nm as a history file keeps it: nm itself where nothing changes, else *buf.
const std::string& Written(const std::string& nm, std::string* buf) {
  return NmXml::CXmlWriter::CleanText(nm.data(), nm.size(), buf) ? *buf : nm;
}

}  // namespace

void SLrnChangeSet::aStudy(int mode) {
  if (mode >= 0 && mode < kModes) Studied[mode] = true;
}

void SLrnChangeSet::aAddSeconds(int mode, long long seconds) {
  if (mode >= 0 && mode < kModes) AddedS[mode] = Held(AddedS[mode] + seconds);
}

bool SLrnChangeSet::aGetAnyMode() const {
  for (int m = 0; m < kModes; ++m)
    if (Studied[m] || AddedS[m] != 0) return true;
  return false;
}

bool SLrnChangeSet::aGetAny() const { return SettingPending != 0 || !Levels.empty() || aGetAnyMode(); }

std::string SLrnChangeSet::aIdentityOf(const std::string& nm, int bms, int ems) {
  std::string written = CXmlItemUtils::WrittenText(nm.c_str());
  if (!written.empty()) return "n" + written;
  return "t" + std::to_string(bms) + "-" + std::to_string(ems);
}

const SLrnChangeSet::SLevels* SLrnChangeSet::aFindLevels(const std::string& nm, int bms, int ems) const {
  std::string want, other;
  const std::string& w = Written(nm, &want);
  for (const SLevels& l : Levels) {
    const std::string& o = Written(l.Nm, &other);
    if (!w.empty() ? o == w : (o.empty() && l.BMs == bms && l.EMs == ems)) return &l;
  }
  return nullptr;
}

SLrnChangeSet::SLevels* SLrnChangeSet::aFindLevels(const std::string& nm, int bms, int ems) {
  return const_cast<SLevels*>(static_cast<const SLrnChangeSet*>(this)->aFindLevels(nm, bms, ems));
}

void SLrnChangeSet::aSetLevels(const SLevels& levels) {
  if (SLevels* had = aFindLevels(levels.Nm, levels.BMs, levels.EMs))
    *had = levels;
  else
    Levels.push_back(levels);
}

void SLrnChangeSet::aMerge(const SLrnChangeSet& other) {
  for (int m = 0; m < kModes; ++m) {
    Studied[m] = Studied[m] || other.Studied[m];
    AddedS[m] = Held(static_cast<long long>(AddedS[m]) + other.AddedS[m]);
  }
  SettingPending |= other.SettingPending;
  std::unordered_set<std::string> mine;
  for (const SLevels& l : Levels) mine.insert(aIdentityOf(l.Nm, l.BMs, l.EMs));
  for (const SLevels& l : other.Levels)
    if (mine.insert(aIdentityOf(l.Nm, l.BMs, l.EMs)).second) Levels.push_back(l);
}

void SLrnChangeSet::aClearModes() {
  const unsigned blocks = SettingPending;
  std::vector<SLevels> levels;
  levels.swap(Levels);
  aClear();
  SettingPending = blocks;
  Levels.swap(levels);
}

void SLrnChangeSet::aClearAddedS() {
  for (int& s : AddedS) s = 0;
}

void SLrnChangeSet::aTake(SLrnChangeSet& other) {
  if (&other == this) return;
  *this = other;
  other.aClear();
}

}  // namespace NmCwFileV3
