// The loader utility: tells plain-text subtitle files by their names.
#pragma once

#include "ScribaIntf.h"

namespace NmSubsLoaderImp {

class CITxtLoaderUtil : public NiDll::NiScribasLoader::ITxtLoaderUtil {
 public:
  bool iCanRead(const wchar_t* path) override;
};

}  // namespace NmSubsLoaderImp
