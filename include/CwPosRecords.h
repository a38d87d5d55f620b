// Position records of an open courseware: plain values that cross the courseware interfaces and
// are copied freely (also through Qt signals).
#pragma once

#include <cstdint>

namespace NmGlblDef {

enum EnActvPosType {
  kActvPos_None = 0,
  kActvPos_Time = 1,       // BeginMs is the time
  kActvPos_Dilg = 2,       // dialogue Indx with its times
  kActvPos_Insert = 3,     // Indx a dialogue inserted here would get; BeginMs = EndMs
  kActvPos_Gap = 4,        // the gap after dialogue Indx (-1: before the first)
  kActvPos_Unused = 5,
  kActvPos_MarkDilg = 6,   // plain editing: the begin of dialogue Indx was just marked
  kActvPos_MarkGap = 7,    // plain editing: a boundary was just marked in the gap after Indx
  kActvPos_Dlmt = 8,       // paragraph delimiter Indx (the end of paragraph Indx)
  kActvPos_InPrgp = 9,     // inside the paragraph after delimiter Indx (-1: the first)
};

// The active position of an editing or study view.
struct SActvPos {
  int32_t Type = kActvPos_None;
  int32_t Indx = -1;
  int32_t BeginMs = -1;
  int32_t EndMs = -1;
};

enum EnEvtPosKind {
  kEvtPos_Unresolved = 0,
  kEvtPos_OnEvt = 1,     // between the begin and the end of event EvtIndx
  kEvtPos_AfterEvt = 2,  // in the gap after event EvtIndx
  kEvtPos_BeforeFirst = 3,
  kEvtPos_AfterLast = 4,  // EvtIndx is the last event
};

// A position on the timeline of dialogues and paragraph ends.
struct SDrawPos {
  int32_t Kind = kEvtPos_Unresolved;
  int32_t EvtIndx = -1;
  int32_t Ms = -1;
};

// The result of looking a time up among the dialogues.
struct SDilgPosByMs {
  enum {
    kBeforeFirst = 0,
    kAfterLast = 1,
    kInDilg = 2,     // inside dialogue Indx
    kAfterDilg = 3,  // in the gap after dialogue Indx
    kUnresolved = 4,
  };
  int32_t Kind = kUnresolved;
  int32_t Indx = -1;
  int32_t Ms = -1;
};

}  // namespace NmGlblDef
