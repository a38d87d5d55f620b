// Text cutters of the courseware editor: sentence groups for new dialogues, and a cut in two
// at the most natural place near the middle.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace NmUtils {

// Each string is cut at every separator; the pieces are trimmed, empty ones dropped, and all but
// the last keep the separator at their end. A string without the separator is kept unchanged.
QStringList SplitListAtText(const QStringList& list, const QString& separator);
QStringList SplitListAtChar(const QStringList& list, QChar separator);

// Cuts at line breaks, "..." and the sentence marks, then joins the pieces into groups longer
// than 30 characters (the last group may be shorter). A group is the text from its first piece
// to its last, what lay between them included (a blank in spaced scripts, nothing in scripts
// written without blanks).
void SplitTextIntoSentences(QStringList& out, const QString& text);

// Cuts after the mark nearest the middle that has text on both sides; false when there is none
// (the outputs are then untouched).
bool SplitAtMarkNearMiddle(const QString& text, const QChar* marks, int markCount,
                           QString& left, QString& right);

// Cuts at a line break, "...", a sentence mark, a semicolon, a comma or a blank, in that order of
// preference; without any, left is the whole text and right is empty.
void SplitTextInTwo(const QString& text, QString& left, QString& right);

// SplitTextInTwo for a dialogue's text: the white space at the cut (a blank, a line break) is
// left off the end of the first half.
void SplitDilgTextInTwo(const QString& text, QString& left, QString& right);

}  // namespace NmUtils
