/*
 * Widgets that show a stretch of an audio wave, scroll and zoom it, and let the mouse move
 * dialogue bounds, mark a new dialogue or shift paragraph delimiters. iSetCw hands over the data
 * object, iOpenCw takes the audio length from it and lets drawing start, and position or zoom
 * changes then settle m_nBegin and end in wDrawImages. Its mode says how much to redo: kDrawAll
 * reads the window again, kDrawSel repaints the marks, kDrawCur updates the thin lines. paintEvent
 * copies m_ViewPix to the screen, while m_CleanPix holds the picture without those lines so that
 * they can be erased.
 */
#include "views/AudioWaveViews.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "cwdata/PosConvert.h"
#include "platform/PlatformRandom.h"

namespace NmDrawAudioWave {

using namespace NmGlblDef;

// ---- base ----

VDrawAuWaveBase::VDrawAuWaveBase(QWidget* parent) : IWDrawWave(parent) {}

VDrawAuWaveBase::~VDrawAuWaveBase() {}

// Has to come before iOpenCw, which works on the m_pICw stored here. A null cw clears the
// interface pointers, and uSetCwSub lets each subclass fetch or clear its own.
int VDrawAuWaveBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIModi = cw ? cw->getIntfModi() : nullptr;
  uSetCwSub();
  return 0;
}

// Draws nothing itself: the picture appears with the next position, zoom or resize call. Without a
// global interface the audio length counts as 0.
int VDrawAuWaveBase::iOpenCw() {
  NiCwIfo::ICwIfoGlbl* g = m_pICw ? m_pICw->getIntfGlbl() : nullptr;
  m_nAuLen = g ? g->iGetAuLenMs() : 0;
  if (m_pDrawDilg->iSetCw(m_pICw) != 0) return -1;
  m_pDrawDlmt->iSetCw(m_pICw);
  // While this is false wDrawImages returns at once and uClampBegin lets values through unchanged,
  // so the view stays closed if the reset fails.
  m_bOpened = false;
  if (uResetActvPos() != 0) return -1;
  m_bOpened = true;
  return 0;
}

int VDrawAuWaveBase::iCloseCw() {
  m_pDrawDilg->iClear();
  m_pDrawDlmt->iClear();
  if (!m_ViewPix.isNull()) m_ViewPix.fill(m_BgColor);
  m_bOpened = false;
  update();
  return uClearActvPos();
}

// Sizes below 1 are raised to 1, so the pixel buffer and the pixmaps are never empty. The helpers
// get the size even when it did not change.
void VDrawAuWaveBase::uSetSize(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (w != m_nWidth || h != m_nHeight) {
    // The image only wraps the pixel buffer and does not own it, so it has to go before the buffer
    // is freed.
    m_pImage.reset();
    m_pPixels.reset();
    if (m_bKeepsCanvas) {
      // The buffer starts zeroed, and w * 4 below is the row length in bytes: one uint32_t per
      // pixel with no padding.
      m_pPixels.reset(new uint32_t[static_cast<size_t>(w) * h]());
      m_pImage.reset(new QImage(reinterpret_cast<uchar*>(m_pPixels.get()), w, h, w * 4, QImage::Format_ARGB32_Premultiplied));
    }
    // The blank picture waits for uSettleBlank: a full draw that comes first replaces it anyway.
    m_ViewPix = QPixmap();
    m_CleanPix = QPixmap();
    m_bBlankDue = true;
  }
  m_pDrawDilg->iSetSize(w, h);
  m_pDrawDlmt->iSetSize(w, h);
  m_nWidth = w;
  m_nHeight = h;
}

// Gives the view a plain background if no full draw came since uSetSize. uFinishPixmaps and the
// paragraph view's wDrawImages clear m_bBlankDue, which keeps this from wiping their picture.
void VDrawAuWaveBase::uSettleBlank() {
  if (!m_bBlankDue) return;
  m_bBlankDue = false;
  m_ViewPix = QPixmap(m_nWidth, m_nHeight);
  m_ViewPix.fill(m_BgColor);
  m_CleanPix = m_ViewPix;
}

// Keeps the window inside the audio. With 10000 ms of audio and a span of 4000, a begin of 9000
// becomes 6000; a begin of 12000 lies past the end, becomes 9000 and returns false. If the audio
// is shorter than the span, the begin is 0.
bool VDrawAuWaveBase::uClampBegin(int* b) const {
  if (!m_bOpened) return true;
  if (*b > m_nAuLen) {
    // Audio under one second: the begin stays at 0.
    *b = std::max(0, m_nAuLen - 1000);
    return false;
  }
  *b = std::max(0, std::min(*b, m_nAuLen - jSpan()));
  return true;
}

// The two sigScrollingStts signals bracket the change, also when the begin turns out to be the
// same and nothing is drawn.
int VDrawAuWaveBase::iSetBeginTime(int ms) {
  emit sigScrollingStts(true);
  if (ms < 0) ms = 0;
  uClampBegin(&ms);
  if (ms != m_nBegin) {
    m_nBegin = ms;
    wDrawImages(kDrawAll);
    emit sigBeginTimeChanged(m_nBegin);
  }
  emit sigScrollingStts(false);
  return 0;
}

// Takes play reports: what 0 is the start, 1 the stop and 2 a new position, which is ignored for
// drawing unless a start came first. The report is passed on to iSetPlayDilgType in each case.
int VDrawAuWaveBase::iSetPlayingPos(int what, int ms) {
  if (what == 0) {
    m_bPlaying = true;
  } else if (what == 1) {
    // The column has to change to -1 before the draw, because uDrawPlayingCursor erases the old
    // line only when its column differs from m_nPlayX.
    m_nPlayX = -1;
    wDrawImages(kDrawCur);
    m_bPlaying = false;
  } else if (what == 2 && m_bPlaying) {
    m_nPlayX = ColumnOf(ms);
    // Once play leaves the window, the view jumps so that it begins at the played time, as far as
    // uClampBegin allows.
    if (ms < m_nBegin || ms > m_nBegin + jSpan()) {
      int b = ms;
      uClampBegin(&b);
      if (b != m_nBegin) {
        m_nBegin = b;
        // The column computed above belonged to the old begin, so it is taken again after the
        // jump.
        m_nPlayX = ColumnOf(ms);
        wDrawImages(kDrawAll);
        emit sigBeginTimeChanged(m_nBegin);
      } else {
        wDrawImages(kDrawCur);
      }
    } else {
      wDrawImages(kDrawCur);
    }
  }
  iSetPlayDilgType(what, ms);
  return 0;
}

void VDrawAuWaveBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_ViewPix);
}

// Column -1 makes uDrawMouseLine erase the old line without drawing a new one.
void VDrawAuWaveBase::leaveEvent(QEvent*) {
  m_nMouseX = -1;
  m_bMouseShown = false;
  wDrawImages(kDrawCur);
}

