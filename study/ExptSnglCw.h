// The export window of the courseware open in a study mode, reached through one replaceable
// factory so that the frames do not depend on how the MP3 export is built.
#pragma once

#include <functional>

#include "export/ExptMp3.h"

namespace NmLrnMode {

// A top-level dialog whose parent is the frame; run modally, deleted through this class. iSetCw
// takes the study page's loaded courseware (0).
using IExptSnglCw = NiExptMp3::IExptSingle;

// (learning mode, parent) -> a new window, or null; may throw a text (const char* or QString)
// when the encoder library cannot be bound.
using ExptSnglCwFactory = std::function<IExptSnglCw*(int lrnMode, QWidget* parent)>;

// The window of learning mode 0 (time export) or 1 and 2 (dialogue export); null for any other mode.
// Binds the encoder first and throws its text when that fails.
IExptSnglCw* CreateExptSnglCw(int lrnMode, QWidget* parent);

// Replaces the factory behind CreateExptSnglCw; an empty one restores the MP3 export's own.
void SetExptSnglCwFactory(ExptSnglCwFactory factory);

}  // namespace NmLrnMode
