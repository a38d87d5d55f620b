/*
 * Converts the stored enumeration values to fixed texts and back. Each enumeration has one text
 * table whose index is the numeric value, and the public functions only pair a table with its
 * fallback before handing over to the ToText and FromText templates. The tables are constant, so
 * the calls share no changing state and need no order.
 */
#include "cwdata/setting/SettingText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace NmMtrlHistSetting {

const char kErrText[] = "Err!";

namespace {

// Position is the value here: moving an entry changes what already stored texts mean, so new
// entries belong at the end.
const char* const kMtrlEnd[] = {"Single", "Lib", "Stop", "Dilg"};
const char* const kPrgpEndOper[] = {"Replay", "Nxt", "Stop", "Dilg"};
const char* const kNxtDlgOper[] = {"NxtDilg", "Pause", "Replay"};
const char* const kCmpRltn[] = {">=", ">", "=", "<=", "<"};
const char* const kPlayRuleType[] = {"Smpl",       "MeImOly",    "MeImpt", "MeDiff",
                                     "MeDiffOthr", "MeDiffImpt", "Cmplx"};
const char* const kDilgClass[] = {"None", "Impt", "Diff", "Other"};

template <size_t N>
const char* ToText(const char* const (&table)[N], int value) {
  // N is deduced from the table, so a new entry widens the range by itself: kMtrlEnd takes 0 to 3,
  // while 4 or -1 gives kErrText.
  return (value >= 0 && static_cast<size_t>(value) < N) ? table[value] : kErrText;
}

template <size_t N>
int FromText(const char* const (&table)[N], const char* text, int fallback) {
  // Null has to be caught before the loop, because strcmp needs two valid strings.
  if (!text) return fallback;
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(table[i], text) == 0) return static_cast<int>(i);
  return fallback;
}

}  // namespace

const char* MtrlEndToText(int value) { return ToText(kMtrlEnd, value); }
int TextToMtrlEnd(const char* text) { return FromText(kMtrlEnd, text, kMtrlEnd_Single); }
const char* PrgpEndOperToText(int value) { return ToText(kPrgpEndOper, value); }
// kErrText is in no table, so a stored "Err!" reads back as the fallback, here 1.
int TextToPrgpEndOper(const char* text) { return FromText(kPrgpEndOper, text, kPrgpEndOper_Nxt); }
const char* NxtDlgOperToText(int value) { return ToText(kNxtDlgOper, value); }
int TextToNxtDlgOper(const char* text) { return FromText(kNxtDlgOper, text, kNxtDlgOper_NxtDilg); }
const char* CmpRltnToText(int value) { return ToText(kCmpRltn, value); }
int TextToCmpRltn(const char* text) { return FromText(kCmpRltn, text, kCmpRltn_GE); }
const char* PlayRuleTypeToText(int value) { return ToText(kPlayRuleType, value); }
int TextToPlayRuleType(const char* text) { return FromText(kPlayRuleType, text, kPlayRule_Smpl); }
const char* DilgClassToText(int value) { return ToText(kDilgClass, value); }
int TextToDilgClass(const char* text) { return FromText(kDilgClass, text, kDilgClass_None); }




}  // namespace NmMtrlHistSetting
