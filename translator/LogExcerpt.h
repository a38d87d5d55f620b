// A text of the translation service (a query, a reply) as it goes into one line of the debug log.
#pragma once

#include <QByteArray>

namespace NmTranslator {

// Characters of a text that its log line keeps.
constexpr int kLogExcerptChars = 200;

// The first kLogExcerptChars characters of the UTF-8 text, its controls (line breaks too) as
// blanks and "..." after it when it was cut: the text never starts a line of its own.
QByteArray LogExcerpt(const QByteArray& utf8);

}  // namespace NmTranslator