// Moves the line without composing the wave again: the old column is restored from m_CleanPix,
// then the new one is drawn. m_nPlayXDrawn remembers what is on the view, with -1 for no line.
void VDrawAuWaveBase::uDrawPlayingCursor() {
  const bool erase = m_nPlayXDrawn >= 0 && m_nPlayXDrawn < m_nWidth && m_nPlayXDrawn != m_nPlayX;
  const bool draw = m_nPlayX >= 0 && m_nPlayX < m_nWidth && m_bPlaying;
  // Nothing to change: the view keeps sharing the clean picture.
  if (!erase && !draw) return;
  // Painting here detaches m_ViewPix from the data it shares with m_CleanPix, so the clean picture
  // stays free of the line.
  QPainter p(&m_ViewPix);
  if (erase) {
    p.drawPixmap(m_nPlayXDrawn, 0, m_CleanPix, m_nPlayXDrawn, 0, 1, m_nHeight);
    m_nPlayXDrawn = -1;
  }
  if (draw) {
    QPen pen(Qt::black, 0, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(m_nPlayX, 0, m_nPlayX, m_nHeight);
    m_nPlayXDrawn = m_nPlayX;
  }
}

// Works like uDrawPlayingCursor, with its own column and m_bMouseShown as the switch.
void VDrawAuWaveBase::uDrawMouseLine() {
  const bool erase = m_nMouseXDrawn >= 0 && m_nMouseXDrawn < m_nWidth && m_nMouseXDrawn != m_nMouseX;
  const bool draw = m_nMouseX >= 0 && m_nMouseX < m_nWidth && m_bMouseShown;
  if (!erase && !draw) return;
  QPainter p(&m_ViewPix);
  if (erase) {
    p.drawPixmap(m_nMouseXDrawn, 0, m_CleanPix, m_nMouseXDrawn, 0, 1, m_nHeight);
    m_nMouseXDrawn = -1;
  }
  if (draw) {
    QPen pen(Qt::black, 0, Qt::DashLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(m_nMouseX, 0, m_nMouseX, m_nHeight);
    m_nMouseXDrawn = m_nMouseX;
  }
}

// Draws a line each 1, 5 or 10 seconds. m_nZoom is the number of ms in 100 pixels, so at 2000 the
// one-second lines are 50 pixels apart; the coarser steps keep them from crowding as the zoom
// value grows.
void VDrawAuWaveBase::uDrawGrid(QPainter* p) const {
  const int step = m_nZoom <= 2000 ? 1000 : (m_nZoom <= 10000 ? 5000 : 10000);
  QPen pen(Qt::black, 0, Qt::DashDotDotLine);
  pen.setCosmetic(true);
  p->setPen(pen);
  const int64_t end = static_cast<int64_t>(m_nBegin) + jSpan();
  // Starts at the first multiple of step not before the window: a begin of 2300 with step 1000
  // gives (2300 + 999) / 1000 = 3, so 3000. The 64-bit time cannot overflow near the end of the
  // int range.
  for (int64_t t = (std::max(0, m_nBegin) + step - 1) / step * static_cast<int64_t>(step); t <= end; t += step) {
    const int x = ColumnOf(static_cast<int>(t));
    if (x >= 0 && x < m_nWidth) p->drawLine(x, 0, x, m_nHeight);
  }
}

// Brings the span b to e into view, scrolling only if it is badly placed. A changed begin forces a
// full draw; otherwise full decides between a new read of the window and a repaint of the marks.
void VDrawAuWaveBase::uShowSpan(int b, int e, bool full) {
  const int x1 = ColumnOf(b), x2 = ColumnOf(e);
  // The view stays if the span keeps 50 pixels free on both sides, or if it nearly fills the view.
  // At width 800, columns 100 to 600 stay, but 30 to 400 do not.
  const bool stays = x1 >= 0 && x2 <= m_nWidth &&
                     ((x1 >= 50 && x2 <= m_nWidth - 50) || (x1 <= 50 && x2 >= m_nWidth - 50));
  int nb = m_nBegin;
  if (!stays) {
    // A third of the free width goes to the left of the span, at most 400 pixels. Columns 30 to
    // 400 at width 800 leave 430, so room is 143, which is 2860 ms at zoom 2000. A span wider than
    // the view gets no room and starts at the left edge.
    int room = (m_nWidth - (x2 - x1)) / 3;
    room = std::max(0, std::min(400, room));
    nb = std::max(0, b - static_cast<int>(room * (m_nZoom / 100.0)));
  }
  // After a reset the dialogue views hold -1 here. Raising it to 0 counts as a change, so the
  // first show does a full draw and sends the signal.
  if (nb < 0) nb = 0;
  if (nb != m_nBegin) uClampBegin(&nb);
  if (nb != m_nBegin) {
    m_nBegin = nb;
    wDrawImages(kDrawAll);
    emit sigBeginTimeChanged(m_nBegin);
  } else {
    wDrawImages(full ? kDrawAll : kDrawSel);
  }
}

// The pixels are uninitialised, so aCompose has to fill the canvas before anything is painted on
// it.
QImage VDrawAuWaveBase::uNewCanvas() const { return QImage(m_nWidth, m_nHeight, QImage::Format_ARGB32_Premultiplied); }

void VDrawAuWaveBase::uFinishPixmaps(QImage&& canvas) {
  m_ViewPix = QPixmap::fromImage(std::move(canvas));
  // Shared until the cursor or the mouse line is drawn on the view.
  m_CleanPix = m_ViewPix;
  m_bBlankDue = false;
  // The new picture carries neither line, so there is no old column left to erase.
  m_nPlayXDrawn = -1;
  m_nMouseXDrawn = -1;
}

// ---- dialogue views ----

VDrawWaveModiDilgBase::VDrawWaveModiDilgBase(QWidget* parent, bool plain)
    : VDrawAuWaveBase(parent), m_bPlain(plain), m_pEdit(nullptr), m_pDlmts(new CAudioDrawPrgpDlmt) {}

VDrawWaveModiDilgBase::~VDrawWaveModiDilgBase() {}

void VDrawWaveModiDilgBase::uSetCwSub() { m_pIDilg = m_pICw ? m_pICw->getIntfDilg() : nullptr; }

// Fills out with the active position and returns 0 if its times can be used. The plain view puts
// the playing time in for an open bound: as the begin for Time and Gap, as the end for the mark
// kinds. Otherwise it returns -1 with both times 0, though Type and Indx are still set.
int VDrawWaveModiDilgBase::jGetActvPos(SActvPos* out) {
  out->Type = m_ActivePos.Type;
  out->Indx = m_ActivePos.Indx;
  if (m_ActivePos.Type == kActvPos_Dilg || (!m_bPlain && m_ActivePos.Type == kActvPos_Insert)) {
    out->BeginMs = m_ActivePos.BeginMs;
    out->EndMs = m_ActivePos.EndMs;
    return 0;
  }
  if (m_bPlain) {
    const int playing = static_cast<VDrawWaveModiDilgPlain*>(this)->jPlayingMs();
    if (m_ActivePos.Type == kActvPos_Time || m_ActivePos.Type == kActvPos_Gap) {
      out->BeginMs = playing;
      out->EndMs = -1;
      return 0;
    }
    if (m_ActivePos.Type == kActvPos_MarkDilg || m_ActivePos.Type == kActvPos_MarkGap) {
      out->BeginMs = m_ActivePos.BeginMs;
      out->EndMs = playing;
      return 0;
    }
  }
  out->BeginMs = 0;
  out->EndMs = 0;
  return -1;
}

// The times in m_ActivePos are a copy, so they are read again after the dialogue data changed.
// Negative times become 0, and the argument is not used.
int VDrawWaveModiDilgBase::iRefreshActvPos(const SActvPos*) {
  if (m_ActivePos.Type == kActvPos_Dilg && m_pIDilg) {
    m_ActivePos.BeginMs = std::max(0, m_pIDilg->iGetDilgBeginMs(m_ActivePos.Indx));
    m_ActivePos.EndMs = std::max(0, m_pIDilg->iGetDilgEndMs(m_ActivePos.Indx));
  }
  uShowPosition(false);
  return 0;
}

// With no active position the window keeps its begin, clamped again because the new zoom changes
// the span. A begin of -1 means that nothing was shown yet, so only the zoom is stored.
int VDrawWaveModiDilgBase::uUpdateView(int zoom) {
  m_nZoom = zoom;
  if (m_ActivePos.Type == kActvPos_None && m_ActivePos.Indx == -1 && m_ActivePos.BeginMs == -1) {
    if (m_nBegin == -1) return 0;
    int b = m_nBegin;
    uClampBegin(&b);
    if (b != m_nBegin) {
      m_nBegin = b;
      emit sigBeginTimeChanged(m_nBegin);
    }
    wDrawImages(kDrawAll);
    return 0;
  }
  uShowPosition(true);
  return 0;
}

// The order matters: uSetSize drops the pictures, uShowPosition may draw new ones, and
// uSettleBlank fills in only if it did not.
void VDrawWaveModiDilgBase::resizeEvent(QResizeEvent*) {
  uSetSize(width(), height());
  if (m_pICw && m_pICw->iGetIsLoaded()) uShowPosition(true);
  uSettleBlank();
  emit sigSizeChanged();
}

void VDrawWaveModiDilgBase::uShowPosition(bool full) {
  const SActvPos& p = m_ActivePos;
  switch (p.Type) {
    case kActvPos_Dilg:
    case kActvPos_Insert:
    case kActvPos_MarkDilg:
      uShowSpan(p.BeginMs, p.EndMs, full);
      return;
    // These kinds are single points, so the begin is passed as both ends of the span.
    case kActvPos_Time:
    case kActvPos_Gap:
    case kActvPos_Unused:
    case kActvPos_Dlmt:
    case kActvPos_InPrgp:
      uShowSpan(p.BeginMs, p.BeginMs, full);
      return;
    default:
      if (m_nBegin < 0) return;
      wDrawImages(full ? kDrawAll : kDrawSel);
  }
}

// The modes nest: kDrawAll also does the work of kDrawSel, and both end with the lines of
// kDrawCur. kDrawSel composes from the window that the last kDrawAll read, so a change of
// m_nBegin, m_nZoom or the size needs kDrawAll.
void VDrawWaveModiDilgBase::wDrawImages(int mode) {
  if (!m_bOpened || m_nWidth < 1) return;
  if (m_nBegin < 0) m_nBegin = 0;
  if (mode == kDrawAll) {
    m_pEdit->aReadWindow(m_nBegin, m_nZoom);
    m_pDlmts->aRebuild(m_nBegin, m_nZoom);
  }
  if (mode == kDrawAll || mode == kDrawSel) {
    uPrepareMarks();
    QImage canvas = uNewCanvas();
    m_pEdit->aCompose(reinterpret_cast<uint32_t*>(canvas.bits()));
    {
      // The inner block ends the painter before the canvas is moved into the pixmap.
      QPainter p(&canvas);
      uDrawGrid(&p);
      m_pEdit->aDrawMarks(&p);
      m_pDlmts->aDraw(&p);
    }
    uFinishPixmaps(std::move(canvas));
  }
  uDrawPlayingCursor();
  uDrawMouseLine();
  update();
}

// Bounds come before bodies: a bound starts a drag, a body is dragged whole with Ctrl or selected
// without it, and anything else goes to the subclass's uPressNothing. In the plain view only
// dialogue bodies count.
void VDrawWaveModiDilgBase::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::OtherFocusReason);
  m_nDragMode = kDragNone;
  if (event->button() != Qt::LeftButton) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int x = event->x();
  SAudioDrawHit hit;
  m_pEdit->aHitTest(x, &hit, ctrl);
  if (hit.What == SAudioDrawHit::kBegin || hit.What == SAudioDrawHit::kEnd || hit.What == SAudioDrawHit::kBoundary) {
    m_nDragMode = hit.What == SAudioDrawHit::kBegin ? kDragBegin : hit.What == SAudioDrawHit::kEnd ? kDragEnd : kDragBoundary;
    // m_bSync notes that the dragged item is the active one, so that m_ActivePos follows the drag.
    m_bSync = hit.bActive;
    uMouseSelectBoundary(hit);
    setCursor(Qt::SizeHorCursor);
    return;
  }
  if (hit.What == SAudioDrawHit::kBody && (!m_bPlain || hit.Type == kActvPos_Dilg)) {
    if (ctrl) {
      m_nDragMode = kDragWhole;
      m_bSync = hit.bActive;
      uMouseSelectBoundary(hit);
      setCursor(Qt::SizeHorCursor);
      m_nPressX = x;
      // uMouseSelectBoundary has just filled m_Drag. The start values are kept because a whole
      // drag is measured from the press, not from the last move.
      m_nPressBegin = m_Drag.BeginMs;
      m_nPressEnd = m_Drag.EndMs;
    } else {
      uMouseChangeActvPos(hit);
    }
    return;
  }
  uPressNothing(x);
}

