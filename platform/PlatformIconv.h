// Character set conversion steps of iconv(3), each handing its error back as a value.
#pragma once

#include <iconv.h>

#include <cstddef>

namespace NmPlatform {

// One call of iconv(cd, in, inLeft, out, outLeft): its count of irreversible conversions, or
// (size_t)-1 with *err the reason (E2BIG, EILSEQ, EINVAL, ...); *err is 0 after a call that
// succeeded. in (or out) null resets the state or writes the closing shift sequence, as iconv does.
size_t IconvCall(iconv_t cd, const char** in, size_t* inLeft, char** out, size_t* outLeft, int* err);

}  // namespace NmPlatform
