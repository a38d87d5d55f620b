// What one opening changed in a history that no save wrote yet: the modes studied (a period begun
// or a position set), the seconds added to each mode's total, the setting blocks to write and the
// levels the learner set.
#pragma once

#include <string>
#include <vector>

namespace NmCwFileV3 {

struct SLrnChangeSet {
  static const int kModes = 4;

  bool Studied[kModes] = {false, false, false, false};
  int AddedS[kModes] = {0, 0, 0, 0};
  unsigned SettingPending = 0;  // one bit per setting block

  // The saved levels of one dialogue as the learner set them, and the line they belong to.
  struct SLevels {
    std::string Nm;
    int BMs = 0;
    int EMs = 0;
    int Im = 0;
    int Ls = 0;
    int Pr = 0;
  };
  std::vector<SLevels> Levels;  // one per dialogue

  bool aGetStudied(int mode) const { return mode >= 0 && mode < kModes && Studied[mode]; }
  int aGetAddedS(int mode) const { return (mode >= 0 && mode < kModes) ? AddedS[mode] : 0; }
  void aStudy(int mode);
  // Seconds added to mode, held at the ends of an int.
  void aAddSeconds(int mode, long long seconds);
  bool aGetAny() const;
  bool aGetAnyMode() const;

  // The dialogue a line or an entry stands for: its name as a history file keeps it (control
  // characters left out), or its times where it has none.
  static std::string aIdentityOf(const std::string& nm, int bms, int ems);
  // The dialogue's entry: same name, or same times where the name is missing.
  SLevels* aFindLevels(const std::string& nm, int bms, int ems);
  const SLevels* aFindLevels(const std::string& nm, int bms, int ems) const;
  // The levels of one dialogue set: they replace those set before for it.
  void aSetLevels(const SLevels& levels);

  // Both sets' changes stay: the modes studied and the blocks of either, the seconds of both, the
  // levels of either (this set's where both set a dialogue's).
  void aMerge(const SLrnChangeSet& other);
  void aClear() { *this = SLrnChangeSet(); }
  // The modes' marks only; the setting blocks and the levels stay.
  void aClearModes();
  // The seconds added count as written; the modes studied stay marked.
  void aClearAddedS();
  // other's changes become this set's; other is left clear.
  void aTake(SLrnChangeSet& other);
};

}  // namespace NmCwFileV3
