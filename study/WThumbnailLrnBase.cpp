/*
 * Keeps the strip's pictures and its scale, while subclasses do the layered drawing in vRedraw. A
 * resize remakes the background image, and opening or resizing sets the pixels per millisecond
 * from image width and audio length. Drawing ends in m_Composed, which paintEvent merely copies to
 * the screen.
 */
#include "study/WThumbnailLrnBase.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include "AppCwIfo.h"
#include "study/CThumbDrawDilg.h"
#include "study/CThumbDrawMousePos.h"
#include "study/CThumbDrawPrgpDlmt.h"

namespace NmPlayCw {
namespace NmThumbnail {

WThumbnailLrnBase::WThumbnailLrnBase(QWidget* parent)
    : QFrame(parent), m_pDrawMouse(new CThumbDrawMousePos) {}

// Defined here, where CThumbDrawMousePos is a complete type, as the unique_ptr needs that to
// delete it.
WThumbnailLrnBase::~WThumbnailLrnBase() {}

// The scale still belongs to the previous courseware until iOpenCw or a resize works it out again.
int WThumbnailLrnBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  if (m_pDrawDilg) m_pDrawDilg->SetCw(cw);
  if (m_pDrawPrgp) m_pDrawPrgp->SetCw(cw);
  return 0;
}

bool WThumbnailLrnBase::uLoaded() const { return m_pICw && m_pICw->iGetIsLoaded(); }

bool WThumbnailLrnBase::uCanDraw() const {
  if (!uLoaded()) return false;
  NiCwIfo::ICwIfoGlbl* glbl = m_pICw->getIntfGlbl();
  return glbl && glbl->iGetAuLenMs() > 0;
}

void WThumbnailLrnBase::uUpdateScale() {
  // Without a positive length there is no scale: width / length would not be finite.
  if (!uCanDraw()) return;
  // For example, 600 pixels for 300000 ms give 0.002, which puts 150000 ms at x = 300. The casts
  // prevent an integer division, which would give 0.
  m_dScale = static_cast<double>(m_nImageWidth) / static_cast<double>(m_pICw->getIntfGlbl()->iGetAuLenMs());
}

int WThumbnailLrnBase::iOpenCw() {
  m_bOpened = true;
  uUpdateScale();
  vRedraw(0);
  return 0;
}

// Blanks just the painted pixmap; m_Image and m_Saved keep their content. The size is at least 1 x
// 1 because an empty QPixmap is null and cannot be filled.
int WThumbnailLrnBase::iClear() {
  const int h = uDrawHeight();
  if (m_Composed.width() != m_nImageWidth || m_Composed.height() != h)
    m_Composed = QPixmap(m_nImageWidth > 0 ? m_nImageWidth : 1, h > 0 ? h : 1);
  m_Composed.fill(QColor(212, 208, 200));
  update();
  return 0;
}

int WThumbnailLrnBase::iSetPlayMark(int value) {
  m_nMark = value;
  vRedraw(1);
  return 0;
}

void WThumbnailLrnBase::uResizeImage(int width) {
  const int w = width < 1 ? 1 : width;
  const int h = height() < 1 ? 1 : height();
  if (w != m_nImageWidth || h != m_Image.height() || m_Image.isNull()) {
    // The image does not own its buffer, so it is dropped before the buffer is freed. At 4 bytes
    // per pixel, 600 x 40 needs lines of 2400 bytes and 96000 bytes in all.
    m_Image = QImage();
    m_pImageBuf.reset(new uchar[static_cast<size_t>(w) * h * 4]);
    m_Image = QImage(m_pImageBuf.get(), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
    m_Image.fill(m_BgColor);
  }
  if (m_pDrawDilg) m_pDrawDilg->SetWidth(w);
  if (m_pDrawPrgp) m_pDrawPrgp->SetWidth(w);
  m_nImageWidth = w;
}

void WThumbnailLrnBase::uDrawBackgroundOnly() {
  m_Image.fill(m_BgColor);
  m_Composed = QPixmap::fromImage(m_Image);
  // The saved copy is replaced too, so that neither pixmap keeps an older drawing.
  m_Saved = m_Composed;
  update();
}

// With h = 40 the stem runs from y = 4 to 26, the shoulders slope to 30 and the sides reach 35,
// where the foot begins.
void WThumbnailLrnBase::uDrawPlayMark(QPainter* painter, int x, int h) {
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
  painter->setBrush(QBrush(QColor(49, 100, 92), Qt::SolidPattern));
  painter->drawLine(x, 4, x, h - 14);
  painter->drawLine(x, h - 14, x - 4, h - 10);
  painter->drawLine(x, h - 14, x + 4, h - 10);
  painter->drawLine(x - 4, h - 10, x - 4, h - 5);
  painter->drawLine(x + 4, h - 10, x + 4, h - 5);
  // Outline from (x - 4, h - 5) to (x + 3, h - 2) inclusive: 8 x 4 pixels.
  painter->drawRoundedRect(QRectF(x - 4, h - 5, 7, 3), 2, 2, Qt::AbsoluteSize);
  painter->setPen(QPen(QColor(105, 105, 105), 1, Qt::SolidLine));
  painter->drawLine(x + 3, h - 10, x + 3, h - 6);
  painter->setBrush(Qt::NoBrush);
}

void WThumbnailLrnBase::leaveEvent(QEvent* event) {
  // No column has the number -1, so the mouse no longer points at one.
  m_pDrawMouse->SetMouseX(-1);
  vRedraw(2);
  QFrame::leaveEvent(event);
}

void WThumbnailLrnBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_Composed);
}

void WThumbnailLrnBase::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The width must be stored before uUpdateScale reads it. Before opening, the image alone is
  // remade.
  uResizeImage(width());
  if (uLoaded() && m_bOpened) {
    uUpdateScale();
    vRedraw(0);
  }
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
