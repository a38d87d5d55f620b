// Where a courseware lies: whether the learner's progress in it can be kept there.
#pragma once

#include <string>

#include "AppCwIfo.h"

namespace NiCwIfo {

// Whether a learning save can write the history of the courseware at dirBaseName: its folder can
// be written (or is not there), and a history there is a file this user may write (or a name the
// save replaces).
bool CwHistoryCanBeSaved(const std::wstring& dirBaseName);
// Whether an editing save can write the scripts of the courseware at dirBaseName, in the same
// sense.
bool CwScriptsCanBeSaved(const std::wstring& dirBaseName);

// Whether a learning save of cw that ended with saved is a failure to tell: not where the
// history cannot be saved, which the open said already.
bool LearningSaveFailureToTell(int saved, ICwIfo* cw);

}  // namespace NiCwIfo
