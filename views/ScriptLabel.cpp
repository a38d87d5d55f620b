/*
 * Paints a narrow column of numbers and delimiter signs beside the script rows and turns clicks on
 * it into signals. The owner clears the column, adds an entry for each drawn row and then calls
 * iUpdate, which works out the mark of the active position from those entries. Painting and mouse
 * hits read the same entry list, so they agree on where a row lies.
 */
#include "views/ScriptLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace UiDrawCwModi {
namespace UiDrawLabel {

// Without tracking, Qt sends move events only while a button is held, and the hand cursor would
// not follow the pointer.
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
  NmPlayCw::NmScriptLabel::AddEntry(&m_Entries, m_pEvt, NmPlayCw::NmScriptLabel::TypeDlmtIfKind2, line, y, bottom);
  return height() < bottom;
}

int WDrawLabelBase::iUpdate() {
  update();
  return 0;
}

WDrawLabelPosBase::WDrawLabelPosBase(QWidget* parent) : WDrawLabelBase(parent) {
  m_ActvPos.Kind = 0;
  m_ActvPos.EvtIndx = -1;
  m_ActvPos.Ms = -1;
}

// The active position is kept, so the next iUpdate can mark it again among the new entries.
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

// The result is stored for aPaint, so this must run again whenever the entries or the active
// position change.
void WDrawLabelPosBase::uCalcMark() {
  m_bMarkShown = NmPlayCw::NmScriptLabel::CalcMark(m_Entries, m_pEvt, m_ActvPos.Kind, m_ActvPos.EvtIndx, &m_nMarkTop,
                                                   &m_nMarkBottom);
}

void WDrawLabelPosBase::aPaint() {
  QPainter p(this);
  const int w = width();
  const QPen oldPen = p.pen();
  // The mark is drawn first, so that numbers and signs lie on top of it.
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
      NmPlayCw::NmScriptLabel::DrawDlmtSign(&p, e, w);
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
    // The middle of the dialogue: 2000 to 4000 ms gives 3000.
    pos.Ms = (d->iGetDilgBeginMs(e->index) + d->iGetDilgEndMs(e->index)) / 2;
  } else {
    // Stays -1 if the call does not fill it in.
    int ms = -1;
    m_pCw->getIntfPrgp()->iGetPrgpEndMs(e->index, &ms);
    pos.Ms = ms;
  }
  emit sigActvPosClicked(pos);
}

}  // namespace UiDrawLabel
}  // namespace UiDrawCwModi
