/*
 * Draws candidates into a buffer for six letters and a terminator, recording the first one not yet
 * held.
 */
#include "cwdata/CWordNameRegistry.h"

#include "base/RandomName.h"

namespace NmCwFileV3 {

std::string CWordNameRegistry::aMakeName() {
  char buf[7];
  std::string name;
  do {
    MakeRandomName(buf, sizeof(buf));
    name = buf;
  } while (m_Names.count(name));
  m_Names.insert(name);
  return name;
}

}  // namespace NmCwFileV3
