// Values stored by the learning-mode settings of a courseware's history file. Each enumeration
// is kept as an int and written as a fixed text; a value outside its table is written "Err!".
#pragma once

// What follows the end of the courseware.
enum EnMtrlEnd {
  kMtrlEnd_Single = 0,
  kMtrlEnd_Lib = 1,
  kMtrlEnd_Stop = 2,
  kMtrlEnd_Dilg = 3,
};

// What follows the end of a paragraph.
enum EnPrgpEndOper {
  kPrgpEndOper_Replay = 0,
  kPrgpEndOper_Nxt = 1,
  kPrgpEndOper_Stop = 2,
  kPrgpEndOper_Dilg = 3,
};

// What follows a dialogue.
enum EnNxtDlgOper {
  kNxtDlgOper_NxtDilg = 0,
  kNxtDlgOper_Pause = 1,
  kNxtDlgOper_Replay = 2,
};

// How a dialogue's level is compared with a number.
enum EnCmpRltn {
  kCmpRltn_GE = 0,
  kCmpRltn_GT = 1,
  kCmpRltn_EQ = 2,
  kCmpRltn_LE = 3,
  kCmpRltn_LT = 4,
};

// The listen rule that is played.
enum EnPlayRuleType {
  kPlayRule_Smpl = 0,
  kPlayRule_MImptOnly = 1,
  kPlayRule_MImpt = 2,
  kPlayRule_MDiff = 3,
  kPlayRule_MDiffOthr = 4,
  kPlayRule_MDiffImpt = 5,
  kPlayRule_Cmplx = 6,
  kPlayRuleCount = 7,
};

// The dialogues a rule item applies to.
enum EnDilgClass {
  kDilgClass_None = 0,
  kDilgClass_Impt = 1,
  kDilgClass_Diff = 2,
  kDilgClass_Other = 3,
};

// Kind of a pause after a dialogue.
enum EnPauseType {
  kPause_None = 0,
  kPause_Seconds = 1,      // value seconds
  kPause_DilgPercent = 2,  // value percent of the dialogue's length
  kPause_DilgPlus = 3,     // the dialogue's length plus value seconds
};

struct SPlayPause {
  int type;   // EnPauseType
  int value;
};
