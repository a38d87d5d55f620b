// The binding object of the courseware data library: each operation loads the library on first
// use and returns what its table entry 4 to 9 returns, or null when the library is not available.
// One object per process, never deleted; handed to the courseware manager and the network library.
#pragma once

#include "CwIfo.h"
#include "CwNetIntf.h"

namespace NiDll {
namespace NiNorvelDll {

class IDllNorvel {
 public:
  virtual NiCwIfo::NiV3::ICwFmtGlbl* GetCwFmtGlbl() = 0;  // belongs to the library
  virtual NiCwIfo::NiV3::ICwIfo* NewCwIfo() = 0;           // the caller owns the new objects
  virtual NiCwIfo::NiV3::ICwCreate* NewCwCreate() = 0;
  virtual NiCwIfo::NiV3::ICwGet* NewCwGet() = 0;
  virtual NiCwIfo::NiV3::ICwNet* NewCwNet() = 0;
  virtual NiCwIfo::NiV3::ICwFiles* NewCwFiles() = 0;

 protected:
  ~IDllNorvel() = default;
};

}  // namespace NiNorvelDll
}  // namespace NiDll
