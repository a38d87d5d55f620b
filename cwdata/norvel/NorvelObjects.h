// Factories of the objects that the library's entry table hands out.
#pragma once

#include "CwIfo.h"
#include "CwNetIntf.h"

namespace NiiNorvel {

NiCwIfo::NiV3::ICwGet* NewCwIfoGet();
NiCwIfo::NiV3::ICwFiles* NewCwFiles();
NiCwIfo::NiV3::ICwModiFmt* NewCwModiFmt();
NiCwIfo::NiV3::ICwNet* NewCwNet();

}  // namespace NiiNorvel
