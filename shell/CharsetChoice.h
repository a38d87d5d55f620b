// The character set of a chosen text file: the picker's selected candidate, confirmed by the
// learner unless it is certain.
#pragma once

#include <QString>

class QWidget;

namespace NiDll {
namespace NiScribasLoader {

// Whether the learner must confirm the picker's selected candidate: not when there is at most
// one candidate, nor for a "UTF…" set above 0.99 confidence.
bool CharsetNeedsQuestion(int candidateCount, const QString& name, double confidence);

// Whether the subtitle loader reads text in the set: not "unknown", "UTF-32BE" nor "UTF-32LE".
bool LoaderReadsCharset(const QString& name);
// The refusal of a file in a set the loader does not read, naming the file and the set.
QString UnreadableCharsetText(const QString& path, const QString& name);
// The refusal of a file from which the loader reads no subtitle line, naming the file.
QString NoSubtitleLineText(const QString& path);

// The charset of a file through the picker, asking when needed: when the question is due and
// the candidates would read the file differently. The file is read on the picker's worker while
// the event loop runs (user input held back for the first half second, then the dialog shows
// that it is reading, modal, and its Cancel gives the file up). 0, or -1 when cancelled or when
// the file was refused, which a box tells ("… is not a regular file", "… is larger than 64 MiB",
// a set the loader does not read).
int PickFileCharset(QWidget* parent, const QString& path, QString& charset);

}  // namespace NiScribasLoader
}  // namespace NiDll
