/*
 * Fills a buffer with random digits and letters, drawing again whenever a code falls between those
 * ranges.
 */
#include "base/RandomName.h"

#include "platform/PlatformRandom.h"

namespace {

bool IsNameChar(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int MakeRandomName(char* buffer, int n) {
  if (!buffer || n < 1) return -1;
  for (int i = 0; i < n - 1; ++i) {
    int c;
    do {
      // Draws 0 and 32767 give 48 ('0') and 122 ('z').
      c = 48 + static_cast<int>(NmPlatform::Rand15() / 32768.0 * 75.0);
    } while (!IsNameChar(c));
    buffer[i] = static_cast<char>(c);
  }
  buffer[n - 1] = '\0';
  return 0;
}
