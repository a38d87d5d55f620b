/*
 * Parses a double with strtod_l in a "C" locale made on first use and kept from then on.
 */
#include "platform/PlatformNumber.h"

#include <locale.h>

#include <cerrno>
#include <cstdlib>

namespace NmPlatform {

namespace {
locale_t CLocale() {
  static locale_t s_loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return s_loc;
}
}  // namespace

int ParseDoubleC(const char* text, const char** end, double* value) {
  char* stop = nullptr;
  // Success leaves errno untouched, so an old value must go first.
  errno = 0;
  *value = strtod_l(text, &stop, CLocale());
  const int err = errno;
  *end = stop;
  return err;
}

}  // namespace NmPlatform
