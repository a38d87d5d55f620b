// The learning history of a courseware (element "LrnModeHist" of the .mh1): per learning mode
// the first and last time, the total time and a position.
#pragma once

#include "cwdata/SLrnChangeSet.h"

namespace NmXml {
class IXmlElement;
}

namespace NmCwFileV3 {

enum EnLrnMode {
  kLrnMode_Extn = 0,
  kLrnMode_Listen = 1,
  kLrnMode_Imit = 2,
  kLrnMode_Modify = 3,
  kLrnMode_Count = 4,
  kLrnMode_None = 5,
};

struct SLrnModeInfo {
  int Frst = 0;
  int Last = 0;
  int TotalS = 0;
  int LrnPos = 0;
};

class CCwIfoPrivLrnMode {
 public:
  CCwIfoPrivLrnMode() {}
  virtual ~CCwIfoPrivLrnMode() {}
  // The values only: a copy marks the change set it is bound to, not the other's.
  CCwIfoPrivLrnMode(const CCwIfoPrivLrnMode& other);
  CCwIfoPrivLrnMode& operator=(const CCwIfoPrivLrnMode& other);

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);
  // The four modes' values to 0 and no period running.
  void aResetValues();

  int iBeginLrn(int mode, int time);
  int iEndLrn(int mode, int time);
  int iGetLrnTotalS(int mode) const;
  int iGetLrnFrst(int mode) const;
  int iGetLrnLast(int mode) const;
  int iGetLrnPos(int mode, int* pos) const;
  int iSetLrnPos(int mode, int pos);
  int iSetLrnTotalS(int mode, int value);
  int iSetLrnFrst(int mode, int value);
  int iSetLrnLast(int mode, int value);

  // The change set the modes studied and the seconds added are marked in (none: not marked).
  void aBindMarks(SLrnChangeSet* marks) { m_pMarks = marks; }
  // Takes disk (another copy of this history) in: per mode the earlier first time; the last time
  // and the position this object's for the modes studied here (mine), disk's for the others;
  // disk's total with the seconds added here.
  void aMergeFrom(const CCwIfoPrivLrnMode& disk, const SLrnChangeSet& mine);
  // Joins other (a copy of this history that another opening changed, none of it saved, theirs
  // its changes): this one's values where both studied a mode, the seconds both added count.
  // The change sets are joined by their owner.
  void aJoin(const CCwIfoPrivLrnMode& other, const SLrnChangeSet& mine, const SLrnChangeSet& theirs);

  bool aGetIsLoaded() const { return m_bLoaded; }
  // A new history accepts learning times at once.
  void aSetLoaded(bool loaded) { m_bLoaded = loaded; }
  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }
  int aGetRunningMode() const { return m_RunMode; }

 private:
  static bool uHasTimes(int mode) { return mode >= kLrnMode_Extn && mode <= kLrnMode_Imit; }

  SLrnModeInfo m_Modes[kLrnMode_Count];
  int m_RunMode = kLrnMode_None;
  int m_StartTime = 0;
  SLrnChangeSet* m_pMarks = nullptr;
  bool m_bChanged = false;
  bool m_bLoaded = false;
};

}  // namespace NmCwFileV3
