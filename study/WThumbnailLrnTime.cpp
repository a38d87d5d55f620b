/*
 * Paints the time strip and turns a clicked pixel into a position in ms. Dialogues and paragraph
 * limits go straight into the base image in layer 0, layer 1 adds the play mark and keeps a copy,
 * and layer 2 redraws only the mouse position against that copy. The mark is already in ms, so
 * scaling it is enough to place it.
 */
#include "study/WThumbnailLrnTime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "AppCwIfo.h"
#include "base/TCommonWidgets.h"
#include "study/CThumbDrawDilg.h"
#include "study/CThumbDrawMousePos.h"
#include "study/CThumbDrawPrgpDlmt.h"

namespace NmPlayCw {
namespace NmThumbnail {

WThumbnailLrnTime::WThumbnailLrnTime(QWidget* parent)
    : WThumbnailLrnBase(parent), m_pDilgs(new CThumbDrawDilgSimple), m_pPrgps(new CThumbDrawPrgpDlmt) {
  m_pDrawDilg = m_pDilgs;
  m_pDrawPrgp = m_pPrgps;
  m_BgColor = QColor(236, 233, 216);
  setAttribute(Qt::WA_MouseTracking);
  uResizeImage(width());
}

WThumbnailLrnTime::~WThumbnailLrnTime() {
  m_pDrawDilg = nullptr;
  m_pDrawPrgp = nullptr;
  delete m_pDilgs;
  delete m_pPrgps;
}

int WThumbnailLrnTime::vRedraw(int layer) {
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
    QPainter p(&m_Image);
    m_pDilgs->Draw(&p, w, h, m_dScale);
    m_pPrgps->Draw(&p, w, h, m_dScale);
  }
  if (layer <= 1) {
    m_Composed = QPixmap::fromImage(m_Image);
    {
      QPainter p(&m_Composed);
      uDrawPlayMark(&p, static_cast<int>(m_nMark * m_dScale), h);
    }
    m_Saved = m_Composed.copy();
  }
  m_pDrawMouse->Draw(&m_Composed, m_Saved, w, h);
  update();
  return 0;
}

void WThumbnailLrnTime::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::OtherFocusReason);
  if (!uCanDraw() || event->button() != Qt::LeftButton) return;
  const int x = event->pos().x();
  if (x < 0 || x > m_nImageWidth - 1) return;
  // The fraction is dropped. At 0.0015 pixels per ms neighbouring pixels lie about 667 ms apart,
  // so a click cannot hit finer steps than that.
  const int ms = static_cast<int>(x / m_dScale);
  if (ms == m_nMark) return;
  m_nMark = ms;
  // The mark is stored before the signal, so a slot already meets the new position, and the redraw
  // afterwards paints whatever mark the slots left.
  emit sigThumbnailPosMsClicked(ms);
  vRedraw(1);
}

void WThumbnailLrnTime::mouseMoveEvent(QMouseEvent* event) {
  if (!uCanDraw()) return;
  const int x = event->pos().x();
  if (x < 0 || x > m_nImageWidth - 1) return;
  m_pDrawMouse->SetMouseX(x);
  vRedraw(2);
  int ms = 0;
  if (m_pDilgs->PixelToMs(x, &ms) == 0)
    QToolTip::showText(mapToGlobal(QPoint(x, 8)), NmUtils::SecondsToTimeText(static_cast<int>(ms / 1000.0)), this);
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
