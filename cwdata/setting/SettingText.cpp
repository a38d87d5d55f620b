#include "cwdata/setting/SettingText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace NmMtrlHistSetting {

const char kErrText[] = "Err!";

namespace {

const char* const kMtrlEnd[] = {"Single", "Lib", "Stop", "Dilg"};
const char* const kPrgpEndOper[] = {"Replay", "Nxt", "Stop", "Dilg"};
const char* const kNxtDlgOper[] = {"NxtDilg", "Pause", "Replay"};
const char* const kCmpRltn[] = {">=", ">", "=", "<=", "<"};
const char* const kPlayRuleType[] = {"Smpl",       "MeImOly",    "MeImpt", "MeDiff",
                                     "MeDiffOthr", "MeDiffImpt", "Cmplx"};
const char* const kDilgClass[] = {"None", "Impt", "Diff", "Other"};

template <size_t N>
const char* ToText(const char* const (&table)[N], int value) {
  return (value >= 0 && static_cast<size_t>(value) < N) ? table[value] : kErrText;
}

template <size_t N>
int FromText(const char* const (&table)[N], const char* text, int fallback) {
  if (!text) return fallback;
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(table[i], text) == 0) return static_cast<int>(i);
  return fallback;
}

}  // namespace

const char* MtrlEndToText(int value) { return ToText(kMtrlEnd, value); }
int TextToMtrlEnd(const char* text) { return FromText(kMtrlEnd, text, kMtrlEnd_Single); }
const char* PrgpEndOperToText(int value) { return ToText(kPrgpEndOper, value); }
int TextToPrgpEndOper(const char* text) { return FromText(kPrgpEndOper, text, kPrgpEndOper_Nxt); }
const char* NxtDlgOperToText(int value) { return ToText(kNxtDlgOper, value); }
int TextToNxtDlgOper(const char* text) { return FromText(kNxtDlgOper, text, kNxtDlgOper_NxtDilg); }
const char* CmpRltnToText(int value) { return ToText(kCmpRltn, value); }
int TextToCmpRltn(const char* text) { return FromText(kCmpRltn, text, kCmpRltn_GE); }
const char* PlayRuleTypeToText(int value) { return ToText(kPlayRuleType, value); }
int TextToPlayRuleType(const char* text) { return FromText(kPlayRuleType, text, kPlayRule_Smpl); }
const char* DilgClassToText(int value) { return ToText(kDilgClass, value); }
int TextToDilgClass(const char* text) { return FromText(kDilgClass, text, kDilgClass_None); }

int ReadDecimal(const char* text, size_t length) {
  if (!text) return 0;
  size_t i = 0;
  while (i < length && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

std::string PauseToText(const SPlayPause& pause) {
  char buf[16];
  switch (pause.type) {
    case kPause_Seconds:
      std::snprintf(buf, sizeof buf, "%3dS", pause.value);
      break;
    case kPause_DilgPercent:
      std::snprintf(buf, sizeof buf, "%4dD", pause.value);
      break;
    case kPause_DilgPlus:
      std::snprintf(buf, sizeof buf, "D%+2dA", pause.value);
      break;
    default:
      std::snprintf(buf, sizeof buf, "N");
      break;
  }
  return buf;
}

SPlayPause TextToPause(const char* text) {
  SPlayPause none = {kPause_None, 0};
  if (!text) return none;
  const size_t len = std::strlen(text);
  if (len == 0 || len > 14 || text[0] == 'N') return none;
  switch (text[len - 1]) {
    case 'S':
      return {kPause_Seconds, ReadDecimal(text, len - 1)};
    case 'D':
      return {kPause_DilgPercent, ReadDecimal(text, len - 1)};
    case 'A':
      return {kPause_DilgPlus, len >= 2 ? ReadDecimal(text + 1, len - 2) : 0};
    default:
      return none;
  }
}

}  // namespace NmMtrlHistSetting
