#include "subtitles/CITxtLoaderUtil.h"

#include "subtitles/ScribaCommon.h"
#include "subtitles/ScribatitleFormat.h"

using namespace NmScriba;

namespace NmSubsLoaderImp {

bool CITxtLoaderUtil::iCanRead(const wchar_t* path) {
  CLibraryLock lock;
  try {
    // a format made for this one question, registered while it lives
    ScribatitleFormat format;
    return format.CanReadFile(FromArg(path));
  } catch (...) {
    return false;
  }
}

}  // namespace NmSubsLoaderImp
