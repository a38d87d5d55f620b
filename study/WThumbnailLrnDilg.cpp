/*
 * Paints the dialogue strip in three stages and turns mouse positions into dialogue indexes. Layer
 * 0 reloads dialogues and paragraph limits and clears the base image; layer 1 composes drawings
 * and play mark over it and keeps a copy; layer 2 only draws the mouse position against that copy.
 * Each later layer reuses what the earlier ones left, so a change has to be redrawn from the
 * lowest layer it touches. A click needs layer 1, a mouse move layer 2.
 */
#include "study/WThumbnailLrnDilg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "AppCwIfo.h"
#include "study/CThumbDrawDilg.h"
#include "study/CThumbDrawMousePos.h"
#include "study/CThumbDrawPrgpDlmt.h"

namespace NmPlayCw {
namespace NmThumbnail {

WThumbnailLrnDilg::WThumbnailLrnDilg(QWidget* parent)
    : WThumbnailLrnBase(parent), m_pDilgs(new CThumbDrawDilgComplex), m_pPrgps(new CThumbDrawPrgpDlmt) {
  m_pDrawDilg = m_pDilgs;
  m_pDrawPrgp = m_pPrgps;
  m_BgColor = QColor(236, 233, 216);
  setAttribute(Qt::WA_MouseTracking);
  uResizeImage(width());
}

WThumbnailLrnDilg::~WThumbnailLrnDilg() {
  // The base class shares these two pointers with the members deleted below. They are cleared
  // first because the base destructor runs after this body and must not meet deleted drawers.
  m_pDrawDilg = nullptr;
  m_pDrawPrgp = nullptr;
  delete m_pDilgs;
  delete m_pPrgps;
}

int WThumbnailLrnDilg::vRedraw(int layer) {
  if (!uLoaded()) return -1;
  if (layer < 0 || layer > 2) {
    update();
    return 0;
  }
  if (!uCanDraw()) {
    uDrawBackgroundOnly();
    return 0;
  }
  const int w = m_nImageWidth;
  const int h = uDrawHeight();
  if (layer == 0) {
    m_pDilgs->LoadDilgs();
    m_pPrgps->LoadPrgpDlmts();
    m_Image.fill(m_BgColor);
    m_pDilgs->MapDilgs(m_dScale);
  }
  if (layer <= 1) {
    m_Composed = QPixmap::fromImage(m_Image);
    {
      QPainter p(&m_Composed);
      m_pDilgs->Draw(&p, h);
      m_pPrgps->Draw(&p, w, h, m_dScale);
      if (m_nMark >= 0) {
        // The mark is a dialogue index here, so it becomes that dialogue's begin in ms before
        // scaling; a negative index draws no mark.
        const int beginMs = m_pICw->getIntfDilg()->iGetDilgBeginMs(m_nMark);
        uDrawPlayMark(&p, static_cast<int>(beginMs * m_dScale), h);
      }
    }
    m_Saved = m_Composed.copy();
  }
  m_pDrawMouse->Draw(&m_Composed, m_Saved, w, h);
  update();
  return 0;
}

void WThumbnailLrnDilg::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::OtherFocusReason);
  if (!uCanDraw() || event->button() != Qt::LeftButton) return;
  SThumbPixelDilg e{kThumbPixel_Gap, -1};
  if (m_pDilgs->GetPixelDilg(event->pos().x(), &e) != 0) return;
  if (e.state != kThumbPixel_Dilg || e.dilgIndx == m_nMark) return;
  m_nMark = e.dilgIndx;
  vRedraw(1);
  emit sigThumbnailDilgIndxClicked(e.dilgIndx);
}

void WThumbnailLrnDilg::mouseMoveEvent(QMouseEvent* event) {
  if (!uCanDraw()) return;
  const int x = event->pos().x();
  SThumbPixelDilg e{kThumbPixel_Gap, -1};
  if (x < 0 || x > m_nImageWidth - 1 || m_pDilgs->GetPixelDilg(x, &e) != 0) return;
  if (e.state == kThumbPixel_Dilg) {
    m_pDrawMouse->SetMouseX(x);
    setCursor(Qt::PointingHandCursor);
    QToolTip::showText(mapToGlobal(QPoint(x, 8)), QStringLiteral("#%1").arg(e.dilgIndx + 1), this);
  } else {
    m_pDrawMouse->SetMouseX(-1);
    setCursor(Qt::ArrowCursor);
  }
  vRedraw(2);
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
