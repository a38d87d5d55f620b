// Decimal numbers read in the C locale, whatever the process locale says.
#pragma once

namespace NmPlatform {

// The number strtod reads from the start of text. *end is where it ends (text when none starts
// there). 0, or ERANGE when its value does not fit a double: *value is then plus or minus
// HUGE_VAL, or for a tiny one the nearest value a double holds.
int ParseDoubleC(const char* text, const char** end, double* value);

}  // namespace NmPlatform
