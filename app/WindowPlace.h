// Where the main window opens: two thirds of the screen, centred, at a first start; the place
// it had when it was last closed afterwards, kept on the screen.
#pragma once

#include <QRect>
#include <QString>

#include "base/ScreenPlace.h"

namespace UIMain {

struct SWindowPlace {
  QRect geometry;  // the window's normal geometry, frame not included
  bool maximized = false;
};

// Two thirds of the available area in each direction, centred in it.
QRect FirstStartGeometry(const QRect& available);
using NmUtils::KeepOnScreen;

// The remembered place; false when the file is missing or holds no usable place.
bool ReadWindowPlace(const QString& file, SWindowPlace* place);
// Replaces the file through a temporary one; false when the file could not be written.
bool WriteWindowPlace(const QString& file, const SWindowPlace& place);

}  // namespace UIMain