// Loads m_Drag with the times of the hit item: from the data for a dialogue, otherwise from the
// mark or the new span kept by the subclass. The casts rely on m_bPlain matching the real class.
void VDrawWaveModiDilgBase::uMouseSelectBoundary(const SAudioDrawHit& hit) {
  m_Drag.Type = hit.Type;
  m_Drag.Indx = hit.Indx;
  if (hit.Type == kActvPos_Dilg && m_pIDilg) {
    m_Drag.BeginMs = m_pIDilg->iGetDilgBeginMs(hit.Indx);
    m_Drag.EndMs = m_pIDilg->iGetDilgEndMs(hit.Indx);
  } else if (m_bPlain) {
    auto* v = static_cast<VDrawWaveModiDilgPlain*>(this);
    m_Drag.BeginMs = m_ActivePos.BeginMs;
    m_Drag.EndMs = v->jPlayingMs();
  } else {
    auto* v = static_cast<VDrawWaveModiTrgtDilg*>(this);
    m_Drag.BeginMs = v->m_nNewBegin;
    m_Drag.EndMs = v->m_nNewEnd;
  }
}

// A click on an inactive item makes it active and signals the change; a click on the active one
// leaves it and asks for it to be played.
void VDrawWaveModiDilgBase::uMouseChangeActvPos(const SAudioDrawHit& hit) {
  if (hit.Type == kActvPos_Dilg && m_pIDilg) {
    if (!hit.bActive) m_ActivePos = {kActvPos_Dilg, hit.Indx, m_pIDilg->iGetDilgBeginMs(hit.Indx), m_pIDilg->iGetDilgEndMs(hit.Indx)};
  } else if (!m_bPlain && hit.Type == kActvPos_Insert) {
    auto* v = static_cast<VDrawWaveModiTrgtDilg*>(this);
    if (!hit.bActive) {
      SActvPos ins;
      // The insert index is looked up at the middle of the new span: 3000 to 5000 is looked up at
      // 4000.
      NmGlblDef::MsToInsertActvPos((v->m_nNewBegin + v->m_nNewEnd) / 2, m_pICw, &ins, m_ActivePos.Indx);
      m_ActivePos = {ins.Type, ins.Indx, v->m_nNewBegin, v->m_nNewEnd};
    }
  } else {
    return;
  }
  uShowPosition(false);
  if (!hit.bActive) emit sigWaveActvPosChanged(m_ActivePos);
  else emit sigWavePlayDilg(m_ActivePos, kPlayDilg_WholeWave);
}

