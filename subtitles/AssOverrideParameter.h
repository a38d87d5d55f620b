// One parameter of an override tag.
#pragma once

#include "subtitles/VariableData.h"

enum AssParamClass {
  kParamNormal = 0,
  kParamAbsoluteSize = 1,
  kParamAbsolutePosX = 2,
  kParamAbsolutePosY = 3,
  kParamRelativeSizeX = 4,
  kParamRelativeSizeY = 5,
  kParamRelativeTimeStart = 6,
  kParamRelativeTimeEnd = 7,
  kParamKaraoke = 8,
  kParamDrawing = 9,
};

class AssOverrideParameter : public VariableData {
 public:
  AssOverrideParameter() = default;
  AssOverrideParameter(const AssOverrideParameter& other) : VariableData() { CopyFrom(other); }
  AssOverrideParameter& operator=(const AssOverrideParameter& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  // Stores the other's value again through the conversion of its own kind.
  void CopyFrom(const AssOverrideParameter& other);

  int classification = kParamNormal;
  bool omitted = false;
};
