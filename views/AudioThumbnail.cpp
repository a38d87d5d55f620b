/*
 * Draws a whole audio squeezed into the strip's width and turns mouse columns back into times and
 * items. wDrawImage builds the picture in layers: items go into m_Image, its copy m_Shown gets the
 * red band, and m_Background keeps that state so the mouse line can be redrawn alone. The column
 * maps are built along with the picture, and the mouse handlers look positions up in them. m_dPpm,
 * pixels per millisecond, links both directions and must be recomputed when the width or the audio
 * changes, before a redraw with reason 0.
 */
#include "views/AudioThumbnail.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace NmThumbnail {

using namespace NmGlblDef;

namespace {
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }
// Limits the value first, since converting a double outside the int range is undefined.
int Col(double v) { return static_cast<int>(std::max(-2.0e9, std::min(2.0e9, v))); }
}  // namespace

// Needs w of at least 1 and a positive ppm. With w 10, ppm 0.01 and dialogues at 200-400 and
// 600-800 ms, columns 2, 3 and 6, 7 get state 2, columns 0, 1 state 0, columns 8, 9 state 1, and
// the gap 4, 5 state 3 with index 0.
void MapDilgColumns(const std::vector<SThumbDilgItem>& dilgs, int w, double ppm, std::vector<SDilgColumn>* map) {
  map->assign(w, {4, -1, 0});
  for (int p = 0; p < w; ++p) (*map)[p] = {4, -1, Col(p / ppm)};
  for (const SThumbDilgItem& d : dilgs) {
    // The begin rounds down and the end to the nearest column, which is itself left out. A
    // dialogue of 210-230 ms at ppm 0.01 starts and ends at column 2 and so gets no column.
    const int x1 = Clamp(Col(d.beginMs * ppm), 0, w - 1), x2 = Clamp(Col(d.endMs * ppm + 0.5), 0, w - 1);
    for (int x = x1; x < x2; ++x) (*map)[x] = {2, d.dilgIndx, d.beginMs};
  }
  const int D = static_cast<int>(dilgs.size());
  if (D < 1) {
    for (int p = 0; p < w; ++p) (*map)[p] = {0, 0, Col(p / ppm)};
    return;
  }
  int first = 0;
  while (first < w && (*map)[first].state != 2) {
    (*map)[first] = {0, 0, Col(first / ppm)};
    ++first;
  }
  int last = w - 1;
  while (last >= 1 && (*map)[last].state != 2) {
    (*map)[last] = {1, D - 1, Col(last / ppm)};
    --last;
  }
  int left = -1;
  // When this loop runs, first is on a dialogue, so left is set before a gap column uses it.
  for (int p = first; p <= last && p < w; ++p) {
    if ((*map)[p].state == 2) left = (*map)[p].indx;
    else (*map)[p] = {3, left, Col(p / ppm)};
  }
}

void MapDlmtColumns(const std::vector<SThumbPrgpDlmt>& dlmts, const SActvPos& a, int w, double ppm,
                    std::vector<SDlmtItem>* items, std::vector<SDlmtColumn>* map) {
  items->clear();
  for (const SThumbPrgpDlmt& d : dlmts)
    items->push_back({kActvPos_Dlmt, d.dlmtMs, d.prgpIndx, Col(d.dlmtMs * ppm + 0.5),
                      a.Type == kActvPos_Dlmt && a.Indx == d.prgpIndx});
  // This active position isn't in the delimiter list; it is added last so that it wins the columns
  // it shares with a delimiter.
  if (a.Type == kActvPos_InPrgp) items->push_back({kActvPos_InPrgp, a.BeginMs, a.Indx, Col(a.BeginMs * ppm + 0.5), true});
  map->assign(w, {0, -1, 0, 0});
  for (int p = 0; p < w; ++p) (*map)[p] = {0, -1, Col(p / ppm), 0};
  for (const SDlmtItem& it : *items) {
    if (it.kind == 0 || it.x < 0 || it.x >= w) continue;
    // Five columns on either side also respond to the mouse. They hold the item's own time, so a
    // click beside the mark still gives exactly that time.
    for (int c = Clamp(it.x - 5, 0, w - 1); c <= Clamp(it.x + 5, 0, w - 1); ++c) (*map)[c] = {it.kind, it.indx, it.ms, it.marked};
  }
}

WThumbnailModiBase::WThumbnailModiBase(QWidget* parent, bool prgp) : QFrame(parent), m_bPrgp(prgp) {
  m_ActivePos = prgp ? SActvPos{0, 0, -1, -1} : SActvPos{0, -1, -1, -1};
  setAttribute(Qt::WA_MouseTracking);
  uResizeImage(width());
}

WThumbnailModiBase::~WThumbnailModiBase() {}

int WThumbnailModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  return 0;
}

bool WThumbnailModiBase::uCanDraw() const {
  if (!m_pICw || !m_pICw->iGetIsLoaded()) return false;
  NiCwIfo::ICwIfoGlbl* g = m_pICw->getIntfGlbl();
  // An audio of length 0 or less has no scale: nothing is drawn and clicks are ignored.
  return g && g->iGetAuLenMs() > 0 && std::isfinite(m_dPpm) && m_dPpm > 0;
}

