// Messages for a courseware save that failed or cannot be made: what, and the reason in words.
#pragma once

#include <QString>

namespace NiCwIfo {
namespace CErrorProcessing {

// The system's reason of a failed write as a learner reads it ("The disk is full."); the system's
// own text for errors without words of their own; a sentence saying no reason is known for 0.
QString WriteReasonText(int err);
// The message of a save that failed with code: the file that failed (file, else the courseware
// name) and the reason err.
QString SaveErrorText(int code, const QString& name, int err, const QString& file);
// Why the courseware at dirBaseName cannot be edited: it lies where its scripts cannot be saved.
QString EditRefusedText(const QString& dirBaseName);

}  // namespace CErrorProcessing
}  // namespace NiCwIfo
