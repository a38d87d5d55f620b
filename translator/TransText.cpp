/*
 * Strips translated text of characters unfit to store or log. CleanTranslatedPiece refuses an
 * undecodable piece first, then builds on DropControls and removes non-characters as well.
 */
#include "translator/TransText.h"

#include "translator/ArrayLiteral.h"

namespace NmTranslator {

namespace {

bool Control(ushort u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }
// Consulted only for controls: "a\tb" stays two words, while a NUL vanishes.
bool BlankControl(ushort u) { return (u >= 0x09 && u <= 0x0D) || u == 0x85; }

}  // namespace

QString DropControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (!Control(u)) out.append(c);
    else if (BlankControl(u)) out.append(QLatin1Char(' '));
  }
  return out;
}

bool CleanTranslatedPiece(QString* text) {
  if (text->contains(QChar(kUndecodable))) return false;
  const QString kept = DropControls(*text);
  QString out;
  out.reserve(kept.size());
  for (int i = 0; i < kept.size(); ++i) {
    const QChar c = kept[i];
    uint cp = c.unicode();
    int units = 1;
    // Non-characters above U+FFFF, such as U+1FFFE, show only once the pair is joined.
    if (c.isHighSurrogate() && i + 1 < kept.size() && kept[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, kept[i + 1]);
      units = 2;
    }
    if (!QChar::isNonCharacter(cp)) out.append(kept.mid(i, units));
    i += units - 1;
  }
  *text = out;
  return true;
}

}  // namespace NmTranslator