// During a drag the move only updates times. Otherwise it sets the cursor shape and shows the
// mouse line over empty wave, hiding it over bounds and bodies.
void VDrawWaveModiDilgBase::mouseMoveEvent(QMouseEvent* event) {
  const int x = std::max(0, std::min(m_nWidth - 1, event->x()));
  if (m_nDragMode != kDragNone) {
    uMouseUpdateDilgTime(event->x(), true);
    return;
  }
  SAudioDrawHit hit;
  m_pEdit->aHitTest(x, &hit, false);
  if (hit.What == SAudioDrawHit::kBegin || hit.What == SAudioDrawHit::kEnd) setCursor(Qt::SizeHorCursor);
  else if (hit.What == SAudioDrawHit::kBody)
    setCursor((event->modifiers() & Qt::ControlModifier) ? Qt::SizeHorCursor : Qt::PointingHandCursor);
  else setCursor(Qt::ArrowCursor);
  const int none = m_bPlain ? SAudioDrawHit::kNonePlain : SAudioDrawHit::kNoneDilg;
  if (hit.What == none) {
    m_bMouseShown = true;
    m_nMouseX = x;
    wDrawImages(kDrawCur);
  } else if (m_bMouseShown) {
    m_bMouseShown = false;
    m_nMouseX = -1;
    wDrawImages(kDrawCur);
  }
}

// Applies the last position and then asks for playback that fits what was dragged.
void VDrawWaveModiDilgBase::mouseReleaseEvent(QMouseEvent* event) {
  const int x = std::max(0, std::min(m_nWidth - 1, event->x()));
  if (m_nDragMode != kDragNone) {
    uMouseUpdateDilgTime(x, true);
    // The mode is read after the update, because a begin and an end that cross swap roles there.
    // The range test relies on the order of the drag constants.
    if (m_nDragMode >= kDragBegin && m_nDragMode <= kDragWhole) {
      const EnPlayDilgType t = m_nDragMode == kDragBegin ? kPlayDilg_Whole
                               : m_nDragMode == kDragWhole ? kPlayDilg_WholeWave : kPlayDilg_LastSecond;
      emit sigWavePlayDilg(m_Drag, t);
    }
  }
  m_nDragMode = kDragNone;
  m_bSync = false;
  setCursor(Qt::ArrowCursor);
}

// Limits both times to the audio and puts them in order. With 10000 ms of audio, 12000 and 8000
// become 10000 and 8000, then 8000 and 10000.
void VDrawWaveModiDilgBase::uClampPair(int* b, int* e) const {
  const int len = std::max(0, m_nAuLen);
  *b = std::max(0, std::min(len, *b));
  *e = std::max(0, std::min(len, *e));
  if (*b > *e) std::swap(*b, *e);
}

void VDrawWaveModiDilgBase::uWriteDilg(int i, int b, int e) {
  if (!m_pIModi) return;
  m_pIModi->iSetDilgBeginMs(i, b);
  m_pIModi->iSetDilgEndMs(i, e);
}

