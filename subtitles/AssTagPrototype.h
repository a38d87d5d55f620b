// The fixed table of override-tag prototypes.
#pragma once

#include <string>
#include <vector>

#include "subtitles/AssOverrideParameter.h"

struct AssParamPrototype {
  int mask = 255;
  VariableDataKind kind = kVarNone;
  AssOverrideParameter defaultValue;
  int classification = kParamNormal;
};

struct AssTagPrototype {
  std::wstring name;
  std::vector<AssParamPrototype> params;
};

// Builds the table on the first call; later calls return at once.
void LoadTagPrototypes();
const std::vector<AssTagPrototype>& TagPrototypes();
