// Finding a DVD-Video disc (a folder holding VIDEO_TS, a disc image or an optical drive) and its
// name; opening it through libdvdread with its messages sent to the library's log.
#pragma once

#include <string>

struct dvd_reader_s;

namespace NmVobSub {

struct SDvdFound {
  std::string openPath;  // what DVDOpen takes: the folder above VIDEO_TS, the image or the device
  std::string vtsPath;   // the VIDEO_TS folder, or the image or device
  std::wstring name;     // the volume identifier, else the name of the folder holding VIDEO_TS
};

// The place named by TELLIMOR_DVD_PATH when it is set, else the first mounted file system
// holding VIDEO_TS/VIDEO_TS.IFO, else the first of /dev/sr0 to /dev/sr9 holding a disc.
// kDVDRipErr_NoDisc when there is none.
int SearchDvd(SDvdFound* found);

// DVDOpen with a quiet logger; null when the place holds no disc.
dvd_reader_s* OpenDvd(const std::string& openPath);

}  // namespace NmVobSub
