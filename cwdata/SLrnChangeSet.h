// What one opening changed in a history that no save wrote yet: the modes studied (a period begun
// or a position set), the seconds added to each mode's total, the setting blocks to write and the
// levels the learner set.
#pragma once

#include <string>
#include <vector>

#include "cwdata/CDilgId.h"

namespace NmCwFileV3 {

struct SLrnChangeSet {
  static const int kModes = 4;

  bool Studied[kModes] = {false, false, false, false};
  int AddedS[kModes] = {0, 0, 0, 0};
  unsigned SettingPending = 0;  // one bit per setting block

  // The saved kinds of level (1 importance, 2 listening, 3 speaking), at slots 0 to 2.
  static const int kKinds = 3;

  // One dialogue's levels that the learner set, each kind on its own: a kind not set is no
  // change (the value an opening only shows is never one). SetAt orders the sets of this run.
  struct SLevels {
    std::string Nm;
    int BMs = 0;
    int EMs = 0;
    int Level[kKinds] = {0, 0, 0};
    unsigned long long SetAt[kKinds] = {0, 0, 0};  // 0: not set
    bool aIsSet(int slot) const { return SetAt[slot] != 0; }
    CDilgId aId() const { return CDilgId(Nm, BMs, EMs); }
  };
  std::vector<SLevels> Levels;  // one per dialogue

  bool aGetStudied(int mode) const { return mode >= 0 && mode < kModes && Studied[mode]; }
  int aGetAddedS(int mode) const { return (mode >= 0 && mode < kModes) ? AddedS[mode] : 0; }
  void aStudy(int mode);
  // Seconds added to mode, held at the ends of an int.
  void aAddSeconds(int mode, long long seconds);
  bool aGetAny() const;
  bool aGetAnyMode() const;

  // The dialogue's levels, or none.
  SLevels* aFindLevels(const CDilgId& id);
  const SLevels* aFindLevels(const CDilgId& id) const;
  // The learner set kind slot of the dialogue to value, now: it stands over every set before.
  void aSetLevel(const std::string& nm, int bms, int ems, int slot, int value);

  // Both sets' changes stay: the modes studied and the blocks of either, the seconds of both, the
  // levels of either (of each kind of a dialogue, the one set last).
  void aMerge(const SLrnChangeSet& other);
  // The levels of either stay, of each kind of a dialogue the one set last; the rest stays this set's.
  void aMergeLevels(const SLrnChangeSet& other);
  // Of each kind of a dialogue, a level set before the one later holds is no change any more (that
  // one stands over it); a dialogue left with no kind set goes.
  void aDropLevelsBefore(const SLrnChangeSet& later);
  void aClear() { *this = SLrnChangeSet(); }
  // The modes' marks only; the setting blocks and the levels stay.
  void aClearModes();
  // The seconds added count as written; the modes studied stay marked.
  void aClearAddedS();
  // other's changes become this set's; other is left clear.
  void aTake(SLrnChangeSet& other);
};

}  // namespace NmCwFileV3
