/*
 * Turns a payload into one bounded log line; the cut counts characters, so 200 emoji keep 400
 * UTF-16 units and no surrogate pair is split.
 */
#include "translator/LogExcerpt.h"

#include <QString>

#include "translator/TransText.h"

namespace NmTranslator {

QByteArray LogExcerpt(const QByteArray& utf8) {
  const QString text = DropControls(QString::fromUtf8(utf8));
  int n = 0;
  int units = 0;
  while (units < text.size() && n < kLogExcerptChars) {
    units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    ++n;
  }
  QByteArray out = text.left(units).toUtf8();
  if (units < text.size()) out += "...";
  return out;
}

}  // namespace NmTranslator
