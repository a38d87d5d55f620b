// The word under the pointer: the run of letters, digits and apostrophes (with the combining marks
// that belong to them) around a character position of a text.
#pragma once

#include <QString>
#include <QStringList>

namespace NmDict {

// Empty when the position is outside the text or not on a word character.
QString WordAt(const QString& text, int position);

// What to look up for a word, in order: the word itself, then without apostrophes at its ends, then
// without a possessive "'s".
QStringList LookupForms(const QString& word);

}  // namespace NmDict
