#include "study/CThumbDrawPrgpDlmt.h"

#include <QPainter>
#include <QPoint>

#include "AppCwIfo.h"

namespace NmPlayCw {
namespace NmThumbnail {

CThumbDrawPrgpDlmtBase::CThumbDrawPrgpDlmtBase() {}

CThumbDrawPrgpDlmtBase::~CThumbDrawPrgpDlmtBase() {}

void CThumbDrawPrgpDlmtBase::SetWidth(int) {}

void CThumbDrawPrgpDlmtBase::LoadPrgpDlmts() {
  m_Dlmts.clear();
  NiCwIfo::ICwIfoPrgp* prgp = m_pICw ? m_pICw->getIntfPrgp() : nullptr;
  if (!prgp) return;
  const int n = prgp->iGetPrgpCount();
  for (int i = 0; i + 1 < n; ++i) {
    int ms = 0;
    prgp->iGetPrgpEndMs(i, &ms);
    m_Dlmts.push_back({i, ms});
  }
}

int CThumbDrawPrgpDlmtBase::Draw(QPainter* painter, int w, int h, double scale) {
  const QColor colour(73, 140, 211);
  painter->setPen(QPen(colour, 2, Qt::SolidLine));
  painter->setBrush(QBrush(colour, Qt::SolidPattern));
  int drawn = 0;
  for (const SThumbPrgpDlmt& d : m_Dlmts) {
    const double xd = d.dlmtMs * scale + 0.5;
    if (xd < 0.0 || xd >= w) continue;
    const int x = static_cast<int>(xd);
    painter->drawLine(x, 0, x, h);
    const QPoint t1[3] = {QPoint(x, 0), QPoint(x + 2, 0), QPoint(x, 5)};
    const QPoint t2[3] = {QPoint(x, h - 1), QPoint(x + 2, h - 1), QPoint(x, h - 6)};
    const QPoint t3[3] = {QPoint(x - 1, 0), QPoint(x - 3, 0), QPoint(x - 1, 5)};
    const QPoint t4[3] = {QPoint(x - 1, h - 1), QPoint(x - 3, h - 1), QPoint(x - 1, h - 6)};
    painter->drawPolygon(t1, 3);
    painter->drawPolygon(t2, 3);
    painter->drawPolygon(t3, 3);
    painter->drawPolygon(t4, 3);
    ++drawn;
  }
  painter->setBrush(Qt::NoBrush);
  return drawn;
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
