/*
 * Draws a band over the audio with a line at each segment boundary and a label in each segment,
 * and lets a boundary be dragged onto another paragraph delimiter. Boundaries are kept as
 * paragraph indices in m_Bounds, and times and columns are derived from them through the scale
 * m_dPpm. A full redraw turns them into a column map for the mouse and a list of marks for
 * painting, then paints an image and copies it to the pixmap on show. A drag moves just its mark,
 * and the release writes m_Bounds. Set the reader first, then a measured length, then the scale,
 * then the segment count.
 */
#include "views/SplitEditer.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/DbgGlobal.h"
#include "views/SplitModel.h"

namespace NmSplitter {

namespace {
const int kHalfGrip = 4;  // columns each side of a line that grip it
}

VSplitEditer::VSplitEditer(QWidget* parent) : QWidget(parent), m_Bg(Qt::lightGray) {
  setMouseTracking(true);
}

VSplitEditer::~VSplitEditer() = default;

int VSplitEditer::iSetCwGet(NiCwIfo::ICwGet* cw) {
  m_pCw = cw;
  m_pTrgt = cw ? cw->getIntfTrgtGet() : nullptr;
  // A measured length belongs to the previous reader, so iSetAuLenMs has to be called after this,
  // not before.
  m_iAuLenMs = -1;
  m_Bounds.clear();
  m_Marks.clear();
  return 0;
}

bool VSplitEditer::aLoaded() const { return m_pCw && m_pTrgt && m_pCw->iGetIsLoaded(); }

// m_dPpm starts above 0, so m_bOpened is what holds drawing back until uPrepareScale has set a
// real scale.
bool VSplitEditer::aDrawable() const { return aLoaded() && m_bOpened && m_dPpm > 0.0; }

int VSplitEditer::jGetAuLenMs() const {
  if (m_iAuLenMs >= 0) return m_iAuLenMs;
  return m_pTrgt ? m_pTrgt->iGetAuLenMs() : 0;
}

void VSplitEditer::uPrepareScale() {
  m_bOpened = true;
  const int len = jGetAuLenMs();
  // No audio: nothing to scale, nothing is drawn.
  m_dPpm = len > 0 ? static_cast<double>(m_iWidth) / len : 0.0;
}

int VSplitEditer::aDlmtMs(int prgp) const {
  int ms = 0;
  if (m_pTrgt) m_pTrgt->iGetPrgpEndMs(prgp, &ms);
  return ms;
}

std::vector<int> VSplitEditer::jOfferedDlmts() const {
  const int prgps = m_pTrgt ? m_pTrgt->iGetPrgpCount() : 0;
  std::vector<int> ends;
  // The last paragraph's end is left out, since no paragraph follows it to begin a new segment.
  for (int j = 0; j + 1 < prgps; ++j) ends.push_back(aDlmtMs(j));
  return OfferedDlmts(ends, jGetAuLenMs());
}

int VSplitEditer::iSetSegCount(int n) {
  if (n < 1) return 0;
  m_iSegCount = n;
  const int len = jGetAuLenMs();
  // The choice runs over the offered delimiters alone, as if they were all there are.
  const std::vector<int> offered = jOfferedDlmts();
  std::vector<int> ends;
  for (int j : offered) ends.push_back(aDlmtMs(j));
  // ChooseSegBounds looks at one delimiter fewer than the paragraph count it is given, hence the +
  // 1. It answers with positions in the offered list, which the next line turns back into
  // paragraph indices: with offered {0, 2, 5}, position 1 becomes paragraph 2. A position outside
  // the list becomes -1.
  m_Bounds = ChooseSegBounds(ends, static_cast<int>(offered.size()) + 1, len, n);
  for (int& b : m_Bounds) b = b >= 0 && b < static_cast<int>(offered.size()) ? offered[size_t(b)] : -1;
  wDrawImage(0);
  return 0;
}

int VSplitEditer::jGetSegBeginMs(int s) const {
  if (s <= 0 || s - 1 >= static_cast<int>(m_Bounds.size())) return 0;
  return aDlmtMs(m_Bounds[size_t(s - 1)]);
}

int VSplitEditer::jGetSegEndMs(int s) const {
  if (s >= 0 && s < m_iSegCount - 1 && s < static_cast<int>(m_Bounds.size())) return aDlmtMs(m_Bounds[size_t(s)]);
  return jGetAuLenMs();
}

// A drop needs a column that grips an offered delimiter and no boundary. The delimiter must also
// lie strictly between the neighbouring boundaries, which keeps m_Bounds ascending: with bounds
// {2, 5, 9} and the middle one dragged, 2 and 9 or anything beyond them is refused. The map is not
// rebuilt during a drag, so the dragged boundary's old place still counts as taken.
bool VSplitEditer::jCanDropAt(int x) const {
  if (x < 0 || x >= static_cast<int>(m_Columns.size())) return false;
  const SSplitColumn& c = m_Columns[size_t(x)];
  if (c.boundIndx != -1 || c.dlmtIndx == -1) return false;
  const int k = m_iDragBound;
  // iSetSegCount can replace m_Bounds while a drag is on, so the index is checked again.
  if (k < 0 || k >= static_cast<int>(m_Bounds.size())) return false;
  if (k > 0 && c.dlmtIndx <= m_Bounds[size_t(k - 1)]) return false;
  if (k + 1 < static_cast<int>(m_Bounds.size()) && c.dlmtIndx >= m_Bounds[size_t(k + 1)]) return false;
  return true;
}

int VSplitEditer::aColumnOf(int ms) const { return static_cast<int>(ms * m_dPpm); }

void VSplitEditer::aMapColumns() {
  for (SSplitColumn& c : m_Columns) c = {-1, -1};
  if (!aDrawable()) return;
  const int w = static_cast<int>(m_Columns.size());
  // Fills the grip around column x, clipped to the band. With 1000 columns over 64000 ms, a time
  // of 32000 lands on column 500 and grips 496 to 504. Where grips of one kind overlap, the later
  // call wins, so the higher index is found there.
  auto mark = [&](int x, int boundIndx, int dlmtIndx) {
    for (int c = x - kHalfGrip; c <= x + kHalfGrip; ++c) {
      if (c < 0) continue;
      if (c >= w) break;
      if (boundIndx >= 0) m_Columns[size_t(c)].boundIndx = boundIndx;
      if (dlmtIndx >= 0) m_Columns[size_t(c)].dlmtIndx = dlmtIndx;
    }
  };
  for (size_t k = 0; k < m_Bounds.size(); ++k) mark(aColumnOf(aDlmtMs(m_Bounds[k])), static_cast<int>(k), -1);
  // Only delimiters that can be boundaries take a boundary when dropped.
  for (int j : jOfferedDlmts()) mark(aColumnOf(aDlmtMs(j)), -1, j);
}

void VSplitEditer::aMakeMarks(int reason) {
  m_Marks.clear();
  if (!aDrawable()) return;
  for (size_t k = 0; k < m_Bounds.size(); ++k) {
    int x = aColumnOf(aDlmtMs(m_Bounds[k]));
    // The dragged line follows the pointer while m_Bounds keeps its old value until the drop.
    if (reason != 0 && m_iDragState == 1 && static_cast<int>(k) == m_iDragBound) x = m_iDragX;
    m_Marks.push_back({m_Bounds[k], x});
  }
}

void VSplitEditer::aPaint() {
  if (m_Image.isNull()) return;
  m_Image.fill(m_Bg);
  if (aDrawable()) {
    QPainter p(&m_Image);
    const int h = m_Image.height();
    const QPen initial = p.pen();
    p.setPen(QPen(QColor(73, 140, 211), 2, Qt::SolidLine));
    for (const SBoundMark& m : m_Marks)
      if (m.x >= 0 && m.x < m_iWidth) p.drawLine(m.x, 0, m.x, h);
    p.setPen(initial);
    for (int s = 0; s < m_iSegCount; ++s) {
      // Mark s - 1 is the left edge of segment s and mark s its right edge; the first and last
      // segments run to the ends of the band.
      const int left = s == 0 ? 0 : (s - 1 < static_cast<int>(m_Marks.size()) ? m_Marks[size_t(s - 1)].x : 0);
      const int right = s == m_iSegCount - 1 || s >= static_cast<int>(m_Marks.size()) ? m_iWidth : m_Marks[size_t(s)].x;
      p.drawText(QRect(QPoint(left, 0), QPoint(right - 1, h - 11)), Qt::AlignCenter,
                 QStringLiteral("Segment #%1").arg(s + 1));
    }
  }
  m_Shown = QPixmap::fromImage(m_Image);
  update();
}

int VSplitEditer::wDrawImage(int reason) {
  if (!aLoaded()) return -1;
  // During a drag the column map stays as it was at the press, so drops are tested against the
  // committed boundaries.
  if (reason == 0) aMapColumns();
  aMakeMarks(reason);
  aPaint();
  return 0;
}

void VSplitEditer::uResizeImage(int w) {
  if (w < 1) w = 1;
  if (w == m_iWidth && !m_Image.isNull()) return;
  // The image only borrows m_pBuf, so it must let go before the buffer is replaced.
  m_Image = QImage();
  const int h = height() > 0 ? height() : 1;
  m_pBuf.reset(new uchar[size_t(w) * size_t(h) * 4]);
  m_Image = QImage(m_pBuf.get(), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
  m_Image.fill(m_Bg);
  // The map must have one entry per image column, because the mouse handlers index it by x. It is
  // blank until the next wDrawImage(0).
  m_Columns.assign(size_t(w), SSplitColumn{-1, -1});
  m_iWidth = w;
}

void VSplitEditer::resizeEvent(QResizeEvent*) {
  // The image takes the new height too.
  m_Image = QImage();
  uResizeImage(width());
  if (aLoaded() && m_bOpened) {
    uPrepareScale();
    wDrawImage(0);
  } else {
    m_Shown = QPixmap::fromImage(m_Image);
    update();
  }
}

void VSplitEditer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_Shown);
}

