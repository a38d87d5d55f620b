// The dotted line under the mouse on a study strip, drawn and removed one pixel column at a time
// from a saved layer.
#pragma once

class QPixmap;

namespace NmPlayCw {
namespace NmThumbnail {

class CThumbDrawMousePos {
 public:
  CThumbDrawMousePos();
  virtual ~CThumbDrawMousePos();

  void SetMouseX(int x) { m_nMouseX = x; }
  int MouseX() const { return m_nMouseX; }
  // Restores what was drawn last from background, then draws the lines that lie in 0 .. w - 1.
  void Draw(QPixmap* target, const QPixmap& background, int w, int h);

 private:
  int m_nPlayX = -1;
  int m_nPlayXDrawn = -1;
  int m_nMouseX = -1;
  int m_nMouseXDrawn = -1;
};

}  // namespace NmThumbnail
}  // namespace NmPlayCw