int WThumbnailModiBase::iOpenCw() {
  m_bOpened = true;
  NiCwIfo::ICwIfoGlbl* g = m_pICw ? m_pICw->getIntfGlbl() : nullptr;
  const int len = g ? g->iGetAuLenMs() : 0;
  // 800 pixels for 400000 ms give 0.002, or 500 ms per column; the 0 for an empty audio makes
  // uCanDraw refuse.
  m_dPpm = len > 0 ? static_cast<double>(m_nImageWidth) / len : 0.0;
  m_ActivePos = {0, 0, -1, m_ActivePos.EndMs};
  return wDrawImage(0);
}

int WThumbnailModiBase::iCloseCw() {
  m_Shown.fill(m_BgColor);
  update();
  return 0;
}

int WThumbnailModiBase::iSetWaveBlck(int b, int e) {
  m_nBandBegin = b;
  m_nBandEnd = e;
  wDrawImage(1);
  return 0;
}

int WThumbnailModiBase::iSetActvPos(const SActvPos* p) {
  if (p) m_ActivePos = *p;
  // Marks of the m_bPrgp strip are coloured by the active position and need repainting; the other
  // strip's items don't depend on it.
  wDrawImage(m_bPrgp ? 1 : 2);
  return 0;
}

int WThumbnailModiBase::iSetDisplayActvPos(const SActvPos* p) {
  if (p) m_ActivePos = *p;
  wDrawImage(0);
  return 0;
}

void WThumbnailModiBase::uResizeImage(int w) {
  if (w < 1) w = 1;
  const int h = std::max(1, height());
  if (w != m_nImageWidth || m_Image.isNull() || m_Image.height() != h) {
    m_Image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_Image.fill(m_BgColor);
    m_Shown = QPixmap::fromImage(m_Image);
    m_Background = m_Shown;
  }
  m_nImageWidth = w;
}

void WThumbnailModiBase::resizeEvent(QResizeEvent*) {
  uResizeImage(width());
  if (m_pICw && m_pICw->iGetIsLoaded() && m_bOpened) {
    NiCwIfo::ICwIfoGlbl* g = m_pICw->getIntfGlbl();
    const int len = g ? g->iGetAuLenMs() : 0;
    m_dPpm = len > 0 ? static_cast<double>(m_nImageWidth) / len : 0.0;
    // The maps have one entry per column, so a new width needs them rebuilt, not just a repaint.
    wDrawImage(0);
  }
}

// Reason 0 reloads the items, rebuilds the dialogue map and repaints; 1 repaints the items and the
// band; 2 only renews the mouse line. The m_bPrgp strip also reloads its delimiters and their map
// under reason 1, because the marks follow the active position. Without a valid scale the strip is
// blanked and -1 returned.
int WThumbnailModiBase::wDrawImage(int reason) {
  if (!uCanDraw()) {
    if (!m_Shown.isNull()) m_Shown.fill(m_BgColor);
    update();
    return -1;
  }
  const int w = m_nImageWidth, h = m_Image.height();
  if (reason == 0) {
    if (!m_bPrgp) NmPlayCw::NmThumbnail::LoadPrgpDlmtItems(m_pICw->getIntfPrgp(), &m_Dlmts);
    NmPlayCw::NmThumbnail::LoadDilgItems(m_pIDilg, &m_Dilgs);
    if (!m_bPrgp) MapDilgColumns(m_Dilgs, w, m_dPpm, &m_DilgMap);
  }
  if (reason == 0 || reason == 1) {
    m_Image.fill(m_BgColor);
    {
      // The block around this painter ends it before m_Image is copied below.
      QPainter p(&m_Image);
      p.setPen(QPen(QColor(73, 40, 111), 1, Qt::SolidLine));
      // Columns [x1, x2) of dialogues: one rectangle, the pixels of a vertical line per column.
      const QColor dilg(73, 40, 111);
      auto dilgColumns = [&](int x1, int x2) {
        if (x2 > x1) p.fillRect(x1, h / 4, x2 - x1, h * 3 / 4 - h / 4 + 1, dilg);
      };
      if (!m_bPrgp) {
        const int n = static_cast<int>(m_DilgMap.size());
        for (int x = 0; x < n;) {
          if (m_DilgMap[x].state != 2) {
            ++x;
            continue;
          }
          int end = x + 1;
          while (end < n && m_DilgMap[end].state == 2) ++end;
          dilgColumns(x, end);
          x = end;
        }
        NmPlayCw::NmThumbnail::DrawPrgpDlmtItems(&p, m_Dlmts, w, h, m_dPpm);
      } else {
        for (const SThumbDilgItem& d : m_Dilgs)
          dilgColumns(Clamp(Col(d.beginMs * m_dPpm + 0.5), 0, w - 1), Clamp(Col(d.endMs * m_dPpm + 0.5), 0, w - 1));
        NmPlayCw::NmThumbnail::LoadPrgpDlmtItems(m_pICw->getIntfPrgp(), &m_Dlmts);
        MapDlmtColumns(m_Dlmts, m_ActivePos, w, m_dPpm, &m_DlmtItems, &m_DlmtMap);
        for (const SDlmtItem& it : m_DlmtItems)
          if (it.x >= 0 && it.x < w)
            NmPlayCw::NmThumbnail::DrawDlmtMark(&p, it.x, h, it.marked ? QColor(255, 0, 255) : QColor(73, 140, 211));
      }
    }
    m_Shown = QPixmap::fromImage(m_Image);
    // Painted on the copy, so the band can move without the items in m_Image being touched; a
    // negative begin means no band.
    if (m_nBandBegin >= 0) {
      QPainter p(&m_Shown);
      p.setOpacity(0.3);
      p.setPen(QPen(Qt::red));
      for (int x = Col(m_nBandBegin * m_dPpm); x < Col(m_nBandEnd * m_dPpm); ++x) p.drawLine(x, 0, x, h);
    }
    m_Background = m_Shown.copy();
  }
  NmPlayCw::NmThumbnail::DrawThumbMarker(&m_Marker, &m_Shown, m_Background, w, h);
  update();
  return 0;
}

