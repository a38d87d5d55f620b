/*
 * Turns an environment variable into a driver choice; matching is case-sensitive, and an unset,
 * empty or unknown value gives auto.
 */
#include <cstdlib>
#include <cstring>

#include "outside/Audio/IOutputDriver.h"

namespace NmAudio {

EnDriverChoice DriverChoice() {
  const char* v = std::getenv("TELLIMOR_AUDIO_DRIVER");
  if (!v || !*v)
    return kDriverAuto;
  if (!std::strcmp(v, "null") || !std::strcmp(v, "silent"))
    return kDriverSilent;
  if (!std::strcmp(v, "pulse"))
    return kDriverPulse;
  return kDriverAuto;
}

}  // namespace NmAudio
