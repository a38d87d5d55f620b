// How long a courseware's name may be so that every file made from it fits a file name.
#pragma once

#include <cstddef>
#include <string>

namespace NmPlatform {

// Bytes of one name in a folder.
constexpr size_t kMaxFileNameBytes = 255;

// The longest names made from a courseware's name N, all in its folder:
//   N.mt1 N.mn1 N.mh1 N.ogg N.mha            the files of the courseware (+4)
//   N.mt1.bak N.mh1.bad N.mt1.old            kept copies; a wizard's "<file>.old" (+8)
//   N.mt1.lock N.ogg.part                    the save lock, the audio writer's partial file (+9)
//   N.mt1.old1 .. N.mt1.old9999              a wizard's further old generations (+12)
//   N.mt1.journal                            the journal of a save of several files (+12)
// Temporaries ("<file>.tmpXXXXXX"), their second names (".old"), a kept second name (".bak.N")
// and a set-aside foreign journal are shortened by the file layer so that they fit whenever the
// file's name fits.
constexpr size_t kCwNameTailBytes = 12;
constexpr size_t kMaxCwNameBytes = kMaxFileNameBytes - kCwNameTailBytes;

// Bytes by which a courseware's name (UTF-8, without folder or extension) passes the bound; 0
// when it fits.
inline size_t CwNameExcessBytes(const std::string& name) {
  return name.size() > kMaxCwNameBytes ? name.size() - kMaxCwNameBytes : 0;
}

}  // namespace NmPlatform
