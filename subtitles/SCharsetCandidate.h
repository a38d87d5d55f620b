// One candidate character set with its confidence (0.0 to 1.0).
#pragma once

#include <string>

struct SCharsetCandidate {
  float confidence = 0.0f;
  std::wstring name;
};
