// One charset name for a file, or "local".
#pragma once

#include <string>

namespace NmCharsetDet {

class UUnivCharDetector {
 public:
  static std::wstring GetEncoding(const std::wstring& path);
};

}  // namespace NmCharsetDet
