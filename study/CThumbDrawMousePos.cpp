#include "study/CThumbDrawMousePos.h"

#include <QPainter>
#include <QPixmap>

namespace NmPlayCw {
namespace NmThumbnail {

CThumbDrawMousePos::CThumbDrawMousePos() {}

CThumbDrawMousePos::~CThumbDrawMousePos() {}

void CThumbDrawMousePos::Draw(QPixmap* target, const QPixmap& background, int w, int h) {
  if (!target || target->isNull()) return;
  QPainter p(target);
  if (m_nPlayXDrawn >= 0 && m_nPlayXDrawn < w && m_nPlayXDrawn != m_nPlayX) {
    p.drawPixmap(m_nPlayXDrawn - 1, 0, background, m_nPlayXDrawn - 1, 0, 3, h);
    m_nPlayXDrawn = -1;
  }
  if (m_nMouseXDrawn >= 0 && m_nMouseXDrawn < w && m_nMouseXDrawn != m_nMouseX) {
    p.drawPixmap(m_nMouseXDrawn, 0, background, m_nMouseXDrawn, 0, 1, h);
    m_nMouseXDrawn = -1;
  }
  if (m_nMouseX >= 0 && m_nMouseX < w) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(m_nMouseX, 0, m_nMouseX, h);
    m_nMouseXDrawn = m_nMouseX;
  }
  if (m_nPlayX >= 0 && m_nPlayX < w) {
    p.setPen(QPen(Qt::red, 2, Qt::SolidLine));
    p.drawLine(m_nPlayX, 0, m_nPlayX, h);
    m_nPlayXDrawn = m_nPlayX;
  }
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
