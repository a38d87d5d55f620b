/*
 * Builds the shared provider of file extensions on the first call.
 */
#include "cwdata/norvel/CICwFmtGlbl.h"

namespace NiiNorvel {

NiCwIfo::NiV3::ICwFmtGlbl* GetCwFmtGlbl() {
  static CICwFmtGlbl s_FmtGlbl;
  return &s_FmtGlbl;
}

}  // namespace NiiNorvel