void VSplitEditer::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::OtherFocusReason);
  if (!aDrawable()) return;
  m_iDragState = 0;
  const int x = e->pos().x();
  if (e->button() == Qt::LeftButton && x >= 0 && x < static_cast<int>(m_Columns.size()) &&
      m_Columns[size_t(x)].boundIndx != -1) {
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Mdi, 0, "NmSplitter::VSplitEditer::mousePressEvent",
           "into move bound mode\n");
    m_iDragBound = m_Columns[size_t(x)].boundIndx;
    m_iDragState = 1;
    m_iDragX = x;
  }
}

void VSplitEditer::mouseMoveEvent(QMouseEvent* e) {
  const int x = e->pos().x();
  // Outside the band the dragged line stays at its last column and no signal goes out.
  if (!aDrawable() || x < 0 || x >= static_cast<int>(m_Columns.size())) return;
  if (m_iDragState == 1) {
    m_iDragX = x;
    wDrawImage(1);
    emit sigDroppableChanged(jCanDropAt(x));
  } else {
    setCursor(m_Columns[size_t(x)].boundIndx != -1 ? Qt::SizeHorCursor : Qt::ArrowCursor);
  }
}

void VSplitEditer::mouseReleaseEvent(QMouseEvent* e) {
  if (aLoaded() && !aDrawable()) return;
  const int x = e->pos().x();
  if (m_iDragState == 1) {
    m_iDragState = 0;
    if (e->button() == Qt::LeftButton && jCanDropAt(x)) m_Bounds[size_t(m_iDragBound)] = m_Columns[size_t(x)].dlmtIndx;
  }
  // A full redraw places every mark from m_Bounds, so a refused drop snaps back and an accepted
  // one settles on its delimiter's exact column.
  wDrawImage(0);
  setCursor(Qt::ArrowCursor);
  emit sigDroppableChanged(false);
}

}  // namespace NmSplitter
