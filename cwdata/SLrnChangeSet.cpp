#include "cwdata/SLrnChangeSet.h"

#include <algorithm>
#include <climits>

namespace NmCwFileV3 {

namespace {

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

bool SLrnChangeSet::aGetAny() const { return SettingPending != 0 || aGetAnyMode(); }

void SLrnChangeSet::aMerge(const SLrnChangeSet& other) {
  for (int m = 0; m < kModes; ++m) {
    Studied[m] = Studied[m] || other.Studied[m];
    AddedS[m] = Held(static_cast<long long>(AddedS[m]) + other.AddedS[m]);
  }
  SettingPending |= other.SettingPending;
}

void SLrnChangeSet::aClearModes() {
  const unsigned blocks = SettingPending;
  aClear();
  SettingPending = blocks;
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
