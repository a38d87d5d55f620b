// Where the look-up pop-up goes: beside the word under the pointer, on the screen's free area.
#pragma once

#include <QRect>
#include <QSize>

namespace NmDict {

// The pop-up's rectangle for a pop-up of size next to word, both in screen coordinates, within
// area: below the word where it fits, else above it, else on the roomier side cut to its room.
// It never covers word's rows; its left edge follows the word's as far as area allows.
QRect PopupPlace(const QSize& size, const QRect& word, const QRect& area);

// The rows a word under the pointer can take: a line of lineHeight above and below the pointer.
QRect WordRowsAt(const QPoint& pointer, int lineHeight);

}  // namespace NmDict
