/*
 * Writes a pause as a number with a letter for its type and reads it back, choosing the type by
 * the last character.
 */
#include "base/PlayPauseText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace NmPlayPause {

int ReadDecimal(const char* text, size_t length) {
  if (!text) return 0;
  size_t i = 0;
  while (i < length && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 in each step keeps long text from overflowing, yet lets a negated
    // value reach INT_MIN.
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
      // The plus flag writes the sign of positive values too: 5 becomes "D+5A".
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
      // Skips the leading "D" and the final "A", so "D+5A" reads "+5". A lone "A" gives 0, as len
      // - 2 would wrap around.
      return {kPause_DilgPlus, len >= 2 ? ReadDecimal(text + 1, len - 2) : 0};
    default:
      return none;
  }
}

}  // namespace NmPlayPause