// One step of a drag: it works out new times for the mode, writes them to the data or to the
// subclass's span, copies them to m_ActivePos where it is the same item, repaints, and signals if
// final is set.
void VDrawWaveModiDilgBase::uMouseUpdateDilgTime(int x, bool final) {
  const int t = TimeOf(x);
  const bool dilg = m_Drag.Type == kActvPos_Dilg;
  auto* dv = m_bPlain ? nullptr : static_cast<VDrawWaveModiTrgtDilg*>(this);
  switch (m_nDragMode) {
    case kDragBegin:
    case kDragEnd:
      (m_nDragMode == kDragBegin ? m_Drag.BeginMs : m_Drag.EndMs) = t;
      // Past the other bound the two swap, and the drag goes on with the other one.
      if (m_Drag.BeginMs > m_Drag.EndMs) m_nDragMode = m_nDragMode == kDragBegin ? kDragEnd : kDragBegin;
      // Has to follow the mode change, since it removes the wrong order that the change looks for.
      // Dragging the begin of 3000 to 5000 up to 5600 makes this kDragEnd with 5000 to 5600, and
      // the next move sets the end.
      uClampPair(&m_Drag.BeginMs, &m_Drag.EndMs);
      if (dilg) uWriteDilg(m_Drag.Indx, m_Drag.BeginMs, m_Drag.EndMs);
      else if (m_bPlain && m_Drag.Type == kActvPos_MarkDilg) m_ActivePos.BeginMs = m_Drag.BeginMs;
      else if (dv && m_Drag.Type == kActvPos_Insert) {
        dv->m_nNewBegin = m_Drag.BeginMs;
        dv->m_nNewEnd = m_Drag.EndMs;
      }
      break;
    case kDragBoundary: {
      // The boundary stays strictly inside the begin of Indx and the end of Indx + 1.
      int bt = t;
      if (m_pIDilg && m_Drag.Indx + 1 < m_pIDilg->iGetDilgCount()) {
        // With Indx beginning at 2000 and the next dialogue ending at 6000, the boundary can go
        // from 2001 to 5999, so neither dialogue becomes empty.
        const int lo = m_pIDilg->iGetDilgBeginMs(m_Drag.Indx) + 1;
        const int hi = m_pIDilg->iGetDilgEndMs(m_Drag.Indx + 1) - 1;
        if (lo <= hi) bt = std::max(lo, std::min(hi, bt));
      }
      m_Drag.EndMs = bt;
      uClampPair(&m_Drag.BeginMs, &m_Drag.EndMs);
      if (m_pIModi) m_pIModi->iSetDilgBoundaryMs(m_Drag.Indx, bt);
      if (m_ActivePos.Type == kActvPos_Dilg && (m_ActivePos.Indx == m_Drag.Indx || m_ActivePos.Indx == m_Drag.Indx + 1) && m_pIDilg) {
        // Moving the boundary touches two dialogues, so if the active one is either of them its
        // times are read again.
        m_ActivePos.BeginMs = m_pIDilg->iGetDilgBeginMs(m_ActivePos.Indx);
        m_ActivePos.EndMs = m_pIDilg->iGetDilgEndMs(m_ActivePos.Indx);
      }
      break;
    }
    case kDragWhole: {
      // Pixels to ms: 40 pixels at zoom 2000 are 800 ms. Measuring from the press keeps rounding
      // errors from adding up over many moves.
      int delta = static_cast<int>((x - m_nPressX) * m_nZoom / 100.0);
      // The whole dialogue keeps its length inside [0, audio length].
      const int len = m_nPressEnd - m_nPressBegin;
      const int maxBegin = std::max(0, std::max(0, m_nAuLen) - len);
      // A dialogue from 1000 to 3000 in 10000 ms of audio has a maxBegin of 8000, so a shift by
      // 9000 ends at 8000 to 10000 instead of being cut short.
      int nb = std::max(0, std::min(maxBegin, m_nPressBegin + delta));
      delta = nb - m_nPressBegin;
      m_Drag.BeginMs = m_nPressBegin + delta;
      m_Drag.EndMs = m_nPressEnd + delta;
      if (dilg) uWriteDilg(m_Drag.Indx, m_Drag.BeginMs, m_Drag.EndMs);
      else if (dv && m_Drag.Type == kActvPos_Insert) {
        dv->m_nNewBegin = m_Drag.BeginMs;
        dv->m_nNewEnd = m_Drag.EndMs;
      }
      break;
    }
    case kDragNew:
      if (dv) {
        // The press column is one end and the mouse the other; uClampPair orders them, so the span
        // can be drawn in either direction.
        int b = TimeOf(m_nPressX), e = t;
        uClampPair(&b, &e);
        dv->m_nNewBegin = b;
        dv->m_nNewEnd = e;
        m_Drag.BeginMs = b;
        m_Drag.EndMs = e;
      }
      break;
    default:
      return;
  }
  if (m_bPlain) {
    if (m_bSync) {
      m_ActivePos.BeginMs = m_Drag.BeginMs;
      // For the mark kinds the end follows the playing time, so only a dialogue copies its end.
      if (dilg) m_ActivePos.EndMs = m_Drag.EndMs;
    }
  } else if (m_bSync || (dilg && m_ActivePos.Type == kActvPos_Dilg && m_ActivePos.Indx == m_Drag.Indx) ||
             (m_Drag.Type == kActvPos_Insert && m_ActivePos.Type == kActvPos_Insert)) {
    m_ActivePos.BeginMs = m_Drag.BeginMs;
    m_ActivePos.EndMs = m_Drag.EndMs;
  }
  wDrawImages(kDrawSel);
  if (!final) return;
  // The signal names the dialogue only. Its times are -1, so a receiver has to read them from the
  // data.
  if (m_nDragMode == kDragBoundary) emit sigWaveTimeChanged({kActvPos_Unused, m_Drag.Indx, -1, -1});
  else if (dilg) emit sigWaveTimeChanged({kActvPos_Dilg, m_Drag.Indx, -1, -1});
  else if (dv && m_Drag.Type == kActvPos_Insert && m_bSync) {
    SActvPos ins;
    NmGlblDef::MsToInsertActvPos(dv->m_nNewBegin, m_pICw, &ins, m_ActivePos.Indx);
    // While a new span is dragged the signal is sent again only when the insert index changes, not
    // for each mouse move.
    if (!(dv->m_nInsertNotice == 3 && ins.Indx == m_ActivePos.Indx)) {
      m_ActivePos.Indx = ins.Indx;
      emit sigWaveActvPosChanged(m_ActivePos);
      dv->m_nInsertNotice = 3;
    }
  }
}

// ---- plain view ----

VDrawWaveModiDilgPlain::VDrawWaveModiDilgPlain(QWidget* parent)
    : VDrawWaveModiDilgBase(parent, true), m_pPlain(new CAudioDrawDilgModiPlain) {
  // uSetSize calls both m_pDrawDilg and m_pDrawDlmt, so these pointers have to be set before it.
  m_pEdit = m_pPlain.get();
  m_pDrawDilg = m_pPlain.get();
  m_pDrawDlmt = m_pDlmts.get();
  m_nZoom = 2000;
  m_nBegin = -1;
  // Delivers move events with no button pressed, which the mouse line and the cursor shapes need.
  setAttribute(Qt::WA_MouseTracking);
  uSetSize(width(), height());
  uSettleBlank();
}

// A begin of -1 marks that no window was shown yet; uShowSpan and uUpdateView test for it.
int VDrawWaveModiDilgPlain::uResetActvPos() {
  m_ActivePos = SActvPos();
  m_nMarkBegin = -1;
  m_nBegin = -1;
  return 0;
}

int VDrawWaveModiDilgPlain::uClearActvPos() {
  m_ActivePos = SActvPos();
  return 0;
}

// Kinds whose begin time starts a mark. Gap belongs here, although the drawing code treats only
// MarkDilg and MarkGap as a running mark.
static bool IsMarkKind(int t) { return t == kActvPos_Gap || t == kActvPos_MarkDilg || t == kActvPos_MarkGap; }

// A null position changes nothing. A mark kind starts the mark and the playing time at the same
// point.
int VDrawWaveModiDilgPlain::iSetActvPos(const SActvPos* p) {
  if (!p) return 0;
  m_ActivePos = *p;
  if (IsMarkKind(p->Type)) m_nMarkBegin = m_nPlayingMs = p->BeginMs;
  uShowPosition(false);
  return 0;
}

// Unlike iSetActvPos this first drops the old mark, and a null position still shows the current
// one again.
int VDrawWaveModiDilgPlain::iSetDisplayActvPos(const SActvPos* p) {
  m_nMarkBegin = -1;
  if (p) m_ActivePos = *p;
  if (IsMarkKind(m_ActivePos.Type)) m_nMarkBegin = m_nPlayingMs = m_ActivePos.BeginMs;
  uShowPosition(false);
  return 0;
}

