// The dotted line under the mouse on a study strip, drawn and removed one pixel column at a time
// from a saved layer.
#pragma once

#include "playback/TThumbDrawOps.h"

class QPixmap;

namespace NmPlayCw {
namespace NmThumbnail {

class CThumbDrawMousePos {
 public:
  CThumbDrawMousePos();
  virtual ~CThumbDrawMousePos();

  void SetMouseX(int x) { m_Marker.mouseX = x; }
  int MouseX() const { return m_Marker.mouseX; }
  // Restores what was drawn last from background, then draws the lines that lie in 0 .. w - 1.
  void Draw(QPixmap* target, const QPixmap& background, int w, int h);

 private:
  SThumbMarker m_Marker;
};

}  // namespace NmThumbnail
}  // namespace NmPlayCw
