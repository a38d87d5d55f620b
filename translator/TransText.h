// What a translation may put into a courseware: no control characters, no non-characters, and
// nothing from a string of the reply that did not decode cleanly.
#pragma once

#include <QString>

namespace NmTranslator {

// The text without control characters (C0, DEL and C1); the white-space ones (tab, line breaks)
// become a blank. kUndecodable stays.
QString DropControls(const QString& text);

// A translated piece made fit to store: controls and non-characters dropped. False, leaving the
// text as it was, when it holds kUndecodable.
bool CleanTranslatedPiece(QString* text);

}  // namespace NmTranslator
