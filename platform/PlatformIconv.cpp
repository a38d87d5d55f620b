/*
 * Passes one conversion step to iconv and saves errno at once, before another call can change it.
 */
#include "platform/PlatformIconv.h"

#include <cerrno>

namespace NmPlatform {

size_t IconvCall(iconv_t cd, const char** in, size_t* inLeft, char** out, size_t* outLeft, int* err) {
  const size_t r = iconv(cd, const_cast<char**>(in), inLeft, out, outLeft);
  *err = r == static_cast<size_t>(-1) ? errno : 0;
  return r;
}

}  // namespace NmPlatform