// Only position reports move the playing time; a stop leaves it, so the line stays where play was
// last reported.
int VDrawWaveModiDilgPlain::iSetPlayDilgType(int what, int ms) {
  if (what == 2) m_nPlayingMs = ms;
  return 0;
}

void VDrawWaveModiDilgPlain::uPrepareMarks() {
  const bool marking = m_ActivePos.Type == kActvPos_MarkDilg || m_ActivePos.Type == kActvPos_MarkGap;
  m_pPlain->aPrepareMarks(m_ActivePos, marking, m_nMarkBegin, m_nPlayingMs);
}

// A press on empty wave sets a time point and starts no drag.
void VDrawWaveModiDilgPlain::uPressNothing(int x) {
  const int t = TimeOf(x);
  m_Drag = {kActvPos_Time, -1, t, t};
  m_nMarkBegin = m_nPlayingMs = t;
  m_ActivePos = {kActvPos_Time, -1, t, t};
  m_nDragMode = kDragNone;
  m_bSync = true;
  // The signal goes out before the redraw, so a position set by a slot is the one that gets shown.
  emit sigWaveActvPosChanged(m_ActivePos);
  uShowPosition(false);
}

// Adds to the base version a second picture with the whole window in the active colours, from
// which xDrawPlayingPosition copies the played part while a mark is running.
void VDrawWaveModiDilgPlain::wDrawImages(int mode) {
  if (!m_bOpened || m_nWidth < 1) return;
  if (m_nBegin < 0) m_nBegin = 0;
  const bool marking = m_ActivePos.Type == kActvPos_MarkDilg || m_ActivePos.Type == kActvPos_MarkGap;
  if (mode == kDrawAll) {
    m_pPlain->aReadWindow(m_nBegin, m_nZoom);
    m_pDlmts->aRebuild(m_nBegin, m_nZoom);
    // The played picture: the whole window in the active colours.
    m_pPlain->aSetMarks({{0, m_nWidth, kActvPos_Time, -1, true}});
    QImage played = uNewCanvas();
    m_pPlain->aCompose(reinterpret_cast<uint32_t*>(played.bits()));
    m_PlayedPix = QPixmap::fromImage(std::move(played));
  }
  if (mode == kDrawAll || mode == kDrawSel) {
    // Also replaces the whole-window mark that was set for the played picture.
    uPrepareMarks();
    QImage canvas = uNewCanvas();
    m_pPlain->aCompose(reinterpret_cast<uint32_t*>(canvas.bits()));
    {
      QPainter p(&canvas);
      uDrawGrid(&p);
      m_pPlain->aDrawMarks(&p);
      m_pDlmts->aDraw(&p);
    }
    uFinishPixmaps(std::move(canvas));
    // The new canvas replaced the strips copied so far, so copying starts again at the begin of
    // the mark.
    if (marking) m_nMarkedX = ColumnOf(m_nMarkBegin);
  }
  // Taken from the playing time at each draw, whatever the base stored in m_nPlayX, so the line is
  // shown even when play has stopped.
  m_nPlayX = ColumnOf(m_nPlayingMs);
  xDrawPlayingPosition();
  uDrawMouseLine();
  update();
}

