// Fixed texts of the stored enumerations and the text form of a pause.
#pragma once

#include <cstddef>
#include <string>

#include "CwSettingTypes.h"
#include "base/PlayPauseText.h"

namespace NmMtrlHistSetting {

// The text written for a value outside its table.
extern const char kErrText[];

// Each writer answers kErrText for a value outside the table; each reader compares exactly, in
// table order, and answers the table's fallback for an unknown text.
const char* MtrlEndToText(int value);
int TextToMtrlEnd(const char* text);  // fallback 0 "Single"
const char* PrgpEndOperToText(int value);
int TextToPrgpEndOper(const char* text);  // fallback 1 "Nxt"
const char* NxtDlgOperToText(int value);
int TextToNxtDlgOper(const char* text);  // fallback 0 "NxtDilg"
const char* CmpRltnToText(int value);
int TextToCmpRltn(const char* text);  // fallback 0 ">="
const char* PlayRuleTypeToText(int value);
int TextToPlayRuleType(const char* text);  // fallback 0 "Smpl"
const char* DilgClassToText(int value);
int TextToDilgClass(const char* text);  // fallback 0 "None"

using NmPlayPause::PauseToText;
using NmPlayPause::ReadDecimal;
using NmPlayPause::TextToPause;

}  // namespace NmMtrlHistSetting
