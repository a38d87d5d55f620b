#include "views/ScriptLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace UiDrawCwModi {
namespace UiDrawLabel {

WDrawLabelBase::WDrawLabelBase(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

int WDrawLabelBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  return 0;
}

int WDrawLabelBase::iClear() {
  m_Entries.clear();
  update();
  return 0;
}

bool WDrawLabelBase::iAddEntry(int line, int y, int bottom) {
  int kind = 0, index = -1;
  if (m_pEvt) m_pEvt->iGetEvtInfo(line, &kind, &index);
  m_Entries.append(SLabelEntry{line, kind == 2 ? 1 : 0, index, y + 2, bottom + 2});
  return height() < bottom;
}

int WDrawLabelBase::iUpdate() {
  update();
  return 0;
}

const SLabelEntry* WDrawLabelBase::aEntryAt(int y, bool dilgOnly) const {
  for (const SLabelEntry& e : m_Entries) {
    if (dilgOnly && e.type != 0) continue;
    if (e.top < y && y < e.bottom) return &e;
  }
  return nullptr;
}

WDrawLabelPosBase::WDrawLabelPosBase(QWidget* parent) : WDrawLabelBase(parent) {
  m_ActvPos.Kind = 0;
  m_ActvPos.EvtIndx = -1;
  m_ActvPos.Ms = -1;
}

int WDrawLabelPosBase::iClear() {
  m_Entries.clear();
  m_bMarkShown = false;
  update();
  return 0;
}

int WDrawLabelPosBase::iUpdate() {
  uCalcMark();
  update();
  return 0;
}

int WDrawLabelPosBase::iSetDrawPos(const NmGlblDef::SDrawPos& pos) {
  m_ActvPos = pos;
  uCalcMark();
  update();
  return 0;
}

void WDrawLabelPosBase::uCalcMark() {
  m_bMarkShown = false;
  const int n = m_Entries.size();
  if (m_ActvPos.Kind == 0 || n == 0) return;
  const int first = m_Entries[0].line;
  const int k = m_ActvPos.EvtIndx - first;
  switch (m_ActvPos.Kind) {
    case 1:
      if (k >= 0 && k < n) {
        m_nMarkTop = m_Entries[k].top;
        m_nMarkBottom = m_Entries[k].bottom;
        m_bMarkShown = true;
      }
      break;
    case 2:
      if (k >= 0 && k < n) {
        m_nMarkTop = m_Entries[k].bottom;
        m_nMarkBottom = k + 1 < n ? m_Entries[k + 1].top : m_Entries[k].bottom + 20;
        m_bMarkShown = true;
      }
      break;
    case 3:
      if (first == 0) {
        m_nMarkTop = 2;
        m_nMarkBottom = m_Entries[0].top;
        m_bMarkShown = true;
      }
      break;
    case 4:
      if (m_pEvt && m_Entries[n - 1].line == m_pEvt->iGetEvtCount() - 1) {
        m_nMarkTop = m_Entries[n - 1].bottom;
        m_nMarkBottom = m_nMarkTop + 20;
        m_bMarkShown = true;
      }
      break;
    default:
      break;
  }
}

void WDrawLabelPosBase::aPaint() {
  QPainter p(this);
  const int w = width();
  const QPen oldPen = p.pen();
  if (m_bMarkShown) {
    p.setOpacity(0.8);
    const QColor blue = QColor(Qt::blue).lighter(140);
    p.setPen(blue);
    p.setBrush(blue);
    p.drawRect(QRect(QPoint(0, m_nMarkTop), QPoint(w, m_nMarkBottom - 1)));
  }
  p.setPen(oldPen);
  p.setBrush(Qt::NoBrush);
  p.setFont(QFont("Times", 14));
  p.setPen(Qt::black);
  for (const SLabelEntry& e : m_Entries) {
    if (e.type == 0) {
      p.drawText(QRect(0, e.top, w, e.bottom - e.top), Qt::AlignCenter, jNumberText(e));
    } else {
      const int m = (e.top + e.bottom) / 2;
      p.drawLine(0, m, w, m);
      p.drawLine(w / 4, m - 5, 3 * w / 4, m - 5);
      p.drawLine(w / 4, m + 5, 3 * w / 4, m + 5);
    }
  }
}

void WDrawLabelDilgIndx::paintEvent(QPaintEvent*) { aPaint(); }

void WDrawLabelDilgIndx::mouseMoveEvent(QMouseEvent* event) {
  setCursor(aEntryAt(event->pos().y(), true) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void WDrawLabelDilgIndx::mouseReleaseEvent(QMouseEvent* event) {
  const SLabelEntry* e = aEntryAt(event->pos().y(), true);
  if (e && e->index != -1) emit sigLabelDilgClicked(e->index);
}

void WDrawLabelAllEvt::paintEvent(QPaintEvent*) { aPaint(); }

void WDrawLabelAllEvt::mouseMoveEvent(QMouseEvent* event) {
  setCursor(aEntryAt(event->pos().y(), false) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void WDrawLabelAllEvt::mouseReleaseEvent(QMouseEvent* event) {
  const SLabelEntry* e = aEntryAt(event->pos().y(), false);
  if (!e || !m_pCw) return;
  NmGlblDef::SDrawPos pos;
  pos.Kind = 1;
  pos.EvtIndx = e->line;
  if (e->type == 0) {
    NiCwIfo::ICwIfoDilg* d = m_pCw->getIntfDilg();
    pos.Ms = (d->iGetDilgBeginMs(e->index) + d->iGetDilgEndMs(e->index)) / 2;
  } else {
    int ms = -1;
    m_pCw->getIntfPrgp()->iGetPrgpEndMs(e->index, &ms);
    pos.Ms = ms;
  }
  emit sigActvPosClicked(pos);
}

}  // namespace UiDrawLabel
}  // namespace UiDrawCwModi
