// The text form of a pause, shared by the settings file and the courseware's history file.
#pragma once

#include <cstddef>
#include <string>

#include "CwSettingTypes.h"

namespace NmPlayPause {

// Decimal integer of at most `length` characters: leading blanks and a sign allowed, stops at
// the first other character, 0 without a digit; saturates at the int range.
int ReadDecimal(const char* text, size_t length);

// "%3dS", "%4dD", "D%+2dA" or "N"; at most 15 characters.
std::string PauseToText(const SPlayPause& pause);
// The reverse; {0, 0} for an empty text, one above 14 characters, one starting with "N" or one
// whose last character is not S, D or A.
SPlayPause TextToPause(const char* text);

}  // namespace NmPlayPause
