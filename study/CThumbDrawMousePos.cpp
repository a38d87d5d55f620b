/*
 * Draws the mouse marker by passing the same stored SThumbMarker to DrawThumbMarker each time, so
 * its state lasts between draws.
 */
#include "study/CThumbDrawMousePos.h"

#include <QPixmap>

namespace NmPlayCw {
namespace NmThumbnail {

CThumbDrawMousePos::CThumbDrawMousePos() {}

CThumbDrawMousePos::~CThumbDrawMousePos() {}

void CThumbDrawMousePos::Draw(QPixmap* target, const QPixmap& background, int w, int h) {
  DrawThumbMarker(&m_Marker, target, background, w, h);
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
