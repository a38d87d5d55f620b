/*
 * Gathers the unsaved changes to a learning history and joins or thins out such sets. Levels are
 * matched by dialogue id (name, begin and end), and each kind carries a stamp from one rising
 * counter, so conflicts are settled by the stamp and not by the order in which sets are merged.
 */
#include "cwdata/SLrnChangeSet.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <unordered_map>

namespace NmCwFileV3 {

namespace {

// Callers add in long long and narrow here, so a total of INT_MAX plus 5 stays INT_MAX instead of
// overflowing.
int Held(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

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

const SLrnChangeSet::SLevels* SLrnChangeSet::aFindLevels(const CDilgId& id) const {
  for (const SLevels& l : Levels)
    if (l.aId() == id) return &l;
  return nullptr;
}

SLrnChangeSet::SLevels* SLrnChangeSet::aFindLevels(const CDilgId& id) {
  return const_cast<SLevels*>(static_cast<const SLrnChangeSet*>(this)->aFindLevels(id));
}

void SLrnChangeSet::aSetLevel(const std::string& nm, int bms, int ems, int slot, int value) {
  if (slot < 0 || slot >= kKinds) return;
  // One order for every opening of this run: the join of two openings' sets keeps the later.
  static std::atomic<unsigned long long> clock{0};
  SLevels* l = aFindLevels(CDilgId(nm, bms, ems));
  if (!l) {
    Levels.emplace_back();
    l = &Levels.back();
    l->Nm = nm;
    l->BMs = bms;
    l->EMs = ems;
  }
  l->Level[slot] = value;
  // Incrementing before the read makes the first stamp 1, since 0 stands for a kind not set.
  l->SetAt[slot] = ++clock;
}

void SLrnChangeSet::aMerge(const SLrnChangeSet& other) {
  // Merging a set with itself would double its seconds.
  if (&other == this) return;
  for (int m = 0; m < kModes; ++m) {
    Studied[m] = Studied[m] || other.Studied[m];
    AddedS[m] = Held(static_cast<long long>(AddedS[m]) + other.AddedS[m]);
  }
  SettingPending |= other.SettingPending;
  aMergeLevels(other);
}

void SLrnChangeSet::aMergeLevels(const SLrnChangeSet& other) {
  if (&other == this || other.Levels.empty()) return;
  std::unordered_map<CDilgId, size_t, CDilgId::SHash> mine;
  for (size_t i = 0; i < Levels.size(); ++i) mine.emplace(Levels[i].aId(), i);
  for (const SLevels& l : other.Levels) {
    // Offers the index the entry gets if it is pushed; when the id is known, the existing index
    // comes back instead. Indices are kept because push_back can move the entries.
    const auto at = mine.emplace(l.aId(), Levels.size());
    if (at.second) {
      Levels.push_back(l);
      continue;
    }
    SLevels& had = Levels[at.first->second];
    for (int k = 0; k < kKinds; ++k) {
      if (l.SetAt[k] <= had.SetAt[k]) continue;
      had.Level[k] = l.Level[k];
      had.SetAt[k] = l.SetAt[k];
    }
  }
}

void SLrnChangeSet::aDropLevelsBefore(const SLrnChangeSet& later) {
  if (&later == this || later.Levels.empty() || Levels.empty()) return;
  std::unordered_map<CDilgId, const SLevels*, CDilgId::SHash> at;
  at.reserve(later.Levels.size());
  for (const SLevels& l : later.Levels) at.emplace(l.aId(), &l);
  std::vector<SLevels> kept;
  kept.reserve(Levels.size());
  for (SLevels& l : Levels) {
    const auto has = at.find(l.aId());
    bool any = false;
    for (int k = 0; k < kKinds; ++k) {
      // Stamps {4, 0, 9} against {6, 0, 2} clear slot 0 only; slot 2 is newer, so the dialogue is
      // kept.
      if (has != at.end() && l.SetAt[k] < has->second->SetAt[k]) {
        l.Level[k] = 0;
        l.SetAt[k] = 0;
      }
      any = any || l.aIsSet(k);
    }
    if (any) kept.push_back(std::move(l));
  }
  Levels.swap(kept);
}

void SLrnChangeSet::aClearModes() {
  const unsigned blocks = SettingPending;
  std::vector<SLevels> levels;
  levels.swap(Levels);
  // aClear replaces the whole object, so the blocks and levels are set aside first and put back
  // after it.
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
