// What one opening changed in a history that no save wrote yet: the modes studied (a period begun
// or a position set), the seconds added to each mode's total and the setting blocks to write.
#pragma once

namespace NmCwFileV3 {

struct SLrnChangeSet {
  static const int kModes = 4;

  bool Studied[kModes] = {false, false, false, false};
  int AddedS[kModes] = {0, 0, 0, 0};
  unsigned SettingPending = 0;  // one bit per setting block

  bool aGetStudied(int mode) const { return mode >= 0 && mode < kModes && Studied[mode]; }
  int aGetAddedS(int mode) const { return (mode >= 0 && mode < kModes) ? AddedS[mode] : 0; }
  void aStudy(int mode);
  // Seconds added to mode, held at the ends of an int.
  void aAddSeconds(int mode, long long seconds);
  bool aGetAny() const;
  bool aGetAnyMode() const;

  // Both sets' changes stay: the modes studied and the blocks of either, the seconds of both.
  void aMerge(const SLrnChangeSet& other);
  void aClear() { *this = SLrnChangeSet(); }
  // The modes' marks only; the setting blocks stay.
  void aClearModes();
  // The seconds added count as written; the modes studied stay marked.
  void aClearAddedS();
  // other's changes become this set's; other is left clear.
  void aTake(SLrnChangeSet& other);
};

}  // namespace NmCwFileV3
