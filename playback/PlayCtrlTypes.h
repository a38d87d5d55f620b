// The play steps that the study controllers hand to the players and sound drivers.
#pragma once

#include <ostream>
#include <vector>

namespace NmPlayCtrlV2 {

// What a play step asks the player to do.
enum EnNxtOper {
  kNxtOper_None = 0,        // fresh step, or a paragraph operation that did not apply
  kNxtOper_Seek = 1,        // play or position on the step's range
  kNxtOper_Continue = 2,    // a refused paragraph step (dialogues); the range of the play changed (time)
  kNxtOper_NoExist = 3,     // no dialogue is in the learning scope
  kNxtOper_PrgpEnded = 4,   // the paragraph has played as often as the rule asks
  kNxtOper_MtrlEnded = 5,   // nothing further: the end of the courseware
};

// One repetition block of a dialogue.
struct SPlayItem {
  int repeatTimes = 1;
  int pauseMs = 0;
  int tempo = 100;
  int noise = 0;

  bool operator==(const SPlayItem& o) const {
    return repeatTimes == o.repeatTimes && pauseMs == o.pauseMs && tempo == o.tempo && noise == o.noise;
  }
};

inline std::ostream& operator<<(std::ostream& os, const SPlayItem& i) {
  return os << "{" << i.repeatTimes << "," << i.pauseMs << "," << i.tempo << "," << i.noise << "}";
}

// One play step of the listen controller: a dialogue, its range and its blocks, played in order.
struct SPlayOper {
  int type = kNxtOper_None;  // EnNxtOper
  int dilgIndx = -1;
  int beginMs = -1;
  int endMs = -1;
  std::vector<SPlayItem> items;
};

// One play step of the time controller.
struct SPlayOperTime {
  int type = kNxtOper_None;  // EnNxtOper
  int beginMs = -1;
  int endMs = -1;
};

}  // namespace NmPlayCtrlV2
