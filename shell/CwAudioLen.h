// The audio length of a courseware whose target script stores none (-1, as a creator writes it
// when it cannot read the audio): measured from the audio file through the audio library.
#pragma once

#include "AppCwIfo.h"

namespace NiCwIfo {

// storedMs when it is known (0 or more), else the measured length of the audio file at
// audioPath; -1 when that cannot be read either.
int KnownAuLenMs(int storedMs, const wchar_t* audioPath);

// A courseware loaded for editing whose script stores no audio length gets the measured length
// of its audio, which its next save stores. Nothing for any other courseware.
void FillUnknownAuLen(ICwIfo* cw);

}  // namespace NiCwIfo
