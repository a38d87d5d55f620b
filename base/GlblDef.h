// Position records of an open courseware and the helpers that work on them.
#pragma once

#include <cstdint>

#include "CwPosRecords.h"

namespace NmGlblDef {

// How much of a span the editor plays.
enum EnPlayDilgType {
  kPlayDilg_Whole = 1,
  kPlayDilg_LastSecond = 2,  // from the later of EndMs - 1000 and BeginMs
  kPlayDilg_WholeWave = 3,   // sent by the waveform views; plays the whole span
};

// Middle of a span, truncated toward zero; computed wide so that no sum overflows.
inline int32_t MiddleMs(int32_t beginMs, int32_t endMs) {
  return static_cast<int32_t>((static_cast<int64_t>(beginMs) + endMs) / 2);
}
inline int32_t MiddleMs(const SActvPos& pos) { return MiddleMs(pos.BeginMs, pos.EndMs); }

// The part of pos that a play request of this type plays; false when the type plays nothing.
inline bool GetPlaySpan(const SActvPos& pos, int playType, int32_t* beginMs, int32_t* endMs) {
  int32_t from = pos.BeginMs;
  if (playType == kPlayDilg_LastSecond) {
    const int64_t lastSecond = static_cast<int64_t>(pos.EndMs) - 1000;
    if (lastSecond > from) from = static_cast<int32_t>(lastSecond);
  } else if (playType != kPlayDilg_Whole && playType != kPlayDilg_WholeWave) {
    return false;
  }
  if (beginMs) *beginMs = from;
  if (endMs) *endMs = pos.EndMs;
  return true;
}

}  // namespace NmGlblDef