// Erases the old line, extends the played strip up to the new position, then draws the line on
// top. The strip has to come before the line, or it would cover it.
void VDrawWaveModiDilgPlain::xDrawPlayingPosition() {
  QPainter p(&m_ViewPix);
  if (m_nPlayXDrawn >= 0 && m_nPlayXDrawn < m_nWidth && m_nPlayXDrawn != m_nPlayX) {
    // The pen is 2 pixels wide and covers the column and the one to its left, so both are
    // restored.
    p.drawPixmap(m_nPlayXDrawn - 1, 0, m_CleanPix, m_nPlayXDrawn - 1, 0, 2, m_nHeight);
    m_nPlayXDrawn = -1;
  }
  if (m_nMarkedX != -1 && m_nPlayX > m_nMarkedX &&
      (m_ActivePos.Type == kActvPos_MarkDilg || m_ActivePos.Type == kActvPos_MarkGap)) {
    // Going from column 300 to 306 copies columns 299 to 305. Starting one column early covers the
    // left half of the old line.
    const int x0 = std::max(0, m_nMarkedX - 1), x1 = std::min(m_nPlayX, m_nWidth);
    if (x1 > x0) {
      p.drawPixmap(x0, 0, m_PlayedPix, x0, 0, x1 - x0, m_nHeight);
      // The strip also goes into the clean picture, otherwise erasing the line later would bring
      // back the unplayed colours.
      QPainter c(&m_CleanPix);
      c.drawPixmap(x0, 0, m_PlayedPix, x0, 0, x1 - x0, m_nHeight);
      // The played picture was composed without marks, so they are drawn again over the strip in
      // both pictures.
      m_pPlain->aDrawMarks(&p);
      m_pPlain->aDrawMarks(&c);
    }
  }
  if (m_nPlayX >= 0 && m_nPlayX < m_nWidth) {
    p.setPen(QPen(QBrush(Qt::darkMagenta), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawLine(m_nPlayX, 0, m_nPlayX, m_nHeight);
    m_nPlayXDrawn = m_nPlayX;
    m_nMarkedX = m_nPlayX;
  }
}

// ---- dialogue view ----

VDrawWaveModiTrgtDilg::VDrawWaveModiTrgtDilg(QWidget* parent)
    : VDrawWaveModiDilgBase(parent, false), m_pDilg(new CAudioDrawDilgModiDilg) {
  m_pEdit = m_pDilg.get();
  m_pDrawDilg = m_pDilg.get();
  m_pDrawDlmt = m_pDlmts.get();
  setAttribute(Qt::WA_MouseTracking);
  uSetSize(width(), height());
  uSettleBlank();
}

int VDrawWaveModiTrgtDilg::uResetActvPos() {
  m_ActivePos = SActvPos();
  m_bNew = false;
  m_nNewBegin = m_nNewEnd = -1;
  m_nBegin = -1;
  return 0;
}

int VDrawWaveModiTrgtDilg::uClearActvPos() {
  m_ActivePos = SActvPos();
  m_bNew = false;
  return 0;
}

// Looks at the old position before replacing it: if that was a new span, it is kept in m_nNewBegin
// and m_nNewEnd and stays drawn next to the newly active item. Otherwise no new span is left.
int VDrawWaveModiTrgtDilg::iSetActvPos(const SActvPos* p) {
  if (m_ActivePos.Type == kActvPos_Insert) {
    m_bNew = true;
    m_nNewBegin = m_ActivePos.BeginMs;
    m_nNewEnd = m_ActivePos.EndMs;
    m_nInsertNotice = 3;
  } else {
    m_bNew = false;
    m_nNewBegin = m_nNewEnd = -1;
  }
  if (p) m_ActivePos = *p;
  uShowPosition(false);
  return 0;
}

// Drops the new span in any case, even if the old position was an insert.
int VDrawWaveModiTrgtDilg::iSetDisplayActvPos(const SActvPos* p) {
  m_bNew = false;
  m_nNewBegin = m_nNewEnd = -1;
  if (p) m_ActivePos = *p;
  uShowPosition(false);
  return 0;
}

void VDrawWaveModiTrgtDilg::uPrepareMarks() { m_pDilg->aPrepareMarks(m_ActivePos, m_bNew, m_nNewBegin, m_nNewEnd); }

// Starts a new span of zero length at the press. Drag and active position are the same item, so
// m_bSync is set.
void VDrawWaveModiTrgtDilg::uPressNothing(int x) {
  m_nPressX = x;
  const int t = TimeOf(x);
  m_bNew = true;
  m_nNewBegin = m_nNewEnd = t;
  m_nInsertNotice = 3;
  m_nDragMode = kDragNew;
  SActvPos ins;
  NmGlblDef::MsToInsertActvPos(t, m_pICw, &ins, m_ActivePos.Indx);
  // An insert index below 0 is stored as 0.
  m_Drag = {kActvPos_Insert, ins.Indx < 0 ? 0 : ins.Indx, t, t};
  m_ActivePos = m_Drag;
  m_bSync = true;
  emit sigWaveActvPosChanged(m_ActivePos);
}

// Ends the drag of a new span here and leaves the other drags to the base class.
void VDrawWaveModiTrgtDilg::mouseReleaseEvent(QMouseEvent* event) {
  const int x = std::max(0, std::min(m_nWidth - 1, event->x()));
  if (m_nDragMode == kDragNew) {
    uMouseUpdateDilgTime(x, true);
    // Released on the column of the press, it was a plain click: the empty span is dropped and the
    // position becomes a time point.
    if (x == m_nPressX) {
      m_ActivePos.Type = kActvPos_Time;
      m_ActivePos.BeginMs = TimeOf(x);
      m_bNew = false;
      wDrawImages(kDrawSel);
      emit sigWaveActvPosChanged(m_ActivePos);
    } else {
      emit sigWavePlayDilg(m_Drag, kPlayDilg_WholeWave);
      emit sigWaveNewDilgCanSet();
    }
    m_nDragMode = kDragNone;
    m_bSync = false;
    setCursor(Qt::ArrowCursor);
    return;
  }
  VDrawWaveModiDilgBase::mouseReleaseEvent(event);
}

// ---- paragraph view ----

VDrawWaveModiPrgp::VDrawWaveModiPrgp(QWidget* parent)
    : VDrawAuWaveBase(parent), m_pDilgs(new CAudioDrawDilg), m_pDlmts(new CAudioDrawPrgpDlmt) {
  // Has to be set before uSetSize, which allocates the pixel buffer and image only when it is
  // true.
  m_bKeepsCanvas = true;
  setMinimumHeight(80);
  m_pDrawDilg = m_pDilgs.get();
  m_pDrawDlmt = m_pDlmts.get();
  m_ActivePos = {0, 0, -1, -1};
  m_nZoom = 2000;
  m_nBegin = 0;
  setAttribute(Qt::WA_MouseTracking);
  uSetSize(width(), height());
  uSettleBlank();
}

VDrawWaveModiPrgp::~VDrawWaveModiPrgp() {}

void VDrawWaveModiPrgp::uSetCwSub() { m_pIPrgp = m_pICw ? m_pICw->getIntfPrgp() : nullptr; }

int VDrawWaveModiPrgp::uResetActvPos() {
  m_ActivePos = {0, 0, -1, -1};
  m_bTimePoint = false;
  m_nTimePointMs = -1;
  m_nBegin = 0;
  return 0;
}

int VDrawWaveModiPrgp::uClearActvPos() {
  m_ActivePos = {0, 0, -1, -1};
  m_bTimePoint = false;
  return 0;
}

// A delimiter has the end time of the paragraph with its index, read again here because the data
// may have changed. out->EndMs is left as the caller had it.
int VDrawWaveModiPrgp::jGetActvPos(SActvPos* out) {
  if (m_ActivePos.Type == kActvPos_Dlmt && m_pIPrgp) {
    int ms = 0;
    m_pIPrgp->iGetPrgpEndMs(m_ActivePos.Indx, &ms);
    m_ActivePos.BeginMs = ms;
  }
  out->Type = m_ActivePos.Type;
  out->Indx = m_ActivePos.Indx;
  out->BeginMs = m_ActivePos.BeginMs;
  return 0;
}

int VDrawWaveModiPrgp::iSetActvPos(const SActvPos* p) {
  if (!p) return 0;
  m_ActivePos.Type = p->Type;
  m_ActivePos.Indx = p->Indx;
  m_ActivePos.BeginMs = p->BeginMs;
  m_bTimePoint = p->Type == kActvPos_InPrgp;
  if (m_bTimePoint) m_nTimePointMs = p->BeginMs;
  uShowPosition(m_ActivePos.BeginMs, false);
  return 0;
}

int VDrawWaveModiPrgp::iSetDisplayActvPos(const SActvPos* p) {
  if (p) {
    m_bTimePoint = p->Type == kActvPos_InPrgp;
    m_nTimePointMs = m_bTimePoint ? p->BeginMs : -1;
    m_ActivePos.Type = p->Type;
    m_ActivePos.Indx = p->Indx;
    m_ActivePos.BeginMs = p->BeginMs;
  }
  uShowPosition(m_ActivePos.BeginMs, false);
  return 0;
}

// Follows a moved delimiter or time point, scrolling only if it is the active one. Other changes
// just repaint the delimiters.
int VDrawWaveModiPrgp::iRefreshActvPos(const SActvPos* p) {
  if (p && p->Type == kActvPos_Dlmt && p->Indx == m_ActivePos.Indx && m_pIPrgp) {
    int ms = 0;
    m_pIPrgp->iGetPrgpEndMs(p->Indx, &ms);
    m_ActivePos.BeginMs = ms;
    uShowPosition(ms, false);
  } else if (p && p->Type == kActvPos_InPrgp) {
    m_bTimePoint = true;
    m_nTimePointMs = p->BeginMs;
    if (m_ActivePos.Type == kActvPos_InPrgp) {
      m_ActivePos.BeginMs = p->BeginMs;
      uShowPosition(p->BeginMs, false);
    } else {
      wDrawImages(kDrawSel);
    }
  } else {
    wDrawImages(kDrawSel);
  }
  return 0;
}

int VDrawWaveModiPrgp::uUpdateView(int zoom) {
  m_nZoom = zoom;
  uShowPosition(m_ActivePos.BeginMs, true);
  return 0;
}

// Same order as in the dialogue views: the blank picture is made last and only if no draw took
// place.
void VDrawWaveModiPrgp::resizeEvent(QResizeEvent*) {
  uSetSize(width(), height());
  uShowPosition(m_ActivePos.BeginMs, true);
  uSettleBlank();
  emit sigSizeChanged();
}

// A negative ms means no position, so the begin is kept. Otherwise the view scrolls when the time
// falls outside it or too near its left edge.
void VDrawWaveModiPrgp::uShowPosition(int ms, bool full) {
  int nb = m_nBegin;
  if (ms >= 0) {
    const int x = ColumnOf(ms);
    // Views narrower than 100 pixels use a smaller margin: 30 at width 80.
    const int margin = m_nWidth < 100 ? m_nWidth - 50 : 50;
    if (!(x >= 0 && x <= m_nWidth && x >= margin)) {
      const int q = m_nWidth / 4;
      // Places the time at a random column between a quarter and half of the width. At width 800
      // that is 200 to 400; column 300 at zoom 2000 puts the begin 6000 ms before ms, or at 0 if
      // that is negative.
      const int offset = q + (NmPlatform::Rand15() * (m_nWidth / 2 - q)) / NmPlatform::kRand15Max;
      nb = std::max(0, ms - static_cast<int>(offset * m_nZoom / 100.0));
    }
  }
  if (nb != m_nBegin) uClampBegin(&nb);
  if (nb != m_nBegin) {
    m_nBegin = nb;
    wDrawImages(kDrawAll);
    emit sigBeginTimeChanged(m_nBegin);
  } else {
    wDrawImages(full ? kDrawAll : kDrawSel);
  }
}

// Wave, grid and dialogue marks stay in m_pImage, so kDrawSel only copies it and draws the
// delimiters on the copy, without composing the wave again.
void VDrawWaveModiPrgp::wDrawImages(int mode) {
  if (!m_bOpened || !m_pImage) return;
  if (mode == kDrawAll) {
    m_pDilgs->aReadWindow(m_nBegin, m_nZoom);
    m_pDilgs->aPrepareMarks();
    // m_pImage wraps this buffer, so the painter below works on the pixels just composed.
    m_pDilgs->aCompose(m_pPixels.get());
    QPainter p(m_pImage.get());
    uDrawGrid(&p);
    m_pDilgs->aDrawMarks(&p);
  }
  if (mode == kDrawAll || mode == kDrawSel) {
    m_pDlmts->aRebuild(m_nBegin, m_nZoom, m_ActivePos, m_bTimePoint, m_nTimePointMs);
    m_ViewPix = QPixmap::fromImage(*m_pImage);
    {
      QPainter p(&m_ViewPix);
      m_pDlmts->aDraw(&p);
    }
    // Taken after the delimiters are drawn, so erasing a line brings them back too.
    m_CleanPix = m_ViewPix;
    m_bBlankDue = false;
    m_nPlayXDrawn = -1;
    m_nMouseXDrawn = -1;
  }
  uDrawPlayingCursor();
  uDrawMouseLine();
  update();
}

// Drag mode 1 moves a delimiter and 2 the time point. A press on empty wave sets a new time point
// but starts no drag.
void VDrawWaveModiPrgp::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::OtherFocusReason);
  m_nDragMode = 0;
  if (event->button() != Qt::LeftButton) return;
  SDlmtHit hit;
  m_pDlmts->aHitTest(event->x(), &hit);
  if (hit.Type == kActvPos_Dlmt) {
    m_nDragMode = 1;
    // The item is already active, so the drag starts without a repaint or a signal.
    if (hit.bActive) return;
    m_ActivePos.Type = kActvPos_Dlmt;
    m_ActivePos.Indx = hit.Indx;
    m_ActivePos.BeginMs = hit.Ms;
  } else if (hit.Type == kActvPos_InPrgp) {
    m_nDragMode = 2;
    if (hit.bActive) return;
    m_ActivePos.Type = kActvPos_InPrgp;
    m_ActivePos.BeginMs = hit.Ms;
  } else {
    const int t = TimeOf(event->x());
    m_bTimePoint = true;
    m_nTimePointMs = t;
    m_ActivePos.Type = kActvPos_InPrgp;
    m_ActivePos.BeginMs = t;
  }
  wDrawImages(kDrawSel);
  emit sigWaveActvPosChanged({m_ActivePos.Type, m_ActivePos.Indx, m_ActivePos.BeginMs, -1});
}

