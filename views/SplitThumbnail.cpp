/*
 * Paints a strip of the whole audio, with dialogues as filled columns and paragraph delimiters
 * drawn over them. WThumbnailSplit owns one drawer for each kind, hands both the same reader, and
 * passes them the width and scale at each full redraw. The result goes into an image and from
 * there into the pixmap that paint events show. Call iSetCw before iOpenCw, which sets the scale
 * and draws for the first time; later resizes repeat both steps.
 */
#include "views/SplitThumbnail.h"

#include <QPainter>

namespace NmSplitter {
namespace NmThumbnail {

int CThumbDrawDilgBase::iSetCw(NiCwIfo::ICwGet* cw) {
  m_pCw = cw;
  m_pTrgt = cw ? cw->getIntfTrgtGet() : nullptr;
  return 0;
}

void CThumbDrawDilgBase::uLoadDilgs() { NmPlayCw::NmThumbnail::LoadDilgItems(m_pTrgt, &m_Items); }

// Returns -1 without a loaded courseware, otherwise how many dialogues got at least one column.
int CThumbDrawDilgBase::uDraw(QPainter* p, int w, int h, double ppm) {
  if (!m_pCw || !m_pCw->iGetIsLoaded()) return -1;
  if (!(ppm > 0.0) || w < 1) return 0;
  p->setPen(QPen(QColor(73, 40, 111), 1, Qt::SolidLine));
  auto column = [&](int ms) {
    // Rounds to the nearest column and clamps to the strip. The end column is exclusive: at 1/64
    // column per ms, a dialogue from 100 to 200 ms fills column 2 alone, and one from 100 to 120
    // ms starts and ends at column 2, so it is neither drawn nor counted.
    int x = static_cast<int>(ms * ppm + 0.5);
    return x < 0 ? 0 : (x > w - 1 ? w - 1 : x);
  };
  int drawn = 0;
  for (const SThumbDilgItem& d : m_Items) {
    const int x1 = column(d.beginMs), x2 = column(d.endMs);
    for (int x = x1; x < x2; ++x) p->drawLine(x, 0, x, h * 3 / 4);
    if (x1 < x2) ++drawn;
  }
  return drawn;
}

int CThumbDrawPrgpDlmt::iSetCw(NiCwIfo::ICwGet* cw) {
  m_pCw = cw;
  m_pTrgt = cw ? cw->getIntfTrgtGet() : nullptr;
  return 0;
}

void CThumbDrawPrgpDlmt::uLoadPrgpDlmts() { NmPlayCw::NmThumbnail::LoadPrgpDlmtItems(m_pTrgt, &m_Items); }

int CThumbDrawPrgpDlmt::uDraw(QPainter* p, int w, int h, double ppm) {
  if (!(ppm > 0.0)) return 0;
  return NmPlayCw::NmThumbnail::DrawPrgpDlmtItems(p, m_Items, w, h, ppm);
}

WThumbnailSplit::WThumbnailSplit(QWidget* parent)
    : QWidget(parent), m_Bg(Qt::lightGray), m_pDilgs(new CThumbDrawDilgSimple), m_pDlmts(new CThumbDrawPrgpDlmt) {}

WThumbnailSplit::~WThumbnailSplit() = default;

bool WThumbnailSplit::aLoaded() const { return m_pCw && m_pTrgt && m_pCw->iGetIsLoaded(); }

int WThumbnailSplit::iSetCw(NiCwIfo::ICwGet* cw) {
  m_pCw = cw;
  m_pTrgt = cw ? cw->getIntfTrgtGet() : nullptr;
  m_iAuLenMs = -1;
  m_pDilgs->iSetCw(cw);
  m_pDlmts->iSetCw(cw);
  return 0;
}

void WThumbnailSplit::aSetScale() {
  // A measured length of 0 or more wins over the script's own.
  const int len = m_iAuLenMs >= 0 ? m_iAuLenMs : (m_pTrgt ? m_pTrgt->iGetAuLenMs() : 0);
  // No audio: nothing is drawn.
  m_dPpm = len > 0 ? static_cast<double>(m_iWidth) / len : 0.0;
}

int WThumbnailSplit::iOpenCw() {
  m_bOpened = true;
  aSetScale();
  wDrawImage(0);
  return 0;
}

int WThumbnailSplit::iCloseCw() {
  // Blanks only the pixmap on show; m_Image and the loaded items stay as they are.
  if (!m_Shown.isNull()) m_Shown.fill(m_Bg);
  update();
  return 0;
}

int WThumbnailSplit::wDrawImage(int reason) {
  if (!aLoaded()) return -1;
  // Any other reason just repaints the existing pixmap. A full redraw reloads the items first, so
  // it picks up changed dialogues and delimiters.
  if (reason == 0 && !m_Image.isNull()) {
    m_pDilgs->uLoadDilgs();
    m_pDilgs->uMap(m_iWidth, m_dPpm);
    m_Image.fill(m_Bg);
    if (m_dPpm > 0.0) {
      QPainter p(&m_Image);
      const int h = m_Image.height();
      m_pDilgs->uDraw(&p, m_iWidth, h, m_dPpm);
      m_pDlmts->uLoadPrgpDlmts();
      m_pDlmts->uDraw(&p, m_iWidth, h, m_dPpm);
    }
    m_Shown = QPixmap::fromImage(m_Image);
  }
  update();
  return 0;
}

void WThumbnailSplit::uResizeImage(int w) {
  if (w < 1) w = 1;
  if (w == m_iWidth && !m_Image.isNull()) {
    m_pDilgs->uSetWidth(w);
    return;
  }
  // The image does not own m_pBuf, so it is dropped before the buffer is freed.
  m_Image = QImage();
  const int h = height() > 0 ? height() : 1;
  m_pBuf.reset(new uchar[size_t(w) * size_t(h) * 4]);
  m_Image = QImage(m_pBuf.get(), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
  m_Image.fill(m_Bg);
  m_iWidth = w;
  m_pDilgs->uSetWidth(w);
}

void WThumbnailSplit::resizeEvent(QResizeEvent*) {
  // A null image gets past the same-width shortcut in uResizeImage, so a change of height alone
  // still gets a new buffer.
  m_Image = QImage();
  uResizeImage(width());
  if (aLoaded() && m_bOpened) {
    aSetScale();
    wDrawImage(0);
  } else {
    m_Shown = QPixmap::fromImage(m_Image);
    update();
  }
}

void WThumbnailSplit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_Shown);
}

}  // namespace NmThumbnail
}  // namespace NmSplitter
