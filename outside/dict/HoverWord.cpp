#include "outside/dict/HoverWord.h"

namespace NmDict {
namespace {

bool IsApostrophe(uint c) { return c == '\'' || c == 0x2019; }

// The code point that starts at i (a surrogate pair read whole) and its length in units.
uint CodePointAt(const QString& s, int i, int* units) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  }
  *units = 1;
  return c.unicode();
}

bool IsWordCodePoint(uint c) {
  return QChar::isLetterOrNumber(c) || QChar::isMark(c) || IsApostrophe(c);
}

// Whether the unit at i belongs to a word character (either half of a pair counts).
bool IsWordUnit(const QString& s, int i) {
  if (s.at(i).isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate())
    --i;
  int n = 0;
  return IsWordCodePoint(CodePointAt(s, i, &n));
}

}  // namespace

QString WordAt(const QString& text, int position) {
  if (position < 0 || position >= text.size() || !IsWordUnit(text, position))
    return QString();
  int begin = position, end = position + 1;
  while (begin > 0 && IsWordUnit(text, begin - 1))
    --begin;
  while (end < text.size() && IsWordUnit(text, end))
    ++end;
  QString word = text.mid(begin, end - begin);
  // a word does not start with a mark that belongs to the character before it
  int lead = 0;
  while (lead < word.size() && (word.at(lead).isMark() || IsApostrophe(word.at(lead).unicode())))
    ++lead;
  int trail = word.size();
  while (trail > lead && IsApostrophe(word.at(trail - 1).unicode()))
    --trail;
  return lead < trail ? word : QString();
}

QStringList LookupForms(const QString& word) {
  QStringList out;
  if (word.isEmpty())
    return out;
  out << word;
  int a = 0, b = word.size();
  while (a < b && IsApostrophe(word.at(a).unicode())) ++a;
  while (b > a && IsApostrophe(word.at(b - 1).unicode())) --b;
  const QString inner = word.mid(a, b - a);
  if (!inner.isEmpty() && !out.contains(inner))
    out << inner;
  if (inner.size() > 2 && inner.at(inner.size() - 1).toLower() == 's' &&
      IsApostrophe(inner.at(inner.size() - 2).unicode()))
    out << inner.left(inner.size() - 2);
  return out;
}

}  // namespace NmDict