// Both ends count as inside. It divides by m_dPpm, so callers check uCanDraw first.
bool WThumbnailModiBase::uInBand(int x) const {
  if (m_nBandBegin < 0) return false;
  const int ms = Col(x / m_dPpm);
  return m_nBandBegin <= ms && ms <= m_nBandEnd;
}

void WThumbnailModiBase::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.drawPixmap(0, 0, m_Shown);
}

void WThumbnailModiBase::leaveEvent(QEvent*) {
  m_Marker.mouseX = -1;
  wDrawImage(2);
}

void WThumbnailModiBase::mousePressEvent(QMouseEvent* event) {
  const int x = event->x();
  if (!uCanDraw() || x < 0 || x >= m_nImageWidth) return;
  setFocus(Qt::OtherFocusReason);
  m_nDrag = 0;
  if (event->button() != Qt::LeftButton) return;
  if (!m_bPrgp) {
    // The band comes before the dialogues beneath it: a press inside starts a drag and selects
    // nothing.
    if (uInBand(x)) {
      m_nDrag = 1;
      m_nLastX = x;
      return;
    }
    const SDilgColumn& c = m_DilgMap[x];
    SActvPos pos{kActvPos_Time, -1, c.ms, -1};
    if (c.state == 2) pos = {kActvPos_Dilg, c.indx, m_pIDilg->iGetDilgBeginMs(c.indx), m_pIDilg->iGetDilgEndMs(c.indx)};
    emit sigThumbnailModiDilgClicked(pos);
    wDrawImage(2);
    return;
  }
  if (x >= static_cast<int>(m_DlmtMap.size())) return;
  const SDlmtColumn& c = m_DlmtMap[x];
  // An unmarked item wins over the band, and the band over a marked one. A marked item outside the
  // band is already active, so pressing it changes nothing.
  if (c.kind != 0 && !c.marked) {
    m_ActivePos = {c.kind, c.indx, c.ms, -1};
  } else if (uInBand(x)) {
    m_nDrag = 1;
    m_nLastX = x;
    return;
  } else if (c.kind != 0) {
    return;
  } else {
    m_ActivePos = {kActvPos_InPrgp, c.indx, c.ms, -1};
  }
  emit sigThumbActvPosChanged(m_ActivePos);
  wDrawImage(1);
}

void WThumbnailModiBase::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->x();
  if (!uCanDraw() || x < 0 || x >= m_nImageWidth) return;
  if (m_nDrag) {
    // Reports the movement since the last event, not since the press: 3 pixels at 0.002 pixels per
    // ms ask for 1500 ms.
    emit sigScrollBlck(static_cast<int>((x - m_nLastX) / m_dPpm));
    m_nLastX = x;
    setCursor(Qt::ArrowCursor);
  } else if (m_bPrgp) {
    const bool item = x < static_cast<int>(m_DlmtMap.size()) && m_DlmtMap[x].kind != 0;
    setCursor(item ? Qt::PointingHandCursor : uInBand(x) ? Qt::SizeHorCursor : Qt::ArrowCursor);
    return;
  } else if (uInBand(x)) {
    m_Marker.mouseX = -1;
    setCursor(Qt::SizeHorCursor);
    return;
  } else {
    m_Marker.mouseX = x;
    wDrawImage(2);
    setCursor(Qt::ArrowCursor);
  }
  if (!m_bPrgp && x < static_cast<int>(m_DilgMap.size()) && m_DilgMap[x].state == 2)
    QToolTip::showText(mapToGlobal(QPoint(x, 8)), QString("#%1").arg(m_DilgMap[x].indx + 1), this);
}

void WThumbnailModiBase::mouseReleaseEvent(QMouseEvent*) {
  if (m_nDrag) {
    m_nLastX = -1;
    m_nDrag = 0;
    setCursor(Qt::ArrowCursor);
  }
}

}  // namespace NmThumbnail
