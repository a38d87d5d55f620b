// Replaces the dialogues of a courseware by the lines of a plain text file, one compound edit.
#pragma once

#include <QString>

#include "AppCwIfo.h"

class QWidget;

namespace NmModiFrame {

// The pieces of one line: the whole line while the splitter gives at most three, else each.
QStringList PlainLinePieces(const QString& line);

// Loads the file in the charset and, on success, inserts one unbound dialogue per piece in
// place of all dialogues: 0. -1 when the loader is missing or refuses the file (its message is
// shown); the courseware is then unchanged.
int ImportPlainText(QWidget* parent, NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset);

}  // namespace NmModiFrame