void VDrawWaveModiPrgp::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->x();
  // Columns outside the view are ignored, so a drag holds its last position there.
  if (x < 0 || x >= m_nWidth) return;
  if (m_nDragMode) {
    uDragStep(x, true);
    return;
  }
  SDlmtHit hit;
  m_pDlmts->aHitTest(x, &hit);
  const bool on = hit.Type == kActvPos_Dlmt || hit.Type == kActvPos_InPrgp;
  setCursor(on ? Qt::SizeHorCursor : Qt::ArrowCursor);
  if (!on) {
    m_bMouseShown = true;
    m_nMouseX = x;
    wDrawImages(kDrawCur);
  } else if (m_bMouseShown) {
    m_bMouseShown = false;
    m_nMouseX = -1;
    wDrawImages(kDrawCur);
  }
}

void VDrawWaveModiPrgp::mouseReleaseEvent(QMouseEvent* event) {
  const int x = event->x();
  if (x < 0 || x >= m_nWidth) return;
  if (m_nDragMode) uDragStep(x, true);
  m_nDragMode = 0;
  setCursor(Qt::ArrowCursor);
}

// Keeps delimiter i between its neighbours. With paragraph ends at 2000, 5000 and 9000, delimiter
// 0 can go from 1 to 4999. The last delimiter is limited by the audio length, because i + 2 is not
// below the count.
int VDrawWaveModiPrgp::uLimitDlmt(int i, int ms) const {
  int lo = 0, hi = std::max(0, m_nAuLen);
  const int n = m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0;
  if (i > 0) m_pIPrgp->iGetPrgpEndMs(i - 1, &lo);
  if (i + 2 < n) m_pIPrgp->iGetPrgpEndMs(i + 1, &hi);
  // With less than 2 ms between the limits no time lies strictly inside, and -1 tells uDragStep to
  // leave the delimiter alone.
  if (hi - lo < 2) return -1;
  return std::max(lo + 1, std::min(hi - 1, ms));
}

// A delimiter is limited and written to the data at each step, while the time point exists only in
// this view and goes straight to the time under the mouse.
void VDrawWaveModiPrgp::uDragStep(int x, bool final) {
  int ms = TimeOf(x);
  if (m_nDragMode == 1) {
    ms = uLimitDlmt(m_ActivePos.Indx, ms);
    if (ms < 0) return;
    m_ActivePos.BeginMs = ms;
    if (m_pIModi) m_pIModi->iSetPrgpDlmtMs(m_ActivePos.Indx, ms);
  } else {
    m_nTimePointMs = ms;
    m_ActivePos.BeginMs = ms;
  }
  wDrawImages(kDrawSel);
  if (final) emit sigWaveTimeChanged({m_ActivePos.Type, m_ActivePos.Indx, m_ActivePos.BeginMs, -1});
}

}  // namespace NmDrawAudioWave
