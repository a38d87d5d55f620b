// Every top-level window, dialog and pop-up opens inside the available area of its screen: moved
// there, and shrunk only where it is larger than the area and never below its minimum.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace NmUtils {

// The rectangle moved, and shrunk where it is larger (not below minimum), so that it lies inside
// the available area as far as its minimum lets it; one larger than the area keeps its top left
// corner in it.
QRect KeepOnScreen(const QRect& wanted, const QRect& available, const QSize& minimum = QSize());

// The available area of the screen a window is on (the one under its centre, else the primary
// one); empty without a screen.
QRect AvailableAreaOf(const QWidget* window);

// Moves the top-level widget so that its frame (as far as the frame is known) lies in area, and
// shrinks it where its frame is larger, not below its minimum size. True when it moved or changed
// size.
bool PlaceInArea(QWidget* window, const QRect& area);

// Watches every top-level widget of the application as it is shown, again once the window
// system has given it its frame, and whenever it changes size while shown, and keeps it in the
// available area of its screen.
class CScreenPlaceFilter : public QObject {
 public:
  // Once per GUI application; later calls do nothing.
  static void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit CScreenPlaceFilter(QObject* parent);
};

}  // namespace NmUtils
