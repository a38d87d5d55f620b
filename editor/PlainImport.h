// Replaces the dialogues of a courseware by the lines of a plain text file, one compound edit.
#pragma once

#include <QString>

#include "AppCwIfo.h"

class QWidget;

namespace NmModiFrame {

// The pieces of one line: the whole line while the splitter gives at most three, else each.
QStringList PlainLinePieces(const QString& line);

// Whether a dialogue of the courseware has a time.
bool HasTimedDilg(NiCwIfo::ICwIfo* cw);

// Loads the file in the charset and, on success, inserts one unbound dialogue per piece in
// place of all dialogues, as one step of undo: 0. When the file is read and the courseware holds
// timed dialogues, the learner is asked first: 1 when the answer is not Yes. -1 when the loader
// is missing or refuses the file (its message is shown). The courseware is changed only when 0
// is returned.
int ImportPlainText(QWidget* parent, NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset);

}  // namespace NmModiFrame
